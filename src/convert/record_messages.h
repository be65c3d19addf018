#pragma once
// The per-record messages of a run that reads records field by field (the packed-decimal merge,
// raw EBCDIC input): each kind is shown the first time, later ones are only counted and the
// count is shown at the end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/window_model.h"

namespace mirotaba {

class RecordMessages {
  public:
    explicit RecordMessages(WindowModel& window) : window_(window) {}

    // Records in front of a range are read only to be passed over: their faults are reported by
    // the run of the range that holds them.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // Called before a message is shown (null: nothing): a run that writes its records on another
    // thread first waits for the records before.
    void SetBeforeShow(std::function<void()> beforeShow) { beforeShow_ = std::move(beforeShow); }

    // A packed byte 0x15 whose CR in the text transfer is not followed by LF (the field's entry
    // number, from 0).
    void FieldError(size_t entry);
    // A record of the text transfer that does not end in CR LF.
    void RecordLengthError();
    // A binary value with more digits than its field (the field's entry number, from 0).
    void BinaryOverflow(size_t entry);
    // Control characters of raw text made blanks, and user-defined codes without a character
    // (written as the geta mark): counted, and told once each as a warning at the end.
    void ControlsBlanked(uint64_t count) {
        if (!quiet_) controls_ += count;
    }
    void GaijiMissing(uint64_t count) {
        if (!quiet_) gaijiMissing_ += count;
    }
    // Shows how many messages were held back, if any, then the warnings.
    void Finish();

  private:
    void Once(bool& shown, const std::string& text);

    WindowModel& window_;
    std::function<void()> beforeShow_;
    bool quiet_ = false;
    bool fieldErrorShown_ = false;
    bool lengthErrorShown_ = false;
    bool overflowShown_ = false;
    uint64_t heldBack_ = 0;
    uint64_t controls_ = 0;
    uint64_t gaijiMissing_ = 0;
};

}  // namespace mirotaba
