#pragma once
// Settings and layouts that raw EBCDIC input cannot take, with the message that refuses them:
// the conversion and the record preview refuse them alike.

#include <string>
#include <vector>

namespace mirotaba::test {

struct RawInputRefusal {
    const char* input;  // the input setting
    std::vector<std::string> layout;
    const char* message;
};

inline std::vector<RawInputRefusal> RawInputRefusals() {
    return {
        {"ebcdic-500", {"X2"}, "入力のコードページ ebcdic-500 は扱えません"},
        {"ebcdic-930", {"X2", "S19C"}, "1 番目の2進数項目の桁数が18を超えています"},
    };
}

}  // namespace mirotaba::test
