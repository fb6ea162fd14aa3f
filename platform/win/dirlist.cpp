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

} // namespace

int ListBoxDir(HWND listBox, UINT attrs, LPCSTR spec) {
    if (!IsWindow(listBox)) return LB_ERR;
    std::string pattern = spec && *spec ? spec : "*.*";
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
        // Directories are listed whatever the pattern says about file names, as the platform
        // does: a second search over "*.*" in the same directory.
        std::string dirPattern = pattern;
        size_t cut = dirPattern.find_last_of("\\/:");
        dirPattern = (cut == std::string::npos ? "" : dirPattern.substr(0, cut + 1)) + "*.*";
        bool separateDirs = (fileBits & DDL_DIRECTORY) && dirPattern != pattern;
        while (!error) {
            bool isDir = find.Attrib & DOS_ATTR_DIRECTORY;
            bool take = !(isDir && separateDirs) &&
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
        if (separateDirs && last != LB_ERRSPACE) {
            error =
                DosFindFirst(dirPattern.c_str(),
                             DOS_ATTR_DIRECTORY | (fileBits & (DDL_HIDDEN | DDL_SYSTEM)), &find);
            while (!error) {
                if ((find.Attrib & DOS_ATTR_DIRECTORY) && std::strcmp(find.Name, ".") != 0) {
                    last = Add(listBox, "[" + charset::AsciiLower(find.Name) + "]");
                    if (last < 0) break;
                }
                error = DosFindNext(&find);
            }
            DosFindClose(&find);
        }
    }
    if (attrs & DDL_DRIVES) {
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
    if (last == LB_ERRSPACE) return LB_ERRSPACE;
    return static_cast<int>(last);
}

int DlgDirList(HWND dialog, LPSTR pathSpec, int listBoxId, int staticPathId, UINT fileType) {
    std::string path = pathSpec && *pathSpec ? pathSpec : "*.*";
    // Split into the directory to make current and the pattern to list in it.
    std::string dir, spec;
    size_t cut = path.find_last_of("\\/:");
    std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    uint16_t attrib = 0;
    bool isDirectory = last.empty() || last == "." || last == ".." ||
                       (!HasWildcards(last) && DosGetAttr(path.c_str(), &attrib) == 0 &&
                        (attrib & DOS_ATTR_DIRECTORY));
    if (isDirectory) {
        dir = path;
        spec = "*.*";
    } else {
        dir = cut == std::string::npos ? "" : path.substr(0, cut + 1);
        spec = last;
    }
    // The drive first, then the directory on it.
    if (dir.size() >= 2 && dir[1] == ':') {
        int drive = charset::AsciiUpper(dir[0]) - 'A' + 1;
        if (DosSetDrive(drive) != 0) return FALSE;
        dir.erase(0, 2);
        if (dir.empty() && isDirectory) dir.clear();
    }
    if (!dir.empty()) {
        // "D:\WORK\" and "\" as the directory itself; a trailing separator below the root goes.
        if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
        if (DosChDir(dir.c_str()) != 0) return FALSE;
    }
    if (pathSpec) {
        // The caller gets the pattern back, as the platform rewrites the text it was handed.
        CopyOut(pathSpec, spec);
    }
    if (listBoxId) {
        HWND list = GetDlgItem(dialog, listBoxId);
        if (!list) return FALSE;
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        if (ListBoxDir(list, fileType & ~DDL_POSTMSGS, spec.c_str()) == LB_ERR &&
            SendMessage(list, LB_GETCOUNT, 0, 0) < 0)
            return FALSE;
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
        out = text;
    }
    CopyOut(buffer, out);
    return isDir;
}
