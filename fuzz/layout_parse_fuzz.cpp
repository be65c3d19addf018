// The layout parse over any layout text, loaded into the layout pane as a layout file is.
//
// Checked: the end marker stands where the parse stopped; every kanji span is as long as its N
// entry; a layout error selects a stretch inside the pane's text and says so once; the total in
// the status text is the sum of the fields before the stop; the pane's text reads back as its
// lines; a parse for raw EBCDIC input gives the same table; a second parse of the same pane
// gives the same table (nothing survives from the first).

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/strutil.h"
#include "fuzz_support.h"
#include "layout/layout_parse.h"
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

bool SameTable(const FieldTable& a, const FieldTable& b) {
    if (a.entries.size() != b.entries.size() || a.spans.size() != b.spans.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const FieldEntry& x = a.entries[i];
        const FieldEntry& y = b.entries[i];
        if (x.FieldLength != y.FieldLength || x.FieldDecimals != y.FieldDecimals ||
            x.FieldComp != y.FieldComp || x.FieldIsNumeric != y.FieldIsNumeric ||
            x.FieldIsSigned != y.FieldIsSigned) {
            return false;
        }
    }
    for (size_t k = 0; k < a.spans.size(); ++k) {
        if (a.spans[k].KanjiStart != b.spans[k].KanjiStart || a.spans[k].KanjiEnd != b.spans[k].KanjiEnd) {
            return false;
        }
    }
    return a.LayoutRecordLength == b.LayoutRecordLength && a.HasCompField == b.HasCompField &&
           a.LayoutError == b.LayoutError;
}

void Check(std::string_view text) {
    test::FakeWindow w;
    TextPane& pane = w.model.Memo1;
    pane.SetText(text);
    w.model.SetStatus("before");

    FieldTable table;
    ParseLayout(w.model, table);

    const int lines = pane.Count();
    int stop = 0;  // the line the parse stopped at (the number of lines when it read them all)
    bool endedByEmptyLine = false;
    for (; stop < lines; ++stop) {
        if (pane.Line(stop).empty()) {
            endedByEmptyLine = true;
            break;
        }
    }
    static const std::string errorText = Sjis("桁数設定にエラーがあります");
    static const std::string totalLabel = Sjis("合計フィールド数： ");

    size_t errorMessages = 0;
    for (const std::string& m : w.ops.messages) errorMessages += m.rfind(errorText + " (", 0) == 0;
    FUZZ_CHECK(errorMessages == (table.LayoutError ? 1u : 0u),
               "one error message exactly for a layout error");
    FUZZ_CHECK(w.ops.messages.size() <= 2, "at most the COMP message and the error message");

    if (table.LayoutError) {
        FUZZ_CHECK(w.ops.selections.size() == 1, "a layout error selects its line");
        const auto& sel = w.ops.selections.front();
        const int64_t textSize = static_cast<int64_t>(pane.Text().size());
        FUZZ_CHECK(sel.pane == PaneId::Layout && sel.start >= 0 && sel.length >= 0 &&
                       int64_t{sel.start} + sel.length <= textSize,
                   "the selection lies inside the layout pane's text");
        // The selected stretch is one whole line.
        const std::string whole = pane.Text();
        const std::string_view selected =
            std::string_view(whole).substr(static_cast<size_t>(sel.start), static_cast<size_t>(sel.length));
        FUZZ_CHECK(selected.find('\r') == std::string_view::npos, "the selection holds one line");
        // The line that failed: the end marker stands at its index.
        const int failed = static_cast<int>(table.entries.size()) - 1;
        FUZZ_CHECK(failed >= 0 && failed < lines && table.entries.back().FieldLength == -1,
                   "the end marker stands at the failing line");
        FUZZ_CHECK(pane.Line(failed) == selected, "the failing line is the one selected");
        std::string named = errorText + " (";
        AppendInt(named, failed + 1);
        named += Sjis(" 行目: ");
        bool lineNamed = false;
        for (const std::string& m : w.ops.messages) lineNamed = lineNamed || m.rfind(named, 0) == 0;
        FUZZ_CHECK(lineNamed, "the error message names the failing line");
        stop = failed;
    } else {
        FUZZ_CHECK(w.ops.selections.empty(), "no selection without a layout error");
    }

    if (endedByEmptyLine && !table.LayoutError) {
        FUZZ_CHECK(w.model.Status() == "before", "an empty line leaves the status text alone");
        FUZZ_CHECK(table.entries.size() <= static_cast<size_t>(stop),
                   "nothing written from the empty line on");
    } else {
        FUZZ_CHECK(table.entries.size() == static_cast<size_t>(stop) + 1, "the table ends at the stop");
        FUZZ_CHECK(table.entries.back().FieldLength == -1, "the end marker closes the table");
        // The total counts the field lengths of the lines before the stop.
        int64_t total = 0;
        for (int i = 0; i < stop; ++i) {
            const char kind = pane.Line(i)[0];
            const FieldEntry e = table.At(static_cast<size_t>(i));
            const bool field = (kind >= '0' && kind <= '9') || kind == 'S' || kind == 's' || kind == 'N' ||
                               kind == 'n' || kind == 'X' || kind == 'x';
            FUZZ_CHECK(field || kind == 'L' || kind == 'C', "every line read starts with a kind of entry");
            if (field) total += e.FieldLength;
        }
        std::string expected = totalLabel;
        AppendInt(expected, total);
        FUZZ_CHECK(w.model.Status() == expected, "the status text shows the total");
    }

    // Every span has the length of its N entry and lies behind the fields before it.
    for (const KanjiSpan& span : table.spans) {
        FUZZ_CHECK(span.Entry >= 0 && static_cast<size_t>(span.Entry) < table.entries.size(),
                   "a span has its entry");
        const FieldEntry& e = table.entries[static_cast<size_t>(span.Entry)];
        FUZZ_CHECK(int64_t{span.KanjiEnd} - span.KanjiStart == e.FieldLength,
                   "a span is as long as its N entry");
        FUZZ_CHECK(e.FieldLength % 2 == 0 && !e.FieldIsNumeric, "a span's entry is an N entry");
    }
    for (size_t i = 0; i < table.FieldCount(); ++i) {
        const FieldEntry& e = table.entries[i];
        FUZZ_CHECK(e.FieldDecimals >= 0 || e.FieldIsNumeric, "only numbers carry decimals");
        FUZZ_CHECK(e.FieldComp >= -1 && e.FieldComp <= 9, "a COMP digit is one digit");
    }

    // The pane gives back the text it was given, line by line.
    test::FakeWindow copy;
    copy.model.Memo1.SetText(pane.Text());
    FUZZ_CHECK(copy.model.Memo1.Lines() == pane.Lines(), "the pane's text reads back as its lines");

    // Raw EBCDIC input reads binary COMP kinds: the table is the same, only the COMP message may
    // be left out.
    test::FakeWindow raw;
    raw.model.Memo1.SetText(text);
    FieldTable binary;
    ParseLayout(raw.model, binary, true);
    FUZZ_CHECK(SameTable(table, binary), "raw input parses the same table");
    FUZZ_CHECK(raw.ops.messages.size() <= w.ops.messages.size(), "raw input shows no more messages");

    // A second parse starts from scratch and gives the same table.
    FieldTable again = table;
    again.spans.push_back(KanjiSpan{7, 9, 0});
    again.HasCompField = !again.HasCompField;
    ParseLayout(w.model, again);
    FUZZ_CHECK(SameTable(table, again), "a second parse gives the same table");
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
