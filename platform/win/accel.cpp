// Accelerator tables: LoadAccelerators over the registry and TranslateAccelerator, which turns a
// key that an entry names into WM_COMMAND (notification code 1) for the window. An entry whose
// menu item is grayed or disabled sends nothing and lets the key through, as the platform does,
// so that the focused control still sees it.
#include "internal.h"
#include "menu.h"
#include "resources.h"
#include "windows.h"

#include <map>

namespace {

std::map<HACCEL, AccelTemplateRef>& Tables() {
    static std::map<HACCEL, AccelTemplateRef> tables;
    return tables;
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE /*instance*/, LPCSTR name) {
    AccelTemplateRef ref = FindAccelTemplate(name);
    if (!ref.entries) return 0;
    auto& tables = Tables();
    for (const auto& [handle, table] : tables)
        if (table.entries == ref.entries) return handle;
    static int tag;
    static bool cleanupSet = false;
    if (!cleanupSet) {
        cleanupSet = true;
        win::AtShutdown([] {
            Tables().clear();
            cleanupSet = false;
        });
    }
    HACCEL handle = win::AllocHandle(win::Kind::Accel, &tag);
    if (handle) tables[handle] = ref;
    return handle;
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg) {
    auto it = Tables().find(accel);
    if (!msg || !IsWindow(hwnd) || it == Tables().end()) return 0;
    const AccelTemplateRef& table = it->second;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool isChar = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !isChar) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt =
        msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
    for (size_t i = 0; i < table.count; ++i) {
        const AccelTemplate& e = table.entries[i];
        bool virt = e.flags & FVIRTKEY;
        if (virt != keyDown || e.key != msg->wParam) continue;
        if (virt && (((e.flags & FSHIFT) != 0) != shift || ((e.flags & FCONTROL) != 0) != ctrl))
            continue;
        if (((e.flags & FALT) != 0) != alt) continue;
        HMENU menu = GetMenu(hwnd);
        if (menu) {
            UINT state = GetMenuState(menu, e.command, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
                return 0; // the command is not available: the key goes on as a key
        }
        if (!IsWindowEnabled(hwnd)) return 0;
        SendMessage(hwnd, WM_COMMAND, e.command, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
