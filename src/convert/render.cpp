#include "convert/render.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__) && defined(__SIZEOF_INT128__) && defined(__GNUC__)
#include <emmintrin.h>
#define MIROTABA_RENDER_SSE2 1
#endif

#include "common/strutil.h"

namespace mirotaba {

namespace {

// The last byte of a signed zoned number: its place in "{ABCDEFGHI" (plus) or "}JKLMNOPQR"
// (minus) gives the last digit. Per byte: 0 for no sign byte, else the digit character, with
// kMinus added for the negative row.
constexpr unsigned kMinus = 0x100;

// Bytes readable around the record's copy and the decoded value in the work buffer.
constexpr size_t kMargin = 32;

std::array<unsigned, 256> MakeZonedTable() {
    std::array<unsigned, 256> table{};
    const char positive[] = "{ABCDEFGHI";
    const char negative[] = "}JKLMNOPQR";
    for (unsigned digit = 0; digit < 10; ++digit) {
        table[static_cast<unsigned char>(positive[digit])] = '0' + digit;
        table[static_cast<unsigned char>(negative[digit])] = ('0' + digit) | kMinus;
    }
    return table;
}

const std::array<unsigned, 256> kZoned = MakeZonedTable();

// Copies n bytes; short values (most fields) with a few fixed-size moves instead of a call.
inline char* CopyBytes(char* out, const char* p, size_t n) {
    if (n >= 8 && n <= 16) {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        out[0] = p[0];
        out[n / 2] = p[n / 2];
        out[n - 1] = p[n - 1];
    } else if (n > 16) {
        std::memcpy(out, p, n);
    }
    return out + n;
}

// The next place of one byte in a record at or after a position, searched again only when the
// position has passed it.
class NextByte {
  public:
    NextByte(std::string_view record, char c) : record_(record), c_(c) {}
    size_t From(size_t pos) {
        if (!found_ || at_ < pos) {
            at_ = Find(pos);
            found_ = true;
        }
        return at_;
    }

  private:
    size_t Find(size_t pos) const {
        if (pos >= record_.size()) return std::string_view::npos;
        const void* hit = std::memchr(record_.data() + pos, c_, record_.size() - pos);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - record_.data())
                   : std::string_view::npos;
    }
    std::string_view record_;
    char c_;
    size_t at_ = 0;
    bool found_ = false;  // searched at least once
};

// A value: the bytes p[0, n), with a minus sign taken off in front (and put back when
// written). They lie within [lo, hi), memory that may be read around them: the word loads
// below read whole words there instead of single bytes.
struct Value {
    const char* p = nullptr;
    size_t n = 0;
    const char* lo = nullptr;
    const char* hi = nullptr;
    bool minus = false;
};

// Copies n bytes from p, which lies within memory that is readable up to hi; out has room for
// 32 bytes more than n. Short values (most fields) take one or two 16-byte moves.
inline char* PutBytes(char* out, const char* p, size_t n, const char* hi) {
    const auto readable = static_cast<size_t>(hi - p);
    if (n <= 16 && readable >= 16) {
        std::memcpy(out, p, 16);
        return out + n;
    }
    if (n <= 32 && readable >= 32) {
        std::memcpy(out, p, 16);
        std::memcpy(out + 16, p + 16, 16);
        return out + n;
    }
    return CopyBytes(out, p, n);
}

// Runs of blanks and zeros, eight bytes at a time: a byte pattern is compared with a whole
// word, and the first byte that differs ends the run. The bytes of a last partial word that lie
// outside the value count as differing.
constexpr uint64_t kBlanks = 0x2020202020202020ull;
constexpr uint64_t kZeros = 0x3030303030303030ull;
constexpr uint64_t kWideBlanks = 0x4081408140814081ull;  // 0x81 0x40 0x81 0x40 ... in memory

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)

// The bytes of pattern that the value starts with.
inline size_t LeadingRun(const char* p, size_t n, const char* hi, uint64_t pattern) {
    size_t run = 0;
    for (; n - run >= 8; run += 8) {
        uint64_t w;
        std::memcpy(&w, p + run, 8);
        if (const uint64_t x = w ^ pattern) return run + static_cast<size_t>(__builtin_ctzll(x)) / 8;
    }
    const size_t rest = n - run;
    if (rest == 0) return run;
    uint64_t w = 0;
    if (static_cast<size_t>(hi - p) >= run + 8) {
        std::memcpy(&w, p + run, 8);
    } else {
        char word[8] = {};
        CopyBytes(word, p + run, rest);
        std::memcpy(&w, word, 8);
    }
    const uint64_t x = (w ^ pattern) | (~0ull << (8 * rest));
    return run + static_cast<size_t>(__builtin_ctzll(x)) / 8;
}

// The bytes of pattern that the value ends with (its last byte against the pattern's last).
inline size_t TrailingRun(const char* p, size_t n, const char* lo, uint64_t pattern) {
    size_t run = 0;
    for (; n - run >= 8; run += 8) {
        uint64_t w;
        std::memcpy(&w, p + n - run - 8, 8);
        if (const uint64_t x = w ^ pattern) return run + static_cast<size_t>(__builtin_clzll(x)) / 8;
    }
    const size_t rest = n - run;
    if (rest == 0) return run;
    uint64_t w = 0;
    if (static_cast<size_t>(p - lo) + rest >= 8) {
        std::memcpy(&w, p + rest - 8, 8);
    } else {
        char word[8] = {};
        CopyBytes(word + 8 - rest, p, rest);
        std::memcpy(&w, word, 8);
    }
    const uint64_t x = (w ^ pattern) | (~0ull >> (8 * rest));
    return run + static_cast<size_t>(__builtin_clzll(x)) / 8;
}

#else

inline unsigned char PatternByte(uint64_t pattern, size_t i) {
    return static_cast<unsigned char>(pattern >> (8 * (i % 8)));
}
inline size_t LeadingRun(const char* p, size_t n, const char*, uint64_t pattern) {
    size_t run = 0;
    while (run < n && static_cast<unsigned char>(p[run]) == PatternByte(pattern, run)) ++run;
    return run;
}
inline size_t TrailingRun(const char* p, size_t n, const char*, uint64_t pattern) {
    size_t run = 0;
    while (run < n && static_cast<unsigned char>(p[n - 1 - run]) == PatternByte(pattern, 7 - run % 8)) ++run;
    return run;
}

#endif

