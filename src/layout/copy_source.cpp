// The source stage of a COPY clause: reference format, comments and continuation lines, then
// statements split at their separator periods.

#include "layout/copy_source.h"

#include <algorithm>

#include <cstdint>

#include "common/strutil.h"

namespace mirotaba {

namespace {

constexpr size_t kSequenceArea = 6;  // columns 1 to 6
constexpr size_t kIndicator = 6;     // column 7, 0-based
constexpr size_t kAreaEnd = 72;      // the program text ends with column 72
constexpr size_t kCardWidth = 80;    // card images: identification area in columns 73 to 80
constexpr size_t kTabStop = 8;
constexpr std::string_view kJoin = "    ";

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), IsBlank);
}

std::string ExpandTabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t') {
            out.append(kTabStop - out.size() % kTabStop, ' ');
        } else {
            out += c;
        }
    }
    return out;
}

// Calls line(text, number) for each line of the file (numbered from 1): a line ends at CR LF, CR
// or LF; 0x1A ends the file. No list of the lines is kept: a file of empty lines costs no memory.
template <typename Line>
void ForEachLine(std::string_view bytes, Line line) {
    if (size_t sub = bytes.find('\x1A'); sub != std::string_view::npos) bytes = bytes.substr(0, sub);
    size_t pos = 0;
    int number = 0;
    while (pos < bytes.size()) {
        size_t brk = pos;
        while (brk < bytes.size() && bytes[brk] != '\r' && bytes[brk] != '\n') ++brk;
        line(bytes.substr(pos, brk - pos), ++number);
        if (brk == bytes.size()) break;
        pos = brk + 1;
        if (bytes[brk] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
}

// A line with its tabs expanded (only a line with a tab is copied).
class Expanded {
  public:
    std::string_view Of(std::string_view raw) {
        if (raw.find('\t') == std::string_view::npos) return raw;
        buffer_ = ExpandTabs(raw);
        return buffer_;
    }

  private:
    std::string buffer_;
};

bool IsIndicator(char c) {
    return c == ' ' || c == '*' || c == '/' || c == '-' || c == 'D' || c == 'd';
}

bool SequenceBlank(std::string_view line) {
    return IsBlankLine(line.substr(0, kSequenceArea));
}

// A line of a fixed-format file: a sequence number of six bytes without a blank, or a blank
// sequence area followed by a blank or an indicator.
bool HasSequenceArea(std::string_view line) {
    if (line.size() >= kSequenceArea && line.substr(0, kSequenceArea).find(' ') == std::string_view::npos)
        return true;
    return SequenceBlank(line) && (line.size() <= kIndicator || IsIndicator(line[kIndicator]));
}

// Whether a literal is still open at the end of text (a doubled quote stands for one).
bool LiteralOpen(std::string_view text) {
    char quote = 0;
    for (char c : text) {
        if (quote == 0) {
            if (c == '\'' || c == '"') quote = c;
        } else if (c == quote) {
            quote = 0;  // a doubled quote closes and opens again
        }
    }
    return quote != 0;
}

// The first position outside quotes at which found(text, i) holds; npos for none.
template <typename Found>
size_t FindOutsideQuotes(std::string_view text, Found found) {
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (found(text, i)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Cuts a floating comment ("*>" outside quotes).
void CutInlineComment(std::string& text) {
    if (text.find("*>") == std::string::npos) return;
    size_t at = FindOutsideQuotes(text, [](std::string_view t, size_t i) {
        return t[i] == '*' && i + 1 < t.size() && t[i + 1] == '>';
    });
    if (at != std::string_view::npos) text.erase(at);
}

// A line of its own that directs the compiler's listing or source format, and describes no
// data: EJECT, SKIP1, SKIP2, SKIP3 (with or without a period), or ">>" and a directive.
bool IsListingDirective(std::string_view text) {
    std::string_view t = Trim(text);
    if (t.substr(0, 2) == ">>") return true;
    if (!t.empty() && t.back() == '.') t.remove_suffix(1);
    for (std::string_view word : {"EJECT", "SKIP1", "SKIP2", "SKIP3"}) {
        if (t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
                return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
            })) {
            return true;
        }
    }
    return false;
}

// Text behind a separator period that starts no statement: neither a level number (one or two
// digits) nor a COPY statement.
bool IsRemark(std::string_view rest) {
    std::string_view t = Trim(rest);
    if (t.empty()) return false;
    size_t digits = 0;
    while (digits < t.size() && digits < 3 && t[digits] >= '0' && t[digits] <= '9') ++digits;
    if (digits >= 1 && digits <= 2 && (digits == t.size() || IsBlank(t[digits]))) return false;
    if (t.size() >= 4 && (t[0] | 0x20) == 'c' && (t[1] | 0x20) == 'o' && (t[2] | 0x20) == 'p' &&
        (t[3] | 0x20) == 'y' && (t.size() == 4 || IsBlank(t[4]))) {
        return false;
    }
    return true;
}

}  // namespace

namespace {

bool IsCommentIndicator(char c) {
    return c == '*' || c == '/' || c == 'D' || c == 'd';
}

char IndicatorOf(std::string_view line, SourceFormat format) {
    const size_t at = format == SourceFormat::IndicatorFirst ? 0 : kIndicator;
    return line.size() > at ? line[at] : ' ';
}

// What the lines of a file are, read in fixed format: whether every line has a sequence area (as
// HasSequenceArea tells), and whether the lines of program text (those that are no comment or
// debugging line) fit in a card of 80 columns.
struct FixedShape {
    bool anyText = false;
    bool sequenceAreas = true;
    bool cards = true;
};

FixedShape ShapeOf(std::string_view bytes) {
    FixedShape shape;
    Expanded expand;
    ForEachLine(bytes, [&](std::string_view raw, int) {
        std::string_view line = expand.Of(raw);
        if (IsBlankLine(line)) return;
        shape.anyText = true;
        if (shape.sequenceAreas && !HasSequenceArea(line)) shape.sequenceAreas = false;
        if (line.size() > kCardWidth && !IsCommentIndicator(IndicatorOf(line, SourceFormat::Fixed)))
            shape.cards = false;
    });
    return shape;
}

// Card images may hold text in the identification area (columns 73 to 80) of a line that is no
// comment. It may be program text run on from column 72, unless it is plainly identification: on
// every such line, behind a blank column 72, and the same text or digits only.
bool HasIdentificationText(std::string_view bytes) {
    std::string_view first;
    std::string firstCopy;
    bool any = false, every = true, same = true, digits = true;
    Expanded expand;
    ForEachLine(bytes, [&](std::string_view raw, int) {
        std::string_view line = expand.Of(raw);
        if (IsBlankLine(line)) return;
        if (IsCommentIndicator(IndicatorOf(line, SourceFormat::Fixed))) return;
        if (line.size() <= kAreaEnd || IsBlankLine(line.substr(kAreaEnd))) {
            every = false;
            return;
        }
        std::string_view area = Trim(line.substr(kAreaEnd));
        if (!any) {
            firstCopy.assign(area);  // the line may be the expansion buffer's
            first = firstCopy;
        }
        any = true;
        every = every && IsBlank(line[kAreaEnd - 1]);
        same = same && area == first;
        digits = digits && std::all_of(area.begin(), area.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
    return any && !(every && (same || digits));
}

// The file's lines of program text, read in the given format.
std::vector<SourceLine> ReadLines(std::string_view bytes, SourceFormat format, bool cards,
                                  bool commentAfterSemicolon) {
    std::vector<SourceLine> lines;
    size_t lastStart = 0;  // the column (0-based) at which the last line's text starts
    Expanded expand;
    ForEachLine(bytes, [&](std::string_view raw, int number) {
        std::string text;
        bool continuation = false;
        size_t start = 0;
        if (format == SourceFormat::Fixed) {
            std::string_view line = expand.Of(raw);
            if (IsBlankLine(line)) return;
            const char indicator = IndicatorOf(line, format);
            if (IsCommentIndicator(indicator)) return;
            continuation = indicator == '-';
            const size_t end = cards ? std::min(line.size(), kAreaEnd) : line.size();
            // Blank sequence areas stay, others go (numbers, change tags, any text); the
            // indicator column reads as a blank.
            start = SequenceBlank(line) ? 0 : kSequenceArea;
            if (raw.find('\t') != std::string_view::npos && end == line.size() && indicator == ' ' &&
                (start == 0 || raw.substr(0, kIndicator + 1).find('\t') == std::string_view::npos)) {
                // A line with tabs that loses no columns keeps its tabs, which read as blanks.
                text.assign(raw.substr(start));
            } else {
                if (start == 0) text.assign(kSequenceArea, ' ');
                if (line.size() > kIndicator) text += IsIndicator(indicator) ? ' ' : indicator;
                if (end > kIndicator + 1) text.append(line.substr(kIndicator + 1, end - kIndicator - 1));
            }
            // No entry starts with "*": such a line is a comment written one column too far right.
            if (!continuation && Trim(text).substr(0, 1) == "*") return;
        } else if (format == SourceFormat::IndicatorFirst) {
            std::string_view line = expand.Of(raw);
            if (IsBlankLine(line)) return;
            const char indicator = IndicatorOf(line, format);
            if (IsCommentIndicator(indicator)) return;
            continuation = indicator == '-';
            text.assign(1, ' ');
            text.append(line.substr(1));
            if (!continuation && Trim(text).substr(0, 1) == "*") return;
        } else {
            if (IsBlankLine(raw)) return;
            if (Trim(raw).front() == '*') return;
            text.assign(raw);
        }
        CutInlineComment(text);
        if (commentAfterSemicolon) {
            if (size_t semicolon = text.find(';'); semicolon != std::string::npos) text.erase(semicolon);
        }
        if (!continuation && IsListingDirective(text)) return;

        if (continuation && !lines.empty()) {
            // The word or literal of the line before goes on with this line's first text.
            std::string& before = lines.back().text;
            std::string_view rest = text;
            while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
            if (LiteralOpen(before)) {
                // A literal runs to the end of its line's text area, then on behind the
                // continuation's opening quote.
                const size_t areaEnd = format == SourceFormat::IndicatorFirst ? kAreaEnd - kSequenceArea : kAreaEnd;
                const size_t width = cards ? areaEnd - lastStart : before.size();
                if (before.size() < width) before.append(width - before.size(), ' ');
                if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) rest.remove_prefix(1);
            } else {
                while (!before.empty() && IsBlank(before.back())) before.pop_back();
            }
            before += rest;
            return;
        }
        lastStart = start;
        lines.push_back(SourceLine{std::move(text), number});
    });
    return lines;
}

// Statements of the lines that start as no entry of a COPY clause does: with no level number
// (by its first two bytes) and no COPY, FD, SD or EXEC.
size_t StrayStatements(const StatementSplit& split) {
    size_t stray = 0;
    for (const Statement& st : split.statements) {
        if (!StartsEntry(st.text)) ++stray;
    }
    return stray;
}

}  // namespace

bool StartsEntry(std::string_view statement) {
    std::string_view t = Trim(statement);
    int32_t level = 0;
    if (TryStrToInt(t.substr(0, 2), level)) return true;
    const size_t end = std::min(t.find_first_of(" \t."), t.size());
    const std::string_view word = t.substr(0, end);
    for (std::string_view start : {"COPY", "FD", "SD", "EXEC"}) {
        if (word.size() == start.size() && std::equal(word.begin(), word.end(), start.begin(), [](char a, char b) {
                return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
            })) {
            return true;
        }
    }
    return false;
}

namespace {

// No source line is this long: a longer line is a record of a data file.
constexpr size_t kMaxSourceLine = 4096;
// The lines of text (no comments) in which a COPY clause shows a data description.
constexpr int kFirstLines = 100;

bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F;
}

bool SameWord(std::string_view word, std::string_view upper) {
    return word.size() == upper.size() && std::equal(word.begin(), word.end(), upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

// Whether a line holds a word of a data description: PIC, PICTURE, COPY, EXEC, FD, SD, INCLUDE,
// or a level number followed by another word.
bool DescribesData(std::string_view line) {
    auto separator = [](char c) { return IsBlank(c) || c == '.' || c == ',' || c == ';'; };
    bool levelBefore = false;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && separator(line[pos])) ++pos;
        size_t end = pos;
        while (end < line.size() && !separator(line[end])) ++end;
        if (end == pos) break;
        std::string_view word = line.substr(pos, end - pos);
        if (levelBefore) return true;
        for (std::string_view key : {"PIC", "PICTURE", "COPY", "EXEC", "FD", "SD", "INCLUDE"}) {
            if (SameWord(word, key)) return true;
        }
        levelBefore = word.size() <= 2 && std::all_of(word.begin(), word.end(), [](char c) {
                          return c >= '0' && c <= '9';
                      });
        if (levelBefore) {
            const int level = word.size() == 1 ? word[0] - '0' : (word[0] - '0') * 10 + (word[1] - '0');
            levelBefore = (level >= 1 && level <= 49) || level == 66 || level == 77 || level == 88;
        }
        pos = end;
    }
    return false;
}

}  // namespace

int NotCopyClauseLine(std::string_view bytes) {
    if (size_t sub = bytes.find('\x1A'); sub != std::string_view::npos) bytes = bytes.substr(0, sub);
    int firstText = 0;
    int textLines = 0;
    bool described = false;
    int number = 0;
    // The lines one by one, up to the first that shows what the file is.
    for (size_t pos = 0; pos < bytes.size();) {
        size_t brk = pos;
        while (brk < bytes.size() && bytes[brk] != '\r' && bytes[brk] != '\n') ++brk;
        const std::string_view line = bytes.substr(pos, brk - pos);
        ++number;
        pos = brk + 1;
        if (brk + 1 < bytes.size() && bytes[brk] == '\r' && bytes[brk + 1] == '\n') ++pos;

        if (std::any_of(line.begin(), line.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
            return number;
        if (described || IsBlankLine(line)) continue;
        const std::string_view t = Trim(line);
        if (t.front() == '*' || t.front() == '/' ||
            (line.size() > kIndicator && (line[kIndicator] == '*' || line[kIndicator] == '/'))) {
            continue;
        }
        if (firstText == 0) firstText = number;
        described = DescribesData(line);
        // A long line of a COPY clause (a long VALUE) comes after a data description starts.
        if (!described && line.size() > kMaxSourceLine) return number;
        if (!described && ++textLines >= kFirstLines) return firstText;
    }
    return described || firstText == 0 ? 0 : firstText;
}

CopySource ReadCopySource(std::string_view bytes, bool commentAfterSemicolon, bool keepIdentification) {
    CopySource source;
    const FixedShape shape = ShapeOf(bytes);
    source.format = shape.anyText && shape.sequenceAreas ? SourceFormat::Fixed : SourceFormat::Free;
    // Card images lose their identification area, unless asked to keep it.
    bool cards = shape.cards;
    if (cards && source.format == SourceFormat::Fixed) {
        source.identificationText = HasIdentificationText(bytes);
        if (keepIdentification) cards = false;
    }
    source.lines = ReadLines(bytes, source.format, cards, commentAfterSemicolon);
    // The format is that of the file as a whole: when statements read in the format its lines
    // suggest start as no entry does (a change tag in the sequence area, a sequence area cut off
    // so that the indicator stands in column 1), the other formats are tried, and the one that
    // reads the fewest such statements is taken.
    source.split = SplitStatements(source.lines);
    size_t stray = StrayStatements(source.split);
    if (stray == 0 || !shape.anyText) return source;
    for (SourceFormat other : {SourceFormat::Fixed, SourceFormat::IndicatorFirst, SourceFormat::Free}) {
        if (other == source.format) continue;
        bool otherCards = shape.cards;
        bool identification = false;
        if (other == SourceFormat::Fixed && otherCards) {
            identification = HasIdentificationText(bytes);
            if (keepIdentification) otherCards = false;
        }
        std::vector<SourceLine> lines = ReadLines(bytes, other, otherCards, commentAfterSemicolon);
        StatementSplit split = SplitStatements(lines);
        const size_t otherStray = lines.empty() ? SIZE_MAX : StrayStatements(split);
        if (otherStray < stray) {
            stray = otherStray;
            source.format = other;
            source.lines = std::move(lines);
            source.split = std::move(split);
            source.identificationText = identification;
        }
    }
    return source;
}

StatementSplit SplitStatements(const std::vector<SourceLine>& lines) {
    StatementSplit split;
    split.statements.reserve(lines.size());
    std::string statement;
    bool open = false;
    int first = 0;
    // The separator period: a "." followed by a blank or the end of the line, outside quotes.
    auto periodEnd = [](std::string_view text) {
        size_t end = FindOutsideQuotes(text, [](std::string_view t, size_t i) {
            return t[i] == '.' && (i + 1 == t.size() || IsBlank(t[i + 1]));
        });
        return end == std::string_view::npos ? end : end + 1;
    };
    for (const SourceLine& line : lines) {
        std::string_view text = line.text;
        while (!text.empty()) {
            size_t end = periodEnd(text);
            // A remark behind the period on the statement's line (no level number, no COPY) stays
            // with the statement, up to its own period, as such remarks always did.
            while (end != std::string_view::npos && end < text.size() && IsRemark(text.substr(end))) {
                const size_t more = periodEnd(text.substr(end));
                end = more == std::string_view::npos ? text.size() : end + more;
            }
            std::string_view piece = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end);
            if (!open) {
                if (Trim(piece).empty()) continue;
                statement.assign(piece);
                first = line.number;
                open = true;
            } else {
                // Joined in place: a statement of many lines takes linear time.
                while (!statement.empty() && IsBlank(statement.back())) statement.pop_back();
                statement += kJoin;
                statement += piece;
            }
            if (end != std::string_view::npos) {
                split.statements.push_back(Statement{std::string(Trim(statement)), first});
                open = false;
            }
        }
    }
    if (open) {
        split.statements.push_back(Statement{std::string(Trim(statement)), first});
        split.unfinished = true;
    }
    return split;
}

}  // namespace mirotaba
