#include "convert/ebcdic.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "convert/merge.h"
#include "convert/nkf.h"
#include "convert/record_messages.h"

namespace mirotaba {

namespace {

// The two shift bytes switch a text field to double-byte characters and back to single bytes.
constexpr unsigned char kShiftOut = 0x0E;
constexpr unsigned char kShiftIn = 0x0F;
constexpr size_t kReadChunk = 1 << 20;
// A record descriptor word is two bytes of length, high byte first, and two bytes that NextRaw
// requires to be zero. The length counts these four bytes too.
constexpr size_t kRdwBytes = 4;
constexpr int32_t kBinaryDigitsMax = 18;

// The tables are generated into the program (tools/gen_ebcdic_tables.py, from glibc's iconv), so
// that every build decodes the same way whether or not its system knows these code pages.
#include "convert/ebcdic_tables.inc"

// A double-byte plane: ascending (code, Shift_JIS pair) entries.
struct Plane {
    const unsigned short (*entries)[2];
    size_t count;
};

// Takes the entry count from the array's type, so a plane and its count cannot drift apart when
// the tables are generated again.
template <size_t N>
constexpr Plane PlaneOf(const unsigned short (&entries)[N][2]) {
    return Plane{entries, N};
}

// A double-byte plane in Unicode: ascending (code, code point) entries, and the codes that stand
// for two code points.
struct UnicodePlane {
    const unsigned int (*entries)[2];
    size_t count;
    // Each row is the code followed by its two code points, in the order in which they are
    // written.
    const unsigned int (*two)[3];
    size_t twoCount;
};

// The code pages: the input setting's name, the single bytes and the double-byte planes (none for
// code page 037; 1390 and 1399 take the 930 plane and what they add to it). A further code page
// needs its generated tables and a row here; the decoder does not change.
struct CodePageName {
    std::string_view setting;
    EbcdicCodePage codePage;
    const unsigned char* single;
    // BuildTables applies the planes in this order, so where two planes hold the same code the
    // second one wins. An empty plane has count 0 and adds nothing.
    Plane planes[2];
    const unsigned int* singleUnicode;
    UnicodePlane unicodePlanes[2];
};

constexpr UnicodePlane kUnicode930{kPlaneUnicode930, std::size(kPlaneUnicode930), nullptr, 0};
constexpr UnicodePlane kUnicode1390{kPlaneUnicode1390Extra, std::size(kPlaneUnicode1390Extra),
                                    kPlaneUnicode1390Pairs, std::size(kPlaneUnicode1390Pairs)};

const CodePageName kCodePages[] = {
    {"ebcdic-930",
     EbcdicCodePage::Cp930,
     kSingle930,
     {PlaneOf(kPlane930), {}},
     kSingleUnicode930,
     {kUnicode930, {}}},
    {"ebcdic-939",
     EbcdicCodePage::Cp939,
     kSingle939,
     {PlaneOf(kPlane930), {}},
     kSingleUnicode939,
     {kUnicode930, {}}},
    {"ebcdic-1390",
     EbcdicCodePage::Cp1390,
     kSingle1390,
     {PlaneOf(kPlane930), PlaneOf(kPlane1390Extra)},
     kSingleUnicode1390,
     {kUnicode930, kUnicode1390}},
    {"ebcdic-1399",
     EbcdicCodePage::Cp1399,
     kSingle1399,
     {PlaneOf(kPlane930), PlaneOf(kPlane1390Extra)},
     kSingleUnicode1399,
     {kUnicode930, kUnicode1390}},
    {"ebcdic-037", EbcdicCodePage::Cp037, kSingle037, {}, kSingleUnicode037, {}},
};

// Spreads the sorted table entries into arrays indexed by the byte or the 16-bit code itself, so
// that decoding a character is a plain index instead of a search.
std::unique_ptr<EbcdicTables> BuildTables(const CodePageName& name) {
    auto tables = std::make_unique<EbcdicTables>();
    for (size_t b = 0; b < 256; ++b) tables->single[b] = static_cast<char>(name.single[b]);
    // All 65536 codes start as the geta mark. A code that no plane lists therefore decodes to a
    // visible two-byte mark, and a lookup with any two bytes stays inside the vector.
    tables->pairs.assign(1 << 16, std::array<char, 2>{kGetaMark[0], kGetaMark[1]});
    for (const Plane& plane : name.planes) {
        for (size_t i = 0; i < plane.count; ++i) {
            // The high byte goes first: an entry 0x82A0 becomes the bytes 82 A0.
            const unsigned short sjis = plane.entries[i][1];
            tables->pairs[plane.entries[i][0]] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
            // One plane entry is enough to make this a double-byte code page. Without it,
            // DecodeText does not treat the shift bytes as shifts.
            tables->doubleByte = true;
        }
    }
    for (size_t b = 0; b < 256; ++b) tables->singleUnicode[b] = name.singleUnicode[b];
    tables->pairUnicode.assign(1 << 16, kNoCodePoint);
    for (const UnicodePlane& plane : name.unicodePlanes) {
        for (size_t i = 0; i < plane.count; ++i)
            tables->pairUnicode[plane.entries[i][0]] = plane.entries[i][1];
        // Codes for two code points go into a map of their own; BuildCharacters looks there when
        // pairUnicode holds kNoCodePoint for the code.
        for (size_t i = 0; i < plane.twoCount; ++i) {
            tables->pairUnicodeTwo[plane.two[i][0]] = {plane.two[i][1], plane.two[i][2]};
        }
    }
    return tables;
}

}  // namespace

namespace {

std::string Position(uint64_t offset) {
    return Sjis("バイト位置 ") + IntToStr(static_cast<long long>(offset));
}

// Bytes at the end of a file of fixed records that make no whole record.
std::string ShortRecordText(uint64_t offset, uint64_t bytes, size_t recordBytes) {
    return Position(offset) + Sjis(" から後ろの ") + IntToStr(static_cast<long long>(bytes)) +
           Sjis(" バイトはレコードの長さ (") + IntToStr(static_cast<long long>(recordBytes)) +
           Sjis(" バイト) に足りないので、ファイルを変換しません");
}

}  // namespace

// An empty name means the same as "text": no code page, and still a valid setting. When the name
// is unknown the result is false and codePage keeps the caller's value.
bool ParseInputCodePage(std::string_view name, EbcdicCodePage& codePage) {
    if (name.empty() || SameAsciiText(name, "text")) {
        codePage = EbcdicCodePage::None;
        return true;
    }
    for (const CodePageName& known : kCodePages) {
        if (SameAsciiText(name, known.setting)) {
            codePage = known.codePage;
            return true;
        }
    }
    return false;
}

std::string UnknownInputCodePageText(std::string_view name) {
    return Sjis("入力のコードページ ") + std::string(name) + Sjis(" は扱えません");
}

// An unknown name counts as not raw here; a caller that must tell it from a text transfer has to
// call ParseInputCodePage itself.
bool RawEbcdicInput(const Settings& settings) {
    EbcdicCodePage codePage = EbcdicCodePage::None;
    return ParseInputCodePage(settings.InputCodePage, codePage) && codePage != EbcdicCodePage::None;
}

// Builds a code page's tables at the first request and keeps them until the process ends, so the
// reference stays valid and its address is the same at each call. CharactersFor relies on that
// address as part of its key. EbcdicCodePage::None has no row and ends in the AppError.
const EbcdicTables& TablesFor(EbcdicCodePage codePage) {
    static std::mutex mutex;
    static std::unique_ptr<EbcdicTables> built[std::size(kCodePages)];
    const std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < std::size(kCodePages); ++i) {
        if (kCodePages[i].codePage != codePage) continue;
        if (!built[i]) built[i] = BuildTables(kCodePages[i]);
        return *built[i];
    }
    throw AppError(Sjis("入力のコードページが指定されていません"));
}

