// Terminal key sequences (xterm, VT220, Linux console, rxvt forms) to PC keys and scan codes.
#include "key_decoder.h"

#include "platform/text.h"

#include <iterator>

namespace {

constexpr uint8_t Esc = 0x1B;

// The scan codes a key gives alone and with Shift, Ctrl or Alt (the PC's extended codes).
struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};

enum Key { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, Center, F1 };

constexpr ScanCodes KeyCodes[] = {
    {0x48, 0x48, 0x8D, 0x98}, // Up
    {0x50, 0x50, 0x91, 0xA0}, // Down
    {0x4D, 0x4D, 0x74, 0x9D}, // Right
    {0x4B, 0x4B, 0x73, 0x9B}, // Left
    {0x47, 0x47, 0x77, 0x97}, // Home
    {0x4F, 0x4F, 0x75, 0x9F}, // End
    {0x49, 0x49, 0x84, 0x99}, // PgUp
    {0x51, 0x51, 0x76, 0xA1}, // PgDn
    {0x52, 0x52, 0x92, 0xA2}, // Ins
    {0x53, 0x53, 0x93, 0xA3}, // Del
    {0x4C, 0x4C, 0x8F, 0x4C}, // keypad 5
    {0x3B, 0x54, 0x5E, 0x68}, // F1
    {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B}, // F11
    {0x86, 0x88, 0x8A, 0x8C}, // F12
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
uint8_t WithModifier(int key, int modifier) {
    const ScanCodes& codes = KeyCodes[key];
    int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 4) return codes.ctrl;
    if (bits & 2) return codes.alt;
    if (bits & 1) return codes.shift;
    return codes.plain;
}

// Keys of the form CSI number ~.
int TildeKey(int number) {
    switch (number) {
    case 1:
    case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4:
    case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return F1 + number - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return F1 + 5 + number - 17;
    case 23:
    case 24: return F1 + 10 + number - 23;
    default: return -1;
    }
}

// Final letters shared by CSI and SS3.
int LetterKey(uint8_t final_byte) {
    switch (final_byte) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'E': return Center;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return F1 + final_byte - 'P';
    default: return -1;
    }
}

// Alt with a letter or digit: the scan code of that key.
int AltScanCode(uint8_t ch) {
    static constexpr char Rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
    if (ch >= 'a' && ch <= 'z')
        for (size_t i = 0; i < sizeof Rows - 1; ++i)
            if (Rows[i] == static_cast<char>(ch)) return static_cast<int>(0x10 + i);
    if (ch >= '1' && ch <= '9') return 0x78 + (ch - '1');
    switch (ch) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    case 0x7F:
    case 0x08: return 0x0E; // Alt+Backspace
    default: return -1;
    }
}

bool IsParameterByte(uint8_t b) {
    return b >= 0x20 && b <= 0x3F;
}
bool IsFinalByte(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

} // namespace

void KeyDecoder::Feed(const uint8_t* bytes, size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
    Decode();
}

void KeyDecoder::Flush() {
    for (uint8_t b : pending_)
        keys_.push_back(b >= 0x80 ? '?' : b);
    pending_.clear();
}

