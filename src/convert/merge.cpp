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

// The top bit of each byte of the 8 at p that is 0x15 (a packed byte the text transfer may have
// written as CR LF), exactly: no carry crosses a byte.
inline uint64_t X15Bits(const unsigned char* p) {
    constexpr uint64_t kX15 = 0x1515151515151515ull;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    const uint64_t x = word ^ kX15;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// A mask of the first n (at most 8) bytes of a word read from memory, whatever the byte order.
inline uint64_t FirstBytesMask(size_t n) {
    unsigned char keep[8] = {};
    std::memset(keep, 0xFF, n);
    uint64_t mask = 0;
    std::memcpy(&mask, keep, 8);
    return mask;
}

// Copies a run of n bytes; up to 15 bytes behind the run may be written (and read).
inline void CopyRun(char* out, const char* from, size_t n) {
    switch ((n + kSlack - 1) / kSlack) {
        case 4:
            std::memcpy(out + 48, from + 48, kSlack);
            [[fallthrough]];
        case 3:
            std::memcpy(out + 32, from + 32, kSlack);
            [[fallthrough]];
        case 2:
            std::memcpy(out + 16, from + 16, kSlack);
            [[fallthrough]];
        case 1:
            std::memcpy(out, from, kSlack);
            [[fallthrough]];
        case 0:
            break;
        default:
            std::memcpy(out, from, n);
            break;
    }
}

// Merges records by a field list. The list is compiled once into a merge plan: each run of
// adjacent fields without COMP-3 is one copy from the text transfer, each COMP-3 field a decode
// of its bytes from the binary transfer. While both files hold a whole record in their buffers
// (the text transfer as long as it can be: every packed byte written as CR LF), the record is
// merged straight from the buffers into a line of the merged length, which is the same for
// every record; a record without a packed byte 0x15 lies in the text transfer at the places of
// the binary one, and its copies go without looking at line ends. Near the ends of the files a
// record goes byte by byte (MergeRecord), as every record does with byteByByte.
class RecordMerger {
  public:
    RecordMerger(const std::vector<FieldEntry>& fields, bool byteByByte) : fields_(fields) {
        for (const FieldEntry& field : fields_) {
            if (field.FieldComp == -1) {
                binaryBytes_ += static_cast<size_t>(field.FieldLength);
            } else if (field.FieldComp == 3) {
                const auto bytes = static_cast<size_t>(PackedBytes(field.FieldLength));
                binaryBytes_ += bytes;
                packedBytes_ += bytes;
            }
            // Other COMP kinds take nothing from either file and give nothing.
            if (field.FieldComp == -1 || field.FieldComp == 3)
                mergedBytes_ += static_cast<size_t>(MergedWidth(field));
        }
        textMost_ = binaryBytes_ + packedBytes_ + 2;
        // The buffers hold whole records only when they fit; larger layouts go byte by byte. The
        // places in a record that fits the buffer fit 32 bits.
        atOnce_ = !byteByByte && textMost_ <= kReadBuffer;
        if (!atOnce_) return;
        uint32_t at = 0;   // in the binary record
        uint32_t out = 0;  // in the merged line
        for (size_t i = 0; i < fields_.size(); ++i) {
            const FieldEntry& field = fields_[i];
            if (field.FieldComp == -1) {
                const auto length = static_cast<uint32_t>(field.FieldLength);
                if (!copies_.empty() && copies_.back().at + copies_.back().bytes == at &&
                    copies_.back().out + copies_.back().bytes == out) {
                    copies_.back().bytes += length;
                } else {
                    copies_.push_back(Copy{at, out, length});
                }
                at += length;
                out += length;
            } else if (field.FieldComp == 3) {
                // n digits in (n + 2) div 2 bytes, the sign in the low half of the last byte,
                // which goes in front; with an even n the high half of the first byte is a
                // filler, whose place (the sign's) the sign takes afterwards.
                const auto bytes = static_cast<uint32_t>(PackedBytes(field.FieldLength));
                const uint32_t pairsAt = out + (field.FieldLength % 2 == 0 ? 0 : 1);
                const uint32_t last = bytes - 1;
                packs_.push_back(Pack{at, pairsAt, last, at + last, pairsAt + 2 * last, out,
                                      static_cast<uint32_t>(copies_.size()), i});
                // The field's bytes among the 8-byte words looked at for 0x15.
                for (uint32_t k = 0; k < bytes;) {
                    const uint32_t from = at + k;
                    if (!x15Words_.empty() && from < x15Words_.back().at + 8) {
                        const uint32_t n = std::min(bytes - k, x15Words_.back().at + 8 - from);
                        const uint32_t inWord = from - x15Words_.back().at;
                        x15Words_.back().mask |= FirstBytesMask(inWord + n) & ~FirstBytesMask(inWord);
                        k += n;
                    } else {
                        const uint32_t n = std::min<uint32_t>(bytes - k, 8);
                        x15Words_.push_back(Word{from, FirstBytesMask(n)});
                        k += n;
                    }
                }
                at += bytes;
                out += static_cast<uint32_t>(MergedWidth(field));
            }
        }
        // A record without 0x15: short runs as 16-byte moves, each writing up to 15 bytes past
        // its run (into the places of the runs and fields behind it, written later), then long
        // runs and the packed fields, which write their places alone.
        for (const Copy& copy : copies_) {
            if (copy.bytes <= kShortRun) {
                for (uint32_t k = 0; k < copy.bytes; k += kSlack)
                    moves_.push_back(Move{copy.at + k, copy.out + k});
            } else {
                longCopies_.push_back(copy);
            }
        }
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            high_[byte] = PackedHighDigit(byte);
            low_[byte] = PackedLowDigit(byte);
            digitPairs_[byte] = {high_[byte], low_[byte]};
        }
        // The line has room for the CR LF and for the moves that write past a field.
        line_.resize(mergedBytes_ + 2 + kSlack);
    }

    // With a file, records merged a whole record at once are merged straight into its buffer
    // while it has room free (InPlace tells; the line is then kept with the file's Advance);
    // a buffer without that room is written out by the Write of the line, after the record's
    // messages, as before.
    void MergeInto(io::OutputFile* file) { direct_ = file; }
    bool InPlace() const { return inPlace_; }

    // Merges the next record; the merged line, with its CR LF, is left in line.
    RecordEnd Merge(ByteReader& text, ByteReader& binary, std::string_view& line, RecordMessages& messages) {
        inPlace_ = false;
        // Both buffers are filled for a whole record first, whichever way the record then goes.
        if (binary.Ensure(binaryBytes_) < binaryBytes_ || text.Ensure(textMost_) < textMost_ || !atOnce_) {
            const RecordEnd end = MergeRecord(fields_, text, binary, slowLine_, messages);
            if (end != RecordEnd::Partial) slowLine_ += "\r\n";
            line = slowLine_;
            return end;
        }
        char* out = direct_ != nullptr ? direct_->FreeRoom(line_.size()) : nullptr;
        inPlace_ = out != nullptr;
        if (out == nullptr) out = line_.data();
        const char* const t = text.Data();
        const auto* const b = reinterpret_cast<const unsigned char*>(binary.Data());
        bool x15 = false;
        for (const Word& word : x15Words_) {
            if ((X15Bits(b + word.at) & word.mask) != 0) {
                x15 = true;
                break;
            }
        }
        size_t shift = 0;  // the text transfer's bytes ahead of the binary one's (CR LF for 0x15)
        if (!x15) {
            for (const Move& move : moves_) std::memcpy(out + move.out, t + move.at, kSlack);
            for (const Copy& copy : longCopies_) std::memcpy(out + copy.out, t + copy.at, copy.bytes);
            for (const Pack& pack : packs_) Decode(pack, b, out);
        } else {
            // Each field's line ends looked at in the order of the fields.
            size_t c = 0;
            for (const Pack& pack : packs_) {
                for (; c < pack.copiesBefore; ++c) {
                    CopyRun(out + copies_[c].out, t + copies_[c].at + shift, copies_[c].bytes);
                }
                const unsigned char* packed = b + pack.at;
                const char* from = t + pack.at + shift;
                for (size_t k = 0; k <= pack.pairs; ++k) {
                    if (packed[k] == 0x15 && *from == '\r') {
                        // The text transfer wrote CR LF for this byte.
                        if (from[1] != '\n') messages.FieldError(pack.entry);
                        from += 2;
                        ++shift;
                    } else {
                        ++from;
                    }
                }
                Decode(pack, b, out);
            }
            for (; c < copies_.size(); ++c) {
                CopyRun(out + copies_[c].out, t + copies_[c].at + shift, copies_[c].bytes);
            }
        }
        const char* const end = t + binaryBytes_ + shift;
        if (end[0] != '\r') messages.RecordLengthError();
        if (end[1] != '\n') messages.RecordLengthError();
        text.Skip(binaryBytes_ + shift + 2);
        binary.Skip(binaryBytes_);
        std::memcpy(out + mergedBytes_, "\r\n", 2);
        line = std::string_view(out, mergedBytes_ + 2);
        return RecordEnd::Complete;
    }

  private:
    // A run of fields without COMP-3: bytes at in the text transfer's record (less the bytes
    // ahead of it) go to out in the line.
    struct Copy {
        uint32_t at;
        uint32_t out;
        uint32_t bytes;
    };
    // 16 bytes at in the text transfer's record to out in the line.
    struct Move {
        uint32_t at;
        uint32_t out;
    };
    static constexpr uint32_t kShortRun = 256;  // longer runs are copied in one
    // A COMP-3 field: its bytes from at in the binary record, the last of them at lastAt; in
    // the line the digit pairs of the bytes before the last from pairsAt, the last byte's digit
    // at digitAt and its sign at signAt. entry is the field's number, copiesBefore the number
    // of copies of the fields in front of it.
    struct Pack {
        uint32_t at;
        uint32_t pairsAt;
        uint32_t pairs;
        uint32_t lastAt;
        uint32_t digitAt;
        uint32_t signAt;
        uint32_t copiesBefore;
        size_t entry;
    };
    // 8 bytes at in the binary record, of which those in mask are bytes of packed fields.
    struct Word {
        uint32_t at;
        uint64_t mask;
    };

    // The sign and digits of a packed field, in the field's place alone: both halves of each
    // byte but the last, whose high half is the last digit and whose low half is the sign.
    void Decode(const Pack& pack, const unsigned char* b, char* out) const {
        const unsigned char* packed = b + pack.at;
        char* to = out + pack.pairsAt;
        auto pair = [&](size_t k) { std::memcpy(to + 2 * k, digitPairs_[packed[k]].data(), 2); };
        switch (pack.pairs) {
            default:
                for (size_t k = 7; k < pack.pairs; ++k) pair(k);
                [[fallthrough]];
            case 7:
                pair(6);
                [[fallthrough]];
            case 6:
                pair(5);
                [[fallthrough]];
            case 5:
                pair(4);
                [[fallthrough]];
            case 4:
                pair(3);
                [[fallthrough]];
            case 3:
                pair(2);
                [[fallthrough]];
            case 2:
                pair(1);
                [[fallthrough]];
            case 1:
                pair(0);
                [[fallthrough]];
            case 0:
                break;
        }
        const unsigned char last = b[pack.lastAt];
        out[pack.digitAt] = high_[last];
        out[pack.signAt] = low_[last];
    }

    const std::vector<FieldEntry>& fields_;
    bool atOnce_ = false;  // records may be merged straight from the buffers
    std::vector<Copy> copies_;
    std::vector<Move> moves_;       // the short runs
    std::vector<Copy> longCopies_;  // the other runs
    std::vector<Pack> packs_;
    std::vector<Word> x15Words_;  // every byte of the packed fields in one of them
    size_t binaryBytes_ = 0;  // a record in the binary transfer
    size_t packedBytes_ = 0;  // of them in COMP-3 fields
    size_t textMost_ = 0;     // the longest a record can be in the text transfer, with its CR LF
    size_t mergedBytes_ = 0;  // a merged record
    std::array<char, 256> high_{};
    std::array<char, 256> low_{};
    std::array<std::array<char, 2>, 256> digitPairs_{};  // high, then low
    std::vector<char> line_;                             // a merged record and room for 16-byte moves
    std::string slowLine_;
    io::OutputFile* direct_ = nullptr;
    bool inPlace_ = false;  // the last record was merged into direct_'s buffer
};

