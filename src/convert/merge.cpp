// The packed-decimal merge: the text transfer of a data file and its binary transfer read side by
// side into the merged file, in which every COMP-3 field stands as a sign and its digits.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "convert/conversion.h"

namespace mirotaba {

namespace {

constexpr size_t kReadBuffer = 1 << 20;
constexpr uint64_t kStatusEvery = 4096;  // records between two updates of the count

// Bytes of a file front to back through a large buffer. With dropFinalEofMark a byte 0x1A that
// is the very last byte of the file is not part of it (a text transfer may end with one).
class ByteReader {
  public:
    ByteReader(io::InputFile& file, bool dropFinalEofMark)
        : file_(file), dropFinalEofMark_(dropFinalEofMark), buffer_(kReadBuffer) {}

    bool AtEnd() { return pos_ == limit_ && !Refill(); }

    // The next byte; false at the end.
    bool Get(unsigned char& byte) {
        if (pos_ == limit_ && !Refill()) return false;
        byte = static_cast<unsigned char>(buffer_[pos_++]);
        return true;
    }

    // Appends the next n bytes to out (or skips them when out is null); false when the file
    // ends before n bytes.
    bool Take(size_t n, std::string* out) {
        while (n > 0) {
            if (pos_ == limit_ && !Refill()) return false;
            size_t chunk = std::min(n, limit_ - pos_);
            if (out) out->append(buffer_.data() + pos_, chunk);
            pos_ += chunk;
            n -= chunk;
        }
        return true;
    }

  private:
    // Reads more; false when nothing more is left. While the file goes on, the last byte read
    // is held back until it is known whether it is the file's last.
    bool Refill() {
        while (pos_ == limit_) {
            if (done_) return false;
            if (pos_ > 0) {
                std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                          buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
                end_ -= pos_;
                pos_ = 0;
            }
            size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
            end_ += got;
            if (got == 0) {
                done_ = true;
                limit_ = end_;
                if (dropFinalEofMark_ && limit_ > 0 && buffer_[limit_ - 1] == '\x1A') --limit_;
            } else {
                limit_ = end_ - 1;
            }
        }
        return true;
    }

    io::InputFile& file_;
    bool dropFinalEofMark_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t limit_ = 0;  // bytes before it may be handed out
    size_t end_ = 0;    // bytes read into the buffer
    bool done_ = false;
};

const std::string& FieldErrorSuffix() {
    static const std::string text = Sjis(" 番目のテキストデータに誤りがあります");
    return text;
}
const std::string& RecordLengthText() {
    static const std::string text = Sjis("テキストファイルのレコードの長さが不正です");
    return text;
}
const std::string& LengthMismatchText() {
    static const std::string text = Sjis("データファイルとバイナリファイルの長さが一致しません");
    return text;
}

std::string HeldBackText(uint64_t count) {
    return Sjis("同様のエラーがほかに ") + IntToStr(static_cast<long long>(count)) + Sjis(" 件ありました");
}

// The per-record messages: each kind is shown the first time, later ones are only counted.
class RecordMessages {
  public:
    explicit RecordMessages(WindowModel& window) : window_(window) {}

    void FieldError(size_t entry) {
        if (fieldErrorShown_) {
            ++heldBack_;
            return;
        }
        fieldErrorShown_ = true;
        window_.ShowMessage(IntToStr(static_cast<long long>(entry)) + FieldErrorSuffix());
    }
    void RecordLengthError() {
        if (lengthErrorShown_) {
            ++heldBack_;
            return;
        }
        lengthErrorShown_ = true;
        window_.ShowMessage(RecordLengthText());
    }
    void Finish() {
        if (heldBack_ > 0) window_.ShowMessage(HeldBackText(heldBack_));
    }

