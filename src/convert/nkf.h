#pragma once
// The kanji code converter: JIS X 0208 codes (ISO-2022-JP form) to Shift_JIS. It is built in,
// so it is always loaded; NkfLoaded can be switched off to exercise the callers' refusals.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirotaba::nkf {

// True while the converter is available (always, unless a test switches it off).
extern bool NkfLoaded;
// The message of a command that needs the converter while it is switched off.
const std::string& MissingText();

// Converts input, given as ESC $ B, JIS code pairs, ESC ( B, with the options "-s", into
// Shift_JIS: the escape sequences go and every pair becomes two bytes (as ConvertSpanInPlace
// converts them). ESC $ B and ESC $ @ start kanji mode, ESC ( B and ESC ( J end it; bytes outside
// kanji mode pass through unchanged. Shift_JIS is the only output code, so the options are not
// looked at.
std::string ConvertKanji(std::string_view input, std::string_view options);

// Converts the JIS code pairs of a kanji span in place (the length never changes):
// pairs of 0x21..0x7E by the JIS X 0208 arithmetic (the IBM extension rows as code page 932
// writes them), 0x20 0x20 stays two blanks, any other pair becomes the geta mark 0x81 0xAC,
// and a lone last byte is left unchanged.
void ConvertSpanInPlace(char* data, size_t length);

}  // namespace mirotaba::nkf
