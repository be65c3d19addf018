#pragma once
// The record preview on the screen: a table of the first records of a data file, one column per
// field headed by its name, bytes and kind, the cells as the CSV file holds them; below it the
// selected field's bytes in hexadecimal and a ruler of the whole record with the field marked.
// Records of the wrong length and values no number can be read from are coloured.

#include <QColor>
#include <QDialog>
#include <QString>
#include <cstdint>

#include "app/record_preview.h"

class QLabel;
class QTableWidget;

namespace mirotaba::gui {

// A bar standing for the bytes of a record, with a scale and one stretch of it marked.
class RecordRuler : public QWidget {
    Q_OBJECT

  public:
    explicit RecordRuler(QWidget* parent);
    void SetRecord(int64_t length);
    void Mark(int64_t start, int64_t width);  // 1-based first byte; width 0 marks nothing
    int64_t MarkStart() const { return start_; }
    int64_t MarkWidth() const { return width_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int64_t length_ = 0;
    int64_t start_ = 0;
    int64_t width_ = 0;
};

class PreviewWindow : public QDialog {
    Q_OBJECT

  public:
    explicit PreviewWindow(QWidget* parent);

    // Shows the records; the first cell is selected.
    void ShowPreview(const RecordPreview& preview);

    QTableWidget* Table() const { return table_; }
    QLabel* Summary() const { return summary_; }
    QLabel* Bytes() const { return bytes_; }
    RecordRuler* Ruler() const { return ruler_; }

    static QColor ErrorColor() { return QColor(255, 200, 200); }
    static QColor WrongLengthColor() { return QColor(255, 240, 170); }

  private:
    void CellSelected(int row, int column);

    RecordPreview preview_;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* bytes_ = nullptr;
    RecordRuler* ruler_ = nullptr;
};

}  // namespace mirotaba::gui