// ---- User-defined characters and stand-ins ---------------------------------------------

bool IsUserDefinedCode(uint32_t code) {
    // The rows 0x69 to 0x7F with 190 codes each (low byte 0x41 to 0xFE), 23 * 190 = 4370 codes.
    // The first test keeps a number wider than 16 bits from passing by its low bytes.
    const uint32_t high = code >> 8;
    const uint32_t low = code & 0xFF;
    return code <= 0xFFFF && high >= 0x69 && high <= 0x7F && low >= 0x41 && low <= 0xFE;
}

namespace {

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A hexadecimal digit's value; -1 for another character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Four hexadecimal digits as a number; false for anything else.
bool ParseHexCode(std::string_view word, uint32_t& code) {
    // The length is checked first, so "694" and "06941" are refused while "6941" gives 0x6941.
    // After a bad digit code holds a part of the number, so it may be read only when the result is
    // true.
    if (word.size() != 4) return false;
    code = 0;
    for (const char c : word) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        code = code << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// "U+" and 4 to 6 hexadecimal digits as UTF-8; false for anything else.
bool ParseCodePointWord(std::string_view word, std::string& utf8) {
    // The length of 6 to 8 counts the "U+" as well.
    if (word.size() < 6 || word.size() > 8 || (word[0] != 'U' && word[0] != 'u') || word[1] != '+')
        return false;
    uint32_t cp = 0;
    for (const char c : word.substr(2)) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        cp = cp << 4 | static_cast<uint32_t>(digit);
    }
    // Surrogates and numbers above 0x10FFFF are not characters and have no valid UTF-8. The check
    // comes before the append, so a refused word leaves utf8 as it was.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    AppendCodePointAsUtf8(utf8, cp);
    return true;
}

// Both bytes must lie in 0x40 to 0xFE, which also keeps the shift bytes out of a double-byte code.
bool IsDoubleByteCode(uint32_t code) {
    const uint32_t high = code >> 8;
    const uint32_t low = code & 0xFF;
    return high >= 0x40 && high <= 0xFE && low >= 0x40 && low <= 0xFE;
}

// A trail byte of 0x7F is a gap in the Shift_JIS range 0x40 to 0xFC.
bool IsSjisPair(uint32_t code) {
    const uint32_t trail = code & 0xFF;
    return IsSjisLeadByte(static_cast<unsigned char>(code >> 8)) && trail >= 0x40 && trail <= 0xFC &&
           trail != 0x7F;
}

}  // namespace

// Reads lines of an EBCDIC code, an optional Shift_JIS code and the Unicode characters, parted by
// blanks or tabs: "6941 889F U+4E9C" stores the bytes 88 9F and the UTF-8 of U+4E9C under 0x6941.
// Stops at the first bad line with its number in error; the lines before it are then already in
// table, so a caller should drop the table on false.
bool ParseGaijiTable(std::string_view text, GaijiTable& table, std::string& error) {
    // A UTF-8 byte order mark would otherwise become part of the first word and spoil the first
    // code.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line feed; then the whole rest is taken, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> words;
        for (size_t at = 0; at < line.size();) {
            if (IsSpaceOrTab(line[at])) {
                ++at;
                continue;
            }
            size_t stop = at;
            while (stop < line.size() && !IsSpaceOrTab(line[stop])) ++stop;
            words.push_back(line.substr(at, stop - at));
            at = stop;
        }
        // Blank lines and lines starting with "#" are passed over after lineNumber has been
        // raised, so the numbers in messages match those of an editor.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = IntToStr(static_cast<long long>(lineNumber)) + Sjis(" 行目: ");
        uint32_t code = 0;
        if (!ParseHexCode(words[0], code) || !IsDoubleByteCode(code)) {
            error = where + Sjis("EBCDIC の2バイトコード (16進数4桁) がありません");
            return false;
        }
        GaijiEntry entry;
        size_t next = 1;
        uint32_t sjis = 0;
        // Four hexadecimal digits in second place are read as a Shift_JIS code, not as text. A
        // word of another shape is left for the Unicode loop below, so the Shift_JIS code may be
        // omitted.
        if (next < words.size() && ParseHexCode(words[next], sjis)) {
            if (!IsSjisPair(sjis)) {
                error = where + Sjis("シフトJISのコードが正しくありません");
                return false;
            }
            entry.sjis = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
            ++next;
        }
        for (; next < words.size(); ++next) {
            // Words are joined without the blanks between them, so "U+304B U+309A" makes one
            // character of two code points. A word that is not in the U+ form is taken as the
            // UTF-8 text itself.
            if (!ParseCodePointWord(words[next], entry.unicode)) entry.unicode.append(words[next]);
        }
        if (entry.sjis.empty() && entry.unicode.empty()) {
            error = where + Sjis("シフトJISのコードも Unicode の文字もありません");
            return false;
        }
        // emplace keeps the first entry and reports the second one, so a repeated code is an error
        // instead of a silent replacement.
        if (!table.codes.emplace(code, entry).second) {
            error = where + Sjis("同じ EBCDIC コードが2度あります");
            return false;
        }
    }
    return true;
}

