#pragma once
// Where the conversion run takes its records from: the lines of a text file, or raw records
// decoded on the way (ebcdic.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/textfile.h"

namespace mirotaba {

class RecordSource {
  public:
    virtual ~RecordSource() = default;
    // The next record, left in the source's buffer where the caller may change it until the
    // next call; false at the end.
    virtual bool NextInPlace(char*& record, size_t& length) = 0;
    // Only the next record's length (the counting pass).
    virtual bool Skip(size_t& length) {
        char* record = nullptr;
        return NextInPlace(record, length);
    }
    // Starts again at the first record.
    virtual void Rewind() = 0;
    // The file offset of the next record.
    virtual uint64_t Offset() const = 0;
    // Goes on at a file offset that Offset() gave, behind recordsBefore records.
    virtual void StartAt(uint64_t offset, uint64_t recordsBefore) = 0;
    // Passes over the next n records; false when fewer are left. Records of one length (as
    // equalLengths promises) may be passed over by their offset.
    virtual bool SkipRecords(uint64_t n, bool equalLengths) {
        size_t length = 0;
        for (uint64_t k = 0; k < n; ++k) {
            if (!Skip(length)) return false;
        }
        return true;
    }
    // The records from now on are those a counting pass has read already, every one of the same
    // length: a source may take them without looking at their bytes for record ends again.
    virtual void RecordsSeenBefore() {}
    // Whether the records' kanji spans still hold JIS codes, to be converted by the run.
    virtual bool KanjiAsJis() const { return true; }
    // Whether the records are variable ones, each of its own length: the rule that every record
    // has the first one's length (SameLengthOnly) does not apply to them.
    virtual bool VariableLengths() const { return false; }
    // A message that refuses the whole file before any record is read (a size that is no whole
    // number of records); "" when there is none.
    virtual std::string SizeFault() const { return std::string(); }
    // After the last record: a message about bytes that made no record ("" when there were
    // none); the run refuses the file with it.
    virtual std::string Leftover() const { return std::string(); }
    // The characters of the last record's stand-ins (ebcdic.h), in their order; null when the
    // records hold none.
    virtual const std::vector<std::string_view>* StandIns() const { return nullptr; }
    // Whether a record may hold CR or LF bytes of its own (control characters kept as decoded).
    virtual bool LineBreaksInRecords() const { return false; }
};

// The lines of a data file (a text transfer or a merged file).
class LineRecordSource : public RecordSource {
  public:
    explicit LineRecordSource(io::InputFile& file) : file_(file), reader_(file, LineReader::EofMark::LastByteOnly) {}
    bool NextInPlace(char*& record, size_t& length) override { return reader_.NextInPlace(record, length); }
    void Rewind() override { reader_.Rewind(); }
    uint64_t Offset() const override { return reader_.Consumed(); }
    void StartAt(uint64_t offset, uint64_t recordsBefore) override { reader_.StartAt(offset, recordsBefore); }
    void RecordsSeenBefore() override { reader_.SkipScanOfEqualLines(); }
    // Lines of one length: the n lines from the start end where the two bytes in front of the
    // offset n * (length + 2) are a CR LF; otherwise they are read and counted.
    bool SkipRecords(uint64_t n, bool equalLengths) override;

  private:
    io::InputFile& file_;
    LineReader reader_;
};

}  // namespace mirotaba
