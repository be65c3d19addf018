#include "convert/render.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace mirotaba {

namespace {

// The last byte of a signed zoned number: its place in "{ABCDEFGHI" (plus) or "}JKLMNOPQR"
// (minus) gives the last digit. Per byte: 0 for no sign byte, else the digit character, with
// kMinus added for the negative row.
constexpr unsigned kMinus = 0x100;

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

inline bool Contains(const char* p, size_t n, char c) {
    return n > 0 && std::memchr(p, c, n) != nullptr;
}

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
    NextByte(std::string_view record, char c) : record_(record), c_(c) { at_ = Find(0); }
    size_t From(size_t pos) {
        if (at_ < pos) at_ = Find(pos);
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
    size_t at_;
};

// A cleaned value: a minus sign taken off in front (and put back when written), then the
// bytes p[0, n).
struct Value {
    bool minus = false;
    const char* p = nullptr;
    size_t n = 0;
};

// Runs of blanks and zeros, eight bytes at a time: a byte pattern is compared with a whole
// word, and the first byte that differs ends the run. A value shorter than a word is first
// copied into a word of NUL bytes, which match none of the patterns.
constexpr uint64_t kBlanks = 0x2020202020202020ull;
constexpr uint64_t kZeros = 0x3030303030303030ull;
constexpr uint64_t kWideBlanks = 0x4081408140814081ull;  // 0x81 0x40 0x81 0x40 ... in memory

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)

// The bytes of pattern that p[0, n) starts with.
inline size_t LeadingRun(const char* p, size_t n, uint64_t pattern) {
    size_t run = 0;
    for (; n - run >= 8; run += 8) {
        uint64_t w;
        std::memcpy(&w, p + run, 8);
        if (const uint64_t x = w ^ pattern) return run + static_cast<size_t>(__builtin_ctzll(x)) / 8;
    }
    if (run == n) return run;
    char word[8] = {};
    CopyBytes(word, p + run, n - run);
    uint64_t w;
    std::memcpy(&w, word, 8);
    return run + static_cast<size_t>(__builtin_ctzll(w ^ pattern)) / 8;
}

// The bytes of pattern that p[0, n) ends with (the last byte of the value against the last
// byte of the pattern).
inline size_t TrailingRun(const char* p, size_t n, uint64_t pattern) {
    size_t run = 0;
    for (; n - run >= 8; run += 8) {
        uint64_t w;
        std::memcpy(&w, p + n - run - 8, 8);
        if (const uint64_t x = w ^ pattern) return run + static_cast<size_t>(__builtin_clzll(x)) / 8;
    }
    if (run == n) return run;
    char word[8] = {};
    CopyBytes(word + 8 - (n - run), p, n - run);
    uint64_t w;
    std::memcpy(&w, word, 8);
    return run + static_cast<size_t>(__builtin_clzll(w ^ pattern)) / 8;
}

#else

inline unsigned char PatternByte(uint64_t pattern, size_t i) {
    return static_cast<unsigned char>(pattern >> (8 * (i % 8)));
}
inline size_t LeadingRun(const char* p, size_t n, uint64_t pattern) {
    size_t run = 0;
    while (run < n && static_cast<unsigned char>(p[run]) == PatternByte(pattern, run)) ++run;
    return run;
}
inline size_t TrailingRun(const char* p, size_t n, uint64_t pattern) {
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
    if (rightTrim) {
        // Blanks, then wide blanks (0x81 0x40), until the value ends in neither.
        for (;;) {
            end -= TrailingRun(p, end, kBlanks);
            const size_t wide = TrailingRun(p, end, kWideBlanks) / 2 * 2;
            if (wide == 0) break;
            end -= wide;
        }
    }
    size_t start = 0;
    if (numeric) {
        char sign = '\0';
        if (end > 0 && (p[0] == '-' || p[0] == '+')) {
            sign = p[0];
            start = 1;
        }
        // Every zero goes that is followed by a byte other than a period; the last byte stays.
        const size_t zeros = LeadingRun(p + start, end - start, kZeros);
        if (zeros > 0) {
            const size_t after = start + zeros;
            start += (after == end || p[after] == '.') ? zeros - 1 : zeros;
        }
        v.minus = sign == '-';  // the minus stays in front; a plus is dropped
    }
    v.p = p + start;
    v.n = end - start;
}

// Writes the value, quotes doubled when it has any, commas as periods when asked.
inline char* Put(char* out, const Value& v, bool doubleQuotes, bool commaToPeriod) {
    if (v.minus) *out++ = '-';
    if (!doubleQuotes && !commaToPeriod) return CopyBytes(out, v.p, v.n);
    for (size_t i = 0; i < v.n; ++i) {
        const char c = v.p[i];
        if (c == '"' && doubleQuotes) *out++ = '"';
        *out++ = (c == ',' && commaToPeriod) ? '.' : c;
    }
    return out;
}