namespace {

// The Shift_JIS code a table line gives: its own, or its Unicode character's when Shift_JIS has
// one for it; "" for none.
std::string EntrySjis(const GaijiEntry& entry) {
    // A code written in the table goes first, even when the line also gives a Unicode character.
    if (!entry.sjis.empty()) return entry.sjis;
    std::string sjis = Utf8ToCp932(entry.unicode);
    // The conversion must give exactly two bytes, since the result fills a double-byte position,
    // and must read back as the same character. A substitute or merely similar character fails the
    // way back and yields "".
    if (sjis.size() != 2 || Cp932ToUtf8(sjis) != entry.unicode) sjis.clear();
    return sjis;
}

}  // namespace

// Gives the table's user-defined characters by JIS row and column, for text in which they are
// named that way. The value is the Shift_JIS code, or "" when the line has none that fits.
std::unordered_map<uint32_t, std::string> JisUserCodes(const GaijiTable& table) {
    std::unordered_map<uint32_t, std::string> codes;
    for (const auto& [code, entry] : table.codes) {
        if (!IsUserDefinedCode(code)) continue;
        // Numbers the codes from 0 with 190 to an EBCDIC row, then splits that number into JIS
        // rows of 94 from row 0x75 on. 0x6941 is index 0, giving 0x7521; 0x6A41 is index 190,
        // giving row 0x77 and column 0x23.
        const uint32_t index = ((code >> 8) - 0x69) * 190 + ((code & 0xFF) - 0x41);
        const auto row = static_cast<unsigned char>(0x75 + index / 94);
        const auto column = static_cast<unsigned char>(0x21 + index % 94);
        uint32_t check = 0;
        // Only ten JIS rows (0x75 to 0x7E) exist for this, 940 codes, so EBCDIC codes after 0x6DF4
        // are left out. The nkf function must count the character the same way, else the code is
        // not entered.
        if (row > 0x7E || !nkf::UserDefinedIndex(row, column, check) || check != index) continue;
        codes[static_cast<uint32_t>(row) << 8 | column] = EntrySjis(entry);
    }
    return codes;
}

// Both an unreadable file and a bad line end as an AppError naming the table. The table is
// returned only when every line was read, so a partly filled one does not get out.
GaijiTable LoadGaijiTable(const std::string& path) {
    const std::string name = PathToSjis(ExtractFileName(path));
    std::string text;
    try {
        text = io::ReadWholeFile(path);
    } catch (const FileError& e) {
        throw AppError(Sjis("外字表 ") + name + Sjis(" を読めません: ") + e.what());
    }
    GaijiTable table;
    std::string error;
    if (!ParseGaijiTable(text, table, error)) throw AppError(Sjis("外字表 ") + name + " " + error);
    return table;
}

void AppendWithStandInsAsUtf8(std::string& out, std::string_view line,
                              const std::vector<std::string_view>& characters) {
    size_t next = 0;
    while (!line.empty()) {
        const size_t at = line.find_first_of("\xFD\xFE");
        AppendCp932AsUtf8(out, line.substr(0, at));
        if (at == std::string_view::npos) break;
        if (line[at] == kStandIn) {
            if (next < characters.size()) {
                out.append(characters[next]);
            } else {
                out.append("\xEF\xBF\xBD");
            }
            ++next;
        }
        line.remove_prefix(at + 1);
    }
}

std::string StandInsAsSjis(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != kStandIn) {
            out += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == kStandInFill) {
            out += kGetaMark;
            ++i;
        } else {
            out += '?';
        }
    }
    return out;
}

// ---- The decoder ---------------------------------------------------------------------------

namespace {

// The ranges are C0 controls, DEL and C1 controls, tested on the code point and not on the EBCDIC
// byte.
bool IsControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

std::string CodePointsAsUtf8(uint32_t first, uint32_t second = kNoCodePoint) {
    std::string out;
    AppendCodePointAsUtf8(out, first);
    if (second != kNoCodePoint) AppendCodePointAsUtf8(out, second);
    return out;
}

}  // namespace

// The finished lookup tables for one code page and one set of options. Decoders share them and do
// not change them. The characters Decode hands out are views into singleText and pairText, so this
// object must outlive the use of that list.
struct EbcdicCharacters {
    bool doubleByte = false;
    // The byte written for each single byte, its marks and, for a stand-in, its UTF-8.
    std::array<char, 256> single{};
    // A set of Mark bits; 0 lets DecodeSingle skip the second pass.
    std::array<unsigned char, 256> singleMark{};
    std::array<std::string, 256> singleText;
    // The same for each double-byte code.
    std::vector<std::array<char, 2>> pairs;
    // One entry for each entry of pairs, indexed by the same code.
    std::vector<unsigned char> pairMark;
    std::unordered_map<uint32_t, std::string> pairText;
};

