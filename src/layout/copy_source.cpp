// The source stage of a COPY clause: reference format, comments and continuation lines, then
// statements split at their separator periods.

#include "layout/copy_source.h"

#include <algorithm>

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

// The lines of the file: a line ends at CR LF, CR or LF; 0x1A ends the file.
std::vector<std::string_view> RawLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    if (size_t sub = bytes.find('\x1A'); sub != std::string_view::npos) bytes = bytes.substr(0, sub);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t brk = pos;
        while (brk < bytes.size() && bytes[brk] != '\r' && bytes[brk] != '\n') ++brk;
        lines.push_back(bytes.substr(pos, brk - pos));
        if (brk == bytes.size()) break;
        pos = brk + 1;
        if (bytes[brk] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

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

CopySource ReadCopySource(std::string_view bytes, bool commentAfterSemicolon, bool keepIdentification) {
    CopySource source;
    const std::vector<std::string_view> raw = RawLines(bytes);

    // The lines with their tabs expanded (only those with a tab are copied).
    std::vector<std::string> withTabs;
    std::vector<std::string_view> expanded(raw.begin(), raw.end());
    if (bytes.find('\t') != std::string_view::npos) {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i].find('\t') != std::string_view::npos) withTabs.push_back(ExpandTabs(raw[i]));
        }
        for (size_t i = 0, tab = 0; i < raw.size(); ++i) {
            if (raw[i].find('\t') != std::string_view::npos) expanded[i] = withTabs[tab++];
        }
    }
    bool anyText = false;
    bool fixed = true;
    bool cards = true;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (expanded[i].size() > kCardWidth) cards = false;
        if (IsBlankLine(expanded[i])) continue;
        anyText = true;
        if (fixed && !HasSequenceArea(expanded[i])) fixed = false;
    }
    source.format = anyText && fixed ? SourceFormat::Fixed : SourceFormat::Free;
    // Card images lose their identification area, unless asked to keep it. Text there may be
    // program text run on from column 72, unless it is plainly identification: on every line,
    // behind a blank column 72, and the same text or digits only.
    if (cards && source.format == SourceFormat::Fixed) {
        std::string_view first;
        bool any = false, every = true, same = true, digits = true;
        for (std::string_view line : expanded) {
            if (IsBlankLine(line)) continue;
            const char indicator = line.size() > kIndicator ? line[kIndicator] : ' ';
            if (indicator == '*' || indicator == '/' || indicator == 'D' || indicator == 'd') continue;
            if (line.size() <= kAreaEnd || IsBlankLine(line.substr(kAreaEnd))) {
                every = false;
                continue;
            }
            std::string_view area = Trim(line.substr(kAreaEnd));
            if (!any) first = area;
            any = true;
            every = every && IsBlank(line[kAreaEnd - 1]);
            same = same && area == first;
            digits =
                digits && std::all_of(area.begin(), area.end(), [](char c) { return c >= '0' && c <= '9'; });
        }
        source.identificationText = any && !(every && (same || digits));
        if (keepIdentification) cards = false;
    }
    source.lines.reserve(raw.size());
    size_t lastStart = 0;  // the column (0-based) at which the last line's text starts
    for (size_t i = 0; i < raw.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        std::string text;
        bool continuation = false;
        size_t start = 0;
        if (source.format == SourceFormat::Fixed) {
            std::string_view line = expanded[i];
            if (IsBlankLine(line)) continue;
            const char indicator = line.size() > kIndicator ? line[kIndicator] : ' ';
            if (indicator == '*' || indicator == '/' || indicator == 'D' || indicator == 'd') continue;
            continuation = indicator == '-';
            const size_t end = cards ? std::min(line.size(), kAreaEnd) : line.size();
            // Blank sequence areas stay, numbers go; the indicator column reads as a blank.
            start = SequenceBlank(line) ? 0 : kSequenceArea;
            if (raw[i].find('\t') != std::string_view::npos && end == line.size() && indicator == ' ' &&
                (start == 0 || raw[i].substr(0, kIndicator + 1).find('\t') == std::string_view::npos)) {
                // A line with tabs that loses no columns keeps its tabs, which read as blanks.
                text.assign(raw[i].substr(start));
            } else {
                if (start == 0) text.assign(kSequenceArea, ' ');
                if (line.size() > kIndicator) text += IsIndicator(indicator) ? ' ' : indicator;
                if (end > kIndicator + 1) text.append(line.substr(kIndicator + 1, end - kIndicator - 1));
            }
        } else {
            std::string_view line = raw[i];
            if (IsBlankLine(line)) continue;
            if (Trim(line).front() == '*') continue;
            text.assign(line);
        }
        CutInlineComment(text);
        if (commentAfterSemicolon) {
            if (size_t semicolon = text.find(';'); semicolon != std::string::npos) text.erase(semicolon);
        }
        if (!continuation && IsListingDirective(text)) continue;

        if (continuation && !source.lines.empty()) {
            // The word or literal of the line before goes on with this line's first text.
            std::string& before = source.lines.back().text;
            std::string_view rest = text;
            while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
            if (LiteralOpen(before)) {
                // A literal runs to the end of its line's text area, then on behind the
                // continuation's opening quote.
                const size_t width = cards ? kAreaEnd - lastStart : before.size();
                if (before.size() < width) before.append(width - before.size(), ' ');
                if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) rest.remove_prefix(1);
            } else {
                while (!before.empty() && IsBlank(before.back())) before.pop_back();
            }
            before += rest;
            continue;
        }
        lastStart = start;
        source.lines.push_back(SourceLine{std::move(text), number});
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
                std::string joined(Trim(statement));
                joined += kJoin;
                joined += piece;
                statement.swap(joined);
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
