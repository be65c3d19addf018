// Used by tools/copybook_differential/run.sh.
// Dumps what a COPY-clause load leaves: result, listing, layout, header rows, count, messages.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "common/quiet_window.h"
#include "layout/copy_clause.h"
#include "settings/settings.h"

using namespace mirotaba;

// Loads each argument as a COPY clause and prints one text block for it. Window, settings and
// header state are created anew per argument, so none of them carries over to the next load. A
// load that returns false or throws a std::exception still gets its full block and main still
// returns 0, so failures show only in the text.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        QuietWindow q;
        Settings s;
        HeaderRowsState h;
        std::string out = "=== " + std::string(argv[i]) + "\n";
        try {
            // A throw leaves this append undone, so the result line is OK, STOP or ERR, never two
            // of them.
            out += LoadCopyClause(q.model, s, h, argv[i]) ? "OK\n" : "STOP\n";
        } catch (const std::exception& e) {
            out += std::string("ERR ") + e.what() + "\n";
        }
        out += "-- listing\n";
        for (const std::string& l : q.model.Memo2.Lines()) out += l + "\n";
        out += "-- layout\n";
        for (const std::string& l : q.model.Memo1.Lines()) out += l + "\n";
        // The count is printed apart from the rows below, so a disagreement between the two stays
        // visible.
        out += "-- rows " + std::to_string(h.HeaderRowCount) + "\n";
        for (const std::string& l : h.HeaderRows) out += l + "\n";
        out += "-- messages\n";
        for (const std::string& m : q.ops.messages) out += m + "\n";
        out += "-- caption " + std::string(q.model.Caption()) + "\n";
        // Written by length, so a zero byte in a line does not cut the block short.
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
}
