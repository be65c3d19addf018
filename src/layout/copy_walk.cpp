// The structure walk: statements of a COPY clause, one a line in the listing pane, into the
// layout list (one entry per occurrence of an elementary item) and the 21 CSV header rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/cp932.h"
#include "common/strutil.h"
#include "layout/copy_clause.h"

namespace mirotaba {

namespace {

using Rows = std::array<std::string, kHeaderLevels>;

constexpr std::string_view kPic = " PIC ";
constexpr std::string_view kOccurs = " OCCURS ";
// Text taken behind " PIC " and behind " OCCURS ".
constexpr size_t kClauseTextMax = 512;
// An OCCURS that asks for more fields than this is taken for a mistake: no real record has so
// many, and reading it would only fill memory.
constexpr int64_t kMaxLayoutFields = 100000;
constexpr int kMaxLevel = kHeaderLevels - 1;
// What the repetitions of a COPY clause may add to its header rows and layout list, in bytes.
// Repetitions multiply: without a bound, groups repeated inside repeated groups (with or without
// fields) or a long name repeated many times fill any memory. A real record stays far below.
constexpr int64_t kMaxRepeatedBytes = int64_t{64} << 20;

const std::string& NotSupported() {
    static const std::string text = Sjis(" はサポートされていません");
    return text;
}

// The text of s behind the keyword found at pos, at most kClauseTextMax bytes.
std::string_view Behind(std::string_view s, size_t pos, std::string_view keyword) {
    return s.substr(pos + keyword.size(), kClauseTextMax);
}

// The text from position 4 (behind the two-digit level and its blank) up to end, trimmed.
std::string_view NameUpTo(std::string_view s, size_t end) {
    if (end == std::string_view::npos || end <= 3) return {};
    return Trim(s.substr(3, end - 3));
}

// The count of an OCCURS clause: "3", "3 TIMES", "3." and "3 TIMES INDEXED BY I." all give 3,
// "1 TO 10 DEPENDING ON N." gives 1.
int32_t OccursCount(std::string_view text) {
    std::string_view t = Trim(text);
    size_t blank = t.find(' ');
    size_t dot = t.find('.');
    std::string_view count;
    if (dot == std::string_view::npos) {
        count = t.substr(0, blank);
    } else if (blank == std::string_view::npos) {
        count = t.substr(0, t.size() - 1);
    } else {
        count = t.substr(0, blank < dot ? blank : dot);
    }
    return StrToInt(Trim(count));
}

// Splits the words of a clause text; a word ends at a blank or control byte.
class Words {
  public:
    explicit Words(std::string_view text) : text_(text) {}

    std::string_view Next() {
        SkipBlanks();
        size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A literal: a word, or a quoted text that may hold blanks ('IT''S A', X'0D0A', N'...').
    std::string_view NextLiteral() {
        SkipBlanks();
        size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_])) {
            char c = text_[pos_++];
            if (c != '\'' && c != '"') continue;
            // Up to the closing quote; a doubled quote stands for one inside the literal.
            while (pos_ < text_.size()) {
                if (text_[pos_] != c) {
                    ++pos_;
                } else if (pos_ + 1 < text_.size() && text_[pos_ + 1] == c) {
                    pos_ += 2;
                } else {
                    ++pos_;
                    break;
                }
            }
        }
        return text_.substr(start, pos_ - start);
    }

    // The next word without taking it.
    std::string_view Peek() {
        size_t saved = pos_;
        std::string_view word = Next();
        pos_ = saved;
        return word;
    }

  private:
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }
    std::string_view text_;
    size_t pos_ = 0;
};

// The layout entry of a picture: X n for text (X, A and 9 mixed with X or A), N n for kanji,
// and for numbers an optional S, the integer digits and, behind a V or an editing ".", the
// decimals ("9(5)V99" gives 5.2, "V99" 0.2, "999.99" 3.2). False for a picture the record
// cannot be read with (editing symbols, scaling, a bad repeat count).
bool PictureEntry(std::string_view picture, std::string& entry) {
    int64_t text = 0, kanji = 0, digits = 0, decimals = 0;
    bool sign = false, point = false;
    size_t i = 0;
    while (i < picture.size()) {
        size_t at = i;
        char symbol = picture[i++];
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
                kanji += count;
                break;
            case '9':
                (point ? decimals : digits) += count;
                break;
            case 'V':
            case '.':
                if (point || count != 1) return false;
                point = true;
                break;
            default:
                return false;
        }
    }
    entry.clear();
    if (kanji > 0) {
        if (text > 0 || digits > 0 || decimals > 0 || sign || point || kanji > INT32_MAX) return false;
        entry += 'N';
        AppendInt(entry, kanji);
    } else if (text > 0) {
        if (sign || point || text + digits > INT32_MAX) return false;
        entry += 'X';
        AppendInt(entry, text + digits);
    } else {
        if (digits + decimals == 0 || digits + decimals > INT32_MAX) return false;
        if (sign) entry += 'S';
        AppendInt(entry, digits);
        if (decimals > 0) {
            entry += '.';
            AppendInt(entry, decimals);
        }
    }
    return true;
}

