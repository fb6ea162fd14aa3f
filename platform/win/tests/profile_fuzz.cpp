// Profile parsing of any bytes: never fails, and what it writes back is the same bytes.
#include "platform/win/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Aborts, which the fuzzer reports as a crash, when a parsed document changes in a round trip,
// cannot look up a name it lists itself, or loses a value just set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    profile::Document doc = profile::Parse(text);
    if (profile::Serialize(doc) != text) std::abort();
    profile::Document again = profile::Parse(profile::Serialize(doc));
    // Equal counts come first, so one index is in range for both documents below.
    if (again.lines.size() != doc.lines.size()) std::abort();
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (again.lines[i].kind != doc.lines[i].kind || again.lines[i].name != doc.lines[i].name ||
            again.lines[i].value != doc.lines[i].value)
            std::abort();
    for (const std::string& section : profile::SectionNames(doc))
        for (const std::string& key : profile::KeyNames(doc, section)) {
            std::string value;
            if (!profile::Lookup(doc, section, key, &value)) std::abort();
        }
    if (profile::Writable("Fuzz", "Key", "value")) {
        // The result goes unchecked: it is false when the input already held this value.
        profile::SetValue(doc, "Fuzz", "Key", "value");
        std::string value;
        // Lower case on purpose: lookup must ignore the case of both names.
        if (!profile::Lookup(doc, "fuzz", "key", &value) || value != "value") std::abort();
    }
    return 0;
}
