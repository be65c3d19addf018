// The packed-decimal merge: the text transfer of a data file and its binary transfer read side by
// side into the merged file, in which every COMP-3 field stands as a sign and its digits.

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/quiet_window.h"
#include "common/strutil.h"
#include "common/textfile.h"
#include "convert/conversion.h"
#include "convert/merge.h"
#include "convert/run_plan.h"
#include "convert/record_messages.h"

namespace mirotaba {

namespace {

constexpr size_t kReadBuffer = 1 << 20;
// Bytes behind a buffer's end that may be read (and, in a line, written) by 16-byte moves.
constexpr size_t kSlack = 16;

// Bytes of a file front to back through a large buffer. With dropFinalEofMark a byte 0x1A that
// is the very last byte of the file is not part of it (a text transfer may end with one).
class ByteReader {
  public:
    ByteReader(io::InputFile& file, bool dropFinalEofMark)
        : file_(file), dropFinalEofMark_(dropFinalEofMark), buffer_(kReadBuffer + kSlack) {}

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

    // Makes at least n bytes readable at Data() unless the file ends first (or they do not fit
    // in the buffer); gives the number of bytes readable there.
    size_t Ensure(size_t n) {
        while (limit_ - pos_ < n && Fetch()) {
        }
        return limit_ - pos_;
    }
    // The readable bytes; kSlack bytes behind them may be read too (they hold no data).
    const char* Data() const { return buffer_.data() + pos_; }
    void Skip(size_t n) { pos_ += n; }

  private:
    // Reads more; false when nothing more is left.
    bool Refill() {
        while (pos_ == limit_) {
            if (!Fetch()) return false;
        }
        return true;
    }

    // Reads more behind the bytes not yet handed out; false when the file has ended or the
    // buffer is full. While the file goes on, the last byte read is held back until it is known
    // whether it is the file's last.
    bool Fetch() {
        if (done_) return false;
        if (pos_ > 0) {
            std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
            end_ -= pos_;
            limit_ -= pos_;
            pos_ = 0;
        }
        if (end_ == kReadBuffer) return false;
        size_t got = file_.Read(buffer_.data() + end_, kReadBuffer - end_);
        end_ += got;
        if (got == 0) {
            done_ = true;
            limit_ = end_;
            if (dropFinalEofMark_ && limit_ > 0 && buffer_[limit_ - 1] == '\x1A') --limit_;
        } else {
            limit_ = end_ - 1;
        }
        return true;
    }

    io::InputFile& file_;
    bool dropFinalEofMark_;
    std::vector<char, DefaultInitAllocator<char>> buffer_;  // filled before it is read
    size_t pos_ = 0;
    size_t limit_ = 0;  // bytes before it may be handed out
    size_t end_ = 0;    // bytes read into the buffer
    bool done_ = false;
};

const std::string& LengthMismatchText() {
    static const std::string text = Sjis("データファイルとバイナリファイルの長さが一致しません");
    return text;
}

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
            const int32_t bytes = PackedBytes(digits);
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

// Merges records by a field list. While both files hold a whole record in their buffers (the
// text transfer as long as it can be: every packed byte written as CR LF), the record is merged
// straight from the buffers into a line of the merged length, which is the same for every
// record; near the ends of the files it goes byte by byte (MergeRecord).
class RecordMerger {
  public:
    explicit RecordMerger(const std::vector<FieldEntry>& fields) : fields_(fields) {
        for (const FieldEntry& field : fields_) {
            const auto length = static_cast<size_t>(field.FieldLength);
            if (field.FieldComp == -1) {
                binaryBytes_ += length;
                mergedBytes_ += length;
            } else if (field.FieldComp == 3) {
                const auto bytes = static_cast<size_t>(PackedBytes(field.FieldLength));
                binaryBytes_ += bytes;
                packedBytes_ += bytes;
                mergedBytes_ += static_cast<size_t>(MergedWidth(field));
            }
        }
        textMost_ = binaryBytes_ + packedBytes_ + 2;
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            high_[byte] = PackedHighDigit(byte);
            low_[byte] = PackedLowDigit(byte);
            digitPairs_[byte] = {high_[byte], low_[byte]};
        }
        // The buffers hold whole records only when they fit; larger layouts go byte by byte.
        if (binaryBytes_ <= kReadBuffer) line_.resize(mergedBytes_ + kSlack);
    }