// The COMP marker of a usage word: "C" for COMP, COMPUTATIONAL and BINARY, "Ck" for COMP-k and
// COMPUTATIONAL-k, "C3" for PACKED-DECIMAL, "" for DISPLAY. False for a word that is no usage.
bool UsageMarker(std::string_view word, std::string& marker) {
    if (word == "DISPLAY") {
        marker.clear();
        return true;
    }
    if (word == "COMP" || word == "COMPUTATIONAL" || word == "BINARY") {
        marker = "C";
        return true;
    }
    if (word == "PACKED-DECIMAL") {
        marker = "C3";
        return true;
    }
    for (std::string_view stem : {std::string_view("COMP-"), std::string_view("COMPUTATIONAL-")}) {
        if (word.size() == stem.size() + 1 && word.substr(0, stem.size()) == stem && word.back() >= '0' &&
            word.back() <= '9') {
            marker = "C";
            marker += word.back();
            return true;
        }
    }
    return false;
}

// Reads the picture and the clauses behind it into the entry. VALUE with its literal,
// JUSTIFIED / JUST [RIGHT], BLANK [WHEN] ZERO and DISPLAY leave the record as it is;
// [USAGE [IS]] COMP ... gives the COMP marker. On failure, bad holds the word as written.
bool ItemEntry(std::string_view p, std::string& entry, std::string_view& bad) {
    Words words(p);
    std::string_view picture = words.Next();
    if (picture.empty()) {
        bad = "PIC";
        return false;
    }
    if (!PictureEntry(picture, entry)) {
        bad = picture;
        return false;
    }
    std::string marker;
    bool usageSeen = false;
    for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
        if (word == "VALUE") {
            if (words.Peek() == "IS") words.Next();
            std::string_view literal = words.NextLiteral();
            if (literal == "ALL") literal = words.NextLiteral();
            if (literal.empty()) {
                bad = word;
                return false;
            }
        } else if (word == "JUSTIFIED" || word == "JUST") {
            if (words.Peek() == "RIGHT") words.Next();
        } else if (word == "BLANK") {
            std::string_view next = words.Next();
            if (next == "WHEN") next = words.Next();
            if (next != "ZERO" && next != "ZEROS" && next != "ZEROES") {
                bad = next.empty() ? word : next;
                return false;
            }
        } else {
            std::string_view usage = word;
            if (word == "USAGE") {
                usage = words.Next();
                if (usage == "IS") usage = words.Next();
                if (usage.empty()) usage = word;
            }
            std::string found;
            if (usageSeen || !UsageMarker(usage, found)) {
                bad = usage;
                return false;
            }
            usageSeen = true;
            marker = found;
        }
    }
    entry += marker;
    return true;
}

void AppendRange(Rows& rows, int from, int to, std::string_view text) {
    for (int i = from; i <= to; ++i) rows[static_cast<size_t>(i)] += text;
}

void AppendAllBut(Rows& rows, int except, std::string_view text) {
    for (int i = 0; i <= kMaxLevel; ++i) {
        if (i != except) rows[static_cast<size_t>(i)] += text;
    }
}

// A numbered name cell: "NAME(k),".
void AppendNumbered(std::string& row, std::string_view name, int64_t k) {
    row += name;
    row += '(';
    AppendInt(row, k);
    row += "),";
}

}  // namespace

void CopyWalker::Stop(const std::string& message) {
    window_.ShowMessage(message);
    throw CopyLoadStopped{};
}

void CopyWalker::StopOccurs(int64_t count) {
    Stop("OCCURS " + IntToStr(count) + NotSupported());
}

int64_t CopyWalker::CheckedOccurs(std::string_view text) {
    const int64_t count = OccursCount(text);
    if (count < 1 || count > kMaxLayoutFields) StopOccurs(count);
    return count;
}

void CopyWalker::CountRepeats(int64_t count, int64_t bytesPerCopy) {
    if (count <= 1) return;
    const int64_t added = (count - 1) * bytesPerCopy;
    if (added > kMaxRepeatedBytes - repeatedBytes_) StopOccurs(count);
    repeatedBytes_ += added;
}

