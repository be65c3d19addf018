#pragma once
// The two code tables written for diagnosis: every Shift_JIS double-byte code of the lead-byte
// ranges (s-jis.txt) and the JIS rows wrapped in escape sequences (jis.txt).

#include <string>
#include <vector>

namespace mirotaba {

// The lines of s-jis.txt (51 lines) and of jis.txt (101 lines), without line ends.
std::vector<std::string> SjisTableLines();
std::vector<std::string> JisTableLines();

}  // namespace mirotaba
