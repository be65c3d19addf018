#pragma once
// The layout pane (Memo1) with a margin on its left: beside each line the first byte of its field
// in a record and, after a COPY clause was loaded, the field's name; a line that does not parse
// is marked "!". The margin follows the text as it is typed.

#include <QPlainTextEdit>
#include <QString>
#include <vector>

#include "app/record_preview.h"
#include "layout/header_rows.h"

namespace mirotaba::gui {

class LayoutEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit LayoutEdit(QWidget* parent);

    // The header rows whose names the margin shows (the main window's, which outlive the pane).
    void SetHeaders(const HeaderRowsState* headers);
    // The header rows changed: the margin is worked out again.
    void HeadersChanged();

    QWidget* Margin() const { return margin_; }
    int MarginWidth() const { return marginWidth_; }
    // What the margin shows beside a line ("" for none), worked out from the text as it stands.
    QString MarginText(int line);

  signals:
    // The margin's width changed (a COPY clause brought names, or took them away).
    void MarginWidthChanged(int width);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class LayoutMargin;
    void Refresh();
    QString LineText(int line) const;  // as it was last worked out
    void PaintMargin(QPaintEvent* event);

    QWidget* margin_ = nullptr;
    const HeaderRowsState* headers_ = nullptr;
    std::vector<GutterLine> lines_;
    bool stale_ = true;
    int marginWidth_ = 0;
    int digitsWidth_ = 0;  // the column of the offsets
};

}  // namespace mirotaba::gui
