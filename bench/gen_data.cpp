// Writes large, realistic benchmark inputs, the same bytes for the same seed on every machine.
//
//   mirotaba-bench-gen plain  RECORDS SEED DIR   ->  DIR/plain.cfg,  DIR/plain.dat
//   mirotaba-bench-gen packed RECORDS SEED DIR   ->  DIR/packed.cfg, DIR/packed.dat, DIR/packed.bin
//   mirotaba-bench-gen ebcdic RECORDS SEED DIR   ->  DIR/ebcdic.cfg, DIR/ebcdic.dat,
//                                                    DIR/ebcdic-text.dat, DIR/ebcdic-text.bin
//
// plain: 25 fields, 200 bytes a record: three kanji fields of JIS X 0208 codes, signed zoned
// amounts with decimals, unsigned numbers with leading zeros, text with commas, quotes, half-width
// katakana and trailing blanks. packed: the same kind of record with six COMP-3 fields, as a text
// transfer (a packed byte 0x15 arrives there as CR LF) and its binary transfer (200 bytes a record,
// back to back). ebcdic: the records of packed as one binary copy in EBCDIC code page 930 (the
// text through the code page, the kanji as double-byte codes, packed fields as they are), and the
// same records as a text transfer with its binary transfer, to compare the two ways.

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) * n >> 32); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }

  private:
    uint64_t state_;
};

enum class Kind {
    Text,      // X: text from a pool, blank padded
    Code,      // X: upper-case letters and digits, full width
    Flag,      // X1: one letter
    Kanji,     // N: JIS X 0208 pairs, padded with the ideographic blank 0x21 0x21
    Unsigned,  // digits with leading zeros
    Zoned,     // S: digits, the last byte carries the sign and the last digit
    Packed,    // COMP-3
};

struct Field {
    const char* layout;  // the layout line
    Kind kind;
    int bytes;   // bytes in the text record (the binary record for Packed)
    int digits;  // Packed: digits; Zoned / Unsigned: digits
    bool signedPacked;
};

// 25 fields, 200 bytes.
const Field kPlain[] = {
    {"X8", Kind::Code, 8, 0, false},    {"N10", Kind::Kanji, 20, 0, false},
    {"X1", Kind::Flag, 1, 0, false},    {"8", Kind::Unsigned, 8, 8, false},
    {"S7.2", Kind::Zoned, 9, 9, false}, {"X20", Kind::Text, 20, 0, false},
    {"N8", Kind::Kanji, 16, 0, false},  {"5", Kind::Unsigned, 5, 5, false},
    {"S5.2", Kind::Zoned, 7, 7, false}, {"X12", Kind::Text, 12, 0, false},
    {"S9", Kind::Zoned, 9, 9, false},   {"N6", Kind::Kanji, 12, 0, false},
    {"3", Kind::Unsigned, 3, 3, false}, {"X6", Kind::Code, 6, 0, false},
    {"S3.3", Kind::Zoned, 6, 6, false}, {"4.1", Kind::Unsigned, 5, 5, false},
    {"X15", Kind::Text, 15, 0, false},  {"S6", Kind::Zoned, 6, 6, false},
    {"X4", Kind::Code, 4, 0, false},    {"6", Kind::Unsigned, 6, 6, false},
    {"S5.2", Kind::Zoned, 7, 7, false}, {"X5", Kind::Text, 5, 0, false},
    {"2", Kind::Unsigned, 2, 2, false}, {"X3", Kind::Code, 3, 0, false},
    {"S4.1", Kind::Zoned, 5, 5, false},
};