namespace {

// What a byte or code needs beyond the byte(s) written for it.
enum Mark : unsigned char { kPlain = 0, kControl = 1, kCharacter = 2, kMissing = 4 };

// Places a double-byte code's character: its Shift_JIS code when that gives the character, else
// a stand-in (Unicode output) or the geta mark (counted for a user-defined code).
void PlaceCharacter(EbcdicCharacters& c, bool unicode, uint32_t code, std::string_view sjis,
                    const std::string& character, bool userDefined) {
    c.pairMark[code] = kPlain;
    if (!c.pairText.empty()) c.pairText.erase(code);
    thread_local std::string sjisCharacter;
    if (unicode && sjis.size() == 2) {
        sjisCharacter.clear();
        AppendCp932AsUtf8(sjisCharacter, sjis);
    }
    if (sjis.size() == 2 && (!unicode || sjisCharacter == character)) {
        c.pairs[code] = {sjis[0], sjis[1]};
    } else if (unicode && !character.empty()) {
        c.pairs[code] = {kStandIn, kStandInFill};
        c.pairMark[code] = kCharacter;
        c.pairText[code] = character;
    } else {
        c.pairs[code] = {kGetaMark[0], kGetaMark[1]};
        // Other codes without a character also become the geta mark, but they are not counted in
        // the message about missing ones.
        if (userDefined) c.pairMark[code] = kMissing;
    }
}

// The characters of a code page by the options, without a table of user-defined characters.
std::shared_ptr<EbcdicCharacters> BuildCharacters(const EbcdicTables& tables, bool unicode,
                                                  bool keepControls) {
    auto made = std::make_shared<EbcdicCharacters>();
    EbcdicCharacters& c = *made;
    c.doubleByte = tables.doubleByte;
    for (size_t b = 0; b < 256; ++b) {
        c.single[b] = tables.single[b];
        const uint32_t cp = tables.singleUnicode[b];
        // The shift bytes of a double-byte page keep their table byte and get no mark; otherwise
        // they would be counted as blanked controls. DecodeText writes their blanks itself.
        const bool shift = c.doubleByte && (b == kShiftOut || b == kShiftIn);
        if (shift || cp == kNoCodePoint) continue;
        // A control becomes a blank and is counted. With keepControls it goes on below like any
        // other character.
        if (IsControl(cp) && !keepControls) {
            c.single[b] = ' ';
            c.singleMark[b] = kControl;
            continue;
        }
        if (!unicode) continue;
        std::string character = CodePointsAsUtf8(cp);
        if (Cp932ToUtf8(std::string_view(&c.single[b], 1)) == character) continue;
        c.single[b] = kStandIn;
        c.singleMark[b] = kCharacter;
        c.singleText[b] = std::move(character);
    }
    c.pairs = tables.pairs;
    c.pairMark.assign(c.pairs.size(), kPlain);
    // The pairs and their marks are set before this return because DecodeKanji looks them up in a
    // single-byte code page too, where each pair gives the geta mark.
    if (!c.doubleByte) return made;
    std::string character;
    for (uint32_t code = 0x4040; code <= 0xFEFE; ++code) {
        if (!IsDoubleByteCode(code)) continue;
        const bool userDefined = IsUserDefinedCode(code);
        // For Shift_JIS output the table's own pair is already right; only user-defined codes go
        // on, so that missing ones get their mark.
        if (!unicode && !userDefined) continue;
        // This view looks into the very entry that PlaceCharacter overwrites, so that function
        // must read both bytes before it writes them.
        const std::string_view sjis(c.pairs[code].data(), 2);
        // (One code is the geta mark itself.)
        const bool hasSjis = sjis != kGetaMark || tables.pairUnicode[code] == 0x3013;
        character.clear();
        const uint32_t cp = tables.pairUnicode[code];
        if (cp != kNoCodePoint) {
            AppendCodePointAsUtf8(character, cp);
        } else if (const auto two = tables.pairUnicodeTwo.find(code); two != tables.pairUnicodeTwo.end()) {
            AppendCodePointAsUtf8(character, two->second[0]);
            AppendCodePointAsUtf8(character, two->second[1]);
        }
        PlaceCharacter(c, unicode, code, hasSjis ? sjis : std::string_view(), character, userDefined);
    }
    return made;
}

// The characters of a code page and options: those without a table of user-defined characters
// are built once per process; a table's codes are placed over a copy of them.
std::shared_ptr<const EbcdicCharacters> CharactersFor(const EbcdicTables& tables,
                                                      const EbcdicTextOptions& options) {
    // Takes the shared tables for the code page and options, and copies them only when a table of
    // user-defined characters has to be laid over them.
    std::shared_ptr<const EbcdicCharacters> base;
    {
        static std::mutex mutex;
        static std::map<std::tuple<const EbcdicTables*, bool, bool>, std::shared_ptr<const EbcdicCharacters>>
            built;
        const std::lock_guard<std::mutex> lock(mutex);
        // The key holds the address of the tables, not their contents, so it relies on TablesFor
        // returning the same object for a code page each time.
        auto& entry = built[{&tables, options.unicode, options.keepControls}];
        if (!entry) entry = BuildCharacters(tables, options.unicode, options.keepControls);
        base = entry;
    }
    // A code page without double-byte characters has no use for user-defined codes, so the table
    // is passed over.
    if (options.gaiji == nullptr || !tables.doubleByte) return base;
    // A copy, because other decoders may be reading the shared one.
    auto made = std::make_shared<EbcdicCharacters>(*base);
    for (const auto& [code, entry] : options.gaiji->codes) {
        // A line without Unicode text takes the character of its Shift_JIS code. The last argument
        // is true whatever the code, so a listed code that cannot be written is counted as missing
        // even outside the user-defined rows.
        PlaceCharacter(*made, options.unicode, code, EntrySjis(entry),
                       entry.unicode.empty() ? Cp932ToUtf8(entry.sjis) : entry.unicode, true);
    }
    return made;
}

}  // namespace

