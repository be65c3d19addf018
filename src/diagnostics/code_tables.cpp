#include "diagnostics/code_tables.h"

namespace mirotaba {

namespace {

void AppendHexByte(std::string& line, unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    line += kDigits[(value >> 4) & 0xF];
    line += kDigits[value & 0xF];
}

// The lead byte in hex, then every pair lead/trail for the trail bytes 0x40..0xFC, with two
// blanks where the trail byte would be 0x7F.
std::string SjisLine(unsigned lead) {
    std::string line;
    line.reserve(2 + 189 * 2);
    AppendHexByte(line, lead);
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) {
            line += "  ";
        } else {
            line += static_cast<char>(lead);
            line += static_cast<char>(trail);
        }
    }
    return line;
}

// The row byte in hex, then ESC $ B, the 94 pairs row/column for the columns 0x21..0x7E, ESC ( B.
std::string JisLine(unsigned row) {
    std::string line;
    line.reserve(2 + 3 + 94 * 2 + 3);
    AppendHexByte(line, row);
    line += "\x1B$B";
    for (unsigned column = 0x21; column <= 0x7E; ++column) {
        line += static_cast<char>(row);
        line += static_cast<char>(column);
    }
    line += "\x1B(B";
    return line;
}

}  // namespace

std::vector<std::string> SjisTableLines() {
    std::vector<std::string> lines;
    lines.reserve(51);
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead) lines.push_back(SjisLine(lead));
    lines.emplace_back();
    for (unsigned lead = 0xE0; lead <= 0xEE; ++lead) lines.push_back(SjisLine(lead));
    lines.emplace_back();
    for (unsigned lead = 0xFA; lead <= 0xFC; ++lead) lines.push_back(SjisLine(lead));
    return lines;
}

std::vector<std::string> JisTableLines() {
    std::vector<std::string> lines;
    lines.reserve(101);
    for (unsigned row = 0x21; row <= 0x7E; ++row) lines.push_back(JisLine(row));
    lines.emplace_back();
    // Rows above the JIS range, written in the same form.
    for (unsigned row = 0x92; row <= 0x97; ++row) lines.push_back(JisLine(row));
    return lines;
}

}  // namespace mirotaba