// What MergeRecords did.
struct MergeCount {
    uint64_t record = 0;    // records merged, those in front of the range included
    bool mismatch = false;  // the two files end at different records
};

// Merges the range's records of the two files, each handed to put with its CR LF.
template <class Put>
MergeCount MergeRecords(ByteReader& text, ByteReader& binary, RecordMerger& merger, const RecordRange& range,
                        RecordMessages& messages, Put&& put) {
    MergeCount done;
    std::string_view line;
    const uint64_t last = range.count == 0 ? UINT64_MAX : range.first - 1 + range.count;
    bool partial = false;
    messages.SetQuiet(range.first > 1);
    while (done.record < last && !text.AtEnd() && !binary.AtEnd()) {
        RecordEnd end = merger.Merge(text, binary, line, messages);
        if (end == RecordEnd::Partial) {
            partial = true;
            break;
        }
        if (++done.record >= range.first) put(line);
        if (done.record + 1 == range.first) messages.SetQuiet(false);
        if (end == RecordEnd::CompleteAtEnd) break;
    }
    // A range that ends before the files do leaves the rest unread.
    done.mismatch = partial || (done.record < last && text.AtEnd() != binary.AtEnd());
    return done;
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
    RecordMerger merger(fields, false);
    merger.MergeInto(&merged);
    uint64_t count = 0;
    const MergeCount done = MergeRecords(text, binary, merger, range, messages, [&](std::string_view line) {
        if (merger.InPlace()) {
            merged.Advance(line.size());
        } else {
            merged.Write(line);
        }
        if (++count % kStatusEvery == 0) window.SetProgress(RunPhase::Merging, count, 0);
    });
    if (count > 0 && count % kStatusEvery != 0) window.SetProgress(RunPhase::Merging, count, 0);
    merged.Close();
    textFile.Close();
    binaryFile.Close();

    messages.Finish();
    if (done.mismatch) window.ShowMessage(LengthMismatchText());
    if (range.first > 1 && done.record < range.first) {
        window.ShowMessage(NoSuchRecordText(dataPath, range.first));
        return false;
    }
    mergedFile.path = mergedPath;
    mergedFile.diskPath = merged.DiskPath();
    return true;
}

