#pragma once
// Plain, value-by-value versions of what the conversion run does to a record, written from the
// rules rather than for speed: the references the fuzz targets compare the program with.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/nkf.h"
#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba::fuzz {

// The records of a data file: a line ends at CR, an LF right behind the CR is skipped, a lone LF
// stays in the line, a last line without CR is a record too, and a 0x1A that is the file's very
// last byte is no part of it.
inline std::vector<std::string> SplitRecords(std::string_view text) {
    std::vector<std::string> records;
    if (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t cr = text.find('\r', pos);
        if (cr == std::string_view::npos) {
            records.emplace_back(text.substr(pos));
            break;
        }
        records.emplace_back(text.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return records;
}

// The kanji spans of a record converted pair by pair, from the last span to the first; the part
// of a span beyond the record's end is not there.
inline void ConvertSpansByPairs(std::string& record, const std::vector<KanjiSpan>& spans) {
    for (size_t k = spans.size(); k-- > 0;) {
        const int64_t first = std::max<int64_t>(int64_t{spans[k].KanjiStart} - 1, 0);
        const int64_t last =
            std::min<int64_t>(int64_t{spans[k].KanjiEnd} - 1, static_cast<int64_t>(record.size()));
        for (int64_t i = first; i + 1 < last; i += 2)
            nkf::ConvertSpanInPlace(&record[static_cast<size_t>(i)], 2);
    }
}

// The rendering written out plainly, value by value, as the reference for the renderer's own
// word-at-a-time and vector paths.
struct Reference {
    const FieldTable& table;
    const Settings& settings;

    // The sign of a zoned number: in the last or the first digit's zone (the digit and a minus in
    // front), or a byte of its own at either end ("+" or "-", taken off; a minus goes in front).
    // A byte in the sign's place that is no sign stays.
    static void DecodeZoned(std::string& v, SignPlace place = SignPlace::Trailing) {
        if (v.empty()) return;
        static const std::string_view positive = "{ABCDEFGHI";
        static const std::string_view negative = "}JKLMNOPQR";
        if (place == SignPlace::LeadingSeparate || place == SignPlace::TrailingSeparate) {
            const bool leading = place == SignPlace::LeadingSeparate;
            const char sign = leading ? v.front() : v.back();
            if (sign != '+' && sign != '-') return;
            v.erase(leading ? 0 : v.size() - 1, 1);
            if (sign == '-') v.insert(v.begin(), '-');
            return;
        }
        char& zone = place == SignPlace::Leading ? v.front() : v.back();
        if (size_t k = positive.find(zone); k != std::string_view::npos) {
            zone = static_cast<char>('0' + k);
        } else if (size_t m = negative.find(zone); m != std::string_view::npos) {
            zone = static_cast<char>('0' + m);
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
            if (!packed && e.FieldIsSigned) DecodeZoned(v, e.FieldSign);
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

}  // namespace mirotaba::fuzz