// Turns the layout into a flat list of fields with their raw sizes and sums up the record length.
// c_ is taken from characters_, so characters_ must stay declared before it in the class. Nothing
// of table is kept, and the caller may change it afterwards.
EbcdicDecoder::EbcdicDecoder(const FieldTable& table, const EbcdicTables& tables,
                             const EbcdicTextOptions& options)
    : characters_(CharactersFor(tables, options)), c_(characters_.get()) {
    const size_t count = table.FieldCount();
    std::vector<bool> kanji(count, false);
    for (const KanjiSpan& span : table.spans) {
        // A span may name no entry or one outside the table; such a span marks no field.
        if (span.Entry >= 0 && static_cast<size_t>(span.Entry) < count)
            kanji[static_cast<size_t>(span.Entry)] = true;
    }
    for (size_t i = 0; i < count; ++i) {
        const FieldEntry& e = table.entries[i];
        Field f;
        f.entry = i;
        f.digits = e.FieldLength;
        f.isSigned = e.FieldIsSigned;
        switch (e.FieldComp) {
            case -1:
                // A kanji span outweighs the numeric flag. Each of these kinds takes one raw byte
                // per position and writes one byte for it.
                f.kind = kanji[i] ? Kind::Kanji : e.FieldIsNumeric ? Kind::Numeric : Kind::Text;
                f.rawBytes = static_cast<size_t>(e.FieldLength);
                break;
            case 3:
                f.kind = Kind::Packed;
                f.rawBytes = static_cast<size_t>(PackedBytes(e.FieldLength));
                break;
            case 0:
            case 4:
            case 5:
                f.kind = Kind::Binary;
                f.rawBytes = static_cast<size_t>(BinaryBytes(e.FieldLength));
                // For COMP-5 this can be more digits than the layout gives, and the decoded field
                // is then wider than FieldLength.
                f.digits = DecodedBinaryDigits(e);
                break;
            default:
                // Other COMP kinds (floating point) are not read, as in the merge.
                f.kind = Kind::Nothing;
                break;
        }
        recordBytes_ += f.rawBytes;
        fields_.push_back(f);
    }
    decodedBytes_ = DecodedLength(recordBytes_);
    // Works out both halves for all 256 bytes beforehand, so that DecodePacked only has to index.
    for (int b = 0; b < 256; ++b) {
        high_[static_cast<size_t>(b)] = PackedHighDigit(static_cast<unsigned char>(b));
        low_[static_cast<size_t>(b)] = PackedLowDigit(static_cast<unsigned char>(b));
    }
}

// Counts what DecodeFields writes for a record of rawBytes bytes; the two must agree, as the
// output is sized by this and then filled through a bare pointer. With 10 bytes of text and a
// packed field of 5 digits (3 bytes), 13 raw bytes give 10 + 6 = 16, 12 give 10, and 15 give 18.
size_t EbcdicDecoder::DecodedLength(size_t rawBytes) const {
    size_t length = 0;
    for (const Field& f : fields_) {
        if (f.kind == Kind::Packed || f.kind == Kind::Binary) {
            // A number cut short by the end of the record gives nothing.
            if (rawBytes < f.rawBytes) return length;
            // One more than the digits, for the sign in front.
            length += static_cast<size_t>(f.digits) + 1;
        } else {
            length += std::min(rawBytes, f.rawBytes);
        }
        rawBytes -= std::min(rawBytes, f.rawBytes);
    }
    // Bytes behind the last field are decoded as text, one byte for one.
    return length + rawBytes;
}

// Only a character mark needs the text, and the list may be null when the caller does not collect
// characters; the counts are kept either way.
void EbcdicDecoder::Note(unsigned char mark, std::string_view character, Tally& tally) const {
    if (mark & kControl) ++tally.controls;
    if (mark & kMissing) ++tally.missing;
    if ((mark & kCharacter) && tally.characters != nullptr) tally.characters->push_back(character);
}

char* EbcdicDecoder::DecodeSingle(const unsigned char* raw, size_t n, char* out, Tally& tally) const {
    unsigned char marks = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = c_->single[raw[i]];
        marks |= c_->singleMark[raw[i]];
    }
    if (marks != 0) {
        for (size_t i = 0; i < n; ++i) {
            if (const unsigned char mark = c_->singleMark[raw[i]]) Note(mark, c_->singleText[raw[i]], tally);
        }
    }
    return out + n;
}

// Any two bytes make a valid index, since pairs has 65536 entries. A code marked as missing has no
// text, and Note does not ask for it.
char* EbcdicDecoder::DecodePair(unsigned high, unsigned low, char* out, Tally& tally) const {
    const size_t code = high << 8 | low;
    std::memcpy(out, c_->pairs[code].data(), 2);
    if (const unsigned char mark = c_->pairMark[code]) {
        const auto text = c_->pairText.find(static_cast<uint32_t>(code));
        Note(mark, text != c_->pairText.end() ? std::string_view(text->second) : std::string_view(), tally);
    }
    return out + 2;
}

char* EbcdicDecoder::DecodeText(const unsigned char* raw, size_t n, char* out, Tally& tally) const {
    // The output has as many bytes as the input, which DecodedLength counts on: 0E, two pairs, 0F
    // give a blank, 4 bytes and a blank, 6 for 6.
    size_t i = 0;
    // Single-byte text up to the first shift byte (most fields hold none).
    if (c_->doubleByte) {
        while (i < n && raw[i] != kShiftOut && raw[i] != kShiftIn) ++i;
    } else {
        i = n;
    }
    out = DecodeSingle(raw, i, out, tally);
    // Each field starts in single-byte mode; a shift left open at the end of one field does not
    // reach into the next.
    bool doubleByte = false;
    while (i < n) {
        const unsigned char b = raw[i];
        if (b == kShiftOut || b == kShiftIn) {
            // The shift byte keeps its place as a blank.
            *out++ = ' ';
            doubleByte = b == kShiftOut;
            ++i;
        } else if (!doubleByte) {
            out = DecodeSingle(raw + i, 1, out, tally);
            ++i;
        } else if (i + 1 < n && raw[i + 1] != kShiftOut && raw[i + 1] != kShiftIn) {
            out = DecodePair(b, raw[i + 1], out, tally);
            i += 2;
        } else {
            // Half of a double-byte character, cut by the field's end or a shift byte.
            *out++ = '?';
            // Steps over the half byte alone, so that a shift byte behind it is still seen in the
            // next round.
            ++i;
        }
    }
    return out;
}

char* EbcdicDecoder::DecodeKanji(const unsigned char* raw, size_t n, char* out, Tally& tally) const {
    // A kanji field is pairs from its first byte, with no shift bytes to look for. The odd last
    // byte of a cut field becomes "?", so the length is kept.
    size_t i = 0;
    for (; i + 1 < n; i += 2) out = DecodePair(raw[i], raw[i + 1], out, tally);
    if (i < n) *out++ = '?';
    return out;
}

