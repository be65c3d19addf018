// The COPY-clause reader: a copybook into one statement a line in the listing pane, then the
// structure walk into the header rows and the layout pane.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <dirent.h>
#endif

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
// Files a whole expansion of nested COPY statements may open, and the bytes it may read: files
// that each copy several others multiply, and would otherwise read for ever.
constexpr int kMaxCopyFiles = 1000;
constexpr int64_t kMaxCopyBytes = int64_t{64} << 20;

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
// A literal is one word that replacing text matches only whole: text inside quotes (up to the
// closing quote or the end of its line) is left alone unless from is itself a literal.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty() || text.find(from) == std::string::npos) return;
    const bool literal = from.front() == '\'' || from.front() == '"';
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (!literal && quote != 0) {
            if (c == quote || c == '\r' || c == '\n') quote = 0;
            out += c;
            ++pos;
            continue;
        }
        if (text.compare(pos, from.size(), from) == 0) {
            const size_t end = pos + from.size();
            const bool alone = (!IsWordByte(from.front()) || pos == 0 || !IsWordByte(text[pos - 1])) &&
                               (!IsWordByte(from.back()) || end == text.size() || !IsWordByte(text[end]));
            if (alone) {
                out += to;
                pos = end;
                continue;
            }
        }
        if (!literal && (c == '\'' || c == '"')) quote = c;
        out += c;
        ++pos;
    }
    text.swap(out);
}

// A file of the folder whose name is name, ignoring the case of ASCII letters where the file
// system does not; empty for none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    if (io::FileExists(folder + name)) return folder + name;
#if !defined(_WIN32)
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
                auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
                return upper(a) == upper(b);
            }) &&
            io::FileExists(folder + std::string(candidate))) {
            found = folder + std::string(candidate);
            break;
        }
    }
    ::closedir(dir);
    return found;
#else
    return {};
#endif
}

// A copybook written in UTF-8 (valid UTF-8 with bytes beyond ASCII, or led by a byte order
// mark) is read as its Shift_JIS text; other bytes are read as they are.
bool IsUtf8Text(std::string_view bytes) {
    bool beyondAscii = false;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        size_t n = 0;
        unsigned min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + n >= bytes.size()) return false;
        unsigned code = c & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            code = code << 6 | (t & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n + 1;
    }
    return beyondAscii;
}

std::string AsShiftJis(std::string bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const bool bom = bytes.compare(0, kBom.size(), kBom) == 0;
    if (!bom && !IsUtf8Text(bytes)) return bytes;
    return Utf8ToCp932(std::string_view(bytes).substr(bom ? kBom.size() : 0));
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
    std::string failure;                            // the message that ends the load, empty when none
    bool unfinished = false;                        // the file ended inside the last statement

    std::string PlaceOf(const PlacedStatement& st) const {
        return Place(files[static_cast<size_t>(st.file)], st.line);
    }

    void Read(const std::string& bytes, int file, std::vector<std::string>& chain) {
        // The identification area is kept, when asked, in the file itself only.
        CopySource source =
            ReadCopySource(bytes, settings_.CommentAfterSemicolon, keepIdentification_ && chain.size() == 1);
        StatementSplit& split = source.split;
        statements.reserve(statements.size() + split.statements.size());
        bool declaration = false;  // inside EXEC SQL DECLARE ... END-EXEC
        for (size_t i = 0; i < split.statements.size() && failure.empty() && !unfinished; ++i) {
            Statement& st = split.statements[i];
            const bool last = split.unfinished && i + 1 == split.statements.size();
            // A file or sort description entry (FD, SD) before its records, and a DB2 table
            // declaration before its host structure, describe no field of the record.
            if (!last && (declaration || StartsDeclaration(st.text))) {
                declaration = !EndsDeclaration(st.text);
                continue;
            }
            if (!last && (IsWord(CopyWords(st.text).Peek(), "FD") || IsWord(CopyWords(st.text).Peek(), "SD")))
                continue;
            if (nested_ && !last && IsWord(CopyWords(st.text).Peek(), "COPY")) {
                Follow(st.text, Place(files[static_cast<size_t>(file)], st.line), chain);
                continue;
            }
            statements.push_back(PlacedStatement{std::move(st.text), st.line, file});
            if (last) unfinished = true;
        }
    }

  private:
    // EXEC SQL DECLARE.
    static bool StartsDeclaration(std::string_view statement) {
        CopyWords words(statement);
        return IsWord(words.Next(), "EXEC") && IsWord(words.Next(), "SQL") && IsWord(words.Next(), "DECLARE");
    }

    // END-EXEC anywhere in the statement (a period inside the declaration ends no declaration).
    static bool EndsDeclaration(std::string_view statement) {
        constexpr std::string_view kEnd = "END-EXEC";
        for (size_t i = 0; i + kEnd.size() <= statement.size(); ++i) {
            if (IsWord(statement.substr(i, kEnd.size()), kEnd) && (i == 0 || !IsWordByte(statement[i - 1])) &&
                (i + kEnd.size() == statement.size() || !IsWordByte(statement[i + kEnd.size()]))) {
                return true;
            }
        }
        return false;
    }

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
        // Names written in capitals find files named in small letters, as on systems that
        // ignore case.
        for (const std::string& ext : {std::string(), settings_.CopyExt, std::string(".cpy"),
                                       std::string(".cbl"), std::string(".cob")}) {
            if (!path.empty() || name.empty()) break;
            path = FindIgnoringCase(folder_, name + ext);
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
        if (++filesOpened_ > kMaxCopyFiles) {
            failure = "COPY " + name + Sjis(" で読み込むファイルが多すぎます（") + IntToStr(kMaxCopyFiles) +
                      Sjis(" を超えています）") + place;
            return;
        }
        std::string bytes = AsShiftJis(io::ReadWholeFile(path));
        bytesRead_ += static_cast<int64_t>(bytes.size());
        if (bytesRead_ > kMaxCopyBytes) {
            failure = "COPY " + name + Sjis(" で読み込むファイルが多すぎます（合計 ") + IntToStr(kMaxCopyBytes) +
                      Sjis(" バイトを超えています）") + place;
            return;
        }
        for (const auto& [from, to] : replacing) ReplaceAll(bytes, from, to);
        chain.push_back(path);
        files.push_back(ExtractFileName(path));
        Read(bytes, static_cast<int>(files.size()) - 1, chain);
        chain.pop_back();
    }

    const Settings& settings_;
    std::string folder_;
    bool nested_;
    bool keepIdentification_;
    int filesOpened_ = 0;    // across the whole expansion
    int64_t bytesRead_ = 0;  // by the nested files
};

