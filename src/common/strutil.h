#pragma once
// Whole-number conversion, trimming and small byte-string helpers shared by every subsystem.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirotaba {

// Reads a 32-bit signed integer: optional leading blanks, then either an optional sign and decimal
// digits, or (without a sign) hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may
// follow the digits. Returns false for an empty text, any other byte or a value out of range.
bool TryStrToInt(std::string_view text, int32_t& value);

// As TryStrToInt, but throws ConvertError ("'%s' is not a valid integer value").
int32_t StrToInt(std::string_view text);

// Removes the bytes 0x00 to 0x20 at both ends.
std::string_view Trim(std::string_view text);

// Decimal text of a number, independent of the locale.
std::string IntToStr(long long value);

// Appends the decimal text of a number to out, without allocating when out has room.
void AppendInt(std::string& out, long long value);

// Whether two texts are equal with the ASCII letters A-Z and a-z taken as the same.
inline bool SameAsciiText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

inline bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

}  // namespace mirotaba