// Trailing blanks, leading zeros and the sign, as CleanFieldValue describes them (its quotes
// are left to the writing).
inline void Clean(Value& v, bool numeric, bool rightTrim) {
    const char* p = v.p;
    size_t end = v.n;
    if (rightTrim && end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\x40')) {
        // Blanks, then wide blanks (0x81 0x40), until the value ends in neither.
        for (;;) {
            end -= TrailingRun(p, end, v.lo, kBlanks);
            const size_t wide = TrailingRun(p, end, v.lo, kWideBlanks) / 2 * 2;
            if (wide == 0) break;
            end -= wide;
        }
    }
    size_t start = 0;
    if (numeric && end > 0) {
        char sign = '\0';
        if (p[0] == '-' || p[0] == '+') {
            sign = p[0];
            start = 1;
        }
        // Every zero goes that is followed by a byte other than a period; the last byte stays.
        if (end - start >= 2 && p[start] == '0') {
            const size_t zeros = LeadingRun(p + start, end - start, v.hi, kZeros);
            const size_t after = start + zeros;
            start += (after == end || p[after] == '.') ? zeros - 1 : zeros;
        }
        v.minus = sign == '-';  // the minus stays in front; a plus is dropped
    }
    v.p = p + start;
    v.n = end - start;
}

// Writes the value byte by byte: quotes doubled, commas as periods when asked.
inline char* PutEscaped(char* out, const Value& v, bool doubleQuotes, bool commaToPeriod) {
    if (v.minus) *out++ = '-';
    for (size_t i = 0; i < v.n; ++i) {
        const char c = v.p[i];
        if (c == '"' && doubleQuotes) *out++ = '"';
        *out++ = (c == ',' && commaToPeriod) ? '.' : c;
    }
    return out;
}

inline char* PutQuoted(char* out, const Value& v, bool doubleQuotes, bool commaToPeriod) {
    *out++ = '"';
    if (doubleQuotes || commaToPeriod) {
        out = PutEscaped(out, v, doubleQuotes, commaToPeriod);
    } else {
        if (v.minus) *out++ = '-';
        out = PutBytes(out, v.p, v.n, v.hi);
    }
    *out++ = '"';
    return out;
}

#ifdef MIROTABA_RENDER_SSE2

// Where a cleaned value starts and ends within the value, and whether a minus sign was taken
// off in front.
struct Cut {
    size_t start;
    size_t end;
    bool minus;
};

// Clean for a value of at most 32 bytes, worked out from bit masks of its bytes instead of
// loops: mask(b) has bit i set when byte i of the value is b (no bits from n on); first is the
// value's first byte.
template <typename Mask>
inline Cut CleanByMasks(Mask mask, size_t n, char first, bool numeric, bool rightTrim) {
    const uint64_t inValue = (uint64_t{1} << n) - 1;
    size_t end = n;
    if (rightTrim) {
        // A byte can go when it is a blank or one of a pair 0x81 0x40; taking off the longest
        // run of such bytes at the end is the same as taking off blanks and pairs one by one.
        const uint64_t wide = mask('\x40') & (mask('\x81') << 1);
        const uint64_t stays = ~(mask(' ') | wide | wide >> 1) & inValue;
        end = static_cast<size_t>(63 - __builtin_clzll(stays << 1 | 1));
    }
    Cut cut{0, end, false};
    if (numeric && end > 0) {
        const size_t sign = (first == '-' || first == '+') ? 1 : 0;
        // The zeros after the sign go, but one that the period or the end of the value follows.
        const uint64_t kept = (uint64_t{1} << end) - 1;
        const uint64_t zeros = mask('0') & kept;
        const auto run = static_cast<size_t>(__builtin_ctzll(~(zeros >> sign)));
        const size_t after = sign + run;
        const uint64_t stops = (mask('.') & kept) | uint64_t{1} << end;
        const size_t keepLast = (stops >> after) & (run != 0 ? 1u : 0u);
        cut.start = after - keepLast;
        cut.minus = first == '-';
    }
    return cut;
}

// A zoned or decimal value of at most kShortNumber bytes is decoded and cleaned in a register:
// nothing is written to memory and read back before it goes into the lines.
constexpr size_t kShortNumber = 13;

__extension__ typedef unsigned __int128 Uint128;

struct ShortNumber {
    Uint128 bytes;  // the cleaned value from its first byte on; bytes beyond it vary
    size_t n;
    bool minus;  // a minus sign was taken off in front
};

// Does what DecodeZoned, the decimal point and Clean do, for the field's bytes at p, whose first
// 16 bytes are in v.
inline ShortNumber DecodeShort(const char* p, __m128i v, size_t length, bool zoned, size_t decimals,
                               bool numeric, bool rightTrim) {
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    size_t n = length;
    if (zoned && length > 0) {
        // The sign byte becomes its digit, and a minus sign goes in front when it says so.
        const unsigned code = kZoned[static_cast<unsigned char>(p[length - 1])];
        const __m128i last =
            _mm_and_si128(_mm_cmpeq_epi8(index, _mm_set1_epi8(static_cast<char>(length - 1))),
                          _mm_set1_epi8(static_cast<char>(code != 0 ? -1 : 0)));
        v = _mm_or_si128(_mm_andnot_si128(last, v),
                         _mm_and_si128(last, _mm_set1_epi8(static_cast<char>(code & 0xFF))));
        const bool negative = (code & kMinus) != 0;
        const __m128i shifted = _mm_or_si128(_mm_slli_si128(v, 1), _mm_cvtsi32_si128('-'));
        const __m128i select = _mm_set1_epi8(static_cast<char>(negative ? -1 : 0));
        v = _mm_or_si128(_mm_and_si128(select, shifted), _mm_andnot_si128(select, v));
        n += negative ? 1 : 0;
    }
    if (decimals > 0) {
        // The bytes from the period's place on move up by one.
        const size_t at = n > decimals ? n - decimals : 0;
        const __m128i place = _mm_set1_epi8(static_cast<char>(at));
        const __m128i before = _mm_cmplt_epi8(index, place);
        const __m128i after = _mm_cmpgt_epi8(index, place);
        const __m128i point = _mm_andnot_si128(_mm_or_si128(before, after), _mm_set1_epi8('.'));
        v = _mm_or_si128(_mm_or_si128(_mm_and_si128(before, v), _mm_and_si128(after, _mm_slli_si128(v, 1))),
                         point);
        ++n;
    }
    const uint64_t inValue = (uint64_t{1} << n) - 1;
    const Cut cut = CleanByMasks(
        [&](char b) {
            return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(b)))) & inValue;
        },
        n, static_cast<char>(_mm_cvtsi128_si32(v)), numeric, rightTrim);
    const size_t start = cut.start;
    const size_t end = cut.end;
    const bool minus = cut.minus;
    const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    const auto high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    ShortNumber number;
    number.bytes = (static_cast<Uint128>(high) << 64 | low) >> (8 * start);
    number.n = end - start;
    number.minus = minus;
    return number;
}

#endif

#ifdef MIROTABA_RENDER_SSE2

inline bool IsBlankEnd(char c) {
    return c == ' ' || c == '\x40';
}

