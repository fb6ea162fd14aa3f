// tavlix's name, version and usage, which the program entry prints for --help and --version,
// and its icon for the desktop.
#include "platform/win/entry.h"
#include "tavlix.h"

const WindowsProgram& DescribeWindowsProgram() {
    static const WindowsProgram tavlix = {
        {"tavlix",
         "Usage: tavlix [--help] [--version]\n"
         "A file browser and manager: a drive list and a row of directory columns over DOS-style\n"
         "drives mapped onto host folders; copy, move, rename, make directory, delete, "
         "attributes.\n"
         "The drives, settings and associations are in the Windows directory ($CLASSIC_WINDIR).\n"},
        "Tavlix",
        RegisterBrowserResources};
    return tavlix;
}
