// File handles of the platform (OpenFile, _lread, _lwrite, _lclose, _llseek) and GetDriveType,
// on the DOS layer's services. The DOS code of a failed OpenFile is left in the OFSTRUCT; a write
// that stores fewer bytes than asked answers that smaller count, never a pretended success.
#include "windows.h"

#include <cstring>

#include "platform/dos/dos.h"

namespace {

void Fill(OFSTRUCT* of, const char* path, int error) {
    if (!of) return;
    of->cBytes = sizeof(OFSTRUCT);
    of->fFixedDisk = 1;
    of->nErrCode = static_cast<WORD>(error);
    if (path && path != of->szPathName) {
        std::strncpy(of->szPathName, path, sizeof of->szPathName - 1);
        of->szPathName[sizeof of->szPathName - 1] = 0;
    }
}

} // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
    if (!fileName) {
        Fill(of, nullptr, DOS_ERR_FILE_NOT_FOUND);
        return HFILE_ERROR;
    }
    char full[DOS_PATH_SIZE];
    int error = DosFullPath(fileName, full, sizeof full);
    if (error) {
        Fill(of, fileName, error);
        return HFILE_ERROR;
    }
    Fill(of, full, 0);
    if (style & OF_PARSE) return 0;
    if (style & OF_DELETE) {
        error = DosDelete(full);
        Fill(of, nullptr, error);
        return error ? HFILE_ERROR : 1;
    }
    uint16_t handle = 0;
    if (style & OF_CREATE) {
        error = DosCreate(full, 0, &handle);
    } else {
        uint16_t mode = (style & OF_READWRITE) ? DOS_OPEN_READWRITE
                        : (style & OF_WRITE)   ? DOS_OPEN_WRITE
                                               : DOS_OPEN_READ;
        error = DosOpen(full, mode, &handle);
    }
    Fill(of, nullptr, error);
    if (error) return HFILE_ERROR;
    if (style & OF_EXIST) { // only whether it is there: the file is closed again
        DosClose(handle);
        return 1;
    }
    return static_cast<HFILE>(handle);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    uint32_t done = 0;
    if (file < 0 || DosRead(static_cast<uint16_t>(file), buffer, count, &done) != 0)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    uint32_t done = 0;
    if (file < 0 || DosWrite(static_cast<uint16_t>(file), buffer, count, &done) != 0)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(done);
}

HFILE _lclose(HFILE file) {
    if (file < 0 || DosClose(static_cast<uint16_t>(file)) != 0) return HFILE_ERROR;
    return 0;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    uint32_t position = 0;
    if (file < 0 || origin < 0 || origin > 2 ||
        DosSeek(static_cast<uint16_t>(file), offset, static_cast<uint8_t>(origin), &position) != 0)
        return -1;
    return static_cast<LONG>(position);
}

UINT GetDriveType(int drive) {
    if (drive < 0 || drive > 25) return 0;
    int type = DosDriveType(drive + 1);
    return type == 0 ? 0 : type == 1 ? 0 : DRIVE_FIXED;
}
