// The DOS path of a host path, which the tests need to find the DOS name of a file they made on
// the host, and the programs never do (they name files by DOS paths only). It asks the layer
// what a program could ask: the host folder of each drive's root, then the 8.3 name of each
// component below it.
#pragma once

#include "dos.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dostest {

// The DOS text of a host path on a mapped drive (the drive with the longest root that holds
// it), or "" when it lies on no drive, a component does not exist or has no 8.3 name, or the
// path is not absolute.
inline std::string DosTextOfHost(const char* hostPath) {
    if (!hostPath || hostPath[0] != '/') return "";
    std::string host = hostPath;
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    std::string dos, root;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string drive = std::string(1, letter) + ":\\";
        char folder[4096];
        if (DosHostPath(drive.c_str(), folder, sizeof folder) != 0) continue; // not mapped
        std::string r = folder; // as the layer holds it: links and ".." resolved
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
        bool holds = r == "/" || host == r || host.compare(0, r.size() + 1, r + "/") == 0;
        if (holds && (dos.empty() || r.size() > root.size())) {
            dos = drive;
            root = r;
        }
    }
    if (dos.empty()) return "";
    for (size_t from = root == "/" ? 1 : root.size() + 1; from < host.size();) {
        size_t end = host.find('/', from);
        if (end == std::string::npos) end = host.size();
        const std::string name = host.substr(from, end - from);
        from = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") return "";
        uint16_t folder;
        if (DosOpenFolder(dos.c_str(), &folder) != 0) return "";
        DosEntry entry{};
        int found = DosLookupAt(folder, name.c_str(), 1, 0, &entry);
        DosCloseFolder(folder);
        if (found != 0 || entry.Name[0] == 0) return "";
        if (dos.back() != '\\') dos += '\\';
        dos += entry.Name;
    }
    return dos;
}

// That DOS path written to out, by the layer's own DosFullPath, so that the codes are a
// service's, DosExtendedError's too: 0, 3 when it is on no drive (there is no text to give) or
// longer than 127 characters, 13 when out is missing or too small.
inline int DosPathFromHost(const char* hostPath, char* out, size_t size) {
    const std::string dos = DosTextOfHost(hostPath);
    return DosFullPath(dos.empty() ? nullptr : dos.c_str(), out, size);
}

} // namespace dostest