  private:
    WindowModel& window_;
    bool fieldErrorShown_ = false;
    bool lengthErrorShown_ = false;
    uint64_t heldBack_ = 0;
};

enum class RecordEnd { Complete, CompleteAtEnd, Partial };

// Merges one record into line. Partial when either file ends inside the record's fields.
RecordEnd MergeRecord(const std::vector<FieldEntry>& fields, ByteReader& text, ByteReader& binary,
                      std::string& line, RecordMessages& messages) {
    line.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldEntry& field = fields[i];
        if (field.FieldComp == -1) {
            const size_t length = static_cast<size_t>(field.FieldLength);
            if (!binary.Take(length, nullptr) || !text.Take(length, &line)) return RecordEnd::Partial;
        } else if (field.FieldComp == 3) {
            // n digits in (n + 2) div 2 bytes, the sign in the low half of the last byte; with
            // an even n the high half of the first byte is a filler.
            const int32_t digits = field.FieldLength;
            const int32_t bytes = (digits + 2) / 2;
            const size_t signAt = line.size();
            line += '+';
            for (int32_t k = 1; k <= bytes; ++k) {
                unsigned char t = 0;
                unsigned char b = 0;
                if (!text.Get(t) || !binary.Get(b)) return RecordEnd::Partial;
                if (b == 0x15 && t == '\r') {
                    // The text transfer wrote CR LF for this byte.
                    if (!text.Get(t)) return RecordEnd::Partial;
                    if (t != '\n') messages.FieldError(i);
                }
                if (k == bytes) {
                    line[signAt] = PackedLowDigit(b);
                    line += PackedHighDigit(b);
                } else if (k == 1 && digits % 2 == 0) {
                    line += PackedLowDigit(b);
                } else {
                    line += PackedHighDigit(b);
                    line += PackedLowDigit(b);
                }
            }
        }
        // Other COMP kinds take nothing from either file and give nothing.
    }
    unsigned char c = 0;
    if (!text.Get(c)) return RecordEnd::CompleteAtEnd;
    if (c != '\r') messages.RecordLengthError();
    if (!text.Get(c)) return RecordEnd::CompleteAtEnd;
    if (c != '\n') messages.RecordLengthError();
    return RecordEnd::Complete;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

char PackedHighDigit(unsigned char b) {
    const int half = b >> 4;
    return half <= 9 ? static_cast<char>('0' + half) : '?';
}

char PackedLowDigit(unsigned char b) {
    const int half = b & 0x0F;
    if (half <= 9) return static_cast<char>('0' + half);
    return (half == 0xD || half == 0xB) ? '-' : '+';
}

void MergePackedFields(ConversionContext& context, const std::string& dataPath) {
    WindowModel& window = context.window;
    const std::string binaryPath = ChangeFileExt(dataPath, ".bin");
    const std::string mergedPath = ChangeFileExt(dataPath, ".tmp");

    io::InputFile textFile(dataPath);
    io::InputFile binaryFile(binaryPath);
    if (SameFile(mergedPath, dataPath)) {
        // Creating the merged file would empty the data file before it is read.
        throw FileError(io::ErrorText(io::Op::Create, mergedPath, EEXIST), EEXIST);
    }
    io::OutputFile merged(mergedPath);

    const FieldTable& table = context.table;
    const std::vector<FieldEntry> fields(
        table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(table.FieldCount()));
    ByteReader text(textFile, true);
    ByteReader binary(binaryFile, false);
    RecordMessages messages(window);
    std::string line;
    std::string status;
    uint64_t count = 0;
    bool partial = false;
    while (!text.AtEnd() && !binary.AtEnd()) {
        RecordEnd end = MergeRecord(fields, text, binary, line, messages);
        if (end == RecordEnd::Partial) {
            partial = true;
            break;
        }
        merged.WriteLine(line);
        ++count;
        if (count % kStatusEvery == 0) {
            status.clear();
            AppendInt(status, static_cast<long long>(count));
            window.SetStatus(status);
        }
        if (end == RecordEnd::CompleteAtEnd) break;
    }
    if (count > 0 && count % kStatusEvery != 0) {
        status.clear();
        AppendInt(status, static_cast<long long>(count));
        window.SetStatus(status);
    }
    const bool mismatch = partial || text.AtEnd() != binary.AtEnd();
    merged.Close();
    textFile.Close();
    binaryFile.Close();

    messages.Finish();
    if (mismatch) window.ShowMessage(LengthMismatchText());

    ConvertDataFile(context, mergedPath);
}

}  // namespace mirotaba
