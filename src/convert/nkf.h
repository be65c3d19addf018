#pragma once
// The kanji code converter: JIS X 0208 codes (ISO-2022-JP form) to Shift_JIS. It is built in,
// so it is always loaded; NkfLoaded can be switched off to exercise the callers' refusals.

#include <array>
#include <cstddef>
#include <cstdint>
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
// writes them, the user-defined rows as code page 932's user-defined codes: see
// UserDefinedIndex), 0x20 0x20 stays two blanks, any other pair becomes the geta mark 0x81 0xAC,
// and a lone last byte is left unchanged.
void ConvertSpanInPlace(char* data, size_t length);
// The same conversion pair by pair from the table, as builds without SSE2 do it (the tests
// compare the two ways).
void ConvertSpanByTable(char* data, size_t length);

// The user-defined rows of JIS X 0208 (rows 85 to 94, but for rows 89 to 92, which hold the IBM
// extension characters): the place of a code among the user-defined codes, counted from row 85
// as EUC-JP (eucJP-ms) and IBM's conversion tables count them, which is also its place among code
// page 932's user-defined codes X'F040'.. (U+E000..). False for a code outside those rows.
bool UserDefinedIndex(unsigned char row, unsigned char column, uint32_t& index);
// Code page 932's user-defined code (X'F040'..X'F9FC') of an index below 1,880.
std::array<char, 2> UserDefinedSjis(uint32_t index);

}  // namespace mirotaba::nkf