// The ways of the record plan's steps.
enum StepKind : uint8_t {
    kByField,        // always the field-by-field path
    kText16,         // the bytes as they are, a trailing blank run taken off (up to 16 bytes)
    kText32,         // the same, 17 to 32 bytes
    kKanji16,        // the same for a kanji field, whose blank run is mostly wide blanks (up to 16 bytes)
    kKanji32,        // the same, 17 to 32 bytes
    kDigits16,       // a number without a period: leading zeros, a sign in front (up to 16 bytes)
    kDigits32,       // the same, 17 to 32 bytes
    kSigned16,       // the same for a merged COMP-3 field, which has its sign in front (up to 16 bytes)
    kSigned32,       // the same, 17 to 32 bytes
    kDecimal,        // a number with a period, no zoned sign (up to 16 bytes)
    kSignedDecimal,  // the same for a merged COMP-3 field
    kZonedWhole,     // a zoned number whose last byte carries the sign, no period (value up to 16 bytes)
    kZonedPoint,     // the same with a period (in front of the digits when there are no more of them)
    kLongWhole,      // kZonedWhole whose value can take 17 bytes
    kLongPoint,      // kZonedPoint whose value can take 17 or 18 bytes
    kTail,           // no field: the steps after it read from the copy of the record's end
    kStop,           // no field: the end of the steps
    kStepKinds
};

constexpr size_t kPlanBytes = 32;
constexpr size_t kPlanNumber = 16;
// A step reads at most this many bytes from its field's first byte on: the steps of fields that
// lie closer to the end of the layout read from a copy of the record's end with room behind it.
constexpr size_t kReach = 64;
constexpr size_t kTailBytes = 2 * kReach + 32;

inline __m128i Load16(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(char* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// A bit for each byte of v that is b.
inline uint32_t BytesOf(__m128i v, char b) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(b))));
}

// A bit for each comma and quote of v.
inline uint32_t MarksOf(__m128i v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"')))));
}

// A bit for each byte of v that is a digit.
inline uint32_t DigitsOf(__m128i v) {
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, nine), nine)));
}

// The bytes of a field of up to 32 bytes in one or two vectors.
template <bool kTwo>
struct Bytes {
    __m128i lo;
    __m128i hi;
    explicit Bytes(const char* p) : lo(Load16(p)), hi(kTwo ? Load16(p + 16) : lo) {}
    uint32_t Of(char b) const { return kTwo ? BytesOf(lo, b) | BytesOf(hi, b) << 16 : BytesOf(lo, b); }
    uint32_t Marks() const { return kTwo ? MarksOf(lo) | MarksOf(hi) << 16 : MarksOf(lo); }
    // A bit for each byte '0' to '9'.
    uint32_t Digits() const { return kTwo ? DigitsOf(lo) | DigitsOf(hi) << 16 : DigitsOf(lo); }
    void Store(char* out) const {
        Store16(out, lo);
        if (kTwo) Store16(out + 16, hi);
    }
    // The same with each comma as a period.
    void StorePeriods(char* out) const {
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i period = _mm_set1_epi8('.');
        const __m128i l = _mm_cmpeq_epi8(lo, comma);
        Store16(out, _mm_or_si128(_mm_andnot_si128(l, lo), _mm_and_si128(l, period)));
        if (kTwo) {
            const __m128i h = _mm_cmpeq_epi8(hi, comma);
            Store16(out + 16, _mm_or_si128(_mm_andnot_si128(h, hi), _mm_and_si128(h, period)));
        }
    }
};

// The length of a value of the field's bytes (bits: one for each of them) once its trailing run of
// blanks and wide blanks (0x81 0x40) is taken off. With kWide (a kanji field, whose run is mostly
// wide blanks) the wide blanks are looked for at once instead of after the blanks.
template <bool kWide, bool kTwo>
inline size_t TrimmedLength(const Bytes<kTwo>& v, const char* p, uint32_t bits) {
    const uint32_t blanks = v.Of(' ');
    if (kWide) {
        // A byte can go when it is a blank or one of a pair 0x81 0x40; taking off the longest
        // run of such bytes at the end is the same as taking off blanks and pairs one by one.
        const uint32_t wide = v.Of('\x40') & v.Of('\x81') << 1 & bits;
        const uint64_t stays = ~(blanks | wide | wide >> 1) & bits;
        return static_cast<size_t>(63 ^ __builtin_clzll(stays << 1 | 1));
    }
    uint64_t stays = ~blanks & bits;
    // The place of the highest bit (63 - clz, written so that it is one instruction).
    size_t end = static_cast<size_t>(63 ^ __builtin_clzll(stays << 1 | 1));
    // The byte in front of the end (of an empty value a byte within the 64 readable ones, for
    // which the look below gives the same end).
    if (p[(end - 1) & 63] == '\x40') {
        const uint32_t wide = v.Of('\x40') & (v.Of('\x81') & bits) << 1;
        stays = ~(blanks | wide | wide >> 1) & bits;
        end = static_cast<size_t>(63 ^ __builtin_clzll(stays << 1 | 1));
    }
    return end;
}

// Per first byte of a number: bit 0 for a sign ('+' or '-'), bit 1 for a minus.
std::array<uint8_t, 256> MakeSignTable() {
    std::array<uint8_t, 256> table{};
    table['+'] = 1;
    table['-'] = 3;
    return table;
}

const std::array<uint8_t, 256> kSignOf = MakeSignTable();

// Per last byte of a zoned number: 0 for no sign byte, else its digit and a comma (the two bytes
// that end the value's CSV piece, in memory order), with kEndMinus for the negative row.
constexpr uint32_t kEndMinus = 0x10000;

std::array<uint32_t, 256> MakeZonedEndTable() {
    std::array<uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned code = kZoned[b];
        if (code != 0) table[b] = (code & 0xFF) | uint32_t{','} << 8 | ((code & kMinus) != 0 ? kEndMinus : 0);
    }
    return table;
}

const std::array<uint32_t, 256> kZonedEnd = MakeZonedEndTable();

// Four bytes at p (the last two are written over by what follows them, or lie in the lines' room).
inline void Put4(char* p, const char (&bytes)[5]) {
    std::memcpy(p, bytes, 4);
}

// The leading zeros that go from a number whose bytes are in v, from its byte first (0, or 1
// behind a sign) on: every zero of the leading run goes but one that a period follows. go has a
// bit for each byte a zero may go from at all (not the value's last byte, nor the one before
// the period the value gets).
template <bool kTwo>
inline size_t ZerosGone(const Bytes<kTwo>& v, size_t first, uint32_t go) {
    const uint64_t zeros = v.Of('0') & ~(v.Of('.') >> 1) & go;
    return static_cast<size_t>(__builtin_ctzll(~(zeros >> first)));
}

// Writes the EQ value of a CSV piece of n bytes (in quotes after an equals sign) and its comma.
template <bool kTwo>
inline char* PutEqPiece(char* e, const char* piece, size_t n) {
    Put4(e, "=\"\"\"");
    Store16(e + 2, Load16(piece));
    if (kTwo) Store16(e + 18, Load16(piece + 16));
    Put4(e + 2 + n, "\",\"\"");
    return e + 4 + n;
}

// The steps of the record plan: each writes its field's value into both lines and returns true,
// or returns false (having written nothing) when the value needs the field-by-field path. raw is
// the field's first byte, readable kReach bytes on; the lines have room for 64 bytes more than
// they take.

