// The build's icon tool: writes a Windows-style program's own icon resource as PNG images for
// the desktop's icon theme. Each size is made by the layer's whole-factor rule (IconPixels in
// resources.h), the one the window manager's icons of the running program follow too.
//
//   program_icons OUTDIR SIZE...      writes OUTDIR/SIZExSIZE/apps/NAME.png for each size
//
// The program is the one linked in (DescribeWindowsProgram, entry.h); one that registers no such
// icon fails the build with one line naming the icon.
#include "platform/win/entry.h"
#include "platform/win/resources.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

bool WritePng(const std::filesystem::path& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<png_byte> row(static_cast<size_t>(image.width) * 4);
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                uint32_t p = image.at(x, y);
                png_byte* px = &row[static_cast<size_t>(x) * 4];
                px[0] = (p >> 16) & 0xFF;
                px[1] = (p >> 8) & 0xFF;
                px[2] = p & 0xFF;
                px[3] = (p >> 24) & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: program_icons OUTDIR SIZE...\n");
        return 2;
    }
    const WindowsProgram& program = DescribeWindowsProgram();
    program.registerResources(1);
    const IconTemplate* resource = FindIconTemplate(LoadIcon(1, program.icon));
    if (!resource || resource->width <= 0 || resource->height <= 0) {
        std::fprintf(stderr, "program_icons: %s registers no icon \"%s\"\n", program.usage.name,
                     program.icon);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "program_icons: bad size %s\n", argv[i]);
            return 2;
        }
        std::string dims = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::path dir = std::filesystem::path(argv[1]) / dims / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        std::filesystem::path file = dir / (std::string(program.usage.name) + ".png");
        if (error || !WritePng(file, Image{size, size, IconPixels(*resource, size)})) {
            std::fprintf(stderr, "program_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
