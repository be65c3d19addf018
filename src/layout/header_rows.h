#pragma once
// CSV header rows made from the last COPY clause loaded.

#include <array>
#include <cstdint>
#include <string>

namespace mirotaba {

constexpr int kHeaderLevels = 21;  // level numbers 0 to 20

struct HeaderRowsState {
    std::array<std::string, kHeaderLevels> HeaderRows;  // one CSV line per level; row 0 is never written
    int32_t HeaderRowCount = 0;                          // rows 1 to HeaderRowCount head each CSV file
};

}  // namespace mirotaba