// Copies n bytes (any number) from p, 16 at a time (p is readable and out writable 15 bytes
// beyond them), each comma as a period when periods is true.
inline void CopyPiece(char* out, const char* p, size_t n, bool periods) {
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i period = _mm_set1_epi8('.');
    for (size_t k = 0; k < n; k += 16) {
        __m128i x = Load16(p + k);
        if (periods) {
            const __m128i m = _mm_cmpeq_epi8(x, comma);
            x = _mm_or_si128(_mm_andnot_si128(m, x), _mm_and_si128(m, period));
        }
        Store16(out + k, x);
    }
}

// Where the next pieces of the CSV and the EQ line go (returned instead of written through
// references, so that the lines' places stay in registers around a call).
struct LinePlaces {
    char* c;
    char* e;
};

// A text value of n bytes at raw holding quotes (a bit each in quotes), and commas when comma is
// true: quoted, each quote doubled; in the EQ line as a value with a comma is, or after an equals
// sign. raw is readable 64 bytes on.
template <bool kEq>
inline LinePlaces PutQuotedText(const char* raw, size_t n, uint32_t quotes, bool comma, char* c, char* e,
                                bool comma2Period) {
    *c = '"';
    char* const piece = c + 1;
    char* out = piece;
    size_t pos = 0;
    for (uint32_t q = quotes; q != 0; q &= q - 1) {
        const auto through = static_cast<size_t>(__builtin_ctz(q)) + 1;  // up to the quote and with it
        Store16(out, Load16(raw + pos));
        Store16(out + 16, Load16(raw + pos + 16));
        out += through - pos;
        *out++ = '"';
        pos = through;
    }
    Store16(out, Load16(raw + pos));
    Store16(out + 16, Load16(raw + pos + 16));
    out += n - pos;
    const auto m = static_cast<size_t>(out - piece);
    Put4(out, "\",\"\"");
    c = out + 2;
    if constexpr (kEq) {
        if (comma && !comma2Period) {
            *e = '"';
            CopyPiece(e + 1, piece, m, false);
            e += 1 + m;
        } else {
            Put4(e, "=\"\"\"");
            CopyPiece(e + 2, piece, m, comma);
            e += 2 + m;
        }
        Put4(e, "\",\"\"");
        e += 2;
    }
    return LinePlaces{c, e};
}

// The bytes as they are, a trailing blank run taken off under RightTrim (kWide: of a kanji field);
// quoted with a comma or a quote.
template <bool kTwo, bool kWide, bool kEq, bool kTrim, typename StepT>
inline bool PutText(const StepT& s, const char* raw, char*& c, char*& e, bool comma2Period) {
    const size_t w = s.width;
    const Bytes<kTwo> v(raw);
    const uint32_t marks = v.Marks() & s.bits;
    size_t n = w;
    if (kTrim && IsBlankEnd(raw[w - 1])) n = TrimmedLength<kWide>(v, raw, s.bits);
    if (marks == 0) {
        v.Store(c);
        c[n] = ',';
        c += n + 1;
        if constexpr (kEq) {
            Put4(e, "=\"\"\"");
            v.Store(e + 2);
            Put4(e + 2 + n, "\",\"\"");
            e += 4 + n;
        }
        return true;
    }
    const uint32_t quotes = v.Of('"') & s.bits;
    if (quotes != 0) {
        const LinePlaces next = PutQuotedText<kEq>(raw, n, quotes, marks != quotes, c, e, comma2Period);
        c = next.c;
        e = next.e;
        return true;
    }
    // A value with a comma is quoted; in the EQ line without the equals sign, or after one with
    // its commas as periods.
    *c = '"';
    v.Store(c + 1);
    Put4(c + 1 + n, "\",\"\"");
    c += 3 + n;
    if constexpr (kEq) {
        if (comma2Period) {
            Put4(e, "=\"\"\"");
            v.StorePeriods(e + 2);
            e += 2 + n;
        } else {
            *e = '"';
            v.Store(e + 1);
            e += 1 + n;
        }
        Put4(e, "\",\"\"");
        e += 2;
    }
    return true;
}

// A number without a period: a sign in front, leading zeros under TrimLeadingZero. Without
// kSigned (a number that seldom has a sign in front) a value of digits alone takes the shortest
// way, and its vector goes into both lines as it is.
template <bool kTwo, bool kSigned, bool kEq, bool kTrim, typename StepT>
inline bool PutDigits(const StepT& s, const char* raw, char*& c, char*& e) {
    const size_t w = s.width;
    const Bytes<kTwo> v(raw);
    if (!kSigned && (~v.Digits() & s.bits) == 0) {
        const auto start = static_cast<size_t>(__builtin_ctzll(~uint64_t{v.Of('0') & s.go}));
        const Bytes<kTwo> value(raw + start);
        const size_t n = w - start;
        value.Store(c);
        c[n] = ',';
        c += n + 1;
        if constexpr (kEq) {
            Put4(e, "=\"\"\"");
            value.Store(e + 2);
            Put4(e + 2 + n, "\",\"\"");
            e += 4 + n;
        }
        return true;
    }
    const unsigned sign = kSignOf[static_cast<unsigned char>(raw[0])];
    size_t start;
    if ((~v.Digits() & s.bits & ~(sign & 1)) == 0) {
        // Digits only, after a sign or not: no blank to trim, no comma, no period.
        start = (sign & 1) + static_cast<size_t>(__builtin_ctzll(~(uint64_t{v.Of('0') & s.go} >> (sign & 1))));
    } else {
        if (kTrim && IsBlankEnd(raw[w - 1])) return false;
        if ((v.Marks() & s.bits) != 0) return false;
        start = (sign & 1) + ZerosGone(v, sign & 1, s.go);
    }
    char* const piece = c;
    *c = '-';
    c += sign >> 1;
    Bytes<kTwo>(raw + start).Store(c);
    c += w - start;
    if constexpr (kEq) e = PutEqPiece<kTwo>(e, piece, static_cast<size_t>(c - piece));
    *c++ = ',';
    return true;
}

