/*
 * Shows the first fault of each kind at once, counts the later ones and reports the totals at the
 * end. FieldError, RecordLengthError and BinaryOverflow pass Once a flag of their own but share
 * heldBack_. Finish resets no count, so it is called once, after the last record.
 */
#include "convert/record_messages.h"

#include "common/cp932.h"
#include "common/strutil.h"

namespace mirotaba {

namespace {

std::string EntryNumber(size_t entry) {
    return IntToStr(static_cast<long long>(entry));
}

}  // namespace

void RecordMessages::Once(bool& shown, const std::string& text) {
    if (quiet_) return;
    if (shown) {
        // Three field errors and two length errors show two messages and leave 3 here.
        ++heldBack_;
        return;
    }
    // Called while shown is still false: if it throws, this kind can still be shown later.
    if (beforeShow_) beforeShow_();
    shown = true;
    window_.ShowMessage(text);
}

void RecordMessages::FieldError(size_t entry) {
    Once(fieldErrorShown_, EntryNumber(entry) + Sjis(" 番目のテキストデータに誤りがあります"));
}

void RecordMessages::RecordLengthError() {
    static const std::string text = Sjis("テキストファイルのレコードの長さが不正です");
    Once(lengthErrorShown_, text);
}

void RecordMessages::BinaryOverflow(size_t entry) {
    Once(overflowShown_, EntryNumber(entry) + Sjis(" 番目の2進数項目の値が桁数を超えています"));
}

void RecordMessages::Finish() {
    if (heldBack_ > 0) {
        window_.ShowMessage(Sjis("同様のエラーがほかに ") + IntToStr(static_cast<long long>(heldBack_)) +
                            Sjis(" 件ありました"));
    }
    if (controls_ > 0) {
        window_.ShowWarning(Sjis("制御文字 ") + IntToStr(static_cast<long long>(controls_)) +
                            Sjis(" 個を空白にしました"));
    }
    if (gaijiMissing_ > 0) {
        window_.ShowWarning(Sjis("対応する文字のない外字 ") +
                            IntToStr(static_cast<long long>(gaijiMissing_)) +
                            Sjis(" 個をゲタ記号 (〓) にしました"));
    }
}

}  // namespace mirotaba