bool LoadText(WindowModel& window, Settings& settings, HeaderRowsState& headers, const std::string& path,
              const std::string& bytes, bool keepIdentification);

// What a trial load with the identification area kept or dropped reads: -1 when it ends with a
// message or an error, else the number of its layout entries and statements.
int64_t TrialLoad(const Settings& settings, const std::string& path, const std::string& bytes,
                  bool keepIdentification) {
    QuietWindow quiet;
    WindowModel& window = quiet.model;
    Settings scratch = settings;
    HeaderRowsState headers;
    try {
        if (!LoadText(window, scratch, headers, path, bytes, keepIdentification) || !quiet.ops.messages.empty())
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

std::vector<std::string> HeaderFieldNames(const HeaderRowsState& headers, size_t fields) {
    std::vector<std::string> names(fields);
    for (int32_t level = 1; level <= headers.HeaderRowCount; ++level) {
        if (static_cast<size_t>(level) >= headers.HeaderRows.size()) break;
        const std::string& row = headers.HeaderRows[static_cast<size_t>(level)];
        size_t column = 0;
        size_t start = 0;
        for (size_t comma = row.find(','); comma != std::string::npos && column < fields;
             comma = row.find(',', start)) {
            if (comma > start) names[column] = row.substr(start, comma - start);
            start = comma + 1;
            ++column;
        }
    }
    return names;
}

std::string CopyClauseFileName(const std::string& dataPath, const std::string& copyExt) {
    return ChangeFileExt(dataPath, copyExt);
}

bool LoadCopyClause(WindowModel& window, Settings& settings, HeaderRowsState& headers,
                    const std::string& path) {
    settings.CurrentDir = ExtractFilePath(path);
    std::string bytes = io::ReadWholeFile(path);
    // A data file chosen as a COPY clause by mistake is refused at once, before it is read as one.
    if (const int line = NotCopyClauseLine(bytes); line != 0) {
        window.ShowMessage(ExtractFileName(path) + Sjis(" は Copy句ファイルではありません") + Place({}, line));
        return false;
    }
    bytes = AsShiftJis(std::move(bytes));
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
    reader.Read(bytes, 0, chain);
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
    walker.MachineItemsAsText = !settings.RefuseMachineUsage;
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
    if (walker.MachineItemCount() > 0) window.ShowMessage(walker.MachineItemsText());
    return true;
}

}  // namespace

}  // namespace mirotaba