// A number with a period and no zoned sign: the period goes in front of the last `decimals`
// bytes, or in front of the whole value when it has no more bytes than that.
template <bool kSigned, bool kEq, bool kTrim, bool kZeros, typename StepT>
inline bool PutDecimal(const StepT& s, const char* raw, char*& c, char*& e) {
    const size_t w = s.width;
    const Bytes<false> v(raw);
    const size_t point = s.point;
    if (!kSigned && (~v.Digits() & s.bits) == 0) {
        // Digits only (without a sign in front, the usual case of such a number).
        const size_t start = kZeros ? static_cast<size_t>(__builtin_ctzll(~uint64_t{v.Of('0') & s.go})) : 0;
        char* const piece = c;
        Store16(c, Load16(raw + start));
        c += point - start;
        *c++ = '.';
        Store16(c, Load16(raw + point));
        c += w - point;
        if constexpr (kEq) {
            const auto n = static_cast<size_t>(c - piece);
            e = n > 16 ? PutEqPiece<true>(e, piece, n) : PutEqPiece<false>(e, piece, n);
        }
        *c++ = ',';
        return true;
    }
    size_t start = 0;
    size_t minus = 0;
    const unsigned sign = kZeros ? kSignOf[static_cast<unsigned char>(raw[0])] & s.signs : 0;
    if ((~v.Digits() & s.bits & ~(sign & 1)) == 0) {
        // Digits only, after a sign or not: no blank to trim, no comma, no period.
        if (kZeros) {
            minus = sign >> 1;
            start = (sign & 1) + static_cast<size_t>(__builtin_ctzll(~(uint64_t{v.Of('0') & s.go} >> (sign & 1))));
        }
    } else {
        if (kTrim && IsBlankEnd(raw[w - 1])) return false;
        if ((v.Marks() & s.bits) != 0) return false;
        if (kZeros) {
            minus = sign >> 1;
            start = (sign & 1) + ZerosGone(v, sign & 1, s.go);
        }
    }
    char* const piece = c;
    *c = '-';
    c += minus;
    Store16(c, Load16(raw + start));
    c += point - start;
    *c++ = '.';
    Store16(c, Load16(raw + point));
    c += w - point;
    if constexpr (kEq) {
        const auto n = static_cast<size_t>(c - piece);
        e = n > 16 ? PutEqPiece<true>(e, piece, n) : PutEqPiece<false>(e, piece, n);
    }
    *c++ = ',';
    return true;
}

// A zoned number whose last byte carries the sign and the last digit (a minus goes in front);
// the value then ends in a digit, which no trimming takes off. With kPoint the period goes in
// front of the last `decimals` digits, or in front of them all. With kLong the value may take
// more than 16 bytes. The step's bits are those of the bytes in front of the sign byte.
template <bool kPoint, bool kLong, bool kEq, bool kZeros, typename StepT>
inline bool PutZoned(const StepT& s, const char* raw, char*& c, char*& e, const uint32_t* zonedEnd) {
    const size_t w = s.width;
    const uint32_t end = zonedEnd[static_cast<unsigned char>(raw[w - 1])];
    if (end == 0) return false;
    const Bytes<false> v(raw);
    size_t start = 0;
    if ((~v.Digits() & s.bits) == 0) {
        // Digits in front of the sign byte: no sign in front, no comma, no period.
        if (kZeros) start = static_cast<size_t>(__builtin_ctzll(~uint64_t{v.Of('0') & s.go}));
    } else {
        if ((v.Marks() & (s.bits << 1 | 1)) != 0) return false;
        if (kZeros) {
            // A sign byte in front would be taken for the value's sign.
            if ((kSignOf[static_cast<unsigned char>(raw[0])] & s.signs) != 0) return false;
            start = ZerosGone(v, 0, s.go);
        }
    }
    char* const piece = c;
    *c = '-';
    c += end >> 16;
    Store16(c, Load16(raw + start));
    if (kPoint) {
        const size_t point = s.point;
        c += point - start;
        *c++ = '.';
        Store16(c, Load16(raw + point));
        c += w - 1 - point;
    } else {
        c += w - 1 - start;
    }
    const auto digitComma = static_cast<uint16_t>(end);
    std::memcpy(c, &digitComma, 2);
    if constexpr (kEq) {
        const auto n = static_cast<size_t>(c + 1 - piece);
        e = kLong && n > 16 ? PutEqPiece<true>(e, piece, n) : PutEqPiece<false>(e, piece, n);
    }
    c += 2;
    return true;
}


#endif

}  // namespace

bool CleanFieldValue(std::string& value, bool numeric, const Settings& settings) {
    Value v;
    v.p = value.data();
    v.n = value.size();
    v.lo = v.p;
    v.hi = v.p + v.n;
    Clean(v, numeric, settings.RightTrim);
    const bool hasQuotes = Contains(std::string_view(v.p, v.n), "\"");
    const bool quote = settings.AllQuote;
    std::string out(v.n * 2 + 1, '\0');
    const char* end = PutEscaped(out.data(), v, hasQuotes, false);
    out.resize(static_cast<size_t>(end - out.data()));
    value.swap(out);
    return quote || hasQuotes;
}

bool IsZonedSignByte(char c) {
    return kZoned[static_cast<unsigned char>(c)] != 0;
}

std::string CommaToPeriod(std::string_view value) {
    std::string out(value);
    std::replace(out.begin(), out.end(), ',', '.');
    return out;
}

RecordRenderer::RecordRenderer(const FieldTable& table, const Settings& settings, bool withEq,
                               bool lineBreaks)
    : settings_(settings), withEq_(withEq), lineBreaks_(lineBreaks) {
    const size_t count = table.FieldCount();
    fields_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FieldEntry& e = table.entries[i];
        // A merged COMP-3 field stands as its sign followed by its digits, already readable.
        const bool packed = e.FieldComp == 3;
        Field f;
        f.width = static_cast<size_t>(MergedWidth(e));
        f.decimals = e.FieldDecimals > 0 ? static_cast<size_t>(e.FieldDecimals) : 0;
        f.zoned = !packed && e.FieldIsSigned;
        f.sign = f.zoned ? e.FieldSign : SignPlace::Trailing;
        f.trimZeros = settings.TrimLeadingZero && e.FieldIsNumeric;
        fields_.push_back(f);
    }
