#pragma once
// The source stage of a COPY clause: the file's bytes into program-text lines (fixed or free
// reference format, comments and debugging lines dropped, continued words and literals joined),
// and those lines into statements, each ending at its separator period.

#include <string>
#include <string_view>
#include <vector>

namespace mirotaba {

enum class SourceFormat {
    Fixed,  // columns 1 to 6 sequence area, 7 indicator, 8 to 72 program text, 73 on identification
    Free,   // no columns: a line whose first text is "*" or "*>" is a comment
    // Fixed format with its sequence area cut off: column 1 indicator, 2 on program text
    IndicatorFirst,
};

// One line of program text and its line number in the file (from 1).
struct SourceLine {
    std::string text;
    int number = 0;
};

struct Statement {
    std::string text;  // trimmed; the lines joined behind four blanks
    int line = 0;      // the line number of its first line
};

struct StatementSplit {
    std::vector<Statement> statements;
    bool unfinished = false;  // the last statement found no period before the end of the file
};

struct CopySource {
    SourceFormat format = SourceFormat::Free;
    std::vector<SourceLine> lines;
    // A card image file with text in the identification area of a line that is no comment, and
    // not plainly identification (on every line behind a blank, the same text or digits only).
    bool identificationText = false;
    // The statements of the lines (SplitStatements), split once while the form was decided.
    StatementSplit split;
};

// Reads a COPY-clause file's bytes. A line ends at CR LF, CR or LF; a byte 0x1A ends the file;
// empty and blank lines are skipped and do not decide the format. The file is in fixed format
// when every line has a sequence area: six bytes without a blank (a sequence number), or six
// blanks followed by a blank or an indicator ("*", "/", "D", "-"). Fixed lines keep their text
// from column 7 on, the indicator column as a blank (columns 1 to 6 as well when they are
// blank), and lose the identification area (column 73 on) when no line of program text (no
// comment) is longer than 80 columns, unless keepIdentification. When statements read so do not
// start as entries do (StartsEntry), the format that reads the fewest such statements is taken:
// fixed with any text in columns 1 to 6, the indicator in column 1, or free. A line whose program
// text starts with "*" is a comment in every format. With commentAfterSemicolon the text from a
// ";" on is dropped.
CopySource ReadCopySource(std::string_view bytes, bool commentAfterSemicolon,
                          bool keepIdentification = false);

// Whether a statement starts as an entry of a COPY clause may: with a level number (its first
// two bytes read as a number), COPY, FD, SD or EXEC.
bool StartsEntry(std::string_view statement);

// The line (from 1) at which bytes are plainly no COPY clause, 0 when they may be one: a control
// byte (other than tab, form feed, CR, LF and a final 0x1A), a line longer than any source line,
// or no word of a data description (PIC, a level number before a name, COPY, EXEC, FD, SD) in the
// first lines of text. Takes time in proportion to the bytes it looks at.
int NotCopyClauseLine(std::string_view bytes);

// Splits program-text lines into statements. A statement ends at a separator period: a "."
// followed by a blank or the end of the line, outside quotes. A line that continues a
// statement is joined to it behind four blanks. Text behind a separator period starts the next
// statement when it begins with a level number or COPY; other text there is a remark that stays
// with the statement (the words of a statement end at its period). When the file ends inside a
// statement, that statement comes last, marked.
StatementSplit SplitStatements(const std::vector<SourceLine>& lines);

}  // namespace mirotaba
