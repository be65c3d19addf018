/*
 * Keeps a pane's text as lines and turns edited lines back into Shift_JIS. The lines lie joined
 * without their breaks in bytes_, while ends_ holds the offset behind each one: "ab", "" and "c"
 * give 2, 2 and 3. Split rebuilds both for SetText and SetTextFromUser, and Text joins the lines
 * again. Where a change is reported, the observer, if set, is called last and so finds the new
 * state.
 */
#include "common/text_pane.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "common/cp932.h"

namespace mirotaba {

// A line that still reads the same gets its earlier bytes back instead of being converted again,
// since different Shift_JIS bytes can read as the same character. Only text not found in before is
// converted.
std::vector<std::string> TypedLinesToSjis(const std::vector<std::string>& typed,
                                          const std::vector<std::string>& before) {
    std::vector<std::string> read(before.size());  // the lines before the edit as the screen showed them
    for (size_t i = 0; i < before.size(); ++i) read[i] = Cp932ToUtf8(before[i]);
    std::vector<std::string> out(typed.size());
    // The lines in front of and behind the edit keep their places.
    size_t head = 0;
    while (head < typed.size() && head < read.size() && typed[head] == read[head]) {
        out[head] = before[head];
        ++head;
    }
    size_t tail = 0;
    // Both limits leave out the head, so no line is matched twice: with "a", "a" before and "a"
    // typed, head is 1 and tail stays 0.
    while (tail < typed.size() - head && tail < read.size() - head &&
           typed[typed.size() - 1 - tail] == read[read.size() - 1 - tail]) {
        out[typed.size() - 1 - tail] = before[read.size() - 1 - tail];
        ++tail;
    }
    // Between them a line is found by its text, the first unused one of that text first.
    std::unordered_map<std::string, std::deque<size_t>> byText;
    // Moved lines keep their bytes too: when A B C D becomes A C B D, head and tail are 1, and C
    // and B are found here. Each index is used once, so an extra copy of a line is converted.
    for (size_t i = head; i < read.size() - tail; ++i) byText[read[i]].push_back(i);
    for (size_t i = head; i < typed.size() - tail; ++i) {
        auto found = byText.find(typed[i]);
        if (found != byText.end() && !found->second.empty()) {
            out[i] = before[found->second.front()];
            found->second.pop_front();
        } else {
            out[i] = Utf8ToCp932(typed[i]);
        }
    }
    return out;
}

void TextPane::Clear() {
    bytes_.clear();
    ends_.clear();
    endsWithBreak_ = false;
    modified_ = false;
    selStart_ = selLength_ = 0;
    if (observer_) observer_->PaneReset(*this);
}

std::vector<std::string> TextPane::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(ends_.size());
    for (int i = 0; i < Count(); ++i) lines.emplace_back(Line(i));
    return lines;
}

// Starts a new line even when the last one had no break: "ab" followed by Add("c") reads
// "ab\r\nc\r\n". The line is not searched for breaks.
void TextPane::Add(std::string_view line) {
    bytes_.append(line);
    ends_.push_back(bytes_.size());
    endsWithBreak_ = true;
    modified_ = true;
    if (observer_) observer_->PaneLineAdded(*this, std::string(line));
}

void TextPane::Split(std::string_view text) {
    bytes_.clear();
    ends_.clear();
    endsWithBreak_ = false;
    // The text ends at the first 0x1A byte; that byte and what follows are not kept.
    size_t sub = text.find('\x1A');
    if (sub != std::string_view::npos) text = text.substr(0, sub);
    // Room for every line at once: growing by doubling would take up to twice the memory.
    size_t breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\r\n" pair counts once, at its "\n". "a\r\nb\rc" has 2 breaks, so room is made for 3
        // lines and 4 bytes, of which "abc" uses 3.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++breaks;
    }
    ends_.reserve(breaks + 1);
    bytes_.reserve(text.size() - std::min(text.size(), breaks));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            bytes_.append(text.substr(pos));
            ends_.push_back(bytes_.size());
            // The last line had no break, so endsWithBreak_ stays false and Text adds none.
            return;
        }
        bytes_.append(text.substr(pos, brk - pos));
        ends_.push_back(bytes_.size());
        pos = brk + 1;
        if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    // Reached when the text is empty, which gives no lines and false, or when its last line was
    // closed by a break.
    endsWithBreak_ = !ends_.empty();
}

void TextPane::SetText(std::string_view text) {
    Split(text);
    modified_ = false;
    selStart_ = selLength_ = 0;
    if (observer_) observer_->PaneReset(*this);
}

// Unlike SetText, this marks the pane as modified, leaves the selection alone and does not call
// the observer.
void TextPane::SetTextFromUser(std::string_view text) {
    Split(text);
    modified_ = true;
}

std::string TextPane::Text() const {
    std::string text;
    // Two bytes a line are enough, as each line has at most one "\r\n" behind it. Lone "\r" or
    // "\n" breaks from the input come out as "\r\n".
    text.reserve(bytes_.size() + 2 * ends_.size());
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) text += "\r\n";
        text += Line(i);
    }
    if (endsWithBreak_) text += "\r\n";
    return text;
}

void TextPane::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (observer_) observer_->PaneStateChanged(*this);
}

void TextPane::SetColor(PaneColor color) {
    color_ = color;
    if (observer_) observer_->PaneStateChanged(*this);
}

void TextPane::Select(int start, int length) {
    selStart_ = start;
    selLength_ = length;
    if (observer_) observer_->PaneSelected(*this, start, length);
}

}  // namespace mirotaba
