#pragma once
// COPY clauses: the reader (file into statements in the listing pane) and the structure walker
// (statements into the layout list and the CSV header rows).

#include <array>
#include <string>
#include <string_view>

#include "common/window_model.h"
#include "layout/header_rows.h"
#include "settings/settings.h"

namespace mirotaba {

// The state of the walk over the listing pane's statements.
class CopyWalker {
public:
    CopyWalker(WindowModel& window, HeaderRowsState& headers) : window_(window), headers_(headers) {}

    int CopyLineCursor = 0;
    std::array<std::string, kHeaderLevels> WalkRows;
    std::string LayoutList;

    // One walk level over the items under a group of level parentLevel (0 for the top).
    // Throws ConvertError for a level or count that does not convert, and CopyLoadStopped when
    // the load must end after a message.
    void WalkCopyLevels(int parentLevel);

private:
    WindowModel& window_;
    HeaderRowsState& headers_;
};

// Thrown inside a load that ends after its message was shown.
struct CopyLoadStopped {};

// The statement trimmed and indented by its level (2 x level - 2 blanks, at most 32).
// Throws ConvertError when the first two characters are no number.
std::string IndentByLevel(std::string_view text);

// Reads a COPY-clause file into the panes and the header rows. Returns true when the load
// completed; false when it ended with a message. Errors (a file that cannot be read, a number
// that does not convert) throw. settings.CurrentDir is set to the file's folder in every case.
bool LoadCopyClause(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path);

}  // namespace mirotaba
