// The end-to-end tests' one reader of xwd's window dumps (a true- or direct-colour ZPixmap, as
// xwd writes it from a 24-bit X server), for what they take from a real X display:
//   xwd2png IN OUT.png                 the dump as a PNG (the screenshots)
//   xwd2png --count RRGGBB IN          how many pixels have that colour (something was painted)
//   xwd2png --scaled SMALL BIG FACTOR  whether BIG is SMALL with every pixel made a square of
//                                      FACTOR x FACTOR: exit 0 when so, 1 when not (the first
//                                      difference is printed), 2 on bad input
// "-" as IN reads standard input. Any other failure exits 1 with the reason on standard error.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The header's words, in file order; every word is stored most significant byte first.
enum Field {
    kHeaderSize,
    kVersion,
    kFormat,
    kDepth,
    kWidth,
    kHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColorCount,
    kFieldCount = 25,
};
constexpr uint32_t kZPixmap = 2;
constexpr uint32_t kTrueColor = 4;
constexpr uint32_t kDirectColor = 5; // Xvfb's default at 24 bits: each channel through a map
constexpr uint32_t kColorSize = 12;  // one colormap entry

uint32_t Word(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// One channel of a pixel value as a byte: the bits under mask, scaled (true colour) or looked
// up in the channel's map (direct colour; map holds 16-bit intensities by index).
unsigned Channel(uint32_t pixel, uint32_t mask, const std::vector<uint16_t>* map) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t v = (pixel & mask) >> shift, top = mask >> shift;
    if (map && v < map->size()) return (*map)[v] >> 8;
    return unsigned(v * 255 / top);
}

int Fail(const char* what, int code = 1) {
    std::fprintf(stderr, "xwd2png: %s\n", what);
    return code;
}

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgb; // three bytes a pixel, rows top down
};

// Reads a dump into image; answers the reason when it cannot, else nullptr.
const char* Decode(FILE* in, Image* image) {
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    if (data.size() < kFieldCount * 4) return "not a window dump";
    uint32_t h[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i)
        h[i] = Word(&data[size_t(i) * 4]);
    uint32_t bpp = h[kBitsPerPixel];
    bool direct = h[kVisualClass] == kDirectColor;
    if (h[kVersion] != 7 || h[kFormat] != kZPixmap || (h[kVisualClass] != kTrueColor && !direct) ||
        (bpp != 24 && bpp != 32))
        return "only true- or direct-colour ZPixmap dumps of 24 or 32 bits a pixel are read";
    uint64_t width = h[kWidth], height = h[kHeight], line = h[kBytesPerLine];
    uint64_t start = uint64_t(h[kHeaderSize]) + uint64_t(h[kColorCount]) * kColorSize;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || line < width * (bpp / 8) ||
        start + line * height > data.size())
        return "the dump is cut short or its sizes do not agree";

    // Direct colour: entry i of the colour map holds the intensities of index i of each channel.
    std::vector<uint16_t> maps[3];
    const std::vector<uint16_t>* map[3] = {nullptr, nullptr, nullptr};
    if (direct) {
        for (uint32_t i = 0; i < h[kColorCount]; ++i) {
            const unsigned char* c = &data[h[kHeaderSize] + size_t(i) * kColorSize];
            for (int k = 0; k < 3; ++k)
                maps[k].push_back(uint16_t(c[4 + 2 * k] << 8 | c[5 + 2 * k]));
        }
        for (int k = 0; k < 3; ++k)
            map[k] = &maps[k];
    }
    image->width = uint32_t(width);
    image->height = uint32_t(height);
    image->rgb.resize(size_t(width * height * 3));
    unsigned char* out = image->rgb.data();
    bool lsbFirst = h[kByteOrder] == 0;
    size_t bytes = bpp / 8;
    for (uint64_t y = 0; y < height; ++y) {
        const unsigned char* src = &data[size_t(start + y * line)];
        for (uint64_t x = 0; x < width; ++x, src += bytes) {
            uint32_t pixel = 0;
            for (size_t b = 0; b < bytes; ++b)
                pixel |= uint32_t(src[b]) << (8 * (lsbFirst ? b : bytes - 1 - b));
            for (int k = 0; k < 3; ++k)
                *out++ = static_cast<unsigned char>(Channel(pixel, h[kRedMask + k], map[k]));
        }
    }
    return nullptr;
}

int WritePng(const Image& image, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return Fail("cannot write the output");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::remove(path);
        return Fail("writing the PNG failed");
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_byte*>(&image.rgb[size_t(y) * image.width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 ? 0 : Fail("writing the PNG failed");
}

// Reads the dump at path ("-": standard input); answers the reason when it cannot, else nullptr.
const char* Load(const char* path, Image* image) {
    FILE* in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (!in) return "cannot open the input";
    const char* error = Decode(in, image);
    if (in != stdin) std::fclose(in);
    return error;
}

// Whether big is small with every pixel a square of factor x factor; says how it is not.
int Scaled(const char* smallPath, const char* bigPath, int factor) {
    Image small, big;
    const char* error = Load(smallPath, &small);
    if (!error) error = Load(bigPath, &big);
    if (error) return Fail(error, 2);
    if (factor < 1) return Fail("the factor is not a whole number above 0", 2);
    const uint32_t f = uint32_t(factor);
    if (big.width != f * small.width || big.height != f * small.height) {
        std::printf("sizes: %u x %u is not %d times %u x %u\n", big.width, big.height, factor,
                    small.width, small.height);
        return 1;
    }
    long wrong = 0;
    for (uint32_t y = 0; y < big.height; ++y) {
        for (uint32_t x = 0; x < big.width; ++x) {
            const unsigned char* b = &big.rgb[(size_t(y) * big.width + x) * 3];
            const unsigned char* s = &small.rgb[(size_t(y / f) * small.width + x / f) * 3];
            if (std::memcmp(b, s, 3) == 0) continue;
            if (wrong++ == 0) std::printf("first difference at (%u, %u)\n", x, y);
        }
    }
    if (wrong) {
        std::printf("%ld of %u x %u pixels differ\n", wrong, big.width, big.height);
        return 1;
    }
    std::printf("%u x %u is %u x %u with every pixel %d x %d\n", big.width, big.height, small.width,
                small.height, factor, factor);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--scaled") == 0)
        return Scaled(argv[2], argv[3], std::atoi(argv[4]));
    bool count = argc == 4 && std::strcmp(argv[1], "--count") == 0;
    if (argc != 3 && !count)
        return Fail("usage: xwd2png IN.xwd OUT.png | xwd2png --count RRGGBB IN.xwd | "
                    "xwd2png --scaled SMALL.xwd BIG.xwd FACTOR");
    Image image;
    const char* error = Load(count ? argv[3] : argv[1], &image);
    if (error) return Fail(error);
    if (!count) return WritePng(image, argv[2]);
    unsigned long colour = std::strtoul(argv[2], nullptr, 16);
    unsigned char want[3] = {static_cast<unsigned char>(colour >> 16),
                             static_cast<unsigned char>(colour >> 8),
                             static_cast<unsigned char>(colour)};
    size_t n = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        n += std::memcmp(&image.rgb[i], want, 3) == 0;
    std::printf("%zu\n", n);
    return 0;
}
