#pragma once
// The bridge between the panes' Shift_JIS byte lines and the text the widgets show: the text
// of a pane as the screen shows it, typed text back to bytes, byte positions as character
// positions, and the file dialogs' filters and the status bar's progress in Qt's terms.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {
class TextPane;
}

namespace mirotaba::gui {

// Shift_JIS bytes as text, and text as Shift_JIS bytes (a character without a code becomes "?").
QString FromSjis(std::string_view sjis);
std::string ToSjis(const QString& text);

// The pane's lines joined by "\n", with a closing "\n" when the pane's text ends with a line break.
QString DisplayText(const TextPane& pane);

// Text typed on the screen as the pane's bytes: lines joined by CR LF. A line that still reads as
// the pane's line at the same place keeps its bytes, so that bytes without a character are not
// lost to an edit elsewhere in the pane.
std::string TypedTextToSjis(const QString& typed, const TextPane& pane);

// The character position on the screen of a 0-based byte position in the pane's text (lines
// joined by CR LF). Each line break is one character on the screen; a position between CR and
// LF falls at the end of its line, one in the middle of a double-byte character behind it.
int CharPosition(const std::vector<std::string>& lines, long long bytePos);

// "NEC File|*.txt|All File|*.*" as Qt's name filters: "NEC File (*.txt)", "All File (*)".
// The pattern "*.*" stands for every file, as it does on Windows.
QStringList NameFilters(std::string_view filter);

struct Progress {
    long long done = 0;
    long long total = 0;
};
// A status text of the form "n/total" (decimal digits only) as numbers; nothing otherwise.
std::optional<Progress> ParseProgress(std::string_view status);
// Whether a status text is a plain count (decimal digits only).
bool IsCount(std::string_view status);

}  // namespace mirotaba::gui