char* EbcdicDecoder::DecodeBinary(const Field& field, const unsigned char* raw, char* out,
                                  RecordMessages& messages) const {
    // The bytes are read with the highest first. In a signed field of 4 digits, FF 85 has its top
    // bit set; the two's complement within 16 bits is 0x007B, and the text is "-0123".
    uint64_t value = 0;
    for (size_t k = 0; k < field.rawBytes; ++k) value = value << 8 | raw[k];
    const unsigned bits = static_cast<unsigned>(field.rawBytes * 8);
    // Shifting a 64-bit number by 64 is undefined in C++, so 8-byte fields take the full mask
    // directly.
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const bool negative = field.isSigned && ((value >> (bits - 1)) & 1) != 0;
    uint64_t magnitude = negative ? (~value + 1) & mask : value;
    // The sign, then the digits right-aligned in the field's width.
    *out++ = negative ? '-' : '+';
    const auto digits = static_cast<size_t>(field.digits);
    // Fills from the last digit backwards; unused places in front become zeros.
    for (size_t j = digits; j-- > 0;) {
        out[j] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (magnitude != 0) {
        std::memset(out, '?', digits);
        messages.BinaryOverflow(field.entry);
    }
    return out + digits;
}

char* EbcdicDecoder::DecodePacked(const Field& field, const unsigned char* raw, char* out) const {
    // As the merge writes it: the sign (the low half of the last byte) first, then the digits;
    // with an even digit count the high half of the first byte is a filler.
    const size_t n = field.rawBytes;
    *out++ = low_[raw[n - 1]];
    for (size_t k = 0; k < n; ++k) {
        if (k + 1 == n) {
            *out++ = high_[raw[k]];
        } else if (k == 0 && field.digits % 2 == 0) {
            *out++ = low_[raw[k]];
        } else {
            *out++ = high_[raw[k]];
            *out++ = low_[raw[k]];
        }
    }
    return out;
}

void EbcdicDecoder::Decode(const unsigned char* raw, size_t rawBytes, std::string& out,
                           RecordMessages& messages, std::vector<std::string_view>* characters) const {
    Tally tally;
    tally.characters = characters;
    if (characters != nullptr) characters->clear();
    DecodeFields(raw, rawBytes, out, messages, tally);
    if (tally.controls > 0) messages.ControlsBlanked(tally.controls);
    if (tally.missing > 0) messages.GaijiMissing(tally.missing);
}

void EbcdicDecoder::DecodeFields(const unsigned char* raw, size_t rawBytes, std::string& out,
                                 RecordMessages& messages, Tally& tally) const {
    // The usual full record takes the length worked out in the constructor. The field decoders
    // below check no bounds, so the size must be exact before they run.
    out.resize(rawBytes == recordBytes_ ? decodedBytes_ : DecodedLength(rawBytes));
    char* o = out.data();
    size_t at = 0;
    for (const Field& f : fields_) {
        // In a short record the last field gets what is left and those behind it get 0 bytes.
        const size_t n = std::min(f.rawBytes, rawBytes - at);
        const unsigned char* p = raw + at;
        switch (f.kind) {
            case Kind::Text:
                o = DecodeText(p, n, o, tally);
                break;
            case Kind::Kanji:
                o = DecodeKanji(p, n, o, tally);
                break;
            case Kind::Numeric:
                // Numeric fields are read byte by byte, without any switch to double-byte
                // characters.
                o = DecodeSingle(p, n, o, tally);
                break;
            case Kind::Packed:
            case Kind::Binary:
                // DecodedLength stops at the same place, so out is already full here. Half a
                // number could not be told from a whole one.
                if (n < f.rawBytes) return;  // cut short by the end of the record: nothing
                o = f.kind == Kind::Packed ? DecodePacked(f, p, o) : DecodeBinary(f, p, o, messages);
                break;
            case Kind::Nothing:
                break;
        }
        // Moves on by the raw bytes, while o has moved by the decoded ones; the two differ for
        // packed and binary fields.
        at += n;
    }
    // Bytes behind the last field (a longer variable record) as text.
    if (at < rawBytes) DecodeText(raw + at, rawBytes - at, o, tally);
}

// ---- The records of a raw file ----------------------------------------------------------

EbcdicRecordSource::EbcdicRecordSource(io::InputFile& file, const EbcdicDecoder& decoder, bool rdw,
                                       RecordMessages& messages, bool keepControls)
    : file_(file),
      decoder_(decoder),
      rdw_(rdw),
      messages_(messages),
      keepControls_(keepControls),
      buffer_(kReadChunk),
      fileSize_(file.Size()) {}

// Makes at least n unread bytes lie in one piece from pos_ on and returns how many there are;
// fewer than n means the file has ended. It may move or replace the buffer, so pointers into it
// from before the call must not be used again.
size_t EbcdicRecordSource::Ensure(size_t n) {
    while (end_ - pos_ < n && !fileDone_) {
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        // Grows when n does not fit or less than half a chunk is free, which would mean many small
        // reads. A buffer of 1 MiB asked for 1.5 MiB grows to 2.5 MiB.
        if (buffer_.size() < n || buffer_.size() - end_ < kReadChunk / 2) {
            buffer_.resize(std::max(buffer_.size() * 2, n + kReadChunk));
        }
        const size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
        // Only a read of 0 bytes counts as the end; after a short read the loop simply asks again.
        if (got == 0) fileDone_ = true;
        end_ += got;
    }
    return end_ - pos_;
}

// Finds the next record without decoding it. raw points into the buffer and holds until the next
// call. False means the end of the file or a fault, and a fault leaves its message in leftover_.
bool EbcdicRecordSource::NextRaw(const unsigned char*& raw, size_t& rawBytes) {
    // After a fault no more records are given until StartAt clears the message.
    if (!leftover_.empty()) return false;
    size_t available = 0;
    size_t take = 0;  // the bytes of the record with its descriptor word
    size_t skip = 0;  // the descriptor word
    if (!rdw_) {
        const size_t length = decoder_.RecordBytes();
        // A record longer than what the file still holds is not read into memory.
        const uint64_t rest = fileSize_ > offset_ ? fileSize_ - offset_ : 0;
        // With records of 100 bytes in a file of 250, the third call finds a rest of 50 and goes
        // to the refusal without reading it.
        available = rest < length ? static_cast<size_t>(rest) : Ensure(std::max<size_t>(length, 1));
        if (available == 0) return false;
        // A record length of 0 would never advance through the file, so any data at all is refused
        // then.
        if (length == 0 || available < length) {
            leftover_ = ShortRecordText(offset_, available, length);
            return false;
        }
        take = length;
    } else {
        available = Ensure(kRdwBytes);
        if (available == 0) return false;
        const auto* word = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_);
        // 00 54 00 00 means 84 bytes with the descriptor word, so 80 of data. A file ending inside
        // the word gives 0 here, and its missing bytes are not looked at.
        const size_t length = available < kRdwBytes ? 0 : static_cast<size_t>(word[0] << 8 | word[1]);
        if (available < kRdwBytes || length < kRdwBytes || word[2] != 0 || word[3] != 0) {
            leftover_ = Position(offset_) + Sjis(" のレコード記述語 (RDW) が正しくないので、ファイルを変換しません");
            return false;
        }
        // This may move the buffer, so word is stale from here on and raw is worked out anew from
        // pos_ below. A length of just 4 is accepted as an empty record.
        available = Ensure(length);
        if (available < length) {
            leftover_ = Position(offset_) + Sjis(" のレコード (RDW の長さ ") +
                        IntToStr(static_cast<long long>(length)) +
                        Sjis(" バイト) がファイルの終わりで切れているので、ファイルを変換しません");
            return false;
        }
        take = length;
        skip = kRdwBytes;
    }
    raw = reinterpret_cast<const unsigned char*>(buffer_.data() + pos_ + skip);
    rawBytes = take - skip;
    pos_ += take;
    offset_ += take;
    return true;
}

