// Record rendering and the kanji converter: any layout, any records, any CSV settings.
//
// Input: one flag byte (RightTrim, AllQuote, TrimLeadingZero, Comma2Period), the layout text,
// the separator line, then the records, one per CR LF line.
//
// Checked: the CSV line and the EQ line each split into one field per layout field; a bare CSV
// field holds no comma and no quote; the CSV field and the EQ field carry the same value (the
// EQ one with periods for commas under Comma2Period); the EQ field is ="..." unless the value
// holds a comma and Comma2Period is off; rendering into the renderer's own lines gives the same;
// and both lines are byte for byte what a plain value-by-value rendering gives. The converter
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
#include "support/fake_window.h"

namespace mirotaba::fuzz {
namespace {

// The rendering written out plainly, value by value, as the reference for the renderer's own
// word-at-a-time and vector paths.
struct Reference {
    const FieldTable& table;
    const Settings& settings;

    static void DecodeZoned(std::string& v) {
        if (v.empty()) return;
        static const std::string_view positive = "{ABCDEFGHI";
        static const std::string_view negative = "}JKLMNOPQR";
        const char last = v.back();
        if (size_t k = positive.find(last); k != std::string_view::npos) {
            v.back() = static_cast<char>('0' + k);
        } else if (size_t m = negative.find(last); m != std::string_view::npos) {
            v.back() = static_cast<char>('0' + m);
            v.insert(v.begin(), '-');
        }
    }

    // Trailing blanks, leading zeros and the sign; doubled quotes. Returns whether to quote.
    bool Clean(std::string& v, bool numeric) const {
        bool quote = settings.AllQuote;
        if (settings.RightTrim) {
            for (;;) {
                if (!v.empty() && v.back() == ' ') {
                    v.pop_back();
                } else if (v.size() >= 2 && v[v.size() - 2] == '\x81' && v.back() == '\x40') {
                    v.resize(v.size() - 2);
                } else {
                    break;
                }
            }
        }
        if (numeric) {
            char sign = '\0';
            if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
                sign = v[0];
                v.erase(0, 1);
            }
            while (v.size() >= 2 && v[0] == '0' && v[1] != '.') v.erase(0, 1);
            if (sign == '-') v.insert(v.begin(), '-');
        }
        std::string doubled;
        for (char c : v) {
            if (c == '"') {
                doubled += '"';
                quote = true;
            }
            doubled += c;
        }
        v.swap(doubled);
        return quote;
    }

    void Render(std::string_view record, std::string& csv, std::string& eq) const {
        csv.clear();
        eq.clear();
        size_t pos = 0;
        for (size_t i = 0; i < table.FieldCount(); ++i) {
            const FieldEntry& e = table.entries[i];
            const bool packed = e.FieldComp == 3;
            const size_t width = static_cast<size_t>(e.FieldLength) + (packed ? 1 : 0);
            std::string v(pos < record.size() ? record.substr(pos, width) : std::string_view());
            pos += width;
            if (!packed && e.FieldIsSigned) DecodeZoned(v);
            if (e.FieldDecimals > 0) {
                const size_t d = static_cast<size_t>(e.FieldDecimals);
                v.insert(v.size() > d ? v.size() - d : 0, 1, '.');
            }
            const bool quote = Clean(v, settings.TrimLeadingZero && e.FieldIsNumeric);
            if (i > 0) {
                csv += ',';
                eq += ',';
            }
            if (v.find(',') != std::string::npos) {
                csv += '"' + v + '"';
                if (settings.Comma2Period) {
                    std::string periods = v;
                    for (char& c : periods) c = c == ',' ? '.' : c;
                    eq += "=\"" + periods + '"';
                } else {
                    eq += '"' + v + '"';
                }
            } else {
                csv += quote ? '"' + v + '"' : v;
                eq += "=\"" + v + '"';
            }
        }
    }
};

void CheckRecord(RecordRenderer& renderer, const Reference& reference, size_t fieldCount,
                 const Settings& settings, std::string_view record) {
    std::string csv;
    std::string eq;
    renderer.RenderRecordFields(record, csv, eq);
    // The run's way, into the renderer's own lines, gives the same.
    renderer.RenderRecordFields(record);
    FUZZ_CHECK(renderer.Csv() == csv && renderer.Eq() == eq, "both ways of rendering agree");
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
    const Reference reference{table, settings};
    const size_t fieldCount = table.FieldCount();

    std::string_view records = parts[1];
    for (int n = 0; n < 64 && !records.empty(); ++n) {
        const size_t end = records.find("\r\n");
        const std::string_view record = records.substr(0, end);
        CheckRecord(renderer, reference, fieldCount, settings, record);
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
