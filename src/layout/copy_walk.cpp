// The structure walk: statements of a COPY clause, one a line in the listing pane, into the
// layout list (one entry per occurrence of an elementary item) and the 21 CSV header rows.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/quiet_window.h"
#include "common/strutil.h"
#include "layout/copy_clause.h"
#include "layout/copy_item.h"
#include "layout/layout_parse.h"

namespace mirotaba {

namespace {

using Rows = CopyWalker::Rows;

// An OCCURS that asks for more fields than this is taken for a mistake: no real record has so
// many, and reading it would only fill memory.
constexpr int64_t kMaxLayoutFields = 100000;
// What the repetitions of a COPY clause may add to its header rows and layout list, in bytes.
// Repetitions multiply: without a bound, groups repeated inside repeated groups (with or without
// fields) or a long name repeated many times fill any memory. A real record stays far below.
constexpr int64_t kMaxRepeatedBytes = int64_t{64} << 20;

const std::string& NotSupported() {
    static const std::string text = Sjis(" はサポートされていません");
    return text;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What a picture describes.
enum class PictureKind { Text, Kanji, Number, Edited };

// The layout entry of a picture (its symbols in either case): X n for text (X, A and 9 mixed
// with X or A, and alphanumeric-edited pictures), N n for kanji (N, G), X n for numeric-edited
// and scaled pictures (Z, *, +, -, CR, DB, B, 0, /, ",", ".", $, E, P), n display bytes; and for
// numbers an optional S, the integer digits and, behind a V, the decimals ("9(5)V99" gives 5.2,
// "V99" 0.2). False for a picture the record cannot be read with (a bad repeat count, kanji
// mixed with other symbols, a sign in a text or an edited picture).
bool PictureEntry(std::string_view picture, std::string& entry, PictureKind& kind) {
    int64_t text = 0, kanji = 0, digits = 0, decimals = 0, edited = 0;
    bool sign = false, point = false, period = false, scaled = false;
    size_t i = 0;
    while (i < picture.size()) {
        size_t at = i;
        char symbol = Upper(picture[i++]);
        int64_t width = 1;
        if ((symbol == 'C' || symbol == 'D') && i < picture.size() &&
            Upper(picture[i]) == (symbol == 'C' ? 'R' : 'B')) {
            ++i;
            symbol = 'R';  // CR or DB: two bytes of sign
            width = 2;
        }
        int64_t count = 1;
        if (i < picture.size() && picture[i] == '(') {
            size_t close = picture.find(')', i);
            if (close == std::string_view::npos) return false;
            std::string_view repeat = picture.substr(i + 1, close - i - 1);
            if (repeat.empty() || repeat.size() > 9) return false;
            count = 0;
            for (char c : repeat) {
                if (c < '0' || c > '9') return false;
                count = count * 10 + (c - '0');
            }
            if (count < 1) return false;
            i = close + 1;
        }
        switch (symbol) {
            case 'S':
                if (at != 0 || count != 1) return false;
                sign = true;
                break;
            case 'X':
            case 'A':
                text += count;
                break;
            case 'N':
            case 'G':
                kanji += count;
                break;
            case '9':
                (point ? decimals : digits) += count;
                break;
            case 'V':
                if (point || count != 1) return false;
                point = true;
                break;
            case 'P':
                scaled = true;
                break;
            case '.':
                if (period) return false;
                period = true;
                edited += count;
                break;
            case 'B':
            case '0':
            case '/':
                edited += count;
                break;
            case 'Z':
            case '*':
            case '+':
            case '-':
            case ',':
            case '$':
            case 'E':
            case 'R':
                edited += count * width;
                if (text > 0) return false;
                break;
            default:
                return false;
        }
    }
    entry.clear();
    const int64_t numberWidth = digits + decimals;
    if (kanji > 0) {
        if (text > 0 || numberWidth > 0 || edited > 0 || sign || point || scaled || kanji > INT32_MAX)
            return false;
        kind = PictureKind::Kanji;
        entry += 'N';
        AppendInt(entry, kanji);
    } else if (text > 0) {
        if (sign || point || period || scaled || text + numberWidth + edited > INT32_MAX) return false;
        kind = PictureKind::Text;
        entry += 'X';
        AppendInt(entry, text + numberWidth + edited);
    } else if (edited > 0 || scaled) {
        // The digits as the record shows them: every symbol a byte but V and P.
        if (sign || numberWidth + edited == 0 || numberWidth + edited > INT32_MAX) return false;
        kind = PictureKind::Edited;
        entry += 'X';
        AppendInt(entry, numberWidth + edited);
    } else {
        if (numberWidth == 0 || numberWidth > INT32_MAX) return false;
        kind = PictureKind::Number;
        if (sign) entry += 'S';
        AppendInt(entry, digits);
        if (decimals > 0) {
            entry += '.';
            AppendInt(entry, decimals);
        }
    }
    return true;
}

// The COMP marker of a usage word (in either case): "C" for COMP, COMPUTATIONAL and BINARY,
// "Ck" for COMP-k and COMPUTATIONAL-k, "C3" for PACKED-DECIMAL, "" for DISPLAY and for the kanji
// usages DISPLAY-1 and NATIONAL. False for a usage the record cannot be read with (COMP-1 and
// COMP-2 floating point, INDEX, POINTER).
bool UsageMarker(std::string_view word, std::string& marker) {
    marker.clear();
    if (word.empty() || IsWord(word, "DISPLAY") || IsWord(word, "DISPLAY-1") || IsWord(word, "NATIONAL"))
        return true;
    if (IsWord(word, "COMP") || IsWord(word, "COMPUTATIONAL") || IsWord(word, "BINARY")) {
        marker = "C";
        return true;
    }
    if (IsWord(word, "PACKED-DECIMAL")) {
        marker = "C3";
        return true;
    }
    for (std::string_view stem : {std::string_view("COMP-"), std::string_view("COMPUTATIONAL-")}) {
        if (word.size() == stem.size() + 1 && IsWord(word.substr(0, stem.size()), stem) &&
            word.back() >= '0' && word.back() <= '9' && word.back() != '1' && word.back() != '2') {
            marker = "C";
            marker += word.back();
            return true;
        }
    }
    return false;
}

// The bytes of an item whose usage holds no data the records can show (an address, an index,
// a floating-point number), as GnuCOBOL gives them on a 64-bit system; 0 for other usages.
int MachineBytes(std::string_view usage) {
    if (IsWord(usage, "POINTER") || IsWord(usage, "PROCEDURE-POINTER") || IsWord(usage, "COMP-2") ||
        IsWord(usage, "COMPUTATIONAL-2")) {
        return 8;
    }
    if (IsWord(usage, "INDEX") || IsWord(usage, "COMP-1") || IsWord(usage, "COMPUTATIONAL-1")) return 4;
    return 0;
}

bool IsKanjiUsage(std::string_view usage) {
    return IsWord(usage, "DISPLAY-1") || IsWord(usage, "NATIONAL");
}

// The entry of an elementary item from its picture and usage (its own, else its group's).
// On failure, bad holds the word as written.
bool ItemEntry(const CopyItem& item, std::string_view groupUsage, std::string& entry, std::string_view& bad) {
    const std::string_view usage = item.usage.empty() ? groupUsage : item.usage;
    if (const int bytes = MachineBytes(usage); bytes > 0 && !item.picture) {
        // Text of the size the compiler gives the item: its bytes mean nothing as text or number.
        entry = "X";
        AppendInt(entry, bytes);
        return true;
    }
    std::string marker;
    if (!UsageMarker(usage, marker)) {
        bad = usage;
        return false;
    }
    PictureKind kind = PictureKind::Text;
    if (!PictureEntry(item.pictureText, entry, kind)) {
        bad = item.pictureText;
        return false;
    }
    const bool binary = !marker.empty() && marker != "C3";
    if ((!marker.empty() && (kind == PictureKind::Edited || kind == PictureKind::Kanji)) ||
        (IsKanjiUsage(usage) && kind != PictureKind::Kanji)) {
        bad = usage;
        return false;
    }
    if (item.signLeading || item.signSeparate) {
        // A signed zoned number only: "L" for the sign in the first digit's zone, "LS" and "TS"
        // for a sign byte of its own in front or behind.
        if (kind != PictureKind::Number || !marker.empty() || entry.empty() || entry[0] != 'S') {
            bad = item.sign;
            return false;
        }
        entry += item.signSeparate ? (item.signLeading ? "LS" : "TS") : "L";
    }
    // A synchronized binary item may be moved to its boundary by slack bytes.
    if (!item.sync.empty() && binary) {
        bad = item.sync;
        return false;
    }
    entry += marker;
    return true;
}

// Adds an empty cell to the rows from to to.
void AppendRange(std::vector<std::string>& rows, std::vector<int64_t>& cells, int from, int to) {
    for (int i = from; i <= to; ++i) {
        rows[static_cast<size_t>(i)] += ',';
        ++cells[static_cast<size_t>(i)];
    }
}

// Gives a row the empty cells it lacks before the next column.
void Pad(std::string& row, int64_t& cells, int64_t columns) {
    if (cells < columns) {
        row.append(static_cast<size_t>(columns - cells), ',');
        cells = columns;
    }
}

// A numbered name cell: "NAME(k),".
void AppendNumbered(std::string& row, std::string_view name, int64_t k) {
    row += name;
    row += '(';
    AppendInt(row, k);
    row += "),";
}

// The level of a statement: its first two characters; 77 reads as 1.
int StatementLevel(std::string_view s) {
    int level = StrToInt(s.substr(0, 2));
    return level == 77 ? 1 : level;
}

// A word that is a level number of an entry: one or two digits, 01 to 49, 66, 77 or 88.
bool IsLevelNumber(std::string_view word) {
    if (word.empty() || word.size() > 2 || !std::all_of(word.begin(), word.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return false;
    }
    const int level = StrToInt(word);
    return (level >= 1 && level <= 49) || level == 66 || level == 77 || level == 88;
}

bool DescribesNoField(int level) {
    return level == 66 || level == 88;
}

// The bytes the entries of a layout list ("X2,S5C3,") take in the host's record, read as the
// layout parse reads them; -1 when they do not parse.
int64_t ListBytes(std::string_view list) {
    QuietWindow quiet;
    for (size_t start = 0, comma = list.find(','); comma != std::string_view::npos;
         start = comma + 1, comma = list.find(',', start)) {
        quiet.model.Memo1.Add(list.substr(start, comma - start));
    }
    FieldTable table;
    ParseLayout(quiet.model, table, true);
    if (table.LayoutError) return -1;
    int64_t bytes = 0;
    for (size_t i = 0, count = table.FieldCount(); i < count; ++i) bytes += StoredBytes(table.entries[i]);
    return bytes;
}

}  // namespace

void CopyWalker::Stop(const std::string& message) {
    window_.ShowMessage(message);
    throw CopyLoadStopped{};
}

void CopyWalker::StopAtWord(std::string_view word, int statement) {
    std::string message(word);
    message += NotSupported();
    const int at = statement < 0 ? CopyLineCursor : statement;
    if (PlaceOf && at < window_.Memo2.Count()) message += PlaceOf(at);
    Stop(message);
}

void CopyWalker::StopOccurs(int64_t count, int statement) {
    StopAtWord("OCCURS " + IntToStr(count), statement);
}

int64_t CopyWalker::CheckedOccurs(std::string_view text) {
    const int64_t count = StrToInt(Trim(text));
    if (count < 1 || count > kMaxLayoutFields) StopOccurs(count);
    return count;
}

void CopyWalker::CountRepeats(int64_t count, int64_t bytesPerCopy, int statement) {
    if (count <= 1) return;
    const int64_t added = (count - 1) * bytesPerCopy;
    if (added > kMaxRepeatedBytes - repeatedBytes_) StopOccurs(count, statement);
    repeatedBytes_ += added;
}

void CopyWalker::AppendAllBut(Grid& grid, int except) const {
    for (int i = 0; i < rowCount_; ++i) {
        if (i != except) {
            grid.rows[static_cast<size_t>(i)] += ',';
            ++grid.cells[static_cast<size_t>(i)];
        }
    }
}

std::string CopyWalker::MachineItemsText() const {
    if (machineItems_ == 0) return {};
    std::string text = Sjis("POINTER、INDEX、COMP-1、COMP-2 などの項目 ");
    AppendInt(text, machineItems_);
    text += Sjis(" 個を、その大きさの文字項目として読みました");
    if (PlaceOf && firstMachineItem_ >= 0 && firstMachineItem_ < window_.Memo2.Count()) {
        text += Sjis("（最初の項目");
        text += PlaceOf(firstMachineItem_);
        text += Sjis("）");
    }
    return text;
}

void CopyWalker::WalkCopyLevels(int parentLevel) {
    if (depth_ == 0) {
        // One row for each level number up to the deepest one used, 21 at least.
        rowCount_ = kHeaderLevels;
        for (int i = CopyLineCursor; i < window_.Memo2.Count(); ++i) {
            std::string_view s = Trim(window_.Memo2.Line(i));
            int32_t level = 0;
            if (TryStrToInt(s.substr(0, 2), level) && level >= kHeaderLevels && level <= kMaxCopyLevel) {
                rowCount_ = std::max(rowCount_, level + 1);
            }
        }
    }
    WalkLevel(parentLevel, {});
}

void CopyWalker::WalkLevel(int parentLevel, std::string_view groupUsage) {
    ++depth_;
    Grid grid;
    grid.rows.resize(static_cast<size_t>(rowCount_));
    grid.cells.assign(static_cast<size_t>(rowCount_), 0);
    std::string list;
    int level = parentLevel;
    // The storage of a redefined item is its longest definition: the first one's fields, then
    // the bytes a longer redefinition adds as one unnamed text field.
    Redefined redefined;
    while (CopyLineCursor < window_.Memo2.Count()) {
        std::string_view s = Trim(window_.Memo2.Line(CopyLineCursor));
        if (s.empty()) break;
        int previous = level;
        level = StatementLevel(s);
        if (DescribesNoField(level)) {
            // Renames and condition names describe no field of their own.
            level = previous;
            ++CopyLineCursor;
            continue;
        }
        if (level > kMaxCopyLevel) {
            static const std::string levelWord = Sjis("レベル ");
            StopAtWord(levelWord + std::string(s.substr(0, 2)));
        }
        if (level > headers_.HeaderRowCount) headers_.HeaderRowCount = level;
        if (level <= parentLevel) break;

        CopyItem item;
        if (!ParseItem(s, item)) {
            if (IsLevelNumber(item.refused)) {
                // The next entry's level number inside this one: its period is missing.
                static const std::string noPeriod = Sjis(" の前にピリオドがありません");
                std::string message(item.refused);
                message += noPeriod;
                if (PlaceOf) message += PlaceOf(CopyLineCursor);
                Stop(message);
            }
            if (item.pictureTwice) {
                static const std::string picTwice = Sjis("1行に\"PIC\"が2回あります");
                Stop(picTwice);
            }
            StopAtWord(item.refused);
        }
        if (item.redefines) {
            if (!RedefinesFirst) StopAtWord("REDEFINES");
            if (redefined.bytes < 0) {
                SkipSubordinates(level);
            } else {
                redefined.longest = std::max(redefined.longest, RedefinitionBytes(item, groupUsage, level, previous));
            }
            level = previous;
            continue;
        }
        AddRedefinedRest(redefined, grid, list);
        const size_t listBefore = list.size();
        WalkItem(item, groupUsage, level, previous, grid, list);
        if (RedefinesFirst) {
            redefined.bytes = ListBytes(std::string_view(list).substr(listBefore));
            redefined.longest = redefined.bytes;
            redefined.level = level;
        }
    }
    AddRedefinedRest(redefined, grid, list);
    if (depth_ == 1) {
        WalkRows = std::move(grid.rows);
    } else {
        walkGrid_ = std::move(grid);
    }
    LayoutList = std::move(list);
    --depth_;
}

void CopyWalker::WalkItem(const CopyItem& item, std::string_view groupUsage, int level, int previous, Grid& grid,
                          std::string& list) {
    const std::string_view usage = item.usage.empty() ? groupUsage : item.usage;
    const bool machine = !item.picture && MachineBytes(usage) > 0;
    if (machine) {
        if (!MachineItemsAsText) StopAtWord(usage);
        if (machineItems_++ == 0) firstMachineItem_ = CopyLineCursor;
    }
    if (item.picture || machine) {
        Elementary(item, groupUsage, level, previous, grid, list);
    } else {
        std::string marker;
        if (!UsageMarker(item.usage, marker)) StopAtWord(item.usage);
        Group(item, usage, level, previous, grid, list);
    }
}

int64_t CopyWalker::RedefinitionBytes(const CopyItem& item, std::string_view groupUsage, int level,
                                      int previous) {
    // Walked as the first definition is, into rows and a list of its own that are then dropped;
    // what the walk counts for the header rows, the repetitions and the items read as text is
    // put back: none of it is a field.
    const int32_t headerRowCount = headers_.HeaderRowCount;
    const int64_t repeatedBytes = repeatedBytes_;
    const int machineItems = machineItems_;
    const int firstMachineItem = firstMachineItem_;
    Grid grid;
    grid.rows.resize(static_cast<size_t>(rowCount_));
    grid.cells.assign(static_cast<size_t>(rowCount_), 0);
    std::string list;
    WalkItem(item, groupUsage, level, previous, grid, list);
    headers_.HeaderRowCount = headerRowCount;
    repeatedBytes_ = repeatedBytes;
    machineItems_ = machineItems;
    firstMachineItem_ = firstMachineItem;
    return ListBytes(list);
}

void CopyWalker::AddRedefinedRest(Redefined& redefined, Grid& grid, std::string& list) {
    if (redefined.bytes >= 0 && redefined.longest > redefined.bytes) {
        list += 'X';
        AppendInt(list, redefined.longest - redefined.bytes);
        list += ',';
        // A column of its own, behind the redefined item's, with no name in any row.
        const size_t at = static_cast<size_t>(redefined.level);
        Pad(grid.rows[at], grid.cells[at], grid.columns);
        grid.rows[at] += ',';
        ++grid.cells[at];
        AppendAllBut(grid, redefined.level);
        ++grid.columns;
    }
    redefined = Redefined{};
}

void CopyWalker::SkipSubordinates(int level) {
    ++CopyLineCursor;
    while (CopyLineCursor < window_.Memo2.Count()) {
        std::string_view s = Trim(window_.Memo2.Line(CopyLineCursor));
        if (s.empty()) break;
        int sub = StatementLevel(s);
        if (!DescribesNoField(sub) && sub <= level) break;
        ++CopyLineCursor;
    }
}

void CopyWalker::Elementary(const CopyItem& item, std::string_view groupUsage, int level, int previous,
                            Grid& grid, std::string& list) {
    const std::string_view name = item.name;
    std::string entry;
    std::string_view bad;
    if (!ItemEntry(item, groupUsage, entry, bad)) StopAtWord(bad);

    int64_t count = 1;
    if (item.occurs) count = CheckedOccurs(item.count);
    entry += ',';
    // Each copy: the entry, a numbered name cell, and a comma in every other row.
    CountRepeats(count, static_cast<int64_t>(entry.size() + name.size()) + 8 + rowCount_);
    for (int64_t k = 0; k < count; ++k) list += entry;

    const size_t at = static_cast<size_t>(level);
    std::string& row = grid.rows[at];
    Pad(row, grid.cells[at], grid.columns);
    row += name;
    row += count == 1 ? "," : "(1),";
    ++grid.cells[at];
    if (previous < level) {
        AppendRange(grid.rows, grid.cells, level + 1, rowCount_ - 1);
    } else {
        AppendAllBut(grid, level);
    }
    for (int64_t k = 2; k <= count; ++k) {
        AppendNumbered(row, name, k);
        ++grid.cells[at];
        AppendAllBut(grid, level);
    }
    grid.columns += count;
    ++CopyLineCursor;
}

void CopyWalker::Group(const CopyItem& item, std::string_view usage, int level, int previous, Grid& grid,
                       std::string& list) {
    const int64_t count = item.occurs ? CheckedOccurs(item.count) : 1;
    const int statement = CopyLineCursor;
    // The name and usage are copied: the nested walk reads on in the listing pane.
    const std::string groupName(item.name);
    const std::string groupUsage(usage);

    const size_t at = static_cast<size_t>(level);
    std::string& row = grid.rows[at];
    if (previous >= level) AppendRange(grid.rows, grid.cells, 0, level - 1);
    Pad(row, grid.cells[at], grid.columns);
    row += groupName;
    row += count > 1 ? "(1)," : ",";
    ++grid.cells[at];

    ++CopyLineCursor;
    WalkLevel(level, groupUsage);
    const Grid walk = std::move(walkGrid_);

    if (count > 1) {
        int64_t entries = 0;
        for (char c : LayoutList) entries += c == ',';
        if (entries * count > kMaxLayoutFields) StopOccurs(count, statement);
        // Each copy: the group's rows and list, a numbered name cell, and a comma in the rows above.
        int64_t bytes = static_cast<int64_t>(LayoutList.size() + groupName.size()) + 8 + level;
        for (const std::string& walkRow : walk.rows) bytes += static_cast<int64_t>(walkRow.size());
        CountRepeats(count, bytes, statement);
    }
    for (int64_t k = 1; k <= count; ++k) {
        if (k >= 2) {
            AppendRange(grid.rows, grid.cells, 0, level - 1);
            Pad(row, grid.cells[at], grid.columns);
            AppendNumbered(row, groupName, k);
            ++grid.cells[at];
        }
        for (size_t i = 0; i < grid.rows.size(); ++i) {
            // A row of the group that names a field stands over the group's own columns.
            if (walk.rows[i].find_first_not_of(',') != std::string::npos)
                Pad(grid.rows[i], grid.cells[i], grid.columns);
            grid.rows[i] += walk.rows[i];
            grid.cells[i] += walk.cells[i];
        }
        grid.columns += walk.columns;
        list += LayoutList;
    }
}

}  // namespace mirotaba