// The record lies in record_ and may be changed there by the caller; the next call overwrites it,
// and characters_ with it.
bool EbcdicRecordSource::NextInPlace(char*& record, size_t& length) {
    const unsigned char* raw = nullptr;
    size_t rawBytes = 0;
    if (!NextRaw(raw, rawBytes)) return false;
    decoder_.Decode(raw, rawBytes, record_, messages_, &characters_);
    record = record_.data();
    length = record_.size();
    return true;
}

// Passes one record and gives the length its decoded line would have, without decoding it, so no
// messages about its content arise.
bool EbcdicRecordSource::Skip(size_t& length) {
    const unsigned char* raw = nullptr;
    size_t rawBytes = 0;
    if (!NextRaw(raw, rawBytes)) return false;
    length = rawBytes == decoder_.RecordBytes() ? decoder_.DecodedBytes() : decoder_.DecodedLength(rawBytes);
    return true;
}

// Finds an incomplete last record from the file size alone, before anything is converted: 250
// bytes with records of 100 report 50 bytes from offset 200. Records with descriptor words have no
// fixed length to divide by, and a length of 0 must not reach the division.
std::string EbcdicRecordSource::SizeFault() const {
    const size_t length = decoder_.RecordBytes();
    if (rdw_ || length == 0 || fileSize_ % length == 0) return std::string();
    const uint64_t rest = fileSize_ % length;
    return ShortRecordText(fileSize_ - rest, rest, length);
}

void EbcdicRecordSource::Rewind() {
    StartAt(0, 0);
}

// offset must be the start of a record, which is not checked. Everything read ahead is dropped,
// the end and fault states are cleared, and the file size is asked anew.
void EbcdicRecordSource::StartAt(uint64_t offset, uint64_t) {
    file_.Seek(offset);
    fileSize_ = file_.Size();
    pos_ = 0;
    end_ = 0;
    offset_ = offset;
    fileDone_ = false;
    leftover_.clear();
}

int32_t DecodedBinaryDigits(const FieldEntry& e) {
    // The other binary kinds keep the digits of the layout, and a larger value is reported by
    // DecodeBinary.
    if (e.FieldComp != 5) return e.FieldLength;
    // Native binary holds its bytes' whole range: 32767, 65535, 2147483647, 4294967295,
    // 9223372036854775807 or 18446744073709551615 at most.
    switch (BinaryBytes(e.FieldLength)) {
        case 2:
            return 5;
        case 4:
            return 10;
        default:
            return e.FieldIsSigned ? 19 : 20;
    }
}

// Decoded binary fields look like decoded packed ones, a sign and then digits, so the stages
// behind can treat them alike. Build the EbcdicDecoder from the table before this call; afterwards
// it would read the binary bytes as packed digits.
void MarkBinaryFieldsPacked(FieldTable& table) {
    for (size_t i = 0; i < table.entries.size(); ++i) {
        FieldEntry& e = table.entries[i];
        if (e.FieldComp != 0 && e.FieldComp != 4 && e.FieldComp != 5) continue;
        // A COMP-5 field widens to its digits: the kanji spans behind it move with it.
        const int32_t wider = DecodedBinaryDigits(e) - e.FieldLength;
        if (wider > 0) {
            for (KanjiSpan& span : table.spans) {
                if (span.Entry > static_cast<int32_t>(i)) {
                    span.KanjiStart += wider;
                    span.KanjiEnd += wider;
                }
            }
            e.FieldLength += wider;
        }
        e.FieldComp = 3;
    }
}

std::string BinaryFieldTooLongText(const FieldTable& table) {
    // Binary fields hold at most 8 bytes: 18 digits.
    for (size_t i = 0, count = table.FieldCount(); i < count; ++i) {
        // Names the first field that is too long, or gives "" when there is none. It must run
        // before MarkBinaryFieldsPacked, which turns the fields it looks for into packed ones.
        const FieldEntry& e = table.entries[i];
        if ((e.FieldComp == 0 || e.FieldComp == 4 || e.FieldComp == 5) && e.FieldLength > kBinaryDigitsMax) {
            return IntToStr(static_cast<long long>(i)) + Sjis(" 番目の2進数項目の桁数が18を超えています");
        }
    }
    return std::string();
}

// ---- What a data file plainly is -----------------------------------------------------------

namespace {

// The bytes a judgement reads from the front of a data file.
constexpr size_t kJudgedBytes = 64 * 1024;

// EBCDIC letters are not in one row: each case lies in three stretches (A to I, J to R, S to Z)
// with gaps between them.
bool IsEbcdicLetterOrDigit(unsigned char b) {
    return (b >= 0x81 && b <= 0x89) || (b >= 0x91 && b <= 0x99) || (b >= 0xA2 && b <= 0xA9) ||
           (b >= 0xC1 && b <= 0xC9) || (b >= 0xD1 && b <= 0xD9) || (b >= 0xE2 && b <= 0xE9) ||
           (b >= 0xF0 && b <= 0xF9);
}

// "設定の「文字コード」のデータファイルの形式 (InputCodePage、コマンドラインでは --input)"
const std::string& InputSettingText() {
    static const std::string text =
        Sjis("設定の「文字コード」のデータファイルの形式 (InputCodePage、コマンドラインでは --input)");
    return text;
}

}  // namespace

