#pragma once
// CSV header rows made from the last COPY clause loaded.

#include <cstdint>
#include <string>
#include <vector>

namespace mirotaba {

constexpr int kHeaderLevels = 21;  // rows for the level numbers 0 to 20
constexpr int kMaxCopyLevel = 49;  // a COPY clause with deeper levels gets a row for each, up to 49

struct HeaderRowsState {
    // One CSV line per level; row 0 is never written. 21 rows, or one more than the deepest level.
    std::vector<std::string> HeaderRows = std::vector<std::string>(kHeaderLevels);
    int32_t HeaderRowCount = 0;  // rows 1 to HeaderRowCount head each CSV file
};

}  // namespace mirotaba
