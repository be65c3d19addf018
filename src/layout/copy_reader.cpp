// The COPY-clause reader: a copybook into one statement a line in the listing pane, then the
// structure walk into the header rows and the layout pane.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/errors.h"
#include "common/fileio.h"
#include "common/paths.h"
#include "common/quiet_window.h"
#include "common/strutil.h"
#include "common/window_ops.h"
#include "layout/copy_clause.h"
#include "layout/copy_item.h"
#include "layout/copy_source.h"

namespace mirotaba {

namespace {

constexpr size_t kMaxIndent = 32;
// COPY statements inside a COPY clause are followed this deep.
constexpr int kMaxCopyDepth = 10;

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

// A statement with its line and the file it comes from (0 for the COPY clause itself).
struct PlacedStatement {
    std::string text;
    int line = 0;
    int file = 0;
};

// The place a message names: " (12行目)", with the file's name for a nested COPY clause.
std::string Place(const std::string& file, int line) {
    static const std::string lineWord = Sjis("行目)");
    std::string place = " (";
    if (!file.empty()) place += file + " ";
    place += IntToStr(line) + lineWord;
    return place;
}

// REDEFINES (unless redefined storage is read by its first definition), COPY or INCLUDE, the
// first of them in this order that the statement holds as a word; empty for none.
std::string RefusedWord(std::string_view statement, bool redefinesFirst) {
    // Most statements hold none of the three, not even inside a literal.
    static constexpr std::string_view kWords[] = {"REDEFINES", "COPY", "INCLUDE"};
    bool any = false;
    for (size_t i = 0; i < statement.size() && !any; ++i) {
        for (std::string_view word : kWords) {
            if ((statement[i] | 0x20) == (word[0] | 0x20) && IsWord(statement.substr(i, word.size()), word))
                any = true;
        }
    }
    if (!any) return {};
    bool redefines = false, copy = false, include = false;
    CopyWords words(statement);
    for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) {
        redefines = redefines || (!redefinesFirst && IsWord(w, "REDEFINES"));
        copy = copy || IsWord(w, "COPY");
        include = include || IsWord(w, "INCLUDE");
    }
    return redefines ? "REDEFINES" : copy ? "COPY" : include ? "INCLUDE" : "";
}

// The text between == marks, or the word itself.
std::string_view PseudoText(std::string_view word) {
    if (word.size() >= 4 && word.substr(0, 2) == "==" && word.substr(word.size() - 2) == "==") {
        return Trim(word.substr(2, word.size() - 4));
    }
    return word;
}

bool IsWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Replaces from by to wherever it stands as whole words: a match that begins (ends) with a word
// byte must not have one before (behind) it, so that A BY B leaves DATA alone, while :P: (whose
// colons end the words around it) is replaced inside CUST-:P:-NAME.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (size_t pos = text.find(from); pos != std::string::npos;) {
        const size_t end = pos + from.size();
        const bool alone = (!IsWordByte(from.front()) || pos == 0 || !IsWordByte(text[pos - 1])) &&
                           (!IsWordByte(from.back()) || end == text.size() || !IsWordByte(text[end]));
        if (!alone) {
            pos = text.find(from, pos + 1);
            continue;
        }
        text.replace(pos, from.size(), to);
        pos = text.find(from, pos + to.size());
    }
}

// Reads a COPY-clause file into statements, following COPY statements into the files they name
// when nested is set. A file that ends inside a statement, or a COPY that cannot be followed,
// leaves its text in failure.
class StatementReader {
  public:
    StatementReader(const Settings& settings, std::string folder, bool nested, bool keepIdentification)
        : settings_(settings),
          folder_(std::move(folder)),
          nested_(nested),
          keepIdentification_(keepIdentification) {}

    std::vector<PlacedStatement> statements;
    std::vector<std::string> files{std::string()};  // the names messages give the files, by number
    std::vector<std::string> followed;              // the paths of the files COPY statements read
    std::string failure;                            // the message that ends the load, empty when none
    bool unfinished = false;                        // the file ended inside the last statement

