// A test tool: whether one window dump of the X server (xwd's format) is another one with every
// pixel made a square of FACTOR x FACTOR. Both dumps come from the same server, so pixels are
// compared as the server stored them.
//   xwd_scaled SMALL.xwd BIG.xwd FACTOR    exit 0 when they agree, 1 when not, 2 on bad input
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What the tool needs of a dump: its size and its pixels, each as the bytes it takes.
struct Dump {
    int width = 0, height = 0, bytes_per_pixel = 0, bytes_per_line = 0;
    std::vector<uint8_t> data;
    size_t pixels_at = 0; // where the image begins in data

    const uint8_t* Pixel(int x, int y) const {
        return data.data() + pixels_at + static_cast<size_t>(y) * bytes_per_line +
               static_cast<size_t>(x) * bytes_per_pixel;
    }
};

// The header is 25 big-endian 32-bit words (then the window's name, to header_size); after it
// come ncolors colour entries of 12 bytes each, then the image, bytes_per_line a row.
enum Field {
    kHeaderSize = 0,
    kFormat = 2,
    kWidth = 4,
    kHeight = 5,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kColors = 19,
    kFields = 25
};
constexpr int kZPixmap = 2;

bool Read(const char* path, Dump* dump, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    dump->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (dump->data.size() < kFields * 4) {
        *why = "too short for a header";
        return false;
    }
    auto word = [&](int field) {
        const uint8_t* p = dump->data.data() + field * 4;
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (word(kFormat) != kZPixmap || word(kBitsPerPixel) % 8 != 0 || word(kBitsPerPixel) == 0) {
        *why = "not a Z pixmap of whole bytes";
        return false;
    }
    dump->width = static_cast<int>(word(kWidth));
    dump->height = static_cast<int>(word(kHeight));
    dump->bytes_per_pixel = static_cast<int>(word(kBitsPerPixel) / 8);
    dump->bytes_per_line = static_cast<int>(word(kBytesPerLine));
    dump->pixels_at = word(kHeaderSize) + static_cast<size_t>(word(kColors)) * 12;
    size_t needed = dump->pixels_at + static_cast<size_t>(dump->bytes_per_line) * dump->height;
    if (dump->width <= 0 || dump->height <= 0 ||
        dump->bytes_per_line < dump->width * dump->bytes_per_pixel || dump->data.size() < needed) {
        *why = "its image does not fit the file";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: xwd_scaled SMALL.xwd BIG.xwd FACTOR\n");
        return 2;
    }
    int factor = std::atoi(argv[3]);
    Dump small, big;
    std::string why;
    for (auto [path, dump] : {std::pair{argv[1], &small}, std::pair{argv[2], &big}}) {
        if (!Read(path, dump, &why)) {
            std::fprintf(stderr, "xwd_scaled: %s: %s\n", path, why.c_str());
            return 2;
        }
    }
    if (factor < 1 || small.bytes_per_pixel != big.bytes_per_pixel) {
        std::fprintf(stderr, "xwd_scaled: no factor, or pixels of different sizes\n");
        return 2;
    }
    if (big.width != factor * small.width || big.height != factor * small.height) {
        std::printf("sizes: %d x %d is not %d times %d x %d\n", big.width, big.height, factor,
                    small.width, small.height);
        return 1;
    }
    long wrong = 0;
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            if (std::memcmp(big.Pixel(x, y), small.Pixel(x / factor, y / factor),
                            static_cast<size_t>(big.bytes_per_pixel)) == 0)
                continue;
            if (wrong++ == 0) std::printf("first difference at (%d, %d)\n", x, y);
        }
    }
    if (wrong) {
        std::printf("%ld of %d x %d pixels differ\n", wrong, big.width, big.height);
        return 1;
    }
    std::printf("%d x %d is %d x %d with every pixel %d x %d\n", big.width, big.height, small.width,
                small.height, factor, factor);
    return 0;
}
