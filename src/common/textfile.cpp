#include "common/textfile.h"

#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define MIROTABA_TEXTFILE_SSE2 1
// (Not on Windows, where GCC does not align the stack for 32-byte registers it may spill.)
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#include <immintrin.h>
#define MIROTABA_TEXTFILE_AVX2 1
#endif
#endif

#include "common/cp932.h"
#include "common/paths.h"
#include "common/strutil.h"

#if defined(__GNUC__)
#define MIROTABA_NOINLINE __attribute__((noinline))
#else
#define MIROTABA_NOINLINE
#endif

namespace mirotaba {

namespace {
constexpr size_t kBufferSize = 1 << 20;

// Whether data[0, n) holds a CR, or with kSub also a 0x1A: 16 bytes at a time.
template <bool kSub>
inline bool HoldsLineEnd(const char* data, size_t n) {
#ifdef MIROTABA_TEXTFILE_SSE2
    if (n >= 16) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i sub = _mm_set1_epi8('\x1A');
        const auto at = [&](size_t i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i hit = _mm_cmpeq_epi8(v, cr);
            return kSub ? _mm_or_si128(hit, _mm_cmpeq_epi8(v, sub)) : hit;
        };
        size_t i = 0;
        for (; i + 64 <= n; i += 64) {
            const __m128i hit = _mm_or_si128(_mm_or_si128(at(i), at(i + 16)), _mm_or_si128(at(i + 32), at(i + 48)));
            if (_mm_movemask_epi8(hit) != 0) return true;
        }
        __m128i hit = at(n - 16);  // the last 16 bytes, overlapping those in front
        for (; i + 16 < n; i += 16) hit = _mm_or_si128(hit, at(i));
        return _mm_movemask_epi8(hit) != 0;
    }
#endif
    return std::memchr(data, '\r', n) != nullptr || (kSub && std::memchr(data, '\x1A', n) != nullptr);
}

#ifdef MIROTABA_TEXTFILE_AVX2

// The same 32 bytes at a time, for processors with AVX2 (n at least 32).
template <bool kSub>
__attribute__((target("avx2"), always_inline)) inline bool HoldsLineEndAvx2(const char* data, size_t n) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i sub = _mm256_set1_epi8('\x1A');
    const auto at = [&](size_t i) __attribute__((target("avx2"))) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i hit = _mm256_cmpeq_epi8(v, cr);
        return kSub ? _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, sub)) : hit;
    };
    size_t i = 0;
    for (; i + 128 <= n; i += 128) {
        const __m256i hit =
            _mm256_or_si256(_mm256_or_si256(at(i), at(i + 32)), _mm256_or_si256(at(i + 64), at(i + 96)));
        if (_mm256_movemask_epi8(hit) != 0) return true;
    }
    __m256i hit = at(n - 32);  // the last 32 bytes, overlapping those in front
    for (; i + 32 < n; i += 32) hit = _mm256_or_si256(hit, at(i));
    return _mm256_movemask_epi8(hit) != 0;
}

bool HaveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

#endif

// Whether the readers made from now on look for line ends 32 bytes at a time.
bool wideScan = false;

}  // namespace

// Hands out a line as long as the one before when its CR LF sits where that one's did and no
// CR (with kSub no 0x1A) lies in front of it; bytes follow it, so it is no end of the file.
// The scan is compiled into each way, with AVX2 or without.
struct LineReader::SameLength {
    // The place of the next line when its CR LF sits where the last line's did, else null.
    static char* Place(const LineReader& r) {
        const size_t same = r.lastLength_;
        if (r.hitEofMark_ || r.end_ - r.pos_ < same + 2) return nullptr;
        char* const start = const_cast<char*>(r.buffer_.data()) + r.pos_;
        return start[same] == '\r' && start[same + 1] == '\n' ? start : nullptr;
    }
    static bool Hand(LineReader& r, char* start, char*& line, size_t& length) {
        line = start;
        length = r.lastLength_;
        r.pos_ += length + 2;
        ++r.lineNumber_;
        return true;
    }
    // NextInPlace: the line as long as the last one, or any line by the rules. (Like
    // NextAnyLine, kept out of TakeWide, which then needs no registers saved.)
    template <bool kSub>
    MIROTABA_NOINLINE static bool Take(LineReader& r, char*& line, size_t& length) {
        char* const start = Place(r);
        if (start == nullptr || HoldsLineEnd<kSub>(start, r.lastLength_)) return r.NextAnyLine(line, length);
        return Hand(r, start, line, length);
    }
#ifdef MIROTABA_TEXTFILE_AVX2
    template <bool kSub>
    __attribute__((target("avx2"))) static bool TakeWide(LineReader& r, char*& line, size_t& length) {
        char* const start = Place(r);
        if (start == nullptr || r.lastLength_ < 32) return Take<kSub>(r, line, length);
        if (HoldsLineEndAvx2<kSub>(start, r.lastLength_)) return r.NextAnyLine(line, length);
        return Hand(r, start, line, length);
    }
#endif
    // A line as long as the last one whose CR LF sits where that one's did, without a scan of
    // its bytes (SkipScanOfEqualLines).
    MIROTABA_NOINLINE static bool TakeUnscanned(LineReader& r, char*& line, size_t& length) {
        char* const start = Place(r);
        if (start == nullptr) return r.NextAnyLine(line, length);
        return Hand(r, start, line, length);
    }
    static Taker For(EofMark mark) {
        const bool sub = mark == EofMark::EndsFile;
#ifdef MIROTABA_TEXTFILE_AVX2
        if (wideScan) return sub ? TakeWide<true> : TakeWide<false>;
#endif
        return sub ? Take<true> : Take<false>;
    }
};

