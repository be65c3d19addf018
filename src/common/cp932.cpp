/*
 * Converts between Shift_JIS and UTF-8 one character at a time, with Unicode code points in
 * between. Decoding and counting share one decoder, so a count agrees with the text produced. Bad
 * input is replaced and not reported, and each decoding step moves on by at least one byte, so the
 * loops end on any input.
 */
#include "common/cp932.h"

#include <algorithm>
#include <cstdint>

namespace mirotaba {

namespace {

#include "common/cp932_table.inc"

// Row of the forward table for a lead byte: 0x81..0x9F give 0..30, 0xE0..0xFC give 31..59, and
// other bytes give -1.
int LeadIndex(unsigned char lead) {
    if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
    if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + 31;
    return -1;
}

// Picks the shortest form for the code point: 0x3042 takes three bytes, E3 81 82.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes one character at pos; advances pos by the bytes it takes.
uint32_t DecodeOne(std::string_view s, size_t& pos) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    // Half-width katakana take one byte and map by a fixed distance, so they need no table: 0xB1
    // gives U+FF71.
    if (b >= 0xA1 && b <= 0xDF) {
        ++pos;
        return 0xFF61 + (b - 0xA1);
    }
    int lead = LeadIndex(b);
    if (lead >= 0 && pos + 1 < s.size()) {
        unsigned char t = static_cast<unsigned char>(s[pos + 1]);
        // Rows start at trail byte 0x40, and 0x7F is no trail byte.
        if (t >= 0x40 && t <= 0xFC && t != 0x7F) {
            pos += 2;
            uint32_t cp = kCp932Forward[lead][t - 0x40];
            // A zero cell means no character; the pair is used up and gives a single U+FFFD.
            return cp ? cp : kReplacement;
        }
    }
    // Only the first byte is dropped, so the next one is decoded on its own: 0x81 0x20 gives
    // U+FFFD and a space.
    ++pos;
    return kReplacement;
}

// Decodes one UTF-8 character; a bad byte gives 0xFFFFFFFF and takes one byte.
uint32_t DecodeUtf8(std::string_view s, size_t& pos) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte or a sequence cut off by the end of the text counts as bad.
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return 0xFFFFFFFF;
    }
    uint32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra; ++i) {
        unsigned char c = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((c & 0xC0) != 0x80) {
            // Skips the first byte alone, so that a character starting inside the broken sequence
            // is still found.
            ++pos;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis) {
    std::string out;
    // A two-byte character mostly becomes three bytes; this is only a first guess, and the string
    // grows when needed.
    out.reserve(sjis.size() * 3 / 2);
    AppendCp932AsUtf8(out, sjis);
    return out;
}

void AppendCp932AsUtf8(std::string& out, std::string_view sjis) {
    size_t pos = 0;
    while (pos < sjis.size()) AppendUtf8(out, DecodeOne(sjis, pos));
}

// The code point is not checked, so the caller must keep it within 0x10FFFF.
void AppendCodePointAsUtf8(std::string& out, uint32_t codePoint) {
    AppendUtf8(out, codePoint);
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t cp = DecodeUtf8(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
            out += static_cast<char>(0xA1 + (cp - 0xFF61));
        } else {
            const auto* begin = std::begin(kCp932Reverse);
            const auto* end = std::end(kCp932Reverse);
            // The search needs the reverse table sorted by code point, its first column.
            const auto* it = std::lower_bound(begin, end, cp, [](const unsigned int (&e)[2], uint32_t v) { return e[0] < v; });
            if (it != end && (*it)[0] == cp) {
                // High byte first: 0x82A0 is written as 0x82, 0xA0.
                out += static_cast<char>((*it)[1] >> 8);
                out += static_cast<char>((*it)[1] & 0xFF);
            } else {
                out += '?';
            }
        }
    }
    return out;
}

size_t Cp932CharCount(std::string_view sjis, size_t byteCount) {
    size_t pos = 0, count = 0;
    // Without this limit the decoder would read past the end of the text.
    byteCount = std::min(byteCount, sjis.size());
    while (pos < byteCount) {
        DecodeOne(sjis, pos);
        ++count;
    }
    return count;
}

}  // namespace mirotaba
