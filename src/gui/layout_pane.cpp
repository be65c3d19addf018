/*
 * Keeps a margin widget in step with the pane's text. An edit only marks the stored gutter lines
 * stale and queues one refresh for the event loop; a change of headers or font refreshes at once.
 * The refresh works out the whole text anew, measures the widest offset and name, and moves the
 * text's left edge when the width differs. Painting reads the stored lines without working them
 * out, so the margin may trail an edit until the queued refresh has run.
 */
#include "gui/layout_pane.h"

#include <QPainter>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>

#include "gui/pane_text.h"

namespace mirotaba::gui {

namespace {

// The widest a name may make the margin; longer names are cut.
constexpr int kMaxNameWidth = 160;
constexpr int kPadding = 6;

const QColor kMarginBackground(236, 236, 236);
const QColor kErrorMark(200, 0, 0);

}  // namespace

// Holds no state of its own: the pane paints it, since the block geometry needed is protected in
// QPlainTextEdit.
class LayoutMargin : public QWidget {
  public:
    explicit LayoutMargin(LayoutEdit* pane) : QWidget(pane), pane_(pane) {
        setObjectName(QStringLiteral("LayoutMargin"));
    }

  protected:
    void paintEvent(QPaintEvent* event) override { pane_->PaintMargin(event); }

  private:
    LayoutEdit* pane_;
};

LayoutEdit::LayoutEdit(QWidget* parent) : QPlainTextEdit(parent) {
    margin_ = new LayoutMargin(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Lines appended one by one (a COPY clause) are worked out once, after the last.
        if (stale_) return;
        stale_ = true;
        QTimer::singleShot(0, this, [this] { Refresh(); });
    });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A scroll moves the pixels already drawn, so only the uncovered strip needs painting;
        // otherwise just the rows of the changed rectangle are redrawn.
        if (dy != 0) {
            margin_->scroll(0, dy);
        } else {
            margin_->update(0, rect.y(), margin_->width(), rect.height());
        }
    });
    Refresh();
}

void LayoutEdit::SetHeaders(const HeaderRowsState* headers) {
    // Only the pointer is kept, so the rows must outlive their use here; null counts as no header
    // rows.
    headers_ = headers;
    HeadersChanged();
}

void LayoutEdit::HeadersChanged() {
    stale_ = true;
    Refresh();
}

QString LayoutEdit::MarginText(int line) {
    // A refresh made here clears the stale mark, so the one still queued returns at once.
    if (stale_) Refresh();
    return LineText(line);
}

QString LayoutEdit::LineText(int line) const {
    // Lines typed since the last refresh may lie beyond the stored ones and show nothing until it
    // has run.
    if (line < 0 || static_cast<size_t>(line) >= lines_.size()) return QString();
    const GutterLine& g = lines_[static_cast<size_t>(line)];
    if (g.error) return QStringLiteral("!");
    if (!g.field) return QString();
    QString text = QString::number(g.start);
    if (!g.name.empty()) text += QLatin1Char(' ') + FromSjis(g.name);
    return text;
}

void LayoutEdit::Refresh() {
    if (!stale_) return;
    stale_ = false;
    std::vector<std::string> sjisLines;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        sjisLines.push_back(ToSjis(block.text()));
    }
    lines_ = LayoutGutter(sjisLines, headers_ ? *headers_ : HeaderRowsState{});

    const QFontMetrics metrics(font());
    int64_t last = 1;
    int names = 0;
    for (const GutterLine& g : lines_) {
        if (!g.field) continue;
        last = std::max(last, g.start);
        if (!g.name.empty()) names = std::max(names, metrics.horizontalAdvance(FromSjis(g.name)));
    }
    // At least three digits are reserved, so the margin keeps its width while offsets grow from 1
    // to 999; 1200 widens it to four.
    digitsWidth_ = metrics.horizontalAdvance(
        QString(std::max<qsizetype>(QString::number(last).size(), 3), QLatin1Char('0')));
    int width = digitsWidth_;
    if (names > 0) width += metrics.horizontalAdvance(QLatin1Char(' ')) + std::min(names, kMaxNameWidth);
    width += 2 * kPadding;
    // The signal goes out only on a real change, after the new width is stored and the margin
    // placed.
    if (width != marginWidth_) {
        marginWidth_ = width;
        setViewportMargins(marginWidth_, 0, 0, 0);
        const QRect area = contentsRect();
        margin_->setGeometry(QRect(area.left(), area.top(), marginWidth_, area.height()));
        emit MarginWidthChanged(marginWidth_);
    }
    margin_->update();
}

void LayoutEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    margin_->setGeometry(QRect(area.left(), area.top(), marginWidth_, area.height()));
}

void LayoutEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // The widths are measured in the pane's font, so a new font makes them wrong even though the
    // text is the same.
    if (event->type() == QEvent::FontChange) HeadersChanged();
}

void LayoutEdit::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), kMarginBackground);
    painter.setFont(font());
    const int textWidth = marginWidth_ - 2 * kPadding;
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        // A wrapped block is taller than one line; its text is drawn at the top, beside the first
        // row only.
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top()) {
            const QString text = LineText(block.blockNumber());
            if (!text.isEmpty()) {
                // The offset right-aligned in its column, the name behind it.
                const bool error = text == QLatin1String("!");
                painter.setPen(error ? kErrorMark : palette().color(QPalette::Mid).darker(160));
                // The first blank ends the offset, so blanks within a name stay in the name; "!"
                // has none and is drawn in the offset column.
                const qsizetype blank = text.indexOf(QLatin1Char(' '));
                const QString number = blank < 0 ? text : text.left(blank);
                painter.drawText(QRect(kPadding, top, digitsWidth_, lineHeight),
                                 Qt::AlignRight | Qt::AlignVCenter, number);
                if (blank >= 0) {
                    const int nameLeft =
                        kPadding + digitsWidth_ + painter.fontMetrics().horizontalAdvance(QLatin1Char(' '));
                    // What the refresh left for names: with digits 24, blank 8 and a 200 px name,
                    // the margin is 24 + 8 + 160 + 12 = 204, the name starts at 38 and gets 6 +
                    // 192 - 38 = 160.
                    const int nameWidth = kPadding + textWidth - nameLeft;
                    painter.drawText(
                        QRect(nameLeft, top, nameWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        painter.fontMetrics().elidedText(text.mid(blank + 1), Qt::ElideRight, nameWidth));
                }
            }
        }
        block = block.next();
        top = bottom;
    }
}

}  // namespace mirotaba::gui
