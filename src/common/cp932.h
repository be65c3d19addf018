#pragma once
// Shift_JIS (Windows code page 932) and Unicode: the one place where byte strings meet text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirotaba {

// Decodes Shift_JIS bytes to UTF-8. A byte or pair without a character becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view sjis);
// The same, appended to out.
void AppendCp932AsUtf8(std::string& out, std::string_view sjis);

// Appends one Unicode code point to out as UTF-8.
void AppendCodePointAsUtf8(std::string& out, uint32_t codePoint);

// Encodes UTF-8 text as Shift_JIS; a character without a code (or a bad UTF-8 byte) becomes "?".
std::string Utf8ToCp932(std::string_view utf8);

// Number of characters that Cp932ToUtf8 makes of the first byteCount bytes of sjis (a lead
// byte whose pair starts before byteCount counts as one character).
size_t Cp932CharCount(std::string_view sjis, size_t byteCount);

// True when b starts a two-byte character (0x81..0x9F, 0xE0..0xFC).
inline bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace mirotaba

namespace mirotaba {

// A message written in the source as UTF-8, as the Shift_JIS bytes the program shows.
inline std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

}  // namespace mirotaba
