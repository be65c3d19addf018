#pragma once
// COPY clauses: the reader (file into statements in the listing pane) and the structure walker
// (statements into the layout list and the CSV header rows).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/window_model.h"
#include "layout/header_rows.h"
#include "settings/settings.h"

namespace mirotaba {

struct CopyItem;

// The state of the walk over the listing pane's statements.
class CopyWalker {
  public:
    using Rows = std::vector<std::string>;

    CopyWalker(WindowModel& window, HeaderRowsState& headers) : window_(window), headers_(headers) {}

    int CopyLineCursor = 0;
    Rows WalkRows = Rows(kHeaderLevels);
    std::string LayoutList;
    // Where the statement of a listing pane line stands in its file (" (12行目)"), shown behind a
    // message about it; not set when not known.
    std::function<std::string(int line)> PlaceOf;
    // Takes the first definition of redefined storage and passes over each redefining item with
    // its subordinates; otherwise a REDEFINES ends the load.
    bool RedefinesFirst = false;

    // One walk level over the items under a group of level parentLevel (0 for the top).
    // Raises headers.HeaderRowCount to the largest level read. Statements of level 66 and 88
    // describe no field and are passed over; a level 77 item is read as an item of level 1.
    // The rows are 21, or one more than the deepest level (up to 49) among the statements.
    // Throws ConvertError for a level or count that does not convert, and CopyLoadStopped when
    // the load must end after a message (a second PIC, a word or picture the record cannot be
    // read with, an OCCURS count below 1 or beyond 100,000 fields, a level above 49).
    void WalkCopyLevels(int parentLevel);

  private:
    // The header rows of one walk level, with the cells each row has and the fields (columns)
    // read so far. A row that lacks cells (the rows between a group's level and its first item's)
    // gets them only when a name is written into it, so that the name stands over its field.
    struct Grid {
        Rows rows;
        std::vector<int64_t> cells;
        int64_t columns = 0;
    };

    void WalkLevel(int parentLevel, std::string_view groupUsage);
    void Elementary(const CopyItem& item, std::string_view groupUsage, int level, int previous, Grid& grid,
                    std::string& list);
    void Group(const CopyItem& item, std::string_view usage, int level, int previous, Grid& grid,
               std::string& list);
    // Passes over the statement at the cursor and the items subordinate to it.
    void SkipSubordinates(int level);
    [[noreturn]] void Stop(const std::string& message);
    // Stops with the word named, and the place of the statement (by default the one at the cursor).
    [[noreturn]] void StopAtWord(std::string_view word, int statement = -1);
    // The count of the OCCURS text; stops the load with the OCCURS message when it is below 1 or
    // asks for more fields than a record can have.
    int64_t CheckedOccurs(std::string_view text);
    [[noreturn]] void StopOccurs(int64_t count, int statement = -1);
    // Adds what count copies of bytesPerCopy bring beyond the first; stops the load with the
    // OCCURS message when the repetitions of the whole walk would pass their bound.
    void CountRepeats(int64_t count, int64_t bytesPerCopy, int statement = -1);
    void AppendAllBut(Grid& grid, int except) const;

    WindowModel& window_;
    HeaderRowsState& headers_;
    int64_t repeatedBytes_ = 0;  // what the repetitions so far have added to the rows and list
    int depth_ = 0;              // walk levels running
    int rowCount_ = kHeaderLevels;
    Grid walkGrid_;  // the last walk level's rows, cells and columns
    // Items of a usage that holds no data (POINTER, INDEX, COMP-1 ...) read as text: how many,
    // and the statement of the first.
    int machineItems_ = 0;
    int firstMachineItem_ = -1;

  public:
    // Reads POINTER, PROCEDURE-POINTER, INDEX, COMP-1 and COMP-2 items as text of their size;
    // otherwise such an item ends the load.
    bool MachineItemsAsText = true;
    // The number of items so read, and a message that says so (empty when there are none).
    int MachineItemCount() const { return machineItems_; }
    std::string MachineItemsText() const;
};

// Thrown inside a load that ends after its message was shown.
struct CopyLoadStopped {};

// The statement trimmed and indented by its level (2 x level - 2 blanks, at most 32).
// Throws ConvertError when the first two characters are no number.
std::string IndentByLevel(std::string_view text);

// Reads a COPY-clause file into the panes and the header rows. Returns true when the load
// completed (possibly with one warning, about items read as text of their size); false when it
// ended with a message. A file that is plainly no COPY clause (NotCopyClauseLine) ends it at
// once; a file in UTF-8 is read as its Shift_JIS text. Errors (a file that cannot be read, a number
// that does not convert) throw. settings.CurrentDir is set to the file's folder in every case.
//
// A load that ends with a message leaves the layout pane as it was. When the message comes from
// the reading (no period, too many lines, REDEFINES / COPY / INCLUDE, a level above 20) the caption
// and the header rows are untouched as well. When it comes from the walk (a second " PIC ", an
// unsupported word, picture or OCCURS count) the caption already names the file, and the header
// rows and HeaderRowCount are put back as they were before the load. In every case the listing
// pane keeps the statements read so far and its modified flag ends cleared.
bool LoadCopyClause(WindowModel& window, Settings& settings, HeaderRowsState& headers,
                    const std::string& path);

// The header name of each of the first fields: the name on the deepest row that names the
// field's column (empty for none).
std::vector<std::string> HeaderFieldNames(const HeaderRowsState& headers, size_t fields);

// The COPY-clause file of a data file: the data file's full name less its extension, followed
// by copyExt ("data/ORDERS.txt" with ".cpy" gives "data/ORDERS.cpy").
std::string CopyClauseFileName(const std::string& dataPath, const std::string& copyExt);
// The message when a data file has no COPY-clause file.
const std::string& NoCopyClauseText();

}  // namespace mirotaba
