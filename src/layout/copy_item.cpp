// Words and clauses of a COPY-clause statement.

#include "layout/copy_item.h"

#include <initializer_list>

namespace mirotaba {

namespace {

bool IsBlank(char c) {
    // The cast matters where char is signed: Shift_JIS bytes from 0x80 up would be negative there
    // and pass as blanks. Tabs, line ends and other control characters do count as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The keywords must be in upper case, since IsWord folds only the word.
bool IsAnyOf(std::string_view word, std::initializer_list<std::string_view> keywords) {
    for (std::string_view k : keywords) {
        if (IsWord(word, k)) return true;
    }
    return false;
}

// COMP, COMPUTATIONAL, COMP-n, COMPUTATIONAL-n, COMP-X and the other usage words.
bool IsUsageWord(std::string_view w) {
    if (IsAnyOf(w, {"DISPLAY", "DISPLAY-1", "NATIONAL", "BINARY", "PACKED-DECIMAL", "INDEX", "POINTER",
                    "PROCEDURE-POINTER", "COMP", "COMPUTATIONAL"})) {
        return true;
    }
    for (std::string_view stem : {std::string_view("COMP-"), std::string_view("COMPUTATIONAL-")}) {
        // Exactly one character may follow the stem, whatever it is: COMP-3 (5 + 1 characters)
        // passes, COMP- and COMP-10 do not.
        if (w.size() == stem.size() + 1 && IsWord(w.substr(0, stem.size()), stem)) return true;
    }
    return false;
}

// A word that starts a clause (so that it ends a list of names or literals before it).
bool IsClauseWord(std::string_view w) {
    return IsUsageWord(w) ||
           IsAnyOf(w, {"PIC",       "PICTURE",    "USAGE",     "OCCURS",   "REDEFINES", "VALUE",
                       "VALUES",    "SIGN",       "LEADING",   "TRAILING", "SYNC",      "SYNCHRONIZED",
                       "JUST",      "JUSTIFIED",  "BLANK",     "EXTERNAL", "GLOBAL",    "INDEXED",
                       "ASCENDING", "DESCENDING", "DEPENDING", "TIMES",    "TO",        "IS"});
}

// Takes the words up to the next clause word; false when there is none.
bool SkipList(CopyWords& words) {
    bool any = false;
    // Peeking first leaves the clause word unread for the caller. A quoted literal keeps its
    // quotes, so 'PIC' in a VALUE list does not end it.
    for (std::string_view w = words.Peek(); !w.empty() && !IsClauseWord(w); w = words.Peek()) {
        words.Next();
        any = true;
    }
    return any;
}

void SkipOptional(CopyWords& words, std::string_view keyword) {
    if (IsWord(words.Peek(), keyword)) words.Next();
}

}  // namespace

bool IsWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (Upper(word[i]) != keyword[i]) return false;
    }
    return true;
}

// An empty result means only the end of the statement, because a word found here has at least one
// character. Callers loop on that.
std::string_view CopyWords::Next() {
    if (done_) return {};
    auto separatorAt = [&](size_t i) {
        char c = text_[i];
        // A comma inside a picture such as ZZ,ZZ9 has no blank behind it and stays in the word,
        // while "A, B" gives two words.
        bool last = i + 1 == text_.size() || IsBlank(text_[i + 1]);
        return IsBlank(c) || ((c == ',' || c == ';') && last);
    };
    while (pos_ < text_.size() && separatorAt(pos_)) ++pos_;
    if (pos_ >= text_.size() ||
        (text_[pos_] == '.' && (pos_ + 1 == text_.size() || IsBlank(text_[pos_ + 1])))) {
        // Once set, later calls stay empty, so nothing behind the period is read as a clause.
        done_ = true;
        return {};
    }
    const size_t start = pos_;
    // The marks stay on the word and blanks between them do not split it. Without a closing mark
    // the word runs to the end of the text.
    if (text_.compare(pos_, 2, "==") == 0) {
        size_t close = text_.find("==", pos_ + 2);
        pos_ = close == std::string_view::npos ? text_.size() : close + 2;
        return text_.substr(start, pos_ - start);
    }
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        // Quotes are looked for at each position, not just at the start, so the prefix of X'41'
        // stays with its literal. An unclosed literal takes the rest of the text.
        if (c == '\'' || c == '"') {
            // Up to the closing quote; a doubled quote stands for one inside the literal.
            ++pos_;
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
            continue;
        }
        if (separatorAt(pos_)) break;
        // For "VALUE 5." the word is 5 and the period stays unread; the next call meets it and
        // ends the statement.
        if (c == '.' && (pos_ + 1 == text_.size() || IsBlank(text_[pos_ + 1]))) break;
        ++pos_;
    }
    return text_.substr(start, pos_ - start);
}

// Runs Next and puts both fields back, since Next may have moved the position or marked the end.
std::string_view CopyWords::Peek() {
    const size_t pos = pos_;
    const bool done = done_;
    std::string_view w = Next();
    pos_ = pos;
    done_ = done;
    return w;
}

bool HasWord(std::string_view statement, std::string_view keyword) {
    CopyWords words(statement);
    for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) {
        if (IsWord(w, keyword)) return true;
    }
    return false;
}

