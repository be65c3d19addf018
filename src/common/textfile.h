#pragma once
// Text files read line by line: a line ends at CR, an LF right behind the CR is skipped and a
// lone LF stays in the line. Lines are written with CR LF.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/fileio.h"

namespace mirotaba {

// An allocator whose resize leaves new elements uninitialised (for byte buffers that are filled
// before they are read).
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A line longer than a reader takes; the text names the file and the line.
class LineTooLongError : public AppError {
public:
    using AppError::AppError;
};

class LineReader {
public:
    // The longest line a reader takes by default: far beyond any record a layout describes,
    // and small enough that a file without line ends (or a line of hundreds of megabytes) ends
    // with a message instead of taking all memory. The buffer then holds at most twice this.
    static constexpr size_t kMaxLineLength = size_t{16} << 20;

    enum class EofMark {
        EndsFile,      // a byte 0x1A ends the file (layout, COPY-clause and settings files)
        LastByteOnly,  // only a 0x1A that is the very last byte of the file is dropped (data files)
    };

    // Reads from an open input file, which must outlive the reader.
    LineReader(io::InputFile& file, EofMark mark, size_t maxLineLength = kMaxLineLength);

    // Reads the next line without its line end; false at the end of the file. A line longer
    // than the reader takes throws LineTooLongError:
    // "<file> の <n> 行目が <limit> バイトを超えています".
    bool Next(std::string& line);
    // The same without a copy: the line stays in the reader's buffer, where the caller may
    // change it, until the next call.
    bool NextInPlace(char*& line, size_t& length);
    // From now on a line as long as the one before, with its CR LF where that one's was, is
    // handed out without looking for a CR (or 0x1A) in its bytes: for lines that an earlier
    // reading has seen already (a CR inside such a line would make it two lines). Any other
    // line goes by the rules.
    void SkipScanOfEqualLines();
    // True when no further line can be read.
    bool AtEnd();
    // Starts again at the first line.
    void Rewind();
    // Goes on at byte offset of the file, the start of the line that follows linesBefore lines.
    void StartAt(uint64_t offset, uint64_t linesBefore);
    // The byte offset in the file up to which lines (and their line ends) have been read.
    uint64_t Consumed() const { return base_ + pos_; }

private:
    struct SameLength;
    using Taker = bool (*)(LineReader&, char*&, size_t&);
    bool NextAnyLine(char*& line, size_t& length);
    bool NextLine(char*& line, size_t& length);
    bool Fill();
    [[noreturn]] void TooLong() const;
    io::InputFile& file_;
    EofMark mark_;
    size_t maxLineLength_;
    uint64_t lineNumber_ = 0;  // lines handed out since the start
    // Bytes past end_ are never read: growing the buffer leaves them uninitialised.
    std::vector<char, DefaultInitAllocator<char>> buffer_;
    uint64_t base_ = 0;  // the file offset of the buffer's first byte
    size_t pos_ = 0;
    size_t end_ = 0;
    bool fileDone_ = false;
    bool hitEofMark_ = false;
    // The length of the last line handed out (none at first: longer than any buffer), at most
    // maxLineLength_.
    size_t lastLength_ = SIZE_MAX / 2;
    // NextInPlace, quick for a line as long as the last one (the usual line of a data file);
    // picked for the mark and the processor when the reader is made.
    Taker takeNext_;
};

// How the readers made from now on look for a CR (and 0x1A) in a line as long as the one
// before: 32 bytes at a time where the processor has AVX2 (the default), otherwise 16. false
// picks the 16-byte way (tests read with both); returns whether the 32-byte way is in use.
bool UseWideLineScan(bool wide);

// Splits text into lines by the same rules (0x1A ends the text).
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace mirotaba
