#pragma once
// The layout parse: the lines of the layout pane into the field table and the kanji span table.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// "S" entries may end with a sign place: "L" (SIGN LEADING), "LS" (LEADING SEPARATE) or "TS"
// (TRAILING SEPARATE), the separate sign counted in the field's length.
void ParseLayout(WindowModel& window, FieldTable& table, bool binaryComp = false);

// For a text transfer, after a parse without error: a binary field (COMP, COMP-4, COMP-5) after
// a first COMP-3 field cannot be read, as neither the text transfer nor the merge holds it. Shows
// a message that names the field (by names, the header name of each layout line, when known)
// and the raw EBCDIC input that reads it, selects its line, and sets LayoutError and
// BinaryInTextTransfer. A first marker of another kind keeps its own message only.
void RefuseBinaryInTextTransfer(WindowModel& window, FieldTable& table,
                                const std::vector<std::string>& names = {});
// The same, with the names made only when the message needs them (a layout of millions of
// lines would otherwise get as many names for nothing).
using FieldNamesSource = std::function<std::vector<std::string>()>;
void RefuseBinaryInTextTransfer(WindowModel& window, FieldTable& table, const FieldNamesSource& names);

}  // namespace mirotaba
