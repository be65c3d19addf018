#pragma once
// A multi-line text box of the main window held as Shift_JIS byte lines: the layout pane
// (Memo1) and the listing pane (Memo2). The screen shows what it holds; typing on the screen
// is written back with SetTextFromUser.

#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {

enum class PaneId { Layout, Listing };
enum class PaneColor { Window, Silver };  // clWindow, clSilver

class PaneObserver;

class TextPane {
public:
    TextPane(PaneId id, PaneObserver* observer) : id_(id), observer_(observer) {}

    PaneId Id() const { return id_; }
    int Count() const { return static_cast<int>(ends_.size()); }
    // Line i's bytes, valid until the text changes.
    std::string_view Line(int i) const {
        const size_t n = static_cast<size_t>(i);
        const size_t start = n == 0 ? 0 : ends_[n - 1];
        return std::string_view(bytes_).substr(start, ends_[n] - start);
    }
    std::vector<std::string> Lines() const;

    // Replacing the whole text clears the modified flag.
    void Clear();
    // Appends a line (the text then ends with a line break); sets the modified flag.
    void Add(std::string_view line);
    // Replaces the whole text, as loading a file does: CR LF, a lone CR and a lone LF all end a
    // line, and a 0x1A byte ends the text. Clears the modified flag.
    void SetText(std::string_view text);
    // The whole text, lines joined by CR LF; it ends with CR LF when the text does.
    std::string Text() const;
    // Text typed on the screen: replaces the text and sets the modified flag, without telling
    // the screen (it already shows it).
    void SetTextFromUser(std::string_view text);

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    PaneColor Color() const { return color_; }
    void SetColor(PaneColor color);

    // Selects a stretch of the text by 0-based byte position and length.
    void Select(int start, int length);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }

    // Whether the text ends with a line break (it then has no empty last line for it).
    bool EndsWithBreak() const { return endsWithBreak_; }

private:
    void Split(std::string_view text);
    PaneId id_;
    PaneObserver* observer_;
    // The lines' bytes one after the other, and where each line ends in them: a file of many
    // short lines takes little more than its size.
    std::string bytes_;
    std::vector<size_t> ends_;
    bool endsWithBreak_ = false;
    bool modified_ = false;
    bool readOnly_ = false;
    PaneColor color_ = PaneColor::Window;
    int selStart_ = 0;
    int selLength_ = 0;
};

// Lines typed on the screen (UTF-8) as Shift_JIS lines, given the pane's lines before the edit.
// Each typed line that reads as one of the pane's lines takes that line's own bytes, matched by
// content and in order wherever the line has moved, so that lines the user did not touch keep
// bytes that have no character or share one with another code; the other lines are converted.
std::vector<std::string> TypedLinesToSjis(const std::vector<std::string>& typed,
                                          const std::vector<std::string>& before);

// What the screen is told when a pane changes.
class PaneObserver {
public:
    virtual ~PaneObserver() = default;
    virtual void PaneReset(const TextPane& pane) = 0;                                 // whole text replaced
    virtual void PaneLineAdded(const TextPane& pane, const std::string& line) = 0;  // one line appended
    virtual void PaneStateChanged(const TextPane& pane) = 0;                          // read-only or colour
    virtual void PaneSelected(const TextPane& pane, int start, int length) = 0;
};

}  // namespace mirotaba
