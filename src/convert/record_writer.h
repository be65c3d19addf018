#pragma once
// The writing stage of a run: each converted record as a line of the text file, a CSV line and an
// EQ line, re-encoded as UTF-8 when the outputs are. With a second thread the lines are rendered
// and written there, in the order of the records, while the records are read: the records go
// over in blocks, a few of them at a time, so the memory a run takes does not grow with the file.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/fileio.h"
#include "common/textfile.h"
#include "convert/render.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

std::string_view TextLineWithBreaks(std::string_view record, std::string& copy);

// A record as a line of the text file: a CR or LF of its own (kept control characters) as a
// blank, so that no record splits a line.
inline std::string_view TextLine(std::string_view record, bool lineBreaks, std::string& copy) {
    if (!lineBreaks) return record;
    return TextLineWithBreaks(record, copy);
}

class RecordWriter {
  public:
    struct Files {
        io::OutputFile* text = nullptr;
        io::OutputFile* csv = nullptr;
        io::OutputFile* eq = nullptr;  // null without an EQ file
    };
    // threads: 1 writes on the calling thread, in Write itself; 2 on a second thread.
    RecordWriter(const FieldTable& table, const Settings& settings, const Files& files, bool utf8, bool lineBreaks,
                 int threads);
    // Stops the second thread; records not yet written are dropped.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Writes one converted record. standIns: the characters of the record's stand-ins (ebcdic.h),
    // null when it has none. On the second thread the record is taken over and written later; a
    // failure of the writing is thrown by a later call (Write or Settle), once it is known.
    void Write(std::string_view record, const std::vector<std::string_view>* standIns) {
        if (!worker_) {
            WriteLines(record, standIns);
        } else if (standIns == nullptr && filling_->Fits(record.size())) {
            if (filling_->Take(record, filling_->standIns.size())) Pass();
        } else {
            Hand(record, standIns);
        }
    }
    // A record that is listed in the window as well: written at once, the listing (given the
    // record's line of the text file) between its line of the text file and its CSV lines.
    void WriteListed(std::string_view record, const std::vector<std::string_view>* standIns,
                     const std::function<void(std::string_view textLine)>& list);
    // A header row in front of the first record's CSV and EQ lines.
    void WriteHeaderRow(std::string_view row);
    // Waits until every record given has been written; throws the first failure of the writing.
    // Whatever the run shows the user comes after a Settle, so that it shows what it would have
    // shown writing each record at once.
    void Settle();

  private:
    // A block goes over when it holds this many records or bytes.
    static constexpr size_t kBlockRecords = 256;
    static constexpr size_t kBlockBytes = 128 * 1024;
    // Records one after the other, each with the characters of its stand-ins.
    struct Block {
        std::vector<char, DefaultInitAllocator<char>> bytes;  // the records, in bytes[0, used); not cleared first
        size_t used = 0;
        size_t records = 0;
        std::array<size_t, kBlockRecords> ends;         // of each record in bytes
        std::array<size_t, kBlockRecords> standInEnds;  // of each record's stand-ins in standIns
        std::vector<std::string_view> standIns;

        Block() : bytes(kBlockBytes) {}
        bool Fits(size_t n) const { return bytes.size() - used >= n; }
        // Appends a record that fits, whose stand-ins end at standInsEnd; true when the block is
        // then to go over.
        bool Take(std::string_view record, size_t standInsEnd) {
            std::memcpy(bytes.data() + used, record.data(), record.size());
            used += record.size();
            ends[records] = used;
            standInEnds[records] = standInsEnd;
            ++records;
            return records >= kBlockRecords || used >= kBlockBytes;
        }
        void Clear() {
            used = 0;
            records = 0;
            standIns.clear();
        }
    };
    void WriteLines(std::string_view record, const std::vector<std::string_view>* standIns) {
        WriteLine(files_.text, TextLine(record, lineBreaks_, textCopy_), standIns);
        WriteCsvLines(record, standIns);
    }
    void WriteCsvLines(std::string_view record, const std::vector<std::string_view>* standIns) {
        if (!utf8_ && WriteCsvLinesInPlace(record)) return;
        renderer_.RenderRecordFields(record);
        WriteLine(files_.csv, renderer_.Csv(), standIns);
        if (withEq_) WriteLine(files_.eq, renderer_.Eq(), standIns);
    }
    // The lines rendered straight into the files' buffers, when they have room for them.
    bool WriteCsvLinesInPlace(std::string_view record) {
        const size_t room = renderer_.LineRoom(record.size()) + 2;
        char* const csv = files_.csv->Room(room);
        char* const eq = withEq_ ? files_.eq->Room(room) : nullptr;
        if (csv == nullptr || (withEq_ && eq == nullptr)) return false;
        renderer_.RenderRecordFieldsInto(record, csv, eq);
        EndLineInPlace(files_.csv, csv, renderer_.Csv().size());
        if (withEq_) EndLineInPlace(files_.eq, eq, renderer_.Eq().size());
        return true;
    }
    static void EndLineInPlace(io::OutputFile* file, char* line, size_t length) {
        line[length] = '\r';
        line[length + 1] = '\n';
        file->Advance(length + 2);
    }
    void WriteLine(io::OutputFile* file, std::string_view line, const std::vector<std::string_view>* standIns) {
        if (utf8_) {
            WriteUtf8Line(file, line, standIns);
        } else {
            file->WriteLine(line);
        }
    }
    void WriteUtf8Line(io::OutputFile* file, std::string_view line, const std::vector<std::string_view>* standIns);
    void Hand(std::string_view record, const std::vector<std::string_view>* standIns);
    void Pass();  // hands the block being filled over to the second thread
    void Work();  // the second thread

    RecordRenderer renderer_;
    Files files_;
    bool utf8_;
    bool lineBreaks_;
    bool withEq_;
    std::string textCopy_;
    std::string utf8Line_;

    // With the second thread: blocks free to be filled, blocks to be written, the one being
    // filled; the first failure of the writing.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Block>> free_;
    std::deque<std::unique_ptr<Block>> full_;  // in the order of their records
    std::unique_ptr<Block> filling_;
    bool busy_ = false;  // the second thread writes a block
    bool stop_ = false;
    std::exception_ptr failure_;
    std::unique_ptr<std::thread> worker_;
};

}  // namespace mirotaba
