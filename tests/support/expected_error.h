#pragma once
// The message of an error a piece of code is expected to throw, for one comparison in a test.

#include <string>

namespace mirotaba::test {

// The what() of the E that f throws, or "(no error)" when f returns; other errors pass through.
template <typename E, typename F>
std::string ExpectedError(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace mirotaba::test
