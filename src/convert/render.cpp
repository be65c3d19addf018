#include "convert/render.h"

#include <algorithm>
#include <cstring>

namespace mirotaba {

namespace {

// The last byte of a signed zoned number: its place in these gives the last digit.
constexpr char kPositiveSigns[] = "{ABCDEFGHI";
constexpr char kNegativeSigns[] = "}JKLMNOPQR";

// The last byte becomes its digit; a negative value gets a leading "-". A last byte that is
// no sign character stays as it is, and the value gets no sign.
void DecodeZoned(std::string& value) {
    if (value.empty()) return;
    const char last = value.back();
    if (last == '\0') return;
    if (const char* p = std::strchr(kPositiveSigns, last)) {
        value.back() = static_cast<char>('0' + (p - kPositiveSigns));
    } else if (const char* q = std::strchr(kNegativeSigns, last)) {
        value.back() = static_cast<char>('0' + (q - kNegativeSigns));
        value.insert(value.begin(), '-');
    }
}

// The period goes in front of the last `decimals` bytes, or in front of the whole value when
// it has no more bytes than that.
void InsertPoint(std::string& value, size_t decimals) {
    const size_t at = value.size() > decimals ? value.size() - decimals : 0;
    value.insert(value.begin() + static_cast<std::ptrdiff_t>(at), '.');
}

void AppendCommaToPeriod(std::string& out, std::string_view value) {
    const size_t from = out.size();
    out.append(value.data(), value.size());
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), ',', '.');
}

void AppendQuoted(std::string& out, std::string_view value) {
    out += '"';
    out.append(value.data(), value.size());
    out += '"';
}

}  // namespace

bool CleanFieldValue(std::string& value, bool numeric, const Settings& settings) {
    bool quote = settings.AllQuote;

    if (settings.RightTrim) {
        for (;;) {
            const size_t n = value.size();
            if (n >= 1 && value[n - 1] == ' ') {
                value.pop_back();
            } else if (n >= 2 && value[n - 2] == '\x81' && value[n - 1] == '\x40') {
                value.resize(n - 2);
            } else {
                break;
            }
        }
    }

    if (numeric) {
        size_t start = 0;
        const char sign = !value.empty() && (value[0] == '-' || value[0] == '+') ? value[0] : '\0';
        if (sign != '\0') start = 1;
        while (value.size() - start >= 2 && value[start] == '0' && value[start + 1] != '.') ++start;
        if (sign == '-') value[--start] = '-';  // the minus stays in front; a plus is dropped
        value.erase(0, start);
    }

    const size_t quotes = static_cast<size_t>(std::count(value.begin(), value.end(), '"'));
    if (quotes > 0) {
        quote = true;
        // Double every quote, filling from the back so that each byte moves once.
        size_t src = value.size();
        value.resize(value.size() + quotes);
        size_t dst = value.size();
        while (src > 0) {
            const char c = value[--src];
            value[--dst] = c;
            if (c == '"') value[--dst] = c;
        }
    }
    return quote;
}

std::string CommaToPeriod(std::string_view value) {
    std::string out;
    AppendCommaToPeriod(out, value);
    return out;
}

RecordRenderer::RecordRenderer(const FieldTable& table, const Settings& settings) : settings_(settings) {
    const size_t count = table.FieldCount();
    fields_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FieldEntry& e = table.entries[i];
        // A merged COMP-3 field stands as its sign followed by its digits, already readable.
        const bool packed = e.FieldComp == 3;
        Field f;
        f.width = static_cast<size_t>(e.FieldLength) + (packed ? 1 : 0);
        f.decimals = e.FieldDecimals > 0 ? static_cast<size_t>(e.FieldDecimals) : 0;
        f.zoned = !packed && e.FieldIsSigned;
        f.trimZeros = settings.TrimLeadingZero && e.FieldIsNumeric;
        fields_.push_back(f);
    }
}

void RecordRenderer::RenderRecordFields(std::string_view record, std::string& csv, std::string& eq) {
    csv.clear();
    eq.clear();
    size_t pos = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // A record shorter than the layout gives the bytes that are there, possibly none.
        const size_t from = std::min(pos, record.size());
        value_.assign(record.data() + from, std::min(f.width, record.size() - from));
        pos = from + f.width;

        if (f.zoned) DecodeZoned(value_);
        if (f.decimals > 0) InsertPoint(value_, f.decimals);
        const bool quote = CleanFieldValue(value_, f.trimZeros, settings_);

        if (i > 0) {
            csv += ',';
            eq += ',';
        }
        if (value_.find(',') != std::string::npos) {
            AppendQuoted(csv, value_);
            if (settings_.Comma2Period) {
                eq += "=\"";
                AppendCommaToPeriod(eq, value_);
                eq += '"';
            } else {
                AppendQuoted(eq, value_);
            }
        } else {
            if (quote) {
                AppendQuoted(csv, value_);
            } else {
                csv += value_;
            }
            eq += '=';
            AppendQuoted(eq, value_);
        }
    }
}

}  // namespace mirotaba
