#pragma once
// Where the conversion run takes its records from: the lines of a text file, or raw records
// decoded on the way (ebcdic.h).

#include <cstddef>
#include <string>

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
    // Whether the records' kanji spans still hold JIS codes, to be converted by the run.
    virtual bool KanjiAsJis() const { return true; }
    // After the last record: a message about bytes that made no record ("" when there were none).
    virtual std::string Leftover() const { return std::string(); }
};

// The lines of a data file (a text transfer or a merged file).
class LineRecordSource : public RecordSource {
  public:
    explicit LineRecordSource(io::InputFile& file) : reader_(file, LineReader::EofMark::LastByteOnly) {}
    bool NextInPlace(char*& record, size_t& length) override { return reader_.NextInPlace(record, length); }
    void Rewind() override { reader_.Rewind(); }

  private:
    LineReader reader_;
};

}  // namespace mirotaba