#ifdef MIROTABA_RENDER_SSE2
    // The record plan. Every value is quoted under AllQuote, and a record that may hold line
    // breaks needs them looked for in every value: both stay field by field.
    if (settings.AllQuote || lineBreaks) return;
    static_assert(sizeof(Step) == 24, "a step for each field of a layout that may have millions");
    // The kanji fields (N entries), whose blank runs are mostly wide blanks.
    std::vector<bool> kanji(fields_.size(), false);
    for (const KanjiSpan& span : table.spans) {
        if (span.Entry >= 0 && static_cast<size_t>(span.Entry) < kanji.size()) kanji[static_cast<size_t>(span.Entry)] = true;
    }
    bool planned = false;
    size_t from = 0;
    std::vector<uint32_t> starts;  // each step's field's first byte in the record
    starts.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // A merged COMP-3 field has its sign in front.
        const bool packed = table.entries[i].FieldComp == 3;
        Step s{};
        s.at = static_cast<uint32_t>(from);
        starts.push_back(s.at);
        s.width = static_cast<uint8_t>(f.width <= kPlanBytes ? f.width : 0);
        s.kind = kByField;
        if (f.width == 0 || f.width > kPlanBytes || f.decimals > kPlanNumber) {
            s.kind = kByField;
        } else if (f.zoned) {
            // The value: a minus, the digits and a period at most.
            const bool longer = f.width + 1 + (f.decimals > 0 ? 1 : 0) > 16;
            // More decimals than bytes (a layout entry such as S-7.8) put the period in front of
            // a negative value's minus too: field by field.
            if (f.sign == SignPlace::Trailing && f.width <= kPlanNumber && f.decimals <= f.width) {
                s.kind = f.decimals > 0 ? (longer ? kLongPoint : kZonedPoint) : (longer ? kLongWhole : kZonedWhole);
            }
        } else if (f.decimals > 0) {
            if (f.width <= kPlanNumber) s.kind = packed ? kSignedDecimal : kDecimal;
        } else if (f.trimZeros) {
            s.kind = packed ? (f.width <= 16 ? kSigned16 : kSigned32) : f.width <= 16 ? kDigits16 : kDigits32;
        } else if (kanji[i]) {
            s.kind = f.width <= 16 ? kKanji16 : kKanji32;
        } else {
            s.kind = f.width <= 16 ? kText16 : kText32;
        }
        const bool zoned = s.kind == kZonedWhole || s.kind == kZonedPoint || s.kind == kLongWhole || s.kind == kLongPoint;
        // The steps of numbers with a period or a zoned sign take TrimLeadingZero from the settings.
        if ((s.kind == kDecimal || s.kind == kSignedDecimal || zoned) && f.trimZeros != settings.TrimLeadingZero)
            s.kind = kByField;
        if (s.kind != kByField) {
            const size_t point = f.decimals == 0 ? f.width : f.width > f.decimals ? f.width - f.decimals : 0;
            s.bits = static_cast<uint32_t>((uint64_t{1} << f.width) - 1);
            // A zoned number's steps look at the bytes in front of its sign byte.
            if (zoned) s.bits >>= 1;
            s.point = static_cast<uint8_t>(point);
            // The bytes a leading zero may go from: not the value's last one, nor the one the
            // period follows (the value's last digit is the sign byte's of a zoned number).
            const size_t last = f.decimals > 0 ? point : f.width;
            s.go = last > 1 ? static_cast<uint32_t>((uint64_t{1} << (last - 1)) - 1) : 0;
            // A sign in front counts only where digits stand before the period.
            s.signs = point > 0 ? 0xFF : 0;
        }
        planned = planned || s.kind != kByField;
        plan_.push_back(s);
        from += f.width;
    }
    if (!planned || from > UINT32_MAX - kReach) {
        plan_.clear();
        return;
    }
    planWidth_ = from;
    // The steps of the fields that start within kReach bytes of the layout's end read from the
    // copy of the record's last kReach bytes (which sits at kReach bytes from the copy's end).
    // A kTail step goes in front of them, a kStop step behind the last step.
    size_t tail = plan_.size();
    for (size_t i = plan_.size(); i-- > 0 && starts[i] + kReach > from;) {
        plan_[i].at = static_cast<uint32_t>(starts[i] + kReach - from);
        tail = i;
    }
    Step marker{};
    marker.kind = kTail;
    plan_.insert(plan_.begin() + static_cast<std::ptrdiff_t>(tail), marker);
    marker.kind = kStop;
    plan_.push_back(marker);
    planTail_ = tail;
    tail_.assign(kTailBytes, '\0');
    // The settings the steps depend on, as template arguments.
    using Way = void (*)(RecordRenderer&, const char*, size_t);
    static constexpr Way kWays[8] = {
        &RecordRenderer::RenderByPlan<false, false, false>, &RecordRenderer::RenderByPlan<false, false, true>,
        &RecordRenderer::RenderByPlan<false, true, false>,  &RecordRenderer::RenderByPlan<false, true, true>,
        &RecordRenderer::RenderByPlan<true, false, false>,  &RecordRenderer::RenderByPlan<true, false, true>,
        &RecordRenderer::RenderByPlan<true, true, false>,   &RecordRenderer::RenderByPlan<true, true, true>,
    };
    planWay_ = kWays[(withEq_ ? 4 : 0) + (settings.RightTrim ? 2 : 0) + (settings.TrimLeadingZero ? 1 : 0)];
    // Each step jumps to its kind's code in that function.
    planWay_(*this, nullptr, 0);
    for (Step& step : plan_) step.way = planLabels_[step.kind];
    planFrom_ = planWidth_;
#endif
}

// One record in the work buffer, and the places of the bytes that decide a value's quoting.
struct RecordRenderer::Record {
    char* bytes;            // the record's copy
    const char* lo;         // readable from here
    const char* recordEnd;  // the copy is readable up to here
    char* scratch;          // room for one decoded value
    const char* scratchEnd;
    NextByte nextComma;
    NextByte nextQuote;
    NextByte nextCr;
    NextByte nextLf;
};

inline void RecordRenderer::Reserve(std::string_view record, bool eq) {
    // The values hold the record's bytes and at most a sign and a period more each; written,
    // a value takes at most a comma, an equals sign, two quotes, a sign and its bytes twice,
    // and the last write may run 32 bytes over. The lines are written in place and cut to
    // their length at the end.
    if (record.size() < linesFor_) return;  // sized for a record at least as long already
    const size_t bound = LineRoom(record.size());
    if (csv_.size() < bound) csv_.resize(bound);
    if (eq && eq_.size() < bound) eq_.resize(bound);
    linesFor_ = record.size() + 1;
}

RecordRenderer::Record RecordRenderer::Prepare(std::string_view record, bool copy) {
    // The work buffer holds a copy of the record, then room for one decoded value, each with
    // kMargin bytes around it, so that whole words and vectors can be read around any value.
    const size_t work = kMargin + record.size() + kMargin + record.size() + 2 + kMargin;
    if (value_.size() < work) value_.resize(work);
    char* const bytes = value_.data() + kMargin;
    if (copy) std::memcpy(bytes, record.data(), record.size());
    return Record{bytes,
                  value_.data(),
                  bytes + record.size() + kMargin,
                  bytes + record.size() + kMargin,
                  value_.data() + work,
                  NextByte(record, ','),
                  NextByte(record, '"'),
                  NextByte(record, '\r'),
                  NextByte(record, '\n')};
}

template <bool kEq>
void RecordRenderer::Render(std::string_view record) {
    Record r = Prepare(record, true);
    char* const csvStart = csvAt_;
    char* const eqStart = kEq ? eqAt_ : nullptr;
    char* c = csvStart;
    char* e = eqStart;
    size_t pos = 0;
    for (const Field& f : fields_) {
        // A record shorter than the layout gives the bytes that are there, possibly none.
        const size_t from = std::min(pos, record.size());
        const size_t length = std::min(f.width, record.size() - from);
        pos = from + f.width;
        PutField<kEq>(f, from, length, r, c, e);
    }
    // The fields are joined by commas: the one after the last goes.
    if (!fields_.empty()) {
        --c;
        if constexpr (kEq) --e;
    }
    csvLength_ = static_cast<size_t>(c - csvStart);
    eqLength_ = static_cast<size_t>(e - eqStart);
}

