// The COPY-clause reader: a copybook into one statement a line in the listing pane, then the
// structure walk into the header rows and the layout pane.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/textfile.h"
#include "layout/copy_clause.h"

namespace mirotaba {

namespace {

// Columns 1 to 6 of a line with a sequence area hold its sequence number.
constexpr size_t kSequenceArea = 6;
// A statement spans its first line and at most five continuation lines.
constexpr int kMaxContinuationLines = 5;
constexpr size_t kMaxIndent = 32;
constexpr std::string_view kJoin = "    ";

// The file has a sequence area when every line has its first blank at column 7 or later; an
// empty line, a line without a blank or one with an earlier blank makes it free text.
bool HasSequenceArea(LineReader& reader) {
    std::string line;
    while (reader.Next(line)) {
        size_t blank = line.find(' ');
        if (blank == std::string::npos || blank < kSequenceArea) return false;
    }
    return true;
}

// One line as the statements see it: without its sequence area, and cut at a ";" when the
// settings make the rest of a line a comment. False for a comment line.
bool PrepareLine(std::string& line, bool sequenceArea, bool commentAfterSemicolon) {
    if (sequenceArea) line.erase(0, kSequenceArea);
    if (!line.empty() && line[0] == '*') return false;
    if (commentAfterSemicolon) {
        size_t semicolon = line.find(';');
        if (semicolon != std::string::npos) line.erase(semicolon);
    }
    return true;
}

int32_t StatementLevel(std::string_view trimmed) {
    return StrToInt(trimmed.substr(0, 2));
}

// Clears the listing pane's modified flag however the load ends.
class ListingDone {
  public:
    explicit ListingDone(TextPane& pane) : pane_(pane) {}
    ~ListingDone() { pane_.SetModified(false); }
    ListingDone(const ListingDone&) = delete;
    ListingDone& operator=(const ListingDone&) = delete;

  private:
    TextPane& pane_;
};

}  // namespace

std::string IndentByLevel(std::string_view text) {
    std::string_view trimmed = Trim(text);
    int64_t blanks = 2 * static_cast<int64_t>(StatementLevel(trimmed)) - 2;
    if (blanks < 0) blanks = 0;
    if (blanks > static_cast<int64_t>(kMaxIndent)) blanks = kMaxIndent;
    std::string indented(static_cast<size_t>(blanks), ' ');
    indented += trimmed;
    return indented;
}

const std::string& NoCopyClauseText() {
    static const std::string text = Sjis("Copy句ファイルがありません");
    return text;
}

std::string CopyClauseFileName(const std::string& dataPath, const std::string& copyExt) {
    return ChangeFileExt(dataPath, copyExt);
}

bool LoadCopyClause(WindowModel& window, Settings& settings, HeaderRowsState& headers,
                    const std::string& path) {
    settings.CurrentDir = ExtractFilePath(path);
    io::InputFile file(path);
    TextPane& listing = window.Memo2;
    ListingDone done(listing);

    LineReader reader(file, LineReader::EofMark::EndsFile);
    const bool sequenceArea = HasSequenceArea(reader);
    reader.Rewind();
    listing.Clear();

    const bool semicolon = settings.CommentAfterSemicolon;
    int64_t position = 0;  // where the next statement's line starts in the listing pane's text
    std::string line;
    std::string next;
    while (reader.Next(line)) {
        if (!PrepareLine(line, sequenceArea, semicolon)) continue;
        int continuations = 0;
        while (line.find('.') == std::string::npos) {
            bool more = reader.Next(next);
            if (!more) {
                file.Close();
                window.ShowMessage(Sjis("Copy句ファイルの最後にピリオドがありません"));
                listing.Add(IndentByLevel(line));
                return false;
            }
            if (!PrepareLine(next, sequenceArea, semicolon)) continue;
            std::string joined(Trim(line));
            joined += kJoin;
            joined += next;
            line.swap(joined);
            if (++continuations > kMaxContinuationLines) {
                file.Close();
                window.ShowMessage(Sjis("5行にわたってピリオドがありません"));
                listing.Add(IndentByLevel(line));
                return false;
            }
        }

        std::string_view statement = Trim(line);
        std::string indented = IndentByLevel(statement);
        listing.Add(indented);

        std::string refused;
        for (std::string_view word : {"REDEFINES", "COPY", "INCLUDE"}) {
            std::string blanked = " " + std::string(word) + " ";
            if (Contains(statement, blanked)) {
                refused = word;
                break;
            }
        }
        if (refused.empty()) {
            // Levels 66 (renames) and 88 (condition names) are listed; the walk passes over them.
            int32_t level = StatementLevel(statement);
            if (level > kHeaderLevels - 1 && level != 66 && level != 88) {
                refused = Sjis("レベル ") + std::string(statement.substr(0, 2));
            }
        }
        if (!refused.empty()) {
            listing.Select(static_cast<int>(position), static_cast<int>(indented.size() + 2));
            file.Close();
            window.ShowMessage(refused + Sjis(" はサポートされていません"));
            return false;
        }
        position += static_cast<int64_t>(indented.size()) + 2;
    }
    file.Close();

    window.SetCaptionForFile(path);
    const HeaderRowsState before = headers;
    headers.HeaderRowCount = 0;
    for (std::string& row : headers.HeaderRows) row.clear();

    CopyWalker walker(window, headers);
    try {
        walker.WalkCopyLevels(0);
    } catch (const CopyLoadStopped&) {
        headers = before;
        return false;
    }

    for (size_t i = 0; i < headers.HeaderRows.size(); ++i) {
        headers.HeaderRows[i] = walker.WalkRows[i];
        listing.Add(headers.HeaderRows[i]);
    }
    listing.Add(walker.LayoutList);

    TextPane& layout = window.Memo1;
    layout.Clear();
    std::string_view list = walker.LayoutList;
    for (size_t comma = list.find(','); comma != std::string_view::npos; comma = list.find(',')) {
        layout.Add(list.substr(0, comma));
        list.remove_prefix(comma + 1);
    }
    layout.Add(list);
    return true;
}

}  // namespace mirotaba