namespace {
#ifdef MIROTABA_TEXTFILE_AVX2
const bool kWideAtStart = UseWideLineScan(true);
#endif
}  // namespace

LineReader::LineReader(io::InputFile& file, EofMark mark, size_t maxLineLength)
    : file_(file), mark_(mark), maxLineLength_(maxLineLength), buffer_(kBufferSize),
      takeNext_(SameLength::For(mark)) {}

bool UseWideLineScan(bool wide) {
#ifdef MIROTABA_TEXTFILE_AVX2
    wideScan = wide && HaveAvx2();
#else
    (void)wide;
#endif
    return wideScan;
}

void LineReader::TooLong() const {
    throw LineTooLongError(PathToSjis(ExtractFileName(file_.Path())) + Sjis(" の ") +
                           IntToStr(static_cast<long long>(lineNumber_ + 1)) + Sjis(" 行目が ") +
                           IntToStr(static_cast<long long>(maxLineLength_)) + Sjis(" バイトを超えています"));
}

void LineReader::Rewind() {
    StartAt(0, 0);
}

void LineReader::StartAt(uint64_t offset, uint64_t linesBefore) {
    file_.Seek(offset);
    base_ = offset;
    lineNumber_ = linesBefore;
    pos_ = end_ = 0;
    fileDone_ = false;
    hitEofMark_ = false;
}

// Refills the buffer keeping the unread bytes; false when nothing more can be read.
bool LineReader::Fill() {
    if (fileDone_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        base_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
        fileDone_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineReader::AtEnd() {
    if (hitEofMark_) return true;
    while (pos_ == end_) {
        if (!Fill()) return true;
    }
    if (buffer_[pos_] == '\x1A') {
        if (mark_ == EofMark::EndsFile) {
            hitEofMark_ = true;
            return true;
        }
        // A 0x1A that is the file's last byte is the end mark; anywhere else it is data.
        while (end_ - pos_ < 2) {
            if (!Fill()) break;
        }
        if (end_ - pos_ == 1 && fileDone_) {
            hitEofMark_ = true;
            return true;
        }
    }
    return false;
}

bool LineReader::Next(std::string& line) {
    char* data = nullptr;
    size_t length = 0;
    if (!NextInPlace(data, length)) {
        line.clear();
        return false;
    }
    line.assign(data, length);
    return true;
}

bool LineReader::NextInPlace(char*& line, size_t& length) {
    return takeNext_(*this, line, length);
}

void LineReader::SkipScanOfEqualLines() {
    takeNext_ = SameLength::TakeUnscanned;
}

MIROTABA_NOINLINE bool LineReader::NextAnyLine(char*& line, size_t& length) {
    if (!NextLine(line, length)) return false;
    lastLength_ = length;
    return true;
}

bool LineReader::NextLine(char*& line, size_t& length) {
    if (AtEnd()) return false;
    // Bytes from pos_ on that are known to hold no CR (and, when 0x1A ends the file, no 0x1A);
    // a refill moves the unread bytes to the front of the buffer, so positions count from pos_.
    size_t scanned = 0;
    for (;;) {
        char* const start = buffer_.data() + pos_;
        const size_t avail = end_ - pos_;
        const char* cr = static_cast<const char*>(std::memchr(start + scanned, '\r', avail - scanned));
        const size_t stop = cr ? static_cast<size_t>(cr - start) : avail;
        if (mark_ == EofMark::EndsFile) {
            const char* sub = static_cast<const char*>(std::memchr(start + scanned, '\x1A', stop - scanned));
            if (sub) {
                line = start;
                length = static_cast<size_t>(sub - start);
                if (length > maxLineLength_) TooLong();
                pos_ += length;
                hitEofMark_ = true;
                ++lineNumber_;
                return true;
            }
        }
        if (cr) {
            if (stop + 1 == avail && !fileDone_) {
                // Whether an LF follows is not known yet.
                scanned = stop;
                Fill();
                continue;
            }
            if (stop > maxLineLength_) TooLong();
            line = start;
            length = stop;
            pos_ += stop + 1;
            ++lineNumber_;
            // Skip the LF behind the CR.
            if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
        // The line goes on behind the bytes read so far, or up to the end of the file.
        scanned = avail;
        if (scanned > maxLineLength_ + 1) TooLong();  // (+1: a last byte 0x1A is no part of it)
        if (!Fill()) break;
    }
    line = buffer_.data() + pos_;
    length = end_ - pos_;
    pos_ = end_;
    if (mark_ == EofMark::LastByteOnly && length > 0 && line[length - 1] == '\x1A') {
        // The file's very last byte is the end mark, not part of the last record.
        --length;
    }
    if (length > maxLineLength_) TooLong();
    ++lineNumber_;
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t sub = text.find('\x1A');
    if (sub != std::string_view::npos) text = text.substr(0, sub);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t cr = text.find('\r', pos);
        if (cr == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

}  // namespace mirotaba