// One field's value into both lines, each followed by a comma.
template <bool kEq>
void RecordRenderer::PutField(const Field& f, size_t from, size_t length, Record& r, char*& c, char*& e) {
    const bool rightTrim = settings_.RightTrim;
    const bool allQuote = settings_.AllQuote;
    // Values that may need quotes for a line break take the general path below.
    [[maybe_unused]] const bool fastPaths = !allQuote && !lineBreaks_;
    const bool comma2Period = settings_.Comma2Period;
    Value v;
    v.p = r.bytes + from;
    v.n = length;
    v.lo = r.lo;
    v.hi = r.recordEnd;
#ifdef MIROTABA_RENDER_SSE2
    // Values of up to 32 bytes (16 for zoned and decimal ones) without commas and quotes, the
    // usual case, are cleaned from byte masks of vector loads (the record copy has room
    // behind it for them).
    if (fastPaths && (f.zoned || f.decimals > 0) && f.sign == SignPlace::Trailing && length <= kShortNumber) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.p));
        const uint32_t marks =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(raw, _mm_set1_epi8(',')), _mm_cmpeq_epi8(raw, _mm_set1_epi8('"'))))) &
            ((1u << length) - 1);
        if (marks == 0) {
            const ShortNumber number =
                DecodeShort(v.p, raw, length, f.zoned, f.decimals, f.trimZeros, rightTrim);
            const size_t minus = number.minus ? 1 : 0;
            *c = '-';
            c += minus;
            std::memcpy(c, &number.bytes, 16);
            c += number.n;
            *c++ = ',';
            if constexpr (kEq) {
                std::memcpy(e, "=\"-", 3);
                e += 2 + minus;
                std::memcpy(e, &number.bytes, 16);
                e += number.n;
                *e++ = '"';
                *e++ = ',';
            }
            return;
        }
    } else if (fastPaths && !f.zoned && f.decimals == 0 && length <= 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.p + 16));
        const uint64_t inValue = (uint64_t{1} << length) - 1;
        auto mask = [&](char b) {
            const __m128i k = _mm_set1_epi8(b);
            const auto l = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, k)));
            const auto h = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, k)));
            return (l | h << 16) & inValue;
        };
        if ((mask(',') | mask('"')) == 0) {
            const Cut cut = CleanByMasks(mask, length, *v.p, f.trimZeros, rightTrim);
            const size_t minus = cut.minus ? 1 : 0;
            const char* const value = v.p + cut.start;
            const size_t n = cut.end - cut.start;
            *c = '-';
            c = PutBytes(c + minus, value, n, r.recordEnd);
            *c++ = ',';
            if constexpr (kEq) {
                std::memcpy(e, "=\"-", 3);
                e = PutBytes(e + 2 + minus, value, n, r.recordEnd);
                *e++ = '"';
                *e++ = ',';
            }
            return;
        }
    }
#endif
    // Commas and quotes are found in the record itself: decoding, the period and cleaning
    // add, change or take off only signs, digits, periods, zeros and blanks.
    const bool hasComma = r.nextComma.From(from) < from + length;
    const bool hasQuotes = r.nextQuote.From(from) < from + length;
    const bool hasBreak =
        lineBreaks_ && (r.nextCr.From(from) < from + length || r.nextLf.From(from) < from + length);
    if (f.zoned || f.decimals > 0) {
        // The zoned sign byte carries the last digit, and a negative value gets a leading
        // "-"; a last byte that is no sign byte stays as it is. Then the period goes in
        // front of the last `decimals` bytes, or in front of the whole value when it has no
        // more bytes than that.
        // A sign in the first digit's zone reads the same way; a separate sign byte, "+" or
        // "-", is taken off and a minus goes in front. Other bytes in its place stay.
        char* const scratch = r.scratch;
        char* w = scratch;
        unsigned code = 0;
        if (f.sign == SignPlace::Trailing) {
            if (f.zoned && length > 0) code = kZoned[static_cast<unsigned char>(v.p[length - 1])];
            if (code != 0) {
                if (code & kMinus) *w++ = '-';
                w = PutBytes(w, v.p, length - 1, r.recordEnd);
                *w++ = static_cast<char>(code & 0xFF);
            } else {
                w = PutBytes(w, v.p, length, r.recordEnd);
            }
        } else if (f.sign == SignPlace::Leading) {
            if (length > 0) code = kZoned[static_cast<unsigned char>(v.p[0])];
            if (code != 0) {
                if (code & kMinus) *w++ = '-';
                *w++ = static_cast<char>(code & 0xFF);
                w = PutBytes(w, v.p + 1, length - 1, r.recordEnd);
            } else {
                w = PutBytes(w, v.p, length, r.recordEnd);
            }
        } else {
            const bool leading = f.sign == SignPlace::LeadingSeparate;
            const char sign = length == 0 ? ' ' : leading ? v.p[0] : v.p[length - 1];
            if (sign == '+' || sign == '-') {
                if (sign == '-') *w++ = '-';
                w = PutBytes(w, v.p + (leading ? 1 : 0), length - 1, r.recordEnd);
            } else {
                w = PutBytes(w, v.p, length, r.recordEnd);
            }
        }
        size_t n = static_cast<size_t>(w - scratch);
        if (f.decimals > 0) {
            const size_t at = n > f.decimals ? n - f.decimals : 0;
            if (n - at <= 16) {
                // The scratch buffer has room for a 16-byte move.
                char tail[16];
                std::memcpy(tail, scratch + at, 16);
                std::memcpy(scratch + at + 1, tail, 16);
            } else {
                std::memmove(scratch + at + 1, scratch + at, n - at);
            }
            scratch[at] = '.';
            ++n;
        }
        v.p = scratch;
        v.n = n;
        v.lo = scratch - kMargin;
        v.hi = r.scratchEnd;
    }
    Clean(v, f.trimZeros, rightTrim);

    if (hasBreak) {
        // A quoted value holds the line break; the EQ line's ="…" form would not.
        c = PutQuoted(c, v, hasQuotes, false);
        if constexpr (kEq) e = PutQuoted(e, v, hasQuotes, false);
    } else if (!hasComma && !hasQuotes && !allQuote) {
        // The bare value in the CSV line, the same in quotes after an equals sign in the EQ
        // line.
        const size_t minus = v.minus ? 1 : 0;
        *c = '-';
        c = PutBytes(c + minus, v.p, v.n, v.hi);
        if constexpr (kEq) {
            std::memcpy(e, "=\"-", 3);
            e = PutBytes(e + 2 + minus, v.p, v.n, v.hi);
            *e++ = '"';
        }
    } else if (hasComma) {
        c = PutQuoted(c, v, hasQuotes, false);
        if constexpr (kEq) {
            if (comma2Period) *e++ = '=';
            e = PutQuoted(e, v, hasQuotes, comma2Period);
        }
    } else {
        c = PutQuoted(c, v, hasQuotes, false);
        if constexpr (kEq) {
            *e++ = '=';
            e = PutQuoted(e, v, hasQuotes, false);
        }
    }
    *c++ = ',';
    if constexpr (kEq) *e++ = ',';
}

#ifdef MIROTABA_RENDER_SSE2

