// The COPY-clause reader: a copybook into one statement a line in the listing pane, then the
// structure walk into the header rows and the layout pane.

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
#include "common/window_ops.h"
#include "common/strutil.h"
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

// A statement with the place in its file that messages name: " (12行目)", or with the file's
// name for a statement from a nested COPY clause.
struct PlacedStatement {
    std::string text;
    std::string place;
};

std::string Place(const std::string& file, int line) {
    std::string place = " (";
    if (!file.empty()) place += file + " ";
    place += IntToStr(line) + Sjis("行目)");
    return place;
}

// The text between == marks, or the word itself.
std::string_view PseudoText(std::string_view word) {
    if (word.size() >= 4 && word.substr(0, 2) == "==" && word.substr(word.size() - 2) == "==") {
        return Trim(word.substr(2, word.size() - 4));
    }
    return word;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// Reads a COPY-clause file into statements, following COPY statements into the files they name
// when nested is set. A file that ends inside a statement, or a COPY that cannot be followed,
// leaves its text in failure.
class StatementReader {
  public:
    StatementReader(const Settings& settings, std::string folder, bool nested, bool keepIdentification)
        : settings_(settings), folder_(std::move(folder)), nested_(nested), keepIdentification_(keepIdentification) {}

    std::vector<PlacedStatement> statements;
    std::string failure;        // the message that ends the load, empty when none
    bool unfinished = false;    // the file ended inside the last statement

    void Read(const std::string& bytes, const std::string& fileLabel, std::vector<std::string>& chain) {
        // The identification area is kept, when asked, in the file itself only.
        CopySource source = ReadCopySource(bytes, settings_.CommentAfterSemicolon, keepIdentification_ && chain.size() == 1);
        StatementSplit split = SplitStatements(source.lines);
        for (size_t i = 0; i < split.statements.size() && failure.empty() && !unfinished; ++i) {
            Statement& st = split.statements[i];
            std::string place = Place(fileLabel, st.line);
            if (nested_ && IsWord(CopyWords(st.text).Peek(), "COPY") && !(split.unfinished && i + 1 == split.statements.size())) {
                Follow(st.text, place, chain);
                continue;
            }
            statements.push_back(PlacedStatement{std::move(st.text), std::move(place)});
            if (split.unfinished && i + 1 == split.statements.size()) unfinished = true;
        }
    }

  private:
    // COPY name [OF|IN library] [SUPPRESS] [REPLACING a BY b ...].
    void Follow(const std::string& statement, const std::string& place, std::vector<std::string>& chain) {
        CopyWords words(statement);
        words.Next();
        std::string name(words.Next());
        if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front()) {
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
        for (const std::string& ext :
             {std::string(), settings_.CopyExt, std::string(".cpy"), std::string(".cbl"), std::string(".cob")}) {
            if (!name.empty() && io::FileExists(folder_ + name + ext)) {
                path = folder_ + name + ext;
                break;
            }
        }
        if (path.empty()) {
            failure = "COPY " + name + Sjis(" のファイルがありません") + place;
            return;
        }
        for (const std::string& open : chain) {
            if (open == path || chain.size() >= static_cast<size_t>(kMaxCopyDepth)) {
                failure = "COPY " + name + Sjis(" は入れ子が深すぎるか循環しています") + place;
                return;
            }
        }
        std::string bytes = io::ReadWholeFile(path);
        for (const auto& [from, to] : replacing) ReplaceAll(bytes, from, to);
        chain.push_back(path);
        Read(bytes, ExtractFileName(path), chain);
        chain.pop_back();
    }

    const Settings& settings_;
    std::string folder_;
    bool nested_;
    bool keepIdentification_;
};

// Window operations that show nothing and count the messages: for a trial load.
class SilentOps : public WindowOps {
  public:
    int messages = 0;
    void StatusChanged(std::string_view) override {}
    void CaptionChanged(std::string_view) override {}
    void ShowMessage(std::string_view) override { ++messages; }
    Answer Ask(std::string_view) override { return Answer::Cancel; }
    void ShowError(std::string_view, std::string_view) override { ++messages; }
    std::optional<FileDialogResult> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
    void OpenDocument(const std::string&) override {}
    void CloseWindow() override {}
    void ShowSettingsDialog() override {}
    void PaneReset(const TextPane&) override {}
    void PaneLineAdded(const TextPane&, const std::string&) override {}
    void PaneStateChanged(const TextPane&) override {}
    void PaneSelected(const TextPane&, int, int) override {}
};

bool LoadText(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path,
              const std::string& bytes, bool keepIdentification);

// What a trial load with the identification area kept or dropped reads: -1 when it ends with a
// message or an error, else the number of its layout entries and statements.
int64_t TrialLoad(const Settings& settings, const std::string& path, const std::string& bytes,
                  bool keepIdentification) {
    SilentOps ops;
    WindowModel window(ops);
    Settings scratch = settings;
    HeaderRowsState headers;
    try {
        if (!LoadText(window, scratch, headers, path, bytes, keepIdentification) || ops.messages != 0) return -1;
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
                    const std::string& path) {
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
    return LoadText(window, settings, headers, path, bytes, keep);
}

namespace {

bool LoadText(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path,
              const std::string& bytes, bool keepIdentification) {
    TextPane& listing = window.Memo2;
    ListingDone done(listing);

    StatementReader reader(settings, ExtractFilePath(path), settings.ResolveNestedCopy, keepIdentification);
    std::vector<std::string> chain{path};
    reader.Read(bytes, std::string(), chain);
    listing.Clear();

    std::vector<std::string> places;
    int64_t position = 0;  // where the next statement's line starts in the listing pane's text
    for (size_t i = 0; i < reader.statements.size(); ++i) {
        const PlacedStatement& placed = reader.statements[i];
        std::string_view statement = placed.text;
        if (reader.unfinished && i + 1 == reader.statements.size()) {
            window.ShowMessage(Sjis("Copy句ファイルの最後にピリオドがありません"));
            listing.Add(IndentByLevel(statement));
            return false;
        }

        std::string refused;
        const bool copyFirst = IsWord(CopyWords(statement).Peek(), "COPY");
        for (std::string_view word : {"REDEFINES", "COPY", "INCLUDE"}) {
            if (word == "REDEFINES" && settings.RedefinesFirst) continue;
            if (HasWord(statement, word)) {
                refused = word;
                break;
            }
        }
        // A COPY statement of its own has no level number to indent by.
        std::string indented = copyFirst ? std::string(statement) : IndentByLevel(statement);
        listing.Add(indented);
        places.push_back(placed.place);
        if (refused.empty()) {
            // Levels 66 (renames) and 88 (condition names) are listed; the walk passes over them.
            int32_t level = StatementLevel(statement);
            if (level > kMaxCopyLevel && level != 66 && level != 77 && level != 88) {
                refused = Sjis("レベル ") + std::string(statement.substr(0, 2));
            }
            if (!refused.empty()) refused += Sjis(" はサポートされていません") + placed.place;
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
    walker.StatementPlaces = std::move(places);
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