// 25 fields, six of them COMP-3; 200 bytes in the binary transfer.
const Field kPacked[] = {
    {"X8", Kind::Code, 8, 0, false},       {"N10", Kind::Kanji, 20, 0, false},
    {"X1", Kind::Flag, 1, 0, false},       {"8", Kind::Unsigned, 8, 8, false},
    {"S9.2C3", Kind::Packed, 6, 11, true}, {"X32", Kind::Text, 32, 0, false},
    {"N8", Kind::Kanji, 16, 0, false},     {"5C3", Kind::Packed, 3, 5, false},
    {"S5.2", Kind::Zoned, 7, 7, false},    {"X12", Kind::Text, 12, 0, false},
    {"S9C3", Kind::Packed, 5, 9, true},    {"N6", Kind::Kanji, 12, 0, false},
    {"3", Kind::Unsigned, 3, 3, false},    {"X6", Kind::Code, 6, 0, false},
    {"S5.2C3", Kind::Packed, 4, 7, true},  {"4.1", Kind::Unsigned, 5, 5, false},
    {"X15", Kind::Text, 15, 0, false},     {"S6", Kind::Zoned, 6, 6, false},
    {"X4", Kind::Code, 4, 0, false},       {"6C3", Kind::Packed, 4, 6, false},
    {"S5.2", Kind::Zoned, 7, 7, false},    {"X6", Kind::Text, 6, 0, false},
    {"S3C3", Kind::Packed, 2, 3, true},    {"X3", Kind::Code, 3, 0, false},
    {"S4.1", Kind::Zoned, 5, 5, false},
};

// Text values as a mainframe would hold them: ASCII with commas and quotes, and half-width
// katakana (Shift_JIS single bytes 0xA1..0xDF).
const char* const kTexts[] = {
    "TOKYO, CHIYODA-KU",
    "OSAKA,KITA",
    "NAGOYA",
    "SAPPORO, CHUO",
    "BOX 12, SHIP 3",
    "\xB6\xCC\xDE\xBC\xB7\xB6\xDE\xB2\xBC\xAC",  // kabushiki gaisha
    "\xC4\xB3\xB7\xAE\xB3 \xBC\xAC",             // tokyo sha
    "ACME \"PRO\" 2",
    "SAMPLE",
    "1-2-3, MARUNOUCHI",
    "NET 30, COD",
    "",
    "A,B,C",
    "\xD3\xC2\xDE\xB7\xAE\xB3,\xCC\xB8\xB5\xB6",  // with a comma
    "FUKUOKA",
    "KOBE PORT",
};

// The sign byte of a zoned number: positive then negative forms of the last digit.
const char kPositive[] = "{ABCDEFGHI";
const char kNegative[] = "}JKLMNOPQR";

class Generator {
  public:
    Generator(const Field* fields, size_t count, uint64_t seed)
        : fields_(fields), count_(count), rng_(seed) {}

    // Builds one record: text (the text transfer, without its line end) and binary.
    void Record(std::string& text, std::string& binary) {
        text.clear();
        binary.clear();
        for (size_t i = 0; i < count_; ++i) {
            const Field& f = fields_[i];
            const size_t from = binary.size();
            switch (f.kind) {
                case Kind::Text:
                    TextValue(binary, f.bytes);
                    break;
                case Kind::Code:
                    CodeValue(binary, f.bytes);
                    break;
                case Kind::Flag:
                    binary += static_cast<char>("ABCX"[rng_.Below(4)]);
                    break;
                case Kind::Kanji:
                    KanjiValue(binary, f.bytes / 2);
                    break;
                case Kind::Unsigned:
                    Digits(binary, f.digits);
                    break;
                case Kind::Zoned:
                    ZonedValue(binary, f.digits);
                    break;
                case Kind::Packed:
                    PackedValue(binary, f.digits, f.signedPacked);
                    break;
            }
            if (f.kind == Kind::Packed) {
                // The text transfer writes CR LF for a packed byte 0x15 (the mainframe's new
                // line); other packed bytes come through as some byte that is not a line end.
                for (size_t k = from; k < binary.size(); ++k) {
                    const char b = binary[k];
                    if (b == '\x15') {
                        text += "\r\n";
                    } else if (b == '\r' || b == '\n') {
                        text += '?';
                    } else {
                        text += b;
                    }
                }
            } else {
                text.append(binary, from, std::string::npos);
            }
        }
    }

  private:
    void Pad(std::string& out, size_t from, int bytes) {
        const size_t want = from + static_cast<size_t>(bytes);
        if (out.size() > want) out.resize(want);
        out.append(want - out.size(), ' ');
    }

    void TextValue(std::string& out, int bytes) {
        const size_t from = out.size();
        out += kTexts[rng_.Below(sizeof kTexts / sizeof kTexts[0])];
        Pad(out, from, bytes);
    }