    std::string PlaceOf(const PlacedStatement& st) const {
        return Place(files[static_cast<size_t>(st.file)], st.line);
    }

    void Read(const std::string& bytes, int file, std::vector<std::string>& chain) {
        // The identification area is kept, when asked, in the file itself only.
        CopySource source =
            ReadCopySource(bytes, settings_.CommentAfterSemicolon, keepIdentification_ && chain.size() == 1);
        StatementSplit split = SplitStatements(source.lines);
        statements.reserve(statements.size() + split.statements.size());
        for (size_t i = 0; i < split.statements.size() && failure.empty() && !unfinished; ++i) {
            Statement& st = split.statements[i];
            const bool last = split.unfinished && i + 1 == split.statements.size();
            if (nested_ && !last && IsWord(CopyWords(st.text).Peek(), "COPY")) {
                Follow(st.text, Place(files[static_cast<size_t>(file)], st.line), chain);
                continue;
            }
            statements.push_back(PlacedStatement{std::move(st.text), st.line, file});
            if (last) unfinished = true;
        }
    }

  private:
    // COPY name [OF|IN library] [SUPPRESS] [REPLACING a BY b ...].
    void Follow(const std::string& statement, const std::string& place, std::vector<std::string>& chain) {
        CopyWords words(statement);
        words.Next();
        std::string name(words.Next());
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') &&
            name.back() == name.front()) {
            name = name.substr(1, name.size() - 2);
        }
        std::vector<std::pair<std::string, std::string>> replacing;
        for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) {
            if (IsWord(w, "OF") || IsWord(w, "IN")) {
                words.Next();
            } else if (IsWord(w, "REPLACING") || IsWord(w, "SUPPRESS") || IsWord(w, "LEADING") ||
                       IsWord(w, "TRAILING")) {
                continue;
            } else {
                std::string_view by = words.Next();
                std::string_view to = words.Next();
                if (!IsWord(by, "BY") || to.empty()) {
                    failure = std::string(w) + Sjis(" はサポートされていません") + place;
                    return;
                }
                replacing.emplace_back(PseudoText(w), PseudoText(to));
            }
        }
        std::string path;
        for (const std::string& ext : {std::string(), settings_.CopyExt, std::string(".cpy"),
                                       std::string(".cbl"), std::string(".cob")}) {
            if (!name.empty() && io::FileExists(folder_ + name + ext)) {
                path = folder_ + name + ext;
                break;
            }
        }
        if (path.empty()) {
            failure = "COPY " + name + Sjis(" のファイルがありません") + place;
            return;
        }
        // The chain holds the COPY clause and the files it is nested in: one more may follow.
        if (chain.size() > static_cast<size_t>(kMaxCopyDepth) ||
            std::find(chain.begin(), chain.end(), path) != chain.end()) {
            failure = "COPY " + name + Sjis(" は入れ子が深すぎるか循環しています") + place;
            return;
        }
        std::string bytes = io::ReadWholeFile(path);
        for (const auto& [from, to] : replacing) ReplaceAll(bytes, from, to);
        chain.push_back(path);
        files.push_back(ExtractFileName(path));
        followed.push_back(path);
        Read(bytes, static_cast<int>(files.size()) - 1, chain);
        chain.pop_back();
    }

    const Settings& settings_;
    std::string folder_;
    bool nested_;
    bool keepIdentification_;
};

bool LoadText(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path,
              const std::string& bytes, bool keepIdentification, std::vector<std::string>* nestedFiles);