    // Merges the next record; the merged line is left in line.
    RecordEnd Merge(ByteReader& text, ByteReader& binary, std::string_view& line, RecordMessages& messages) {
        if (binary.Ensure(binaryBytes_) < binaryBytes_ || text.Ensure(textMost_) < textMost_) {
            const RecordEnd end = MergeRecord(fields_, text, binary, slowLine_, messages);
            line = slowLine_;
            return end;
        }
        char* out = line_.data();
        const char* const textStart = text.Data();
        const char* const binaryStart = binary.Data();
        const char* t = textStart;
        const char* b = binaryStart;
        for (size_t i = 0; i < fields_.size(); ++i) {
            const FieldEntry& field = fields_[i];
            if (field.FieldComp == -1) {
                const auto length = static_cast<size_t>(field.FieldLength);
                // Short fields in one 16-byte move: both buffers have room behind their ends.
                if (length <= kSlack) {
                    std::memcpy(out, t, kSlack);
                } else {
                    std::memcpy(out, t, length);
                }
                out += length;
                t += length;
                b += length;
            } else if (field.FieldComp == 3) {
                // n digits in (n + 2) div 2 bytes, the sign in the low half of the last byte,
                // which goes in front; with an even n the high half of the first byte is a
                // filler.
                auto next = [&]() {
                    const auto packed = static_cast<unsigned char>(*b++);
                    if (packed == 0x15 && *t == '\r') {
                        // The text transfer wrote CR LF for this byte.
                        if (t[1] != '\n') messages.FieldError(i);
                        t += 2;
                    } else {
                        ++t;
                    }
                    return packed;
                };
                const int32_t digits = field.FieldLength;
                const int32_t bytes = PackedBytes(digits);
                char* const sign = out++;
                int32_t k = 1;
                if (bytes > 1 && digits % 2 == 0) {
                    *out++ = low_[next()];
                    k = 2;
                }
                for (; k < bytes; ++k) {
                    std::memcpy(out, digitPairs_[next()].data(), 2);
                    out += 2;
                }
                const unsigned char last = next();
                *sign = low_[last];
                *out++ = high_[last];
            }
        }
        if (*t++ != '\r') messages.RecordLengthError();
        if (*t++ != '\n') messages.RecordLengthError();
        text.Skip(static_cast<size_t>(t - textStart));
        binary.Skip(static_cast<size_t>(b - binaryStart));
        line = std::string_view(line_.data(), mergedBytes_);
        return RecordEnd::Complete;
    }

