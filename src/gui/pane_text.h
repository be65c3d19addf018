#pragma once
// The bridge between the panes' Shift_JIS byte lines and the text the widgets show: the text
// of a pane as the screen shows it, typed text back to bytes, byte positions as character
// positions, and the file dialogs' filters and the status bar's progress in Qt's terms.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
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
// one of the pane's lines keeps its bytes wherever it has moved (TypedLinesToSjis), so that bytes
// without a character are not lost to an edit elsewhere in the pane.
std::string TypedTextToSjis(const QString& typed, const TextPane& pane);

// The character position on the screen of a 0-based byte position in the pane's text (lines
// joined by CR LF). Each line break is one character on the screen; a position between CR and
// LF falls at the end of its line, one in the middle of a double-byte character behind it.
int CharPosition(const std::vector<std::string>& lines, long long bytePos);

// "NEC File|*.txt|All File|*.*" as Qt's name filters: "NEC File (*.txt)", "All File (*)".
// The pattern "*.*" stands for every file, as it does on Windows.
QStringList NameFilters(std::string_view filter);

// The colour behind the text of a pane or an edit field, whether it has the focus or is disabled.
void SetBackground(QWidget* widget, const QColor& color);

}  // namespace mirotaba::gui
