#pragma once
// The layout parse: the lines of the layout pane into the field table and the kanji span table.

#include <string>
#include <string_view>

#include "common/window_model.h"
#include "layout/field_table.h"

namespace mirotaba {

// The message of a layout line that cannot be read: "桁数設定にエラーがあります (2 行目: Q9)", the
// line counted from 0 and its text (a long one cut).
std::string LayoutErrorText(int line, std::string_view text);

// Parses window.Memo1 into table (cleared first). Shows its messages, selects a failing line
// in the layout pane, and sets the status text to the total length. Never throws for bad lines:
// they set table.LayoutError. With binaryComp (raw input, which holds binary COMP fields as they
// are) a first COMP marker of COMP, COMP-4 or COMP-5 gives no message either.
void ParseLayout(WindowModel& window, FieldTable& table, bool binaryComp = false);

}  // namespace mirotaba