inline char* PutQuoted(char* out, const Value& v, bool doubleQuotes, bool commaToPeriod) {
    *out++ = '"';
    out = Put(out, v, doubleQuotes, commaToPeriod);
    *out++ = '"';
    return out;
}

}  // namespace

bool CleanFieldValue(std::string& value, bool numeric, const Settings& settings) {
    Value v;
    v.p = value.data();
    v.n = value.size();
    Clean(v, numeric, settings.RightTrim);
    const bool hasQuotes = Contains(v.p, v.n, '"');
    const bool quote = settings.AllQuote;
    std::string out(v.n * 2 + 1, '\0');
    const char* end = Put(out.data(), v, hasQuotes, false);
    out.resize(static_cast<size_t>(end - out.data()));
    value.swap(out);
    return quote || hasQuotes;
}

std::string CommaToPeriod(std::string_view value) {
    std::string out(value);
    std::replace(out.begin(), out.end(), ',', '.');
    return out;
}

RecordRenderer::RecordRenderer(const FieldTable& table, const Settings& settings) : settings_(settings) {
    const size_t count = table.FieldCount();
    fields_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FieldEntry& e = table.entries[i];
        // A merged COMP-3 field stands as its sign followed by its digits, already readable.
        const bool packed = e.FieldComp == 3;
        Field f;
        f.width = static_cast<size_t>(e.FieldLength) + (packed ? 1 : 0);
        f.decimals = e.FieldDecimals > 0 ? static_cast<size_t>(e.FieldDecimals) : 0;
        f.zoned = !packed && e.FieldIsSigned;
        f.trimZeros = settings.TrimLeadingZero && e.FieldIsNumeric;
        fields_.push_back(f);
    }
}

void RecordRenderer::RenderRecordFields(std::string_view record, std::string& csv, std::string& eq) {
    const bool rightTrim = settings_.RightTrim;
    const bool allQuote = settings_.AllQuote;
    const bool comma2Period = settings_.Comma2Period;
    // The values hold the record's bytes and at most a sign and a period more each; written,
    // a value takes at most a comma, an equals sign, two quotes, a sign and its bytes twice.
    // The lines are written in place and cut to their length at the end.
    const size_t bound = 2 * record.size() + 12 * fields_.size();
    if (value_.size() < record.size() + 2) value_.resize(record.size() + 2);
    csv.resize(bound);
    eq.resize(bound);
    char* const csvStart = csv.data();
    char* const eqStart = eq.data();
    char* c = csvStart;
    char* e = eqStart;
    // Commas and quotes are found in the record itself: decoding, the period and cleaning add,
    // change or take off only signs, digits, periods, zeros and blanks.
    NextByte nextComma(record, ',');
    NextByte nextQuote(record, '"');
    size_t pos = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // A record shorter than the layout gives the bytes that are there, possibly none.
        const size_t from = std::min(pos, record.size());
        const size_t length = std::min(f.width, record.size() - from);
        pos = from + f.width;

        Value v;
        v.p = record.data() + from;
        v.n = length;
        if (f.zoned || f.decimals > 0) {
            // The zoned sign byte carries the last digit, and a negative value gets a leading
            // "-"; a last byte that is no sign byte stays as it is. Then the period goes in
            // front of the last `decimals` bytes, or in front of the whole value when it has no
            // more bytes than that.
            char* w = value_.data();
            size_t n = 0;
            unsigned code = 0;
            if (f.zoned && length > 0) code = kZoned[static_cast<unsigned char>(v.p[length - 1])];
            if (code != 0) {
                if (code & kMinus) w[n++] = '-';
                n = static_cast<size_t>(CopyBytes(w + n, v.p, length - 1) - w);
                w[n++] = static_cast<char>(code & 0xFF);
            } else {
                n = static_cast<size_t>(CopyBytes(w, v.p, length) - w);
            }
            if (f.decimals > 0) {
                const size_t at = n > f.decimals ? n - f.decimals : 0;
                std::memmove(w + at + 1, w + at, n - at);
                w[at] = '.';
                ++n;
            }
            v.p = w;
            v.n = n;
        }
        const bool hasComma = nextComma.From(from) < from + length;
        const bool hasQuotes = nextQuote.From(from) < from + length;
        Clean(v, f.trimZeros, rightTrim);
        const bool quote = allQuote || hasQuotes;

        if (i > 0) {
            *c++ = ',';
            *e++ = ',';
        }
        if (hasComma) {
            c = PutQuoted(c, v, hasQuotes, false);
            if (comma2Period) {
                *e++ = '=';
                e = PutQuoted(e, v, hasQuotes, true);
            } else {
                e = PutQuoted(e, v, hasQuotes, false);
            }
        } else {
            if (quote) {
                c = PutQuoted(c, v, hasQuotes, false);
            } else {
                c = Put(c, v, false, false);
            }
            *e++ = '=';
            e = PutQuoted(e, v, hasQuotes, false);
        }
    }
    csv.resize(static_cast<size_t>(c - csvStart));
    eq.resize(static_cast<size_t>(e - eqStart));
}

}  // namespace mirotaba
