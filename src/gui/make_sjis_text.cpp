// Build step: writes a UTF-8 text file as Shift_JIS with CR LF line ends (the start-up text).
//   make_sjis_text INPUT OUTPUT

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/cp932.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_sjis_text INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string crlf;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const std::string sjis = mirotaba::Utf8ToCp932(crlf);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(sjis.data(), static_cast<std::streamsize>(sjis.size()));
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
