// The system font as fontconfig finds it: DejaVu Sans Bold from the system's configuration, the
// choices left when a configuration of the test's own (FONTCONFIG_FILE) holds only some faces of
// the font package, and the one line the layer writes when no face will do.
#include "backend/backend.h"
#include "core.h"
#include "testing.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kFontDir[] = "/usr/share/fonts/truetype/dejavu";

// A fontconfig configuration in a temporary folder whose one font folder holds copies of FACES.
class FontConfig {
public:
    explicit FontConfig(const std::vector<std::string>& faces) {
        dir_ = temp_.str();
        fs::create_directory(dir_ + "/fonts");
        for (const std::string& face : faces)
            fs::copy_file(std::string(kFontDir) + "/" + face, dir_ + "/fonts/" + face);
        std::ofstream(dir_ + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
            << "<fontconfig><dir>" << dir_ << "/fonts</dir><cachedir>" << dir_
            << "/cache</cachedir></fontconfig>\n";
        const char* old = std::getenv("FONTCONFIG_FILE");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        setenv("FONTCONFIG_FILE", (dir_ + "/fonts.conf").c_str(), 1);
    }
    ~FontConfig() {
        if (had_old_) {
            setenv("FONTCONFIG_FILE", old_.c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

private:
    testkit::TempDir temp_{"systemfont-test"};
    std::string dir_, old_;
    bool had_old_ = false;
};

TEST(SystemFont, TheSystemsConfigurationGivesDejaVuSansBold) {
    backend::FontFile file;
    ASSERT_TRUE(backend::FindSystemFont(12, &file));
    EXPECT_EQ(fs::path(file.path).filename(), "DejaVuSans-Bold.ttf") << file.path;
    EXPECT_EQ(file.index, 0);
}

TEST(SystemFont, DejaVuSansBoldFirstThenAnotherBoldFaceNeverARegularOne) {
    struct Case {
        std::vector<std::string> faces;
        const char* expected; // the file chosen, or "" for none
    };
    const Case cases[] = {
        {{"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSans-Bold.ttf"},
         "DejaVuSans-Bold.ttf"},
        {{"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, "DejaVuSansMono-Bold.ttf"},
        {{"DejaVuSans.ttf"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string faces;
        for (const std::string& f : c.faces)
            faces += f + " ";
        SCOPED_TRACE("faces: " + faces);
        FontConfig config(c.faces);
        backend::FontFile file;
        bool found = backend::FindSystemFont(12, &file);
        EXPECT_EQ(found, *c.expected != 0);
        if (found) {
            EXPECT_EQ(fs::path(file.path).filename(), c.expected);
        }
    }
}

TEST(SystemFont, TheLayerSaysWhichPackageIsMissingInOneLine) {
    FontConfig config({"DejaVuSans.ttf"});
    testing::internal::CaptureStderr();
    wintest::Start();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "windows layer: no bold sans-serif font is installed (the package "
                   "fonts-dejavu-core has one)\n");
    // Without a font the layer still runs, with the metrics the dialogs need.
    EXPECT_GT(win::SystemFont().height, 0);
    EXPECT_GT(win::SystemFont().aveCharWidth, 0);
    wintest::Stop();
}

TEST(SystemFont, TheLayerDrawsWithTheFaceItFound) {
    {
        // DejaVu Sans: proportional, so the widest letter is wider than the average.
        wintest::Layer layer;
        EXPECT_LT(win::SystemFont().aveCharWidth, win::SystemFont().maxCharWidth);
    }
    FontConfig config({"DejaVuSansMono-Bold.ttf"});
    wintest::Layer layer;
    EXPECT_EQ(win::SystemFont().aveCharWidth, win::SystemFont().maxCharWidth);
}

} // namespace
