// The browser's path idioms in one place: a drive root, the name after the last backslash,
// whether a path names a directory, and the appending and cutting of path buffers.
#include "platform/text.h"
#include "tavlix.h"

#include <cstring>

int IsRootPath(const char* path) {
    return path[0] && path[1] == ':' && path[2] == '\\' && path[3] == 0;
}

const char* NameAfterBackslash(const char* path) {
    const char* last = std::strrchr(path, '\\');
    return last ? last + 1 : path;
}

int IsDirectoryPath(const char* path) {
    if (IsRootPath(path)) return DosDriveType(charset::AsciiUpper(path[0]) - 64) == 3;
    uint16_t attrib = 0;
    return DosGetAttr(path, &attrib) == 0 && (attrib & DOS_ATTR_DIRECTORY);
}

int AppendPath(char* buffer, const char* text, size_t length) {
    int n = lstrlen(buffer);
    for (size_t i = 0; i < length && text[i]; ++i) {
        if (n >= PATH_SIZE - 1) {
            buffer[n] = 0;
            return 0;
        }
        buffer[n++] = text[i];
    }
    buffer[n] = 0;
    return 1;
}

void CutAtLastBackslash(char* path) {
    char* cut = std::strrchr(path, '\\');
    if (cut) cut[cut - path == 2 ? 1 : 0] = 0;
}