// The record plan's steps over a record, into the lines at csvAt_ and eqAt_. Each step's field
// lies at base + at: base is the record, and from the kTail step on the copy of its end. A step
// jumps to the next one's code (its way, a label of this function: a GNU extension), one
// indirect jump a field; a field the plan leaves to the field-by-field path, or whose value
// needs that path in this record, goes there and the steps go on behind it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif
template <bool kEq, bool kTrim, bool kZeros>
#ifdef __clang__
[[gnu::noinline]]
#else
// The labels' places are taken once for the steps: the code must not be copied anywhere.
[[gnu::noinline, gnu::noclone]]
#endif
void RecordRenderer::RenderByPlan(RecordRenderer& self, const char* record, size_t size) {
    static const void* const kWays[kStepKinds] = {
        &&byField,    &&text16,     &&text32,     &&kanji16,       &&kanji32,    &&digits16,
        &&digits32,   &&signed16,   &&signed32,   &&decimal,       &&signedDecimal,
        &&zonedWhole, &&zonedPoint, &&longWhole,  &&longPoint,     &&tail,       &&stop};
    if (record == nullptr) {
        self.planLabels_ = kWays;
        return;
    }
    // The last kReach bytes of the record that the layout's fields take, with room behind them
    // for the loads of the steps near their end (the other steps read the record itself).
    char* const tailCopy = self.tail_.data();
    const size_t width = self.planWidth_;
    if (width >= kReach) {
        const char* const from = record + width - kReach;
        Store16(tailCopy, Load16(from));
        Store16(tailCopy + 16, Load16(from + 16));
        Store16(tailCopy + 32, Load16(from + 32));
        Store16(tailCopy + 48, Load16(from + 48));
    } else {
        std::memcpy(tailCopy + kReach - width, record, width);
    }
    const bool comma2Period = self.settings_.Comma2Period;
    char* const csvStart = self.csvAt_;
    char* const eqStart = kEq ? self.eqAt_ : nullptr;
    char* c = csvStart;
    char* e = eqStart;
    bool copied = false;  // the work copy, made for the first value that goes field by field
    const Step* const steps = self.plan_.data();
    const Step* s = steps;
    const char* base = record;
    // The table of zoned sign bytes, kept in a register through the steps.
    const uint32_t* zonedEnd = kZonedEnd.data();
    __asm__("" : "+r"(zonedEnd));
    goto *s->way;
    // Each kind's code: the step written, or the field by field path for this value; then on to the
    // next step.
#define MIROTABA_STEP(kind, put) \
    kind:                        \
    if (!(put)) goto byField;    \
    ++s;                         \
    goto *s->way;
    MIROTABA_STEP(text16, (PutText<false, false, kEq, kTrim>(*s, base + s->at, c, e, comma2Period)))
    MIROTABA_STEP(text32, (PutText<true, false, kEq, kTrim>(*s, base + s->at, c, e, comma2Period)))
    MIROTABA_STEP(kanji16, (PutText<false, true, kEq, kTrim>(*s, base + s->at, c, e, comma2Period)))
    MIROTABA_STEP(kanji32, (PutText<true, true, kEq, kTrim>(*s, base + s->at, c, e, comma2Period)))
    MIROTABA_STEP(digits16, (PutDigits<false, false, kEq, kTrim>(*s, base + s->at, c, e)))
    MIROTABA_STEP(digits32, (PutDigits<true, false, kEq, kTrim>(*s, base + s->at, c, e)))
    MIROTABA_STEP(signed16, (PutDigits<false, true, kEq, kTrim>(*s, base + s->at, c, e)))
    MIROTABA_STEP(signed32, (PutDigits<true, true, kEq, kTrim>(*s, base + s->at, c, e)))
    MIROTABA_STEP(decimal, (PutDecimal<false, kEq, kTrim, kZeros>(*s, base + s->at, c, e)))
    MIROTABA_STEP(signedDecimal, (PutDecimal<true, kEq, kTrim, kZeros>(*s, base + s->at, c, e)))
    MIROTABA_STEP(zonedWhole, (PutZoned<false, false, kEq, kZeros>(*s, base + s->at, c, e, zonedEnd)))
    MIROTABA_STEP(zonedPoint, (PutZoned<true, false, kEq, kZeros>(*s, base + s->at, c, e, zonedEnd)))
    MIROTABA_STEP(longWhole, (PutZoned<false, true, kEq, kZeros>(*s, base + s->at, c, e, zonedEnd)))
    MIROTABA_STEP(longPoint, (PutZoned<true, true, kEq, kZeros>(*s, base + s->at, c, e, zonedEnd)))
#undef MIROTABA_STEP
tail:
    base = tailCopy;
    ++s;
    goto *s->way;
byField: {
    // The field's place in fields_: its step's, less the kTail step when it is in front; its
    // first byte in the record: the step's, or behind the kTail step the same in the copy.
    const auto index = static_cast<size_t>(s - steps);
    const bool behind = index > self.planTail_;
    const size_t from = s->at + (behind ? width - kReach : 0);
    const Ends ends = self.PutStepByField<kEq>(index - (behind ? 1 : 0), from, std::string_view(record, size),
                                               !copied, c, e);
    c = ends.c;
    e = ends.e;
    copied = true;
    ++s;
    goto *s->way;
}
stop:
    // The fields are joined by commas: the one after the last goes.
    --c;
    if constexpr (kEq) --e;
    self.csvLength_ = static_cast<size_t>(c - csvStart);
    self.eqLength_ = static_cast<size_t>(e - eqStart);
}
#pragma GCC diagnostic pop

template <bool kEq>
RecordRenderer::Ends RecordRenderer::PutStepByField(size_t field, size_t from, std::string_view record, bool copy,
                                                    char* c, char* e) {
    Record r = Prepare(record, copy);
    PutField<kEq>(fields_[field], from, fields_[field].width, r, c, e);
    return Ends{c, e};
}

#else

template <bool kEq, bool kTrim, bool kZeros>
void RecordRenderer::RenderByPlan(RecordRenderer& self, const char* record, size_t size) {
    self.Render<kEq>(std::string_view(record, size));
}

#endif

void RecordRenderer::RenderRecordFields(std::string_view record) {
    Reserve(record, withEq_);
    csvAt_ = csv_.data();
    eqAt_ = eq_.data();
    RenderAt(record);
}

void RecordRenderer::RenderRecordFieldsInto(std::string_view record, char* csv, char* eq) {
    csvAt_ = csv;
    eqAt_ = withEq_ ? eq : nullptr;
    RenderAt(record);
}

void RecordRenderer::RenderAt(std::string_view record) {
    if (record.size() >= planFrom_) {
        planWay_(*this, record.data(), record.size());
    } else if (withEq_) {
        Render<true>(record);
    } else {
        Render<false>(record);
    }
}

void RecordRenderer::RenderRecordFields(std::string_view record, std::string& csv, std::string& eq) {
    RenderRecordFields(record);
    csv.assign(Csv());
    eq.assign(Eq());
}

}  // namespace mirotaba