void CopyWalker::WalkCopyLevels(int parentLevel) {
    Rows rows;
    std::string list;
    int level = parentLevel;
    while (CopyLineCursor < window_.Memo2.Count()) {
        std::string_view s = Trim(window_.Memo2.Line(CopyLineCursor));
        if (s.empty()) break;
        int previous = level;
        level = StrToInt(s.substr(0, 2));
        if (level == 66 || level == 88) {
            // Renames and condition names describe no field of their own.
            level = previous;
            ++CopyLineCursor;
            continue;
        }
        if (level > kMaxLevel) {
            static const std::string levelWord = Sjis("レベル ");
            Stop(levelWord + std::string(s.substr(0, 2)) + NotSupported());
        }
        if (level > headers_.HeaderRowCount) headers_.HeaderRowCount = level;
        if (level <= parentLevel) break;
        if (s.find(kPic) != std::string_view::npos) {
            Elementary(s, level, previous, rows, list);
        } else {
            Group(s, level, previous, rows, list);
        }
    }
    WalkRows = std::move(rows);
    LayoutList = std::move(list);
}

void CopyWalker::Elementary(std::string_view s, int level, int previous, Rows& rows, std::string& list) {
    size_t picPos = s.find(kPic);
    std::string_view name = NameUpTo(s, picPos);
    std::string_view occurs;
    if (size_t op = name.find(kOccurs); op != std::string_view::npos) {
        occurs = Behind(name, op, kOccurs);
        name = Trim(name.substr(0, op));
    }
    std::string_view p = Behind(s, picPos, kPic);
    if (p.find(kPic) != std::string_view::npos) {
        static const std::string picTwice = Sjis("1行に\"PIC\"が2回あります");
        Stop(picTwice);
    }
    if (size_t op = p.find(kOccurs); op != std::string_view::npos) {
        occurs = Behind(p, op, kOccurs);
        p = p.substr(0, op);
    }
    p = Trim(p);
    if (!p.empty() && p.back() == '.') p.remove_suffix(1);

    std::string entry;
    std::string_view bad;
    if (!ItemEntry(p, entry, bad)) Stop(std::string(bad) + NotSupported());

    int64_t count = 1;
    occurs = Trim(occurs);
    if (!occurs.empty()) count = CheckedOccurs(occurs);
    entry += ',';
    // Each copy: the entry, a numbered name cell, and a comma in every other row.
    CountRepeats(count, static_cast<int64_t>(entry.size() + name.size()) + 8 + kMaxLevel);
    for (int64_t k = 0; k < count; ++k) list += entry;

    std::string& row = rows[static_cast<size_t>(level)];
    row += name;
    row += count == 1 ? "," : "(1),";
    if (previous < level) {
        AppendRange(rows, level + 1, kMaxLevel, ",");
    } else {
        AppendAllBut(rows, level, ",");
    }
    for (int64_t k = 2; k <= count; ++k) {
        AppendNumbered(row, name, k);
        AppendAllBut(rows, level, ",");
    }
    ++CopyLineCursor;
}

void CopyWalker::Group(std::string_view s, int level, int previous, Rows& rows, std::string& list) {
    std::string_view name;
    int64_t count = 1;
    if (size_t op = s.find(kOccurs); op != std::string_view::npos) {
        name = NameUpTo(s, op);
        count = CheckedOccurs(Behind(s, op, kOccurs));
    } else {
        name = NameUpTo(s, s.find('.'));
    }
    // The name is copied: the nested walk reads on in the listing pane.
    const std::string groupName(name);

    std::string& row = rows[static_cast<size_t>(level)];
    if (previous >= level) AppendRange(rows, 0, level - 1, ",");
    row += groupName;
    row += count > 1 ? "(1)," : ",";

    ++CopyLineCursor;
    WalkCopyLevels(level);

    if (count > 1) {
        int64_t entries = 0;
        for (char c : LayoutList) entries += c == ',';
        if (entries * count > kMaxLayoutFields) StopOccurs(count);
        // Each copy: the group's rows and list, a numbered name cell, and a comma in the rows above.
        int64_t bytes = static_cast<int64_t>(LayoutList.size() + groupName.size()) + 8 + level;
        for (const std::string& walkRow : WalkRows) bytes += static_cast<int64_t>(walkRow.size());
        CountRepeats(count, bytes);
    }
    for (int64_t k = 1; k <= count; ++k) {
        if (k >= 2) {
            AppendRange(rows, 0, level - 1, ",");
            AppendNumbered(row, groupName, k);
        }
        for (size_t i = 0; i < rows.size(); ++i) rows[i] += WalkRows[i];
        list += LayoutList;
    }
}

}  // namespace mirotaba
