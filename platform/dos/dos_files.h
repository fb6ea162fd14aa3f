// Internals of the DOS services that tests reach: the DOS path parser and the layer's counters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dosfiles {

// A DOS path taken apart: the drive (0 = A) and the components below its root, upper case,
// "." and ".." resolved against the drive's current directory. 0 or a DOS code (3 above the
// root or longer than 127 characters, 15 for a drive that is not mapped).
int ParseDosPath(const char* text, int* drive, std::vector<std::string>* components);

// The DOS text of a drive and components: "D:\" and the components joined by "\".
std::string ComposeDosPath(int drive, const std::vector<std::string>& components);

// Searches that are open (started and not yet at their end).
int OpenSearches();

} // namespace dosfiles
