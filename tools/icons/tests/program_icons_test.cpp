// The icons the build made for phoneta against its icon resource: every size is the pixel art
// scaled by a whole factor, each source pixel a sharp square of one colour, centred on a clear
// square; the sizes below the art's own take every second pixel.
#include "platform/win/entry.h"
#include "platform/win/resources.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, clear pixels as 0
};

Png ReadPng(const std::string& path) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_BGRA; // bytes B, G, R, A: 0xAARRGGBB on a little-endian machine
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return out;
    for (uint32_t& p : pixels)
        if ((p >> 24) == 0) p = 0;
    out = {static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels)};
    return out;
}

TEST(ProgramIcons, EverySizeIsTheArtByAWholeFactorCentred) {
    const WindowsProgram& program = DescribeWindowsProgram();
    program.registerResources(1);
    const IconTemplate* icon = FindIconTemplate(LoadIcon(1, program.icon));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    std::vector<uint32_t> art = IconPixels(*icon);
    struct Case {
        int size, up, down;
    };
    for (Case c : {Case{16, 1, 2},
                   {24, 1, 2},
                   {32, 1, 1},
                   {48, 1, 1},
                   {64, 2, 1},
                   {128, 4, 1},
                   {256, 8, 1}}) {
        std::string dims = std::to_string(c.size) + "x" + std::to_string(c.size);
        Png png = ReadPng(std::string(SUITE_ICON_DIR) + "/" + dims + "/apps/phoneta.png");
        ASSERT_EQ(png.width, c.size) << dims;
        ASSERT_EQ(png.height, c.size) << dims;
        int side = 32 * c.up / c.down, margin = (c.size - side) / 2;
        int wrong = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                int ax = x - margin, ay = y - margin;
                bool inside = ax >= 0 && ay >= 0 && ax < side && ay < side;
                uint32_t want =
                    inside ? art[static_cast<size_t>(ay * c.down / c.up * 32 + ax * c.down / c.up)]
                           : 0;
                if (png.pixels[static_cast<size_t>(y * c.size + x)] != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << dims;
    }
}

} // namespace