    void CodeValue(std::string& out, int bytes) {
        static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
        for (int i = 0; i < bytes; ++i) out += kChars[rng_.Below(sizeof kChars - 1)];
    }

    // Names and addresses: kanji of level 1 with some kana, now and then a character of the IBM
    // extension rows, padded with ideographic blanks; one field in fifty is all ASCII blanks.
    void KanjiValue(std::string& out, int chars) {
        if (rng_.Chance(2)) {
            out.append(static_cast<size_t>(chars) * 2, ' ');
            return;
        }
        const int used = 2 + static_cast<int>(rng_.Below(static_cast<uint32_t>(chars - 1)));
        for (int i = 0; i < chars; ++i) {
            unsigned char row = 0x21;
            unsigned char col = 0x21;
            if (i < used) {
                const uint32_t pick = rng_.Below(100);
                if (pick < 70) {
                    row = static_cast<unsigned char>(0x30 + rng_.Below(0x1F));  // level 1 kanji
                    col = static_cast<unsigned char>(0x21 + rng_.Below(94));
                } else if (pick < 85) {
                    row = 0x24;  // hiragana
                    col = static_cast<unsigned char>(0x21 + rng_.Below(0x53));
                } else if (pick < 99) {
                    row = 0x25;  // katakana
                    col = static_cast<unsigned char>(0x21 + rng_.Below(0x56));
                } else {
                    row = static_cast<unsigned char>(0x79 + rng_.Below(4));  // IBM extension rows
                    col = static_cast<unsigned char>(0x21 + rng_.Below(94));
                }
            }
            out += static_cast<char>(row);
            out += static_cast<char>(col);
        }
    }

    // digits with leading zeros: values are mostly small.
    void Digits(std::string& out, int digits) {
        const int significant = 1 + static_cast<int>(rng_.Below(static_cast<uint32_t>(digits)));
        for (int i = 0; i < digits; ++i) {
            out += i < digits - significant ? '0' : static_cast<char>('0' + rng_.Below(10));
        }
    }

    void ZonedValue(std::string& out, int digits) {
        Digits(out, digits);
        const int last = out.back() - '0';
        out.back() = rng_.Chance(30) ? kNegative[last] : kPositive[last];
    }

    // n digits in (n + 2) / 2 bytes, two a byte, the sign in the low half of the last byte
    // (0xC plus, 0xD minus, 0xF unsigned); an even n leaves the high half of the first byte 0.
    void PackedValue(std::string& out, int digits, bool isSigned) {
        std::string d;
        Digits(d, digits);
        int sign = isSigned ? (rng_.Chance(30) ? 0xD : 0xC) : 0xF;
        std::vector<int> halves;
        if (digits % 2 == 0) halves.push_back(0);
        for (char c : d) halves.push_back(c - '0');
        halves.push_back(sign);
        for (size_t k = 0; k < halves.size(); k += 2) {
            out += static_cast<char>(halves[k] << 4 | halves[k + 1]);
        }
    }

    const Field* fields_;
    size_t count_;
    Rng rng_;
};

// Code page 930 for the ebcdic set: the single bytes (Shift_JIS) and the JIS X 0208 pairs, each
// converted once by iconv.
class Cp930 {
  public:
    Cp930() {
        iconv_t cd = iconv_open("IBM930", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            std::perror("iconv IBM930");
            std::exit(1);
        }
        for (int b = 0; b < 256; ++b) {
            const char in[1] = {static_cast<char>(b)};
            std::string out = Convert(cd, in, 1);
            single_[static_cast<size_t>(b)] = out.size() == 1 ? out[0] : '\x6F';  // "?"
        }
        pairs_.assign(94 * 94, {'\x40', '\x40'});  // the double-byte blank where there is none
        for (int row = 0x21; row <= 0x7E; ++row) {
            for (int col = 0x21; col <= 0x7E; ++col) {
                // JIS X 0208 to Shift_JIS: two rows share a lead byte.
                const int lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
                const int trail = col + ((row & 1) != 0 ? (col <= 0x5F ? 0x1F : 0x20) : 0x7E);
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                std::string out = Convert(cd, in, 2);  // shift-out, the pair, shift-in
                if (out.size() == 4) pairs_[Index(row, col)] = {out[1], out[2]};
            }
        }
        iconv_close(cd);
    }

