#include "convert/nkf.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/cp932.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define MIROTABA_NKF_SSE2 1
#endif

namespace mirotaba::nkf {

bool NkfLoaded = true;

const std::string& MissingText() {
    static const std::string text = Sjis("nkf32.dllをロードできません");
    return text;
}

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kFirstIbmRow = 0x79;
constexpr unsigned char kLastIbmRow = 0x7C;
constexpr int kColumns = 94;

constexpr unsigned char kFirstUserRow = 0x75;  // row 85

constexpr bool UserDefinedPlace(unsigned char row, unsigned char column, uint32_t& index) {
    if (row < kFirstUserRow || row > 0x7E || (row >= kFirstIbmRow && row <= kLastIbmRow)) return false;
    if (column < 0x21 || column > 0x7E) return false;
    index = static_cast<uint32_t>(row - kFirstUserRow) * kColumns + (column - 0x21u);
    return true;
}

constexpr std::array<char, 2> UserDefinedCode(uint32_t index) {
    // 188 codes a lead byte from 0xF0, the trail bytes 0x40..0x7E and 0x80..0xFC.
    const uint32_t trail = index % 188;
    return {static_cast<char>(0xF0 + index / 188), static_cast<char>(0x40 + trail + (trail >= 0x3F ? 1 : 0))};
}

// The Shift_JIS code of the JIS pair row/column (both 0x21..0x7E) by the JIS X 0208 arithmetic,
// the user-defined rows as code page 932's user-defined codes.
constexpr std::array<char, 2> PairCode(unsigned char row, unsigned char column) {
    if (uint32_t index = 0; UserDefinedPlace(row, column, index)) return UserDefinedCode(index);
    const unsigned lead = ((row + 1u) >> 1) + (row <= 0x5E ? 0x70u : 0xB0u);
    const unsigned trail = (row & 1u) ? column + (column >= 0x60 ? 0x20u : 0x1Fu) : column + 0x7Eu;
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

// The Shift_JIS bytes of every JIS pair, row-major from 0x21 0x21.
using PairTable = std::array<std::array<char, 2>, kColumns * kColumns>;

constexpr PairTable MakePairTable() {
    PairTable table{};
    for (int row = 0; row < kColumns; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            table[static_cast<size_t>(row * kColumns + column)] =
                PairCode(static_cast<unsigned char>(0x21 + row), static_cast<unsigned char>(0x21 + column));
        }
    }
    return table;
}

// Made when the program is built, but for the IBM extension rows, which SetIbmRows writes when
// it starts.
constexpr PairTable kArithmeticPairs = MakePairTable();
PairTable kPairs = kArithmeticPairs;

// The IBM extension characters (NEC's selection of them in these rows) are written with the
// code that code page 932 gives each character; a code without a character stays.
bool SetIbmRows() {
    for (unsigned row = kFirstIbmRow; row <= kLastIbmRow; ++row) {
        for (unsigned column = 0; column < kColumns; ++column) {
            std::array<char, 2>& out = kPairs[(row - 0x21u) * kColumns + column];
            const std::string character = Cp932ToUtf8(std::string_view(out.data(), 2));
            if (character == "\xEF\xBF\xBD") continue;  // U+FFFD: none
            const std::string code = Utf8ToCp932(character);
            if (code.size() == 2) code.copy(out.data(), 2);
        }
    }
    return true;
}

const bool kIbmRowsSet = SetIbmRows();

constexpr unsigned kJisBytes = kColumns;  // 0x21..0x7E

// Converts the pairs of data[from, to) one by one from the table; a lone last byte stays.
void PairsByTable(char* data, size_t from, size_t to) {
    for (size_t i = from; i + 1 < to; i += 2) {
        const unsigned row = static_cast<unsigned char>(data[i]) - 0x21u;
        const unsigned column = static_cast<unsigned char>(data[i + 1]) - 0x21u;
        if (row < kJisBytes && column < kJisBytes) {
            std::memcpy(data + i, kPairs[row * kJisBytes + column].data(), 2);
            continue;
        }
        const auto first = static_cast<unsigned char>(data[i]);
        const auto second = static_cast<unsigned char>(data[i + 1]);
        if (first != 0x20 || second != 0x20) {
            // The geta mark keeps the place of a pair that holds no JIS code.
            data[i] = static_cast<char>(0x81);
            data[i + 1] = static_cast<char>(0xAC);
        }
    }
}

#ifdef MIROTABA_NKF_SSE2

// The Shift_JIS codes of the eight pairs of v by the arithmetic of PairCode, when every byte
// is 0x21..0x7E and every row below the user-defined rows (0x75..), whose codes come from the
// table; false (out unset) otherwise. A row byte sits in the low half of each 16-bit lane.
inline bool PairsByArithmetic(__m128i v, __m128i& out) {
    // byte - 0x21 is at most 0x5D (a column) or 0x53 (a row below 0x75) just when the
    // saturating add of 0x7F - that maximum leaves bit 7 clear.
    const __m128i over = _mm_adds_epu8(_mm_sub_epi8(v, _mm_set1_epi8(0x21)), _mm_set1_epi16(0x222C));
    if (_mm_movemask_epi8(over) != 0) return false;
    // Each byte gets its difference added. Lead: (row + 1) / 2 + 0x70, from row 0x5F on + 0xB0,
    // which is row + 0x70 (+ 0x40) - row / 2. Trail: column + 0x7E in an even row; in an odd
    // row column + 0x1F, from column 0x60 on + 0x20 (the trail byte 0x7F is left out), which is
    // column + 0x7E - (0x5F - 1).
    const __m128i high = _mm_cmpgt_epi8(v, _mm_set1_epi16(0x5F5E));  // row > 0x5E, column > 0x5F
    const __m128i halfRow = _mm_srli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FE)), 1);
    const __m128i oddRow = _mm_srai_epi16(_mm_slli_epi16(v, 15), 7);  // 0xFF on the column byte
    const __m128i oddRowLess = _mm_and_si128(oddRow, _mm_add_epi8(high, _mm_set1_epi16(0x5F00)));
    const __m128i lead40 = _mm_and_si128(high, _mm_set1_epi16(0x0040));
    const __m128i add = _mm_sub_epi8(_mm_sub_epi8(_mm_add_epi8(_mm_set1_epi16(0x7E70), lead40), halfRow), oddRowLess);
    out = _mm_add_epi8(v, add);
    return true;
}

