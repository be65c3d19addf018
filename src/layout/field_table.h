#pragma once
// The field table: what the layout parse makes of the layout pane, read by the conversion run,
// the packed-decimal merge and the record rendering.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mirotaba {

// Where a signed zoned number keeps its sign: in the last digit's zone (an "S" entry), in the
// first digit's zone ("L" behind the entry), or in a byte of its own, "+" or "-", in front
// ("LS") or behind ("TS").
enum class SignPlace : uint8_t { Trailing, Leading, LeadingSeparate, TrailingSeparate };

struct FieldEntry {
    int32_t FieldLength = 0;    // bytes in a record; for a COMP field the digits written in the layout
    int32_t FieldDecimals = 0;  // digits behind the implied decimal point
    int32_t FieldComp = 0;      // -1 without a COMP marker (and for an "L" line), else the marker's digit
    bool FieldIsNumeric = false;
    bool FieldIsSigned = false;
    SignPlace FieldSign = SignPlace::Trailing;  // with FieldIsSigned; a separate sign is counted in FieldLength
};

// A COMP-3 field of n digits takes (n + 2) div 2 bytes in the binary transfer.
inline int32_t PackedBytes(int32_t digits) {
    return (digits + 2) / 2;
}

// The bytes a field takes in a merged record: a COMP-3 field stands there as a sign and its digits.
inline int32_t MergedWidth(const FieldEntry& e) {
    return e.FieldLength + (e.FieldComp == 3 ? 1 : 0);
}

struct KanjiSpan {
    int32_t KanjiStart = 0;  // 1-based position of the span's first byte in the record
    int32_t KanjiEnd = 0;    // position of the byte just after the span
    int32_t Entry = -1;      // the layout line (field table index) of its N entry
};

struct FieldTable {
    // One entry per layout line that the parse wrote, plus the end marker; entries past the
    // end read as cleared (all zero).
    std::vector<FieldEntry> entries;
    std::vector<KanjiSpan> spans;  // one per "N" entry, in layout order (KanjiCount = spans.size())
    int32_t LayoutRecordLength = 0;
    bool HasCompField = false;
    bool LayoutError = false;
    int32_t LayoutErrorLine = -1;  // with LayoutError: the layout pane's line (0-based) at fault
    // With LayoutError: the fault is a binary field in a layout for a text transfer; the lines
    // were all read.
    bool BinaryInTextTransfer = false;

    void Clear() {
        entries.clear();
        spans.clear();
        LayoutRecordLength = 0;
        HasCompField = false;
        LayoutError = false;
        LayoutErrorLine = -1;
        BinaryInTextTransfer = false;
    }

    // Entry i, or a cleared entry when the parse did not reach it.
    FieldEntry At(size_t i) const { return i < entries.size() ? entries[i] : FieldEntry{}; }
    // Writable entry i (the table grows as needed).
    FieldEntry& Entry(size_t i) {
        if (i >= entries.size()) entries.resize(i + 1);
        return entries[i];
    }
    int32_t KanjiCount() const { return static_cast<int32_t>(spans.size()); }

    // The fields: entries from 0 up to the first whose FieldLength is 0 or less.
    size_t FieldCount() const {
        size_t n = 0;
        while (n < entries.size() && entries[n].FieldLength > 0) ++n;
        return n;
    }
};

}  // namespace mirotaba