// Judges by the front of the file and its whole size. Without any CR LF the sample is weighed as
// EBCDIC; with one it is tested for records of equal length and then for mostly printable ASCII.
// Doubtful cases come out as Unclear.
InputKind JudgeInputKind(std::string_view sample, uint64_t fileSize) {
    if (sample.empty()) return InputKind::Unclear;
    const size_t firstEnd = sample.find("\r\n");
    if (firstEnd == std::string_view::npos) {
        // A raw copy: EBCDIC blanks, letters and digits, hardly an ASCII blank or digit (which are
        // control codes in EBCDIC).
        static const std::array<unsigned char, 256> kinds = [] {
            std::array<unsigned char, 256> table{};
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<unsigned char>(b);
                if (byte == 0x40 || byte == kShiftOut || byte == kShiftIn || IsEbcdicLetterOrDigit(byte))
                    table[b] |= 1;
                // Bit 1 stands for a sign of EBCDIC and bit 2 for a sign of ASCII, so one lookup
                // serves both counts.
                if (byte == 0x20 || (byte >= 0x30 && byte <= 0x39)) table[b] |= 2;
            }
            return table;
        }();
        size_t ebcdic = 0;
        size_t ascii = 0;
        for (const char c : sample) {
            const unsigned kind = kinds[static_cast<unsigned char>(c)];
            ebcdic += kind & 1;
            ascii += kind >> 1;
        }
        // At least 30 % must look like EBCDIC, and more than four times as many bytes as look like
        // ASCII: of 1000 bytes, 300 against 74 pass and 300 against 75 do not.
        return ebcdic * 10 >= sample.size() * 3 && ebcdic > 4 * ascii ? InputKind::Ebcdic : InputKind::Unclear;
    }
    // Records of firstEnd bytes, each followed by CR LF, to the end of the file (a last byte 0x1A
    // set aside).
    const uint64_t stride = firstEnd + 2;
    // The last byte can be looked at only when the sample holds the whole file. With a first
    // record of 80 bytes the stride is 82, and both 8200 bytes and 8201 with a final 0x1A fit.
    const uint64_t size = fileSize > 0 && fileSize <= sample.size() && sample[fileSize - 1] == '\x1A' ? fileSize - 1
                                                                                                     : fileSize;
    bool grid = size % stride == 0;
    // Checks each record end inside the sample; what lies behind the sample is covered by the size
    // test alone.
    for (uint64_t at = firstEnd; grid && at + 2 <= sample.size(); at += stride) {
        grid = sample[at] == '\r' && sample[at + 1] == '\n';
    }
    if (grid) return InputKind::TextTransfer;
    // Counted without a branch a byte (the compiler makes it a vector loop): 64 KiB of a text
    // transfer whose packed bytes break its grid are judged at every start.
    size_t printable = 0;
    for (const char c : sample) {
        const auto b = static_cast<unsigned char>(c);
        // The subtraction wraps for bytes below 0x20, so a single comparison covers 0x20 to 0x7E.
        printable += (static_cast<unsigned char>(b - 0x20) < 0x5F) | (b == '\r') | (b == '\n');
    }
    return printable * 10 >= sample.size() * 9 ? InputKind::MostlyAscii : InputKind::Unclear;
}

std::string InputKindRefusal(const std::string& dataPath, const Settings& settings) {
    EbcdicCodePage codePage = EbcdicCodePage::None;
    // An unknown name gives no kind to compare the file with, so nothing is refused here.
    if (!ParseInputCodePage(settings.InputCodePage, codePage)) return std::string();
    return InputKindRefusal(dataPath, settings, codePage);
}

// Returns a message only when the setting and the file plainly contradict each other; "" stands
// for agreement, doubt and a file that could not be judged alike.
std::string InputKindRefusal(const std::string& dataPath, const Settings& settings, EbcdicCodePage codePage) {
    io::InputFile file;
    // Something other than a regular file is not read, since bytes taken from a pipe for the
    // judgement would be gone for the conversion.
    if (file.TryOpen(dataPath) != 0 || !file.IsRegular()) return std::string();
    std::string sample(kJudgedBytes, '\0');
    size_t got = 0;
    try {
        while (got < sample.size()) {
            const size_t asked = sample.size() - got;
            const size_t n = file.Read(sample.data() + got, asked);
            got += n;
            if (n < asked) break;  // a regular file gives less than asked only at its end
        }
    } catch (const FileError&) {
        return std::string();
    }
    // Cuts off the unread zero bytes, which would otherwise count in the shares of a small file.
    sample.resize(got);
    const InputKind kind = JudgeInputKind(sample, file.Size());
    const std::string name = PathToSjis(ExtractFileName(dataPath));
    if (codePage != EbcdicCodePage::None && (kind == InputKind::TextTransfer || kind == InputKind::MostlyAscii)) {
        const std::string why = kind == InputKind::TextTransfer ? Sjis("どのレコードも CR LF で終わっています")
                                                                : Sjis("CR LF で区切られ、ほとんどが ASCII の文字です");
        return name + Sjis(" はテキスト転送のファイルのようです (") + why + Sjis(")。") + InputSettingText() +
               Sjis(" が ") + settings.InputCodePage + Sjis(" なので変換しません。テキスト転送なら text にしてください");
    }
    // Only the EBCDIC verdict contradicts a text transfer; records of unequal length or with
    // packed bytes in them pass.
    if (codePage == EbcdicCodePage::None && kind == InputKind::Ebcdic) {
        return name + Sjis(" は EBCDIC のファイルのようです (CR LF がなく、EBCDIC の文字が並んでいます)。") +
               InputSettingText() + Sjis(" がテキスト転送なので変換しません。EBCDIC ならそのコードページ (ebcdic-930 など) にしてください");
    }
    return std::string();
}

}  // namespace mirotaba