// What a trial load with the identification area kept or dropped reads: -1 when it ends with a
// message or an error, else the number of its layout entries and statements.
int64_t TrialLoad(const Settings& settings, const std::string& path, const std::string& bytes,
                  bool keepIdentification) {
    QuietWindow quiet;
    WindowModel& window = quiet.model;
    Settings scratch = settings;
    HeaderRowsState headers;
    try {
        if (!LoadText(window, scratch, headers, path, bytes, keepIdentification, nullptr) || !quiet.ops.messages.empty())
            return -1;
    } catch (const AppError&) {
        return -1;
    }
    return static_cast<int64_t>(window.Memo1.Count()) + window.Memo2.Count();
}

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
                    const std::string& path, std::vector<std::string>* nestedFiles) {
    if (nestedFiles) nestedFiles->clear();
    settings.CurrentDir = ExtractFilePath(path);
    const std::string bytes = io::ReadWholeFile(path);
    // Card images lose columns 73 to 80. A file whose statements run on into them (as files
    // written for this program may) keeps them when it reads completely that way, and into no
    // fewer fields and statements than without them: identification text read as statements
    // ends the load or cuts it short.
    bool keep = false;
    if (ReadCopySource(bytes, settings.CommentAfterSemicolon).identificationText) {
        const int64_t kept = TrialLoad(settings, path, bytes, true);
        keep = kept >= 0 && kept >= TrialLoad(settings, path, bytes, false);
    }
    return LoadText(window, settings, headers, path, bytes, keep, nestedFiles);
}

namespace {

bool LoadText(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path,
              const std::string& bytes, bool keepIdentification, std::vector<std::string>* nestedFiles) {
    TextPane& listing = window.Memo2;
    ListingDone done(listing);

    StatementReader reader(settings, ExtractFilePath(path), settings.ResolveNestedCopy, keepIdentification);
    std::vector<std::string> chain{path};
    reader.Read(bytes, 0, chain);
    if (nestedFiles) *nestedFiles = reader.followed;
    listing.Clear();

    int64_t position = 0;  // where the next statement's line starts in the listing pane's text
    for (size_t i = 0; i < reader.statements.size(); ++i) {
        const PlacedStatement& placed = reader.statements[i];
        std::string_view statement = placed.text;
        if (reader.unfinished && i + 1 == reader.statements.size()) {
            window.ShowMessage(Sjis("Copy句ファイルの最後にピリオドがありません"));
            listing.Add(IndentByLevel(statement));
            return false;
        }

        std::string refused = RefusedWord(statement, settings.RedefinesFirst);
        const bool copyFirst = IsWord(CopyWords(statement).Peek(), "COPY");
        // A COPY statement of its own has no level number to indent by.
        std::string indented = copyFirst ? std::string(statement) : IndentByLevel(statement);
        listing.Add(indented);
        if (refused.empty()) {
            // Levels 66 (renames) and 88 (condition names) are listed; the walk passes over them.
            int32_t level = StatementLevel(statement);
            if (level > kMaxCopyLevel && level != 66 && level != 77 && level != 88) {
                refused = Sjis("レベル ") + std::string(statement.substr(0, 2));
            }
            if (!refused.empty()) refused += Sjis(" はサポートされていません") + reader.PlaceOf(placed);
        } else {
            refused += Sjis(" はサポートされていません");
        }
        if (!refused.empty()) {
            listing.Select(static_cast<int>(position), static_cast<int>(indented.size() + 2));
            window.ShowMessage(refused);
            return false;
        }
        position += static_cast<int64_t>(indented.size()) + 2;
    }
    if (!reader.failure.empty()) {
        window.ShowMessage(reader.failure);
        return false;
    }

    window.SetCaptionForFile(path);
    const HeaderRowsState before = headers;
    headers.HeaderRowCount = 0;
    headers.HeaderRows.assign(kHeaderLevels, std::string());

    CopyWalker walker(window, headers);
    walker.PlaceOf = [&reader](int statement) {
        return reader.PlaceOf(reader.statements[static_cast<size_t>(statement)]);
    };
    walker.RedefinesFirst = settings.RedefinesFirst;
    try {
        walker.WalkCopyLevels(0);
    } catch (const CopyLoadStopped&) {
        headers = before;
        return false;
    }

    headers.HeaderRows = walker.WalkRows;
    for (const std::string& row : headers.HeaderRows) listing.Add(row);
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

}  // namespace

}  // namespace mirotaba