    // A field of the text record in code page 930.
    void Field(Kind kind, const char* bytes, size_t n, std::string& out) const {
        if (kind == Kind::Packed) {
            out.append(bytes, n);
        } else if (kind == Kind::Kanji && bytes[0] != ' ') {
            for (size_t k = 0; k + 1 < n; k += 2) {
                const auto& pair = pairs_[Index(static_cast<unsigned char>(bytes[k]),
                                                static_cast<unsigned char>(bytes[k + 1]))];
                out.append(pair.data(), 2);
            }
        } else {
            for (size_t k = 0; k < n; ++k) out += single_[static_cast<unsigned char>(bytes[k])];
        }
    }

  private:
    static size_t Index(int row, int col) { return static_cast<size_t>((row - 0x21) * 94 + (col - 0x21)); }

    static std::string Convert(iconv_t cd, const char* in, size_t n) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* inPtr = const_cast<char*>(in);
        char* outPtr = buffer;
        size_t inLeft = n;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::string();
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::string();
        return std::string(buffer, static_cast<size_t>(outPtr - buffer));
    }

    std::array<char, 256> single_{};
    std::vector<std::array<char, 2>> pairs_;
};

// The binary record of the packed set in code page 930.
void ToEbcdic(const Cp930& cp, const Field* fields, size_t count, const std::string& binary,
              std::string& out) {
    out.clear();
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto n = static_cast<size_t>(fields[i].bytes);
        cp.Field(fields[i].kind, binary.data() + at, n, out);
        at += n;
    }
}

FILE* Create(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    static std::vector<std::vector<char>> buffers;
    buffers.emplace_back(1 << 20);
    std::setvbuf(f, buffers.back().data(), _IOFBF, buffers.back().size());
    return f;
}

void Put(FILE* f, const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror("write");
        std::exit(1);
    }
}

void Finish(FILE* f, const std::string& path) {
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "plain") != 0 && std::strcmp(argv[1], "packed") != 0 &&
                      std::strcmp(argv[1], "ebcdic") != 0)) {
        std::fprintf(stderr, "usage: %s plain|packed|ebcdic RECORDS SEED DIR\n", argv[0]);
        return 2;
    }
    const std::string set = argv[1];
    const unsigned long long records = std::strtoull(argv[2], nullptr, 10);
    const uint64_t seed = std::strtoull(argv[3], nullptr, 10);
    const std::string dir = argv[4];
    const bool ebcdic = set == "ebcdic";
    const bool packed = set == "packed" || ebcdic;
    const Field* fields = packed ? kPacked : kPlain;
    const size_t count = packed ? sizeof kPacked / sizeof kPacked[0] : sizeof kPlain / sizeof kPlain[0];

    std::string layout;
    for (size_t i = 0; i < count; ++i) layout += std::string(fields[i].layout) + "\r\n";
    FILE* cfg = Create(dir + "/" + set + ".cfg");
    Put(cfg, layout);
    Finish(cfg, dir + "/" + set + ".cfg");

    // The ebcdic set keeps the text transfer beside the raw copy, under another name.
    const std::string transfer = ebcdic ? set + "-text" : set;
    const std::string dataPath = dir + "/" + transfer + ".dat";
    const std::string binPath = dir + "/" + transfer + ".bin";
    const std::string rawPath = dir + "/" + set + ".dat";
    FILE* data = Create(dataPath);
    FILE* bin = packed ? Create(binPath) : nullptr;
    FILE* raw = ebcdic ? Create(rawPath) : nullptr;
    const std::unique_ptr<Cp930> cp = ebcdic ? std::make_unique<Cp930>() : nullptr;
    Generator gen(fields, count, seed);
    std::string text;
    std::string binary;
    std::string record930;
    for (unsigned long long n = 0; n < records; ++n) {
        gen.Record(text, binary);
        text += "\r\n";
        Put(data, text);
        if (bin) Put(bin, binary);
        if (raw) {
            ToEbcdic(*cp, fields, count, binary, record930);
            Put(raw, record930);
        }
    }
    Finish(data, dataPath);
    if (bin) Finish(bin, binPath);
    if (raw) Finish(raw, rawPath);
    return 0;
}
