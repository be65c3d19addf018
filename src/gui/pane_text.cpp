/*
 * Converts between the panes' Shift_JIS bytes and Qt's Unicode strings, with UTF-8 as the step
 * between. Pane text goes out through DisplayText with single line feeds, and typed text comes
 * back through TypedTextToSjis with CR LF. CharPosition reconciles the two kinds of break, one
 * character on the screen but two bytes in the pane.
 */
#include "gui/pane_text.h"

#include <QPalette>
#include <algorithm>

#include "common/cp932.h"
#include "common/text_pane.h"

namespace mirotaba::gui {

QString FromSjis(std::string_view sjis) {
    const std::string utf8 = Cp932ToUtf8(sjis);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToSjis(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString DisplayText(const TextPane& pane) {
    std::string joined;
    const auto& lines = pane.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    if (pane.EndsWithBreak()) joined += '\n';
    // Line feeds are single bytes in Shift_JIS and never part of a double-byte character.
    return FromSjis(joined);
}

std::string TypedTextToSjis(const QString& typed, const TextPane& pane) {
    std::vector<std::string> lines;
    // split keeps empty parts: "a\n" gives the lines "a" and "", and an empty text gives one empty
    // line.
    for (const QString& line : typed.split(QLatin1Char('\n'))) {
        const QByteArray utf8 = line.toUtf8();
        lines.emplace_back(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    std::string text;
    const std::vector<std::string> sjis = TypedLinesToSjis(lines, pane.Lines());
    for (size_t i = 0; i < sjis.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += sjis[i];
    }
    return text;
}

int CharPosition(const std::vector<std::string>& lines, long long bytePos) {
    if (bytePos <= 0) return 0;
    long long lineStart = 0;
    long long chars = 0;
    for (const std::string& line : lines) {
        const long long length = static_cast<long long>(line.size());
        // With the lines "abc" and "de", byte 5 is past the first line and its CR LF, so chars is
        // 4 and lineStart 5, and the result is 4, the "d".
        if (bytePos <= lineStart + length) {
            return static_cast<int>(chars + static_cast<long long>(Cp932CharCount(
                                                line, static_cast<size_t>(bytePos - lineStart))));
        }
        const long long lineChars = static_cast<long long>(Cp932CharCount(line, line.size()));
        // Byte 4 in that example lies between CR and LF and gives 3, the end of "abc".
        if (bytePos < lineStart + length + 2) return static_cast<int>(chars + lineChars);
        chars += lineChars + 1;
        lineStart += length + 2;
    }
    return static_cast<int>(std::min<long long>(chars, INT32_MAX));
}

QStringList NameFilters(std::string_view filter) {
    // Split after decoding: 0x7C is also the second byte of some double-byte characters.
    const QStringList parts = FromSjis(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs; a last label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Qt picks colours by the widget's state, so a group left out would keep its old colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, color);
    }
    widget->setPalette(palette);
}

}  // namespace mirotaba::gui