#endif

enum class Escape { None, KanjiIn, KanjiOut };

// The shift sequence that starts at input[pos], if any (each is three bytes long).
Escape EscapeAt(std::string_view input, size_t pos) {
    if (pos + 3 > input.size() || static_cast<unsigned char>(input[pos]) != kEsc) return Escape::None;
    const char second = input[pos + 1];
    const char third = input[pos + 2];
    if (second == '$' && (third == 'B' || third == '@')) return Escape::KanjiIn;
    if (second == '(' && (third == 'B' || third == 'J')) return Escape::KanjiOut;
    return Escape::None;
}

}  // namespace

bool UserDefinedIndex(unsigned char row, unsigned char column, uint32_t& index) {
    return UserDefinedPlace(row, column, index);
}

std::array<char, 2> UserDefinedSjis(uint32_t index) {
    return UserDefinedCode(index);
}

void ConvertSpanByTable(char* data, size_t length) {
    size_t i = 0;
    // Eight bytes at a time while all of them are JIS bytes (the usual case): for a byte b below
    // 0x80, (b + 0x5F) reaches bit 7 when b >= 0x21 and (b + 0x01) when b >= 0x7F; the sums
    // stay within their bytes.
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        const uint64_t low = w & kLow7;
        const uint64_t atLeast21 = low + 0x5F5F5F5F5F5F5F5Full;
        const uint64_t atLeast7F = low + 0x0101010101010101ull;
        if ((~w & atLeast21 & ~atLeast7F & kHigh) != kHigh) break;
        for (size_t k = i; k < i + 8; k += 2) {
            const unsigned row = static_cast<unsigned char>(data[k]) - 0x21u;
            const unsigned column = static_cast<unsigned char>(data[k + 1]) - 0x21u;
            std::memcpy(data + k, kPairs[row * kJisBytes + column].data(), 2);
        }
    }
    PairsByTable(data, i, length);
}

#ifdef MIROTABA_NKF_SSE2

void ConvertSpanInPlace(char* data, size_t length) {
    const size_t even = length & ~size_t{1};  // a lone last byte stays
    if (even < 8) {
        PairsByTable(data, 0, even);
        return;
    }
    if (even < 16) {
        // The first and the last four pairs (overlapping), both read before either is written.
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + even - 8));
        __m128i out;
        if (!PairsByArithmetic(_mm_unpacklo_epi64(head, tail), out)) {
            PairsByTable(data, 0, even);
            return;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(data + even - 8), _mm_unpackhi_epi64(out, out));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(data), out);
        return;
    }
    // The last eight pairs are read first: the chunks in front of them may overlap them, and
    // every byte written is the code of the pair as it was read.
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + even - 16));
    size_t i = 0;
    for (; i + 16 < even; i += 16) {
        __m128i out;
        if (PairsByArithmetic(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), out)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), out);
        } else {
            PairsByTable(data, i, i + 16);
        }
    }
    __m128i out;
    if (PairsByArithmetic(tail, out)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + even - 16), out);
    } else {
        // The pairs from i on are still as read; those in front of i are written already.
        PairsByTable(data, i, even);
    }
}

#else

void ConvertSpanInPlace(char* data, size_t length) {
    ConvertSpanByTable(data, length);
}

#endif

std::string ConvertKanji(std::string_view input, std::string_view /*options*/) {
    std::string out;
    out.reserve(input.size());
    bool kanji = false;
    size_t pos = 0;
    while (pos < input.size()) {
        const Escape escape = EscapeAt(input, pos);
        if (escape != Escape::None) {
            kanji = escape == Escape::KanjiIn;
            pos += 3;
            continue;
        }
        if (!kanji) {
            out.push_back(input[pos]);
            ++pos;
            continue;
        }
        // The pairs run up to the next shift sequence or the end of the input.
        size_t end = pos + 1;
        while (end < input.size() && EscapeAt(input, end) == Escape::None) ++end;
        const size_t start = out.size();
        out.append(input.substr(pos, end - pos));
        ConvertSpanInPlace(out.data() + start, end - pos);
        pos = end;
    }
    return out;
}

}  // namespace mirotaba::nkf