  private:
    const std::vector<FieldEntry>& fields_;
    size_t binaryBytes_ = 0;  // a record in the binary transfer
    size_t packedBytes_ = 0;  // of them in COMP-3 fields
    size_t textMost_ = 0;     // the longest a record can be in the text transfer, with its CR LF
    size_t mergedBytes_ = 0;  // a merged record
    std::array<char, 256> high_{};
    std::array<char, 256> low_{};
    std::array<std::array<char, 2>, 256> digitPairs_{};  // high, then low
    std::vector<char> line_;                             // a merged record and room for 16-byte moves
    std::string slowLine_;
};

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

bool MergeIntoSet(WindowModel& window, const FieldTable& table, const Settings& settings, const RunPlan& plan,
                  const std::vector<std::string>& alsoRead, io::OutputSet& outputs, MergedFile& mergedFile) {
    const std::string& dataPath = plan.dataPath;
    const std::string binaryPath = ChangeFileExt(dataPath, ".bin");
    const RecordRange range = plan.range;
    const std::string mergedPath = ChangeFileExt(RangedPath(dataPath, range), ".tmp");

    io::InputFile textFile(dataPath);
    io::InputFile binaryFile(binaryPath);
    // A pipe or a device may never end: the merged file would fill the disk.
    for (const io::InputFile* file : {&textFile, &binaryFile}) {
        if (!file->IsRegular()) {
            window.ShowMessage(NotRegularFileText(file->Path()));
            return false;
        }
    }
    // The two files as the merge finds them: what it merges is what is converted, or nothing.
    mergedFile.stamps = {{dataPath, textFile.Stamp()}, {binaryPath, binaryFile.Stamp()}};
    // Neither the merged file nor the outputs of its conversion may replace a file the run
    // reads; this is known before the merged file is written.
    mergedFile.inputs = {dataPath, binaryPath};
    std::vector<std::string> read = mergedFile.inputs;
    read.insert(read.end(), alsoRead.begin(), alsoRead.end());
    std::vector<std::string> written = {mergedPath};
    OutputNames names;
    if (MakeOutputNames(mergedPath, settings, names)) {
        written.insert(written.end(), {names.text, names.csv});
        if (!names.eq.empty()) written.push_back(names.eq);
    }
    const std::string clash = OutputClashMessage(written, read);
    if (!clash.empty()) {
        window.ShowMessage(clash);
        return false;
    }
    // The merged file is written under a temporary name and converted from there; it takes its
    // name together with the outputs, when the conversion has gone through.
    io::OutputFile& merged = outputs.Add(mergedPath);

    const std::vector<FieldEntry> fields(
        table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(table.FieldCount()));
    ByteReader text(textFile, true);
    ByteReader binary(binaryFile, false);
    RecordMessages messages(window);
    RecordMerger merger(fields);
    std::string_view line;
    uint64_t count = 0;
    uint64_t record = 0;  // records merged, those in front of a range included
    const uint64_t last = range.count == 0 ? UINT64_MAX : range.first - 1 + range.count;
    bool partial = false;
    messages.SetQuiet(range.first > 1);
    while (record < last && !text.AtEnd() && !binary.AtEnd()) {
        RecordEnd end = merger.Merge(text, binary, line, messages);
        if (end == RecordEnd::Partial) {
            partial = true;
            break;
        }
        if (++record >= range.first) {
            merged.WriteLine(line);
            ++count;
            if (count % kStatusEvery == 0) window.SetProgress(RunPhase::Merging, count, 0);
        }
        if (record + 1 == range.first) messages.SetQuiet(false);
        if (end == RecordEnd::CompleteAtEnd) break;
    }
    if (count > 0 && count % kStatusEvery != 0) window.SetProgress(RunPhase::Merging, count, 0);
    // A range that ends before the files do leaves the rest unread.
    const bool mismatch = partial || (record < last && text.AtEnd() != binary.AtEnd());
    merged.Close();
    textFile.Close();
    binaryFile.Close();

    messages.Finish();
    if (mismatch) window.ShowMessage(LengthMismatchText());
    if (range.first > 1 && record < range.first) {
        window.ShowMessage(NoSuchRecordText(dataPath, range.first));
        return false;
    }
    mergedFile.path = mergedPath;
    mergedFile.diskPath = merged.DiskPath();
    return true;
}

std::vector<MergedSample> MergeFirstRecords(const std::string& dataPath, const FieldTable& table,
                                            size_t maxRecords) {
    io::InputFile textFile(dataPath);
    io::InputFile binaryFile(ChangeFileExt(dataPath, ".bin"));
    const std::vector<FieldEntry> fields(
        table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(table.FieldCount()));
    ByteReader text(textFile, true);
    ByteReader binary(binaryFile, false);
    std::vector<MergedSample> samples;
    while (samples.size() < maxRecords && !text.AtEnd() && !binary.AtEnd()) {
        // Each record with messages of its own: what it would have shown marks it.
        QuietWindow quiet;
        RecordMessages messages(quiet.model);
        MergedSample sample;
        const RecordEnd end = MergeRecord(fields, text, binary, sample.merged, messages);
        sample.wrongLength = end == RecordEnd::Partial || !quiet.ops.messages.empty();
        samples.push_back(std::move(sample));
        if (end != RecordEnd::Complete) break;
    }
    return samples;
}

}  // namespace mirotaba
