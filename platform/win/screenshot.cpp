// Screenshots: the surface of a top-level window (its OS window's content) written as a PNG.
#include "core.h"

#include <png.h>

#include <cstdio>

namespace win {

bool WriteScreenshot(HWND top, const char* pngPath) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Checked before the file is opened, so a window that cannot be read leaves an existing file
    // at that path untouched.
    if (!pngPath || !ReadSurface(top, &width, &height, &pixels) || width <= 0 || height <= 0) {
        return false;
    }
    FILE* file = std::fopen(pngPath, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // Built before setjmp, so that a jump back from libpng skips neither its constructor nor its
    // destructor.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // With no error handlers given, libpng reports an error by jumping back here; the partly
    // written file is removed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(pngPath);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // The casts keep the low byte and alpha is dropped: 0xFF123456 is written as 12 34 56.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

} // namespace win