namespace {

// A data file and its binary transfer opened to be read side by side, with the layout's fields.
struct Transfers {
    Transfers(const std::string& dataPath, const FieldTable& table)
        : textFile(dataPath),
          binaryFile(ChangeFileExt(dataPath, ".bin")),
          fields(table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(table.FieldCount())),
          text(textFile, true),
          binary(binaryFile, false) {}
    io::InputFile textFile;
    io::InputFile binaryFile;
    const std::vector<FieldEntry> fields;
    ByteReader text;
    ByteReader binary;
};

}  // namespace

std::string MergeRecordsOf(WindowModel& window, const std::string& dataPath, const FieldTable& table,
                           const RecordRange& range, bool byteByByte) {
    Transfers files(dataPath, table);
    RecordMessages messages(window);
    RecordMerger merger(files.fields, byteByByte);
    std::string merged;
    const MergeCount done = MergeRecords(files.text, files.binary, merger, range, messages,
                                         [&](std::string_view line) { merged += line; });
    messages.Finish();
    if (done.mismatch) window.ShowMessage(LengthMismatchText());
    return merged;
}

std::vector<MergedSample> MergeFirstRecords(const std::string& dataPath, const FieldTable& table,
                                            size_t maxRecords) {
    Transfers files(dataPath, table);
    ByteReader& text = files.text;
    ByteReader& binary = files.binary;
    std::vector<MergedSample> samples;
    while (samples.size() < maxRecords && !text.AtEnd() && !binary.AtEnd()) {
        // Each record with messages of its own: what it would have shown marks it.
        QuietWindow quiet;
        RecordMessages messages(quiet.model);
        MergedSample sample;
        const RecordEnd end = MergeRecord(files.fields, text, binary, sample.merged, messages);
        sample.wrongLength = end == RecordEnd::Partial || !quiet.ops.messages.empty();
        samples.push_back(std::move(sample));
        if (end != RecordEnd::Complete) break;
    }
    return samples;
}

}  // namespace mirotaba
