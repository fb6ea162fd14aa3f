// Directory lists: LB_DIR's filling of a list box (ListBoxDir), DlgDirList and DlgDirSelect, on
// the DOS layer's search. Items read as the platform shows them: files in lower case,
// directories in square brackets ("[..]" for the parent), drives as "[-c-]".
#include "windows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/text.h"

int ListBoxDir(HWND listBox, UINT attrs, LPCSTR spec);

namespace {

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

LRESULT Add(HWND listBox, const std::string& item) {
    return SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// Hands text back in a caller's buffer: the characters and their terminator, no more (the
// caller's buffer may be smaller than a path), cut at the longest path the platform allows.
void CopyOut(char* buffer, const std::string& text) {
    size_t n = std::min<size_t>(text.size(), DOS_PATH_SIZE - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Adds what one search of pattern finds for attrs, then the drives for DDL_DRIVES. The attribute
// bits widen the search as DOS does (hidden, system and directory entries only when asked for);
// with DDL_EXCLUSIVE only entries that have one of them are taken, and dirsOnly takes nothing
// but directories. Directories read [name], "." is left out. The index of the last item added,
// LB_ERR when there is none or the folder cannot be searched, LB_ERRSPACE when the list is full.
LRESULT AddEntries(HWND listBox, UINT attrs, const std::string& pattern, bool dirsOnly) {
    LRESULT last = LB_ERR;
    const UINT fileBits =
        attrs & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE);
    bool exclusive = attrs & DDL_EXCLUSIVE;
    // Files (and directories) unless only drives are asked for.
    if (!(exclusive && fileBits == 0)) {
        DosFindData find = {};
        int error = DosFindFirst(pattern.c_str(), static_cast<uint16_t>(fileBits & 0x37), &find);
        if (error && error != DOS_ERR_NO_MORE_FILES && error != DOS_ERR_FILE_NOT_FOUND)
            return LB_ERR;
        while (!error) {
            bool isDir = find.Attrib & DOS_ATTR_DIRECTORY;
            bool take = (isDir || !dirsOnly) &&
                        (!exclusive || (find.Attrib & fileBits & 0x37) != 0) &&
                        std::strcmp(find.Name, ".") != 0 && !(find.Attrib & DOS_ATTR_VOLUME);
            if (take) {
                std::string name = charset::AsciiLower(find.Name);
                last = Add(listBox, isDir ? "[" + name + "]" : name);
                if (last < 0) break;
            }
            error = DosFindNext(&find);
        }
        DosFindClose(&find);
    }
    if ((attrs & DDL_DRIVES) && last != LB_ERRSPACE) {
        for (int drive = 1; drive <= 26; ++drive) {
            // The drives GetDriveType knows: a mapped drive whose folder is missing is left out
            // by both, so a program that counts with one and lists with the other agrees.
            if (GetDriveType(drive - 1) == 0) continue;
            std::string item = "[-";
            item += static_cast<char>('a' + drive - 1);
            item += "-]";
            last = Add(listBox, item);
            if (last < 0) break;
        }
    }
    return last;
}

} // namespace

// LB_DIR: the entries the pattern matches, directories as well as files.
int ListBoxDir(HWND listBox, UINT attrs, LPCSTR spec) {
    if (!IsWindow(listBox)) return LB_ERR;
    return static_cast<int>(AddEntries(listBox, attrs, spec && *spec ? spec : "*.*", false));
}

int DlgDirList(HWND dialog, LPSTR pathSpec, int listBoxId, int staticPathId, UINT fileType) {
    std::string path = pathSpec && *pathSpec ? pathSpec : "*.*";
    // Split into the directory to make current and the pattern to list in it.
    size_t cut = path.find_last_of("\\/:");
    std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    bool wild = HasWildcards(last);
    uint16_t attrib = 0;
    bool isDirectory =
        last.empty() || last == "." || last == ".." ||
        (!wild && DosGetAttr(path.c_str(), &attrib) == 0 && (attrib & DOS_ATTR_DIRECTORY));
    // Neither a folder nor a pattern (a file's name, or no name at all): nothing changes, so
    // that a program can take the text for the name of a file.
    if (!isDirectory && !wild) return FALSE;
    std::string dir = isDirectory ? path : path.substr(0, cut == std::string::npos ? 0 : cut + 1);
    std::string spec = charset::AsciiUpper(isDirectory ? std::string("*.*") : last);
    HWND list = 0;
    if (listBoxId && !(list = GetDlgItem(dialog, listBoxId))) return FALSE;
    // The drive first, then the directory on it; a directory that cannot be made current
    // leaves the drive as it was.
    int previousDrive = DosGetDrive();
    if (dir.size() >= 2 && dir[1] == ':') {
        if (DosSetDrive(charset::AsciiUpper(dir[0]) - 'A' + 1) != 0) return FALSE;
        dir.erase(0, 2);
    }
    if (!dir.empty()) {
        // "D:\WORK\" and "\" as the directory itself; a trailing separator below the root goes.
        if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
        if (DosChDir(dir.c_str()) != 0) {
            DosSetDrive(previousDrive);
            return FALSE;
        }
    }
    // The caller gets the pattern back, as the platform rewrites the text it was handed.
    if (pathSpec) CopyOut(pathSpec, spec);
    if (list) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        UINT attrs = fileType & ~DDL_POSTMSGS;
        if (attrs == DDL_DRIVES) attrs |= DDL_EXCLUSIVE; // the drives alone, without files
        if (attrs & DDL_DIRECTORY) {
            // The files the pattern matches, then every directory (and the drives) by a pass
            // over all names.
            if (!(attrs & DDL_EXCLUSIVE))
                AddEntries(list, attrs & ~(DDL_DIRECTORY | DDL_DRIVES), spec, false);
            AddEntries(list,
                       (attrs & (DDL_DIRECTORY | DDL_DRIVES | DDL_HIDDEN | DDL_SYSTEM)) |
                           DDL_EXCLUSIVE,
                       "*.*", true);
        } else {
            AddEntries(list, attrs, spec, false);
        }
    }
    if (staticPathId) {
        char current[DOS_PATH_SIZE];
        if (DosGetCurDir(0, current, sizeof current) == 0)
            SetDlgItemText(dialog, staticPathId, charset::AsciiLower(current).c_str());
    }
    return TRUE;
}

BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int listBoxId) {
    if (buffer) buffer[0] = 0;
    HWND list = GetDlgItem(dialog, listBoxId);
    if (!list || !buffer) return FALSE;
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return FALSE;
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (len < 0 || len >= 256) return FALSE;
    char item[256];
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
    item[len] = 0;
    std::string text = item;
    std::string out;
    BOOL isDir = FALSE;
    if (text.size() == 5 && text[0] == '[' && text[1] == '-' && text[3] == '-' && text[4] == ']') {
        out = std::string(1, text[2]) + ":"; // a drive: its letter and a colon
        isDir = TRUE;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        out = text.substr(1, text.size() - 2) + "\\"; // a directory: its name and a backslash
        isDir = TRUE;
    } else {
        // A file; one without extension keeps the dot that ends its name, so that a program
        // that adds a default extension to a bare name leaves it alone.
        out = text.find('.') == std::string::npos ? text + "." : text;
    }
    CopyOut(buffer, out);
    return isDir;
}
