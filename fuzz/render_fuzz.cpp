// Record rendering and the kanji converter: any layout, any records, any CSV settings.
//
// Input: one flag byte (RightTrim, AllQuote, TrimLeadingZero, Comma2Period), the layout text,
// the separator line, then the records, one per CR LF line.
//
// Checked: the CSV line and the EQ line each split into one field per layout field; a bare CSV
// field holds no comma and no quote; the CSV field and the EQ field carry the same value (the
// EQ one with periods for commas under Comma2Period); the EQ field is ="..." unless the value
// holds a comma and Comma2Period is off; rendering into the renderer's own lines gives the same;
// both lines are byte for byte what a plain value-by-value rendering gives; and the record plan
// gives what the field-by-field path gives, with and without the EQ line. The converter
// keeps the length of the span it converts, and converts a span as its pairs one by one.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/nkf.h"
#include "convert/render.h"
#include "fuzz_support.h"
#include "layout/layout_parse.h"
#include "reference.h"
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

struct Renderers {
    RecordRenderer& renderer;  // by its record plan where the record allows
    RecordRenderer& byField;   // field by field
    RecordRenderer& csvOnly;   // by its record plan, without the EQ line
};

void CheckRecord(Renderers& r, const Reference& reference, size_t fieldCount, const Settings& settings,
                 std::string_view record) {
    RecordRenderer& renderer = r.renderer;
    std::string csv;
    std::string eq;
    renderer.RenderRecordFields(record, csv, eq);
    // The run's way, into the renderer's own lines, gives the same.
    renderer.RenderRecordFields(record);
    FUZZ_CHECK(renderer.Csv() == csv && renderer.Eq() == eq, "both ways of rendering agree");
    r.byField.RenderRecordFields(record);
    if (r.byField.Csv() != csv || r.byField.Eq() != eq) {
        std::fprintf(stderr, "plan csv  %s\nby field  %s\nplan eq   %s\nby field  %s\n", csv.c_str(),
                     std::string(r.byField.Csv()).c_str(), eq.c_str(), std::string(r.byField.Eq()).c_str());
    }
    FUZZ_CHECK(r.byField.Csv() == csv && r.byField.Eq() == eq, "the record plan gives what the fields give");
    r.csvOnly.RenderRecordFields(record);
    FUZZ_CHECK(r.csvOnly.Csv() == csv && r.csvOnly.Eq().empty(), "without the EQ line the CSV line is the same");
    std::string refCsv;
    std::string refEq;
    reference.Render(record, refCsv, refEq);
    if (csv != refCsv || eq != refEq) {
        std::fprintf(stderr, "csv  %s\nwant %s\neq   %s\nwant %s\n", csv.c_str(), refCsv.c_str(), eq.c_str(),
                     refEq.c_str());
    }
    FUZZ_CHECK(csv == refCsv && eq == refEq, "the renderer gives what the plain rendering gives");
    if (fieldCount == 0) {
        FUZZ_CHECK(csv.empty() && eq.empty(), "a layout without fields gives empty lines");
        return;
    }
    std::vector<CsvField> csvFields;
    std::vector<CsvField> eqFields;
    FUZZ_CHECK(SplitCsv(csv, csvFields), "the CSV line is well formed");
    FUZZ_CHECK(SplitCsv(eq, eqFields), "the EQ line is well formed");
    FUZZ_CHECK(csvFields.size() == fieldCount, "one CSV field per layout field");
    FUZZ_CHECK(eqFields.size() == fieldCount, "one EQ field per layout field");
    for (size_t i = 0; i < fieldCount; ++i) {
        const CsvField& c = csvFields[i];
        const CsvField& e = eqFields[i];
        FUZZ_CHECK(!c.equals, "no equals sign in the CSV line");
        const bool comma = c.value.find(',') != std::string::npos;
        FUZZ_CHECK(c.quoted || (!comma && c.value.find('"') == std::string::npos),
                   "a bare field needs no quotes");
        FUZZ_CHECK(c.quoted || !settings.AllQuote, "AllQuote quotes every CSV field");
        FUZZ_CHECK(e.quoted, "every EQ field is quoted");
        if (comma && !settings.Comma2Period) {
            FUZZ_CHECK(!e.equals && e.value == c.value, "a value with a comma is only quoted");
        } else {
            FUZZ_CHECK(e.equals, "an EQ field has its equals sign");
            FUZZ_CHECK(e.value == CommaToPeriod(c.value), "the EQ field carries the CSV field's value");
        }
    }
}

void CheckConverter(std::string_view record) {
    if (record.find('\x1b') != std::string_view::npos) return;
    const std::string wrapped = "\x1b$B" + std::string(record) + "\x1b(B";
    const std::string out = nkf::ConvertKanji(wrapped, "-s");
    FUZZ_CHECK(out.size() == record.size(), "the converter keeps the length of the span");
    std::string inPlace(record);
    nkf::ConvertSpanInPlace(inPlace.data(), inPlace.size());
    FUZZ_CHECK(inPlace == out, "both ways of converting agree");
    // A whole span converts as its pairs one by one; a lone last byte stays.
    std::string pairs(record);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) nkf::ConvertSpanInPlace(&pairs[i], 2);
    FUZZ_CHECK(inPlace == pairs, "a span converts as its pairs one by one");
}

void Check(std::string_view data) {
    const uint8_t flags = TakeByte(data);
    const std::vector<std::string> parts = SplitParts(data, 2);

    test::FakeWindow w;
    w.model.Memo1.SetText(parts[0]);
    FieldTable table;
    ParseLayout(w.model, table);

    Settings settings = DefaultSettings();
    settings.RightTrim = flags & 1;
    settings.AllQuote = flags & 2;
    settings.TrimLeadingZero = flags & 4;
    settings.Comma2Period = flags & 8;
    RecordRenderer renderer(table, settings);
    RecordRenderer byField(table, settings);
    byField.SetFieldByField(true);
    RecordRenderer csvOnly(table, settings, false);
    Renderers renderers{renderer, byField, csvOnly};
    const Reference reference{table, settings};
    const size_t fieldCount = table.FieldCount();

    std::string_view records = parts[1];
    for (int n = 0; n < 64 && !records.empty(); ++n) {
        const size_t end = records.find("\r\n");
        const std::string_view record = records.substr(0, end);
        CheckRecord(renderers, reference, fieldCount, settings, record);
        CheckConverter(record);
        if (end == std::string_view::npos) break;
        records.remove_prefix(end + 2);
    }
}

}  // namespace
}  // namespace mirotaba::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirotaba::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
