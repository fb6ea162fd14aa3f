// The texts of DOS failures as the user reads them in the browser's message boxes.
#include "fileops_fixture.h"

namespace fileops_test {
namespace {

using Reporting = Drives;

// Runs the codes through ReportDosError one by one and compares the box text exactly, so the
// spelling and spaces in the table must match the messages letter for letter.
TEST_F(Reporting, EveryCodeItsTextWithThePathInPlace) {
    struct Case {
        // A code without a text of its own is shown in lower-case hex without padding: 14 reads
        // "e", 36 reads "24" and 79 reads "4f".
        WORD code;
        // Appears only in texts with a place for it: code 4 gets a path here, yet its text has
        // none.
        const char* path;
        const char* shown; // nullptr: no box at all
    } cases[] = {
        {0, "A:\\X.TXT", "No room on disk for A:\\X.TXT"},
        {0, "", "No room on disk for "},
        {1, "D:\\A", "Program Error! Ilegal call to DOS"},
        {2, "D:\\DOC\\A.TXT", "File D:\\DOC\\A.TXT not found"},
        {3, "D:\\NONE\\B.TXT", "Path D:\\NONE\\B.TXT not found"},
        {4, "D:\\A.TXT", "Too many open files"},
        {5, "D:\\RO.TXT", "Access denied to D:\\RO.TXT"},
        {8, "", "Not enough memory"},
        {11, "", "Program Error. Data format Invalid on call"},
        {14, "D:\\A", "DOS Error e"},
        {15, "", "Not a proper Disk"},
        {16, "D:\\WORK", "Can't remove current directory"},
        {17, "D:\\A", "Not same device"},
        {18, "D:\\A", "No more files"},
        {19, "", "Disk Write Protected"},
        {21, "", "Drive not ready"},
        {29, "", "File Write fault"},
        {30, "", "File Read fault"},
        {31, "", "General failure"},
        {32, "", "Disk or File sharing violation"},
        {34, "", "Floppy disk changed Illegaly"},
        {35, "", "Out of File Control Blocks"},
        {36, "D:\\A", "DOS Error 24"},
        {53, "D:\\A", nullptr},
        {79, "", "DOS Error 4f"},
        {80, "D:\\A", "File already exists"},
        {81, "", "DOS Error 51"},
        {82, "D:\\A", "Cannot make directory"},
        {83, "", "DOS Error 53"},
        {0xFFFF, "", "DOS Error ffff"},
    };
    for (const Case& c : cases) {
        ReportDosError(owner_, c.code, c.path);
        // Said() hands over the boxes since the previous call, so one case's text doesn't count in
        // the next.
        std::vector<std::string> said = Said();
        if (!c.shown) {
            EXPECT_TRUE(said.empty()) << c.code;
            continue;
        }
        // Must be an ASSERT: with no box, said[0] below would read past the end of an empty
        // vector.
        ASSERT_EQ(said.size(), 1u) << c.code;
        EXPECT_EQ(said[0], c.shown) << c.code;
    }
}

// A path refused for being too long is shown whole, never cut.
TEST_F(Reporting, ALongPathIsShownWhole) {
    std::string path = "D:\\";
    while (path.size() < 140)
        path += "ABCDEFGH\\";
    // The loop adds 9 characters at a time to the first 3, passing 138 and stopping at 147; this
    // trims the path to exactly 140.
    path.resize(140);
    ReportDosError(owner_, 3, path.c_str());
    std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Path " + path + " not found");
    ReportDosError(owner_, 2, nullptr); // no path at all reads as an empty one
    EXPECT_EQ(Said(), std::vector<std::string>{"File  not found"});
}

TEST_F(Reporting, LastDosErrorIsTheCodeOfTheLastFailure) {
    uint16_t attrib = 0;
    EXPECT_NE(DosGetAttr("D:\\NONE\\X.TXT", &attrib), 0);
    EXPECT_EQ(LastDosError(), 3);
    // D: is mapped but lacks the directory, giving 3; drive Q: gives 15, which replaces the
    // earlier code.
    EXPECT_NE(DosGetAttr("Q:\\X.TXT", &attrib), 0);
    EXPECT_EQ(LastDosError(), 15);
}

} // namespace
} // namespace fileops_test
