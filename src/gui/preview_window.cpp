/*
 * Shows a RecordPreview as a table, with a line of hexadecimal bytes and a ruler below it.
 * ShowPreview keeps a copy of the preview, fills the table and selects the first cell. From then
 * on a change of the current cell leads to CellSelected, which looks row and column up in that
 * copy, writes the field's bytes and hands its start and width to the ruler. Table rows and
 * columns therefore have to match the indexes of the copy's records and columns.
 */
#include "gui/preview_window.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/paths.h"
#include "gui/fonts.h"
#include "gui/pane_text.h"

namespace mirotaba::gui {

namespace {

// Paths are decoded as UTF-8 here, while headings, cell values and the leftover text are Shift_JIS
// and go through FromSjis.
QString FileName(const std::string& path) {
    return QString::fromUtf8(ExtractFileName(path).c_str());
}

// The opening sentence is there for each preview; the others are added on their own conditions, so
// several can appear together.
QString SummaryText(const RecordPreview& preview) {
    QString text = QStringLiteral("%1: 先頭の %2 レコード (桁数設定では 1 レコード %3 バイト)")
                       .arg(FileName(preview.dataPath))
                       .arg(preview.records.size())
                       .arg(preview.recordLength);
    if (preview.moreRecords) text += QStringLiteral("、ファイルはさらに続きます");
    const QString binary = FileName(ChangeFileExt(preview.dataPath, ".bin"));
    if (preview.merged) {
        text += QStringLiteral(
                    "\nパック10進数の項目は %1 と合わせて読みました (16進数はバイナリファイルのバイト)")
                    .arg(binary);
    }
    if (!preview.inputCodePage.empty()) {
        text += QStringLiteral(
                    "\nEBCDIC (%1%2) のデータファイルとして読み、変換と同じく解読しました "
                    "(16進数はデータファイルのバイト)")
                    .arg(QString::fromUtf8(preview.inputCodePage.c_str()))
                    .arg(preview.variableRecords ? QStringLiteral("、可変長レコード") : QString());
        if (!preview.leftover.empty()) text += QStringLiteral("\n") + FromSjis(preview.leftover);
    }
    if (preview.missingBinary) {
        text +=
            QStringLiteral(
                "\nバイナリファイル %1 がないため、パック10進数の項目はバイトのまま16進数で表示しています")
                .arg(binary);
    }
    return text;
}

}  // namespace

// ---- Ruler -------------------------------------------------------------------------------

RecordRuler::RecordRuler(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ruler"));
    setMinimumHeight(34);
}

void RecordRuler::SetRecord(int64_t length) {
    // A negative length becomes 0, which paintEvent takes as no record to draw.
    length_ = std::max<int64_t>(length, 0);
    update();
}

void RecordRuler::Mark(int64_t start, int64_t width) {
    start_ = start;
    width_ = width;
    update();
}

QSize RecordRuler::sizeHint() const {
    return QSize(400, 34);
}

void RecordRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect().adjusted(4, 2, -4, -2);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Without a record only the background is drawn; a length of 0 would also be a division by
    // zero in x().
    if (length_ <= 0 || area.width() <= 0) return;
    const QRect bar(area.left(), area.top() + 14, area.width(), area.height() - 14);
    // Multiplies before dividing, so that the fraction is dropped only at the end: in a 400 pixel
    // bar for 80 bytes, byte 10 starts 10 * 400 / 80 = 50 pixels from the left.
    auto x = [&](int64_t byte) {  // the left edge of a 0-based byte
        return bar.left() + static_cast<int>(byte * bar.width() / length_);
    };
    painter.fillRect(bar, Qt::white);
    if (width_ > 0) {
        const int from = x(start_ - 1);
        // start_ is 1-based, x() 0-based: a field at 11 with 5 bytes covers 50 to 75 in that bar.
        // At least two pixels are kept so that a short field in a long record still shows.
        const int to = std::max(x(start_ - 1 + width_), from + 2);
        painter.fillRect(QRect(from, bar.top(), to - from, bar.height()), QColor(70, 130, 220));
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    // A tick every 10 bytes (every 100 on long records), numbered by 1-based position.
    const int64_t step = length_ > 400 ? 100 : 10;
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    // The end of the record gets a tick too when the step divides the length: 80 bytes give the
    // labels 1, 11 and so on to 81, the last on the right edge.
    for (int64_t pos = 0; pos <= length_; pos += step) {
        const int px = x(pos);
        painter.drawLine(px, bar.top() - 3, px, bar.top());
        painter.drawText(QRect(px - 20, area.top(), 40, 12), Qt::AlignCenter, QString::number(pos + 1));
    }
}

// ---- Window ------------------------------------------------------------------------------

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setFont(FormFont());
    setModal(false);
    resize(760, 420);