// Each branch takes all the words of its clause, so the loop always resumes at the start of
// another one. The views in item point into statement, whose text must outlive them. After false,
// item is only partly filled.
bool ParseItem(std::string_view statement, CopyItem& item) {
    item = CopyItem{};
    CopyWords words(statement);
    words.Next();  // the level number
    // The name is optional: in "05 PIC X(3)." PIC is a clause word, so name stays empty and PIC is
    // left for the loop.
    if (std::string_view w = words.Peek(); !w.empty() && !IsClauseWord(w)) item.name = words.Next();

    auto refuse = [&](std::string_view word) {
        item.refused = word;
        return false;
    };
    for (std::string_view w = words.Next(); !w.empty(); w = words.Next()) {
        if (IsWord(w, "PIC") || IsWord(w, "PICTURE")) {
            if (item.picture) {
                // refused stays empty here, so the caller tells this case by the flag.
                item.pictureTwice = true;
                return false;
            }
            SkipOptional(words, "IS");
            item.picture = true;
            item.pictureText = words.Next();
            if (item.pictureText.empty()) return refuse(w);
        } else if (IsWord(w, "REDEFINES")) {
            if (item.redefines || words.Next().empty()) return refuse(w);
            item.redefines = true;
        } else if (IsWord(w, "OCCURS")) {
            if (item.occurs) return refuse(w);
            item.occurs = true;
            // With "OCCURS 1 TO 5 TIMES" count is first 1, then 5. It is kept as text and not
            // checked here.
            item.count = words.Next();
            if (IsWord(words.Peek(), "TO")) {
                words.Next();
                item.count = words.Next();
            }
            SkipOptional(words, "TIMES");
            if (IsWord(words.Peek(), "DEPENDING")) {
                words.Next();
                SkipOptional(words, "ON");
                if (words.Next().empty()) return refuse(w);
            }
            // Key phrases may repeat, as in "ASCENDING KEY A B DESCENDING KEY C": DESCENDING is a
            // clause word and ends the first list of names.
            while (IsWord(words.Peek(), "ASCENDING") || IsWord(words.Peek(), "DESCENDING")) {
                words.Next();
                SkipOptional(words, "KEY");
                SkipOptional(words, "IS");
                if (!SkipList(words)) return refuse(w);
            }
            if (IsWord(words.Peek(), "INDEXED")) {
                words.Next();
                SkipOptional(words, "BY");
                if (!SkipList(words)) return refuse(w);
            }
        } else if (IsWord(w, "VALUE") || IsWord(w, "VALUES")) {
            SkipOptional(words, "IS");
            SkipOptional(words, "ARE");
            if (!SkipList(words)) return refuse(w);
        } else if (IsWord(w, "SIGN") || IsWord(w, "LEADING") || IsWord(w, "TRAILING")) {
            // The clause may start with SIGN or directly with the position, so where ends up
            // holding LEADING or TRAILING in both forms.
            std::string_view where = w;
            if (IsWord(w, "SIGN")) {
                SkipOptional(words, "IS");
                where = words.Next();
            }
            bool separate = IsWord(words.Peek(), "SEPARATE");
            if (separate) {
                words.Next();
                SkipOptional(words, "CHARACTER");
            }
            if (!IsWord(where, "LEADING") && !IsWord(where, "TRAILING")) return refuse(w);
            item.signLeading = IsWord(where, "LEADING");
            item.signSeparate = separate;
            // Plain TRAILING leaves sign empty, as if no clause were given; TRAILING SEPARATE sets
            // it.
            if (separate || item.signLeading) item.sign = w;
        } else if (IsWord(w, "SYNC") || IsWord(w, "SYNCHRONIZED")) {
            item.sync = w;
            if (IsWord(words.Peek(), "LEFT") || IsWord(words.Peek(), "RIGHT")) words.Next();
        } else if (IsWord(w, "JUSTIFIED") || IsWord(w, "JUST")) {
            SkipOptional(words, "RIGHT");
        } else if (IsWord(w, "BLANK")) {
            std::string_view next = words.Next();
            if (IsWord(next, "WHEN")) next = words.Next();
            if (!IsWord(next, "ZERO") && !IsWord(next, "ZEROS") && !IsWord(next, "ZEROES")) {
                // Names the unexpected word, or BLANK itself when the statement ends too early.
                return refuse(next.empty() ? w : next);
            }
        } else if (IsWord(w, "EXTERNAL") || IsWord(w, "GLOBAL")) {
            // storage class only
        } else {
            // Any word not matched above must be a usage, with or without USAGE before it. Unknown
            // words are therefore refused here by name, and so is a second usage: "COMP-3 BINARY"
            // refuses BINARY.
            std::string_view usage = w;
            if (IsWord(w, "USAGE")) {
                SkipOptional(words, "IS");
                usage = words.Next();
                if (usage.empty()) return refuse(w);
            }
            if (!item.usage.empty() || !IsUsageWord(usage)) return refuse(usage);
            item.usage = usage;
        }
    }
    // An entry with no clauses also succeeds, such as a group's "01 REC.", with picture false and
    // usage empty.
    return true;
}

}  // namespace mirotaba
