#include "common/textfile.h"

#include <cstring>

#include "common/cp932.h"
#include "common/paths.h"
#include "common/strutil.h"

namespace mirotaba {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

LineReader::LineReader(io::InputFile& file, EofMark mark, size_t maxLineLength)
    : file_(file), mark_(mark), maxLineLength_(maxLineLength), buffer_(kBufferSize) {}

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