    auto* column = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setWordWrap(true);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("PreviewTable"));
    table_->setFont(PaneFont(14));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bytes_ = new QLabel(this);
    bytes_->setObjectName(QStringLiteral("Bytes"));
    bytes_->setFont(PaneFont(14));
    bytes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ruler_ = new RecordRuler(this);
    column->addWidget(summary_);
    column->addWidget(table_, 1);
    column->addWidget(bytes_);
    column->addWidget(ruler_);

    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { CellSelected(row, col); });
}

void PreviewWindow::ShowPreview(const RecordPreview& preview) {
    // Copied before the table is touched, since clearing and resizing it can change the current
    // cell, and CellSelected then reads preview_.
    preview_ = preview;
    setWindowTitle(QStringLiteral("レコードのプレビュー - %1").arg(FileName(preview.dataPath)));
    summary_->setText(SummaryText(preview));
    table_->clear();
    table_->setColumnCount(static_cast<int>(preview.columns.size()));
    table_->setRowCount(static_cast<int>(preview.records.size()));
    for (size_t c = 0; c < preview.columns.size(); ++c) {
        table_->setHorizontalHeaderItem(static_cast<int>(c),
                                        new QTableWidgetItem(FromSjis(preview.columns[c].Heading())));
    }
    for (size_t r = 0; r < preview.records.size(); ++r) {
        const PreviewRecord& record = preview.records[r];
        auto* header = new QTableWidgetItem(QString::number(record.number) +
                                            (record.wrongLength ? QStringLiteral(" !") : QString()));
        if (record.wrongLength) {
            header->setBackground(WrongLengthColor());
            header->setToolTip(
                QStringLiteral("レコードの長さ (%1 バイト) が桁数設定と合いません").arg(record.text.size()));
        }
        table_->setVerticalHeaderItem(static_cast<int>(r), header);
        // Stops at the shorter of the record's cells and the columns; places without a cell get no
        // item.
        for (size_t c = 0; c < record.cells.size() && c < preview.columns.size(); ++c) {
            const PreviewCell& cell = record.cells[c];
            auto* item = new QTableWidgetItem(FromSjis(cell.value));
            // An unreadable number takes precedence over the wrong length, which the row header
            // still shows.
            if (cell.error) {
                item->setBackground(ErrorColor());
                item->setToolTip(QStringLiteral("数値として読めないバイトがあります"));
            } else if (record.wrongLength) {
                item->setBackground(WrongLengthColor());
            }
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    ruler_->SetRecord(preview.recordLength);
    // An empty preview selects nothing, so the bytes and the mark of the preview before are
    // removed first.
    bytes_->clear();
    ruler_->Mark(0, 0);
    if (!preview.records.empty() && !preview.columns.empty()) {
        table_->setCurrentCell(0, 0);
        // The signal comes only when the current cell really changes; the direct call fills the
        // bytes and the ruler regardless, and a second run gives the same result.
        CellSelected(0, 0);
    }
}

void PreviewWindow::CellSelected(int row, int col) {
    // Qt reports -1 when there is no current cell. The upper limits are checked against the copy,
    // not the table, because the copy is what gets indexed.
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= preview_.records.size() ||
        static_cast<size_t>(col) >= preview_.columns.size()) {
        bytes_->clear();
        ruler_->Mark(0, 0);
        return;
    }
    const PreviewColumn& column = preview_.columns[static_cast<size_t>(col)];
    const PreviewRecord& record = preview_.records[static_cast<size_t>(row)];
    const std::string hex = HexBytes(record.FieldBytes(column));
    bytes_->setText(QStringLiteral("%1 %2-%3: %4")
                        .arg(FromSjis(column.name.empty() ? column.kind : column.name))
                        .arg(column.start)
                        .arg(column.End())
                        .arg(QString::fromLatin1(hex.c_str())));
    ruler_->Mark(column.start, column.width);
}

}  // namespace mirotaba::gui
