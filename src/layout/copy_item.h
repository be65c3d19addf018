#pragma once
// The words of one COPY-clause statement and the clauses of a data description entry, in any
// order and case: level, name (or FILLER, or none), REDEFINES, OCCURS, PIC, USAGE, VALUE, SIGN,
// SYNC, JUSTIFIED, BLANK WHEN ZERO.

#include <string_view>

namespace mirotaba {

// The words of a statement up to its separator period. Blanks, and "," or ";" before a blank,
// separate words; a quoted literal (with doubled quotes inside, and a prefix such as X or N)
// and ==pseudo-text== are one word each; a "." inside a word (a picture, a number) is no end.
class CopyWords {
  public:
    explicit CopyWords(std::string_view text) : text_(text) {}
    // The next word; empty at the end of the statement.
    std::string_view Next();
    std::string_view Peek();

  private:
    std::string_view text_;
    size_t pos_ = 0;
    bool done_ = false;
};

// Compares a word with an upper-case keyword, ignoring the case of ASCII letters.
bool IsWord(std::string_view word, std::string_view keyword);

// Whether the statement holds the keyword as one of its words (not inside a literal).
bool HasWord(std::string_view statement, std::string_view keyword);

// A data description entry as written (views into the statement).
struct CopyItem {
    std::string_view name;  // empty when the entry has none
    bool redefines = false;
    bool occurs = false;
    std::string_view count;  // the OCCURS count, the largest one of "m TO n"
    bool picture = false;
    std::string_view pictureText;
    bool pictureTwice = false;  // a second PIC clause
    std::string_view usage;     // the usage word, empty for none
    std::string_view sign;      // the SIGN clause's first word (SIGN, LEADING or TRAILING) when it is
                                // other than TRAILING
    bool signLeading = false;   // SIGN IS LEADING: the sign in the first digit's zone, or before it
    bool signSeparate = false;  // SEPARATE CHARACTER: the sign a byte of its own, "+" or "-"
    std::string_view sync;      // SYNC or SYNCHRONIZED when given
    std::string_view refused;   // a word that is no part of a data description entry
};

// Reads the clauses behind the level number. False when a word cannot be read; item.refused
// then names it.
bool ParseItem(std::string_view statement, CopyItem& item);

}  // namespace mirotaba
