// The browser's resources: the menu and the accelerator table "Tavlix", the icon "Tavlix", the
// dialog templates and the string table of DOS error texts. Each has a section of its own.
#include "resources.h"
#include "tavlix.h"

#include <iterator>

namespace {

// ---------------------------------------------------------------------------------------------
// Menu and accelerators
// ---------------------------------------------------------------------------------------------

const MenuItemTemplate Menu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, CMD_OPEN, "&Open\tENTER"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_COPY, "&Copy...\tF8"},
    {MF_STRING, CMD_MOVE, "&Move...\tF7"},
    {MF_STRING, CMD_RENAME, "Re&name..."},
    {MF_STRING, CMD_ATTRIB, "&Attribute..."},
    {MF_STRING, CMD_MKDIR, "&Make Directory..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_INFO, "&Properties..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, CMD_DELETE, "&Delete\tDEL"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_EXIT, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, CMD_SORTNAME, "Sort by &Name"},
    {MF_STRING, CMD_SORTEXT, "Sort by &Extension"},
    {MF_STRING, CMD_SORTSIZE, "Sort by &Size"},
    {MF_STRING, CMD_SORTDATE, "Sort by &Date"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_CONFIG, "&Configure..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_END, CMD_ABOUT, "&About"},
};

const AccelTemplate Accelerators[] = {
    {FVIRTKEY, VK_RETURN, CMD_OPEN},
    {FVIRTKEY, VK_F7, CMD_MOVE},
    {FVIRTKEY, VK_F8, CMD_COPY},
    {FVIRTKEY, VK_DELETE, CMD_DELETE},
};

} // namespace

void RegisterBrowserResources(HINSTANCE /*instance*/) {
    RegisterMenu("Tavlix", Menu, std::size(Menu));
    RegisterAccelerators("Tavlix", Accelerators, std::size(Accelerators));
}
