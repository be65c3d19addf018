#pragma once
// Field values and CSV rendering: one converted record into one CSV line and one EQ line.

#include <string>
#include <string_view>

#include "layout/field_table.h"
#include "settings/settings.h"

namespace mirotaba {

// Cleans a value by the CSV settings; numeric is true when TrimLeadingZero is set and the field
// is numeric. Returns whether the CSV form must be quoted (QuoteThisValue).
bool CleanFieldValue(std::string& value, bool numeric, const Settings& settings);

// Every comma of value replaced by a period.
std::string CommaToPeriod(std::string_view value);

// Renders records by a field table; keeps its buffers between records.
class RecordRenderer {
public:
    RecordRenderer(const FieldTable& table, const Settings& settings);
    // Fills csv and eq (without line ends) for one record.
    void RenderRecordFields(std::string_view record, std::string& csv, std::string& eq);

private:
    const FieldTable& table_;
    const Settings& settings_;
    size_t fieldCount_;
    std::string value_;
};

}  // namespace mirotaba
