/*
 * Moves records from the calling thread to a writing thread through a fixed set of blocks, or,
 * without that thread, leaves the writing to the caller. Hand and Pass fill a block and queue it;
 * Work writes the queued blocks in order and returns them to the free list. The mutex guards the
 * queues, the flags and the failure, but not the renderer, the text buffers or the files. The
 * calling thread may therefore touch those only after Settle, while nothing is queued or being
 * written.
 */
#include "convert/record_writer.h"

#include <algorithm>

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

#include "common/cp932.h"
#include "convert/ebcdic.h"

namespace mirotaba {

namespace {

// This many blocks are in flight.
constexpr size_t kBlocks = 4;

}  // namespace

// The result views either the record or copy, so it holds only until that one changes. Each break
// byte becomes one blank and the length stays: "A\r\nB" gives "A", two blanks, "B".
std::string_view TextLineWithBreaks(std::string_view record, std::string& copy) {
    if (record.find_first_of("\r\n") == std::string_view::npos) return record;
    copy.assign(record);
    std::replace(copy.begin(), copy.end(), '\r', ' ');
    std::replace(copy.begin(), copy.end(), '\n', ' ');
    return copy;
}


RecordWriter::RecordWriter(const FieldTable& table, const Settings& settings, const Files& files, bool utf8,
                           bool lineBreaks, int threads)
    : renderer_(table, settings, files.eq != nullptr, lineBreaks),
      files_(files),
      utf8_(utf8),
      lineBreaks_(lineBreaks),
      withEq_(files.eq != nullptr) {
    if (threads < 2) return;
    filling_ = std::make_unique<Block>();
    // Starts at 1 because filling_ is already one of the four blocks: three are free at first.
    for (size_t k = 1; k < kBlocks; ++k) free_.push_back(std::make_unique<Block>());
    worker_ = std::make_unique<std::thread>([this] { Work(); });
}

RecordWriter::~RecordWriter() {
    if (!worker_) return;
    {
        // Set under the mutex, so that the worker cannot miss the wake-up between testing stop_
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_->join();
}

void RecordWriter::WriteUtf8Line(io::OutputFile* file, std::string_view line,
                                 const std::vector<std::string_view>* standIns) {
    utf8Line_.clear();
    if (standIns != nullptr && !standIns->empty()) {
        AppendWithStandInsAsUtf8(utf8Line_, line, *standIns);
    } else {
        AppendCp932AsUtf8(utf8Line_, line);
    }
    file->WriteLine(utf8Line_);
}

void RecordWriter::WriteListed(std::string_view record, const std::vector<std::string_view>* standIns,
                               const std::function<void(std::string_view textLine)>& list) {
    // The second thread is idle after the Settle: the record is written here.
    Settle();
    const std::string_view textLine = TextLine(record, lineBreaks_, textCopy_);
    WriteLine(files_.text, textLine, standIns);
    list(textLine);
    WriteCsvLines(record, standIns);
}

void RecordWriter::WriteHeaderRow(std::string_view row) {
    Settle();
    WriteLine(files_.csv, row, nullptr);
    if (withEq_) WriteLine(files_.eq, row, nullptr);
}

void RecordWriter::Hand(std::string_view record, const std::vector<std::string_view>* standIns) {
    Block& block = *filling_;
    // A block goes over once it holds kBlockBytes: only a longer record makes it grow.
    if (block.bytes.size() - block.used < record.size())
        block.bytes.resize(std::max(2 * block.bytes.size(), block.used + record.size()));
    // Goes before Take, which stores the list's new size as this record's end. Only the views are
    // copied: their characters must last until the block is written.
    if (standIns != nullptr) block.standIns.insert(block.standIns.end(), standIns->begin(), standIns->end());
    if (block.Take(record, block.standIns.size())) Pass();
}

void RecordWriter::Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (failure_) {
        const std::exception_ptr failure = failure_;
        lock.unlock();
        std::rethrow_exception(failure);
    }
    full_.push_back(std::move(filling_));
    changed_.notify_all();
    // Holds the reader back while the other blocks are queued or being written, which bounds the
    // memory.
    changed_.wait(lock, [this] { return !free_.empty(); });
    filling_ = std::move(free_.back());
    free_.pop_back();
}

void RecordWriter::Settle() {
    if (!worker_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (filling_->records > 0) {
        full_.push_back(std::move(filling_));
        changed_.notify_all();
    }
    // An empty queue is not enough: the last block may still be being written. Once both hold,
    // every block handed over is back in free_, so the back() below has one to take.
    changed_.wait(lock, [this] { return full_.empty() && !busy_; });
    if (!filling_) {
        filling_ = std::move(free_.back());
        free_.pop_back();
    }
    // Thrown only after filling_ is set again. The failure is kept, so a later call throws it too.
    if (failure_) {
        const std::exception_ptr failure = failure_;
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

void RecordWriter::Work() {
#ifndef _WIN32
    // Signals go to the thread that reads the records, as they did before this one was there.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !full_.empty(); });
        if (stop_) return;
        std::unique_ptr<Block> block = std::move(full_.front());
        full_.pop_front();
        // Set under the same lock as the pop, so Settle cannot see an empty queue and an idle
        // worker in between.
        busy_ = true;
        // After a failure the blocks go back unwritten: the first failure is the run's.
        const bool failed = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr failure;
        if (!failed) {
            try {
                size_t begin = 0;
                size_t standInsBegin = 0;
                std::vector<std::string_view> standIns;
                for (size_t k = 0; k < block->records; ++k) {
                    // With ends of 80 and 200, the second record is the 120 bytes from 80 on.
                    const std::string_view record(block->bytes.data() + begin, block->ends[k] - begin);
                    const size_t standInsEnd = block->standInEnds[k];
                    const std::vector<std::string_view>* characters = nullptr;
                    if (standInsEnd > standInsBegin) {
                        standIns.assign(block->standIns.begin() + static_cast<std::ptrdiff_t>(standInsBegin),
                                        block->standIns.begin() + static_cast<std::ptrdiff_t>(standInsEnd));
                        characters = &standIns;
                    }
                    WriteLines(record, characters);
                    begin = block->ends[k];
                    standInsBegin = standInsEnd;
                }
            } catch (...) {
                // An exception leaving the thread's function would end the program, so it is
                // carried over to the calling thread.
                failure = std::current_exception();
            }
        }
        block->Clear();
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        free_.push_back(std::move(block));
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace mirotaba