uint8_t KeyDecoder::NextKey() {
    if (keys_.empty()) return 0;
    uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::Special(uint8_t scan_code) {
    keys_.push_back(0);
    keys_.push_back(scan_code);
}

void KeyDecoder::Decode() {
    size_t at = 0;
    while (at < pending_.size()) {
        uint8_t b = pending_[at];
        size_t used;
        if (b == Esc)
            used = DecodeEscape(at);
        else if (b >= 0x80)
            used = DecodeUtf8(at);
        else {
            keys_.push_back(b == 0x7F ? 0x08 : b);
            used = 1;
        }
        if (used == 0) break; // incomplete: wait for the rest
        at += used;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

size_t KeyDecoder::DecodeEscape(size_t at) {
    if (at + 1 == pending_.size()) {
        keys_.push_back(Esc); // nothing follows: the Escape key itself
        return 1;
    }
    uint8_t next = pending_[at + 1];
    if (next == '[') return DecodeCsi(at);
    if (next == 'O') return DecodeSs3(at);
    int alt = AltScanCode(next);
    if (alt >= 0) {
        Special(static_cast<uint8_t>(alt));
        return 2;
    }
    keys_.push_back(Esc); // Escape, then whatever follows read as itself
    return 1;
}

size_t KeyDecoder::DecodeCsi(size_t at) {
    size_t i = at + 2;
    // Linux console: ESC [ [ A..E for F1..F5.
    if (i < pending_.size() && pending_[i] == '[') {
        if (i + 1 >= pending_.size()) return 0;
        uint8_t letter = pending_[i + 1];
        if (letter >= 'A' && letter <= 'E') Special(KeyCodes[F1 + letter - 'A'].plain);
        return i + 2 - at;
    }
    int params[2] = {0, 0};
    int count = 0;
    bool private_marker = false;
    // '$' ends rxvt's Shift forms (ESC [ 3 $), although it lies in the parameter range.
    for (; i < pending_.size() && IsParameterByte(pending_[i]) && pending_[i] != '$'; ++i) {
        uint8_t b = pending_[i];
        if (b >= '0' && b <= '9') {
            if (count < 2 && params[count] < 10000) params[count] = params[count] * 10 + (b - '0');
        } else if (b == ';') {
            ++count;
        } else {
            private_marker = true; // mouse reports and other private forms
        }
    }
    if (i >= pending_.size()) return 0;
    uint8_t final_byte = pending_[i];
    size_t used = i + 1 - at;
    if (!IsFinalByte(final_byte) && final_byte != '$') return used; // malformed: drop it
    if (private_marker) return used;
    int modifier = params[1];
    int key = -1;
    switch (final_byte) {
    case '~': key = TildeKey(params[0]); break;
    case '^':
        key = TildeKey(params[0]);
        modifier = 5;
        break; // rxvt Ctrl
    case '$':
        key = TildeKey(params[0]);
        modifier = 2;
        break; // rxvt Shift
    case '@':
        key = TildeKey(params[0]);
        modifier = 6;
        break;                            // rxvt Ctrl+Shift
    case 'Z': Special(0x0F); return used; // Shift+Tab
    case 'a':
    case 'b':
    case 'c':
    case 'd': // rxvt Shift+arrow
        key = LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A'));
        modifier = 2;
        break;
    default: key = LetterKey(final_byte); break;
    }
    if (key >= 0) Special(WithModifier(key, modifier));
    return used;
}

size_t KeyDecoder::DecodeSs3(size_t at) {
    size_t i = at + 2;
    int modifier = 0;
    for (; i < pending_.size() && pending_[i] >= '0' && pending_[i] <= '9'; ++i)
        modifier = modifier * 10 + (pending_[i] - '0');
    if (i >= pending_.size()) return 0;
    uint8_t final_byte = pending_[i];
    size_t used = i + 1 - at;
    // The keypad in application mode sends its characters this way.
    static constexpr char KeypadChars[] = "*+,-./0123456789";
    if (final_byte >= 'j' && final_byte <= 'y') {
        keys_.push_back(static_cast<uint8_t>(KeypadChars[final_byte - 'j']));
        return used;
    }
    if (final_byte == 'M') {
        keys_.push_back('\r');
        return used;
    }
    if (final_byte == 'X') {
        keys_.push_back('=');
        return used;
    }
    int key = -1;
    if (final_byte >= 'a' && final_byte <= 'd') { // rxvt Ctrl+arrow
        key = LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A'));
        modifier = 5;
    } else {
        key = LetterKey(final_byte);
    }
    if (key >= 0) Special(WithModifier(key, modifier));
    return used;
}

size_t KeyDecoder::DecodeUtf8(size_t at) {
    std::string_view bytes(reinterpret_cast<const char*>(pending_.data()), pending_.size());
    charset::Utf8Char c = charset::DecodeUtf8(bytes, at);
    if (c.status == charset::Utf8Status::Short) return 0;
    keys_.push_back(charset::Cp437Of(c)); // '?' for a malformed piece or a character the PC lacks
    return c.length;
}
