/*
 * Converts between integers and text, trims byte strings and prepares error texts. TryStrToInt
 * holds the parsing rules and reports failure by its result; StrToInt turns that failure into a
 * ConvertError. IntToStr builds on AppendInt.
 */
#include "common/strutil.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>

#include "common/errors.h"

namespace mirotaba {

ConvertError::ConvertError(std::string_view text)
    : AppError("'" + std::string(text) + "' is not a valid integer value") {}

std::string ExceptionText(const std::exception& e) {
    // what() of a failed allocation is the library's own wording, so the system's out-of-memory
    // text is used.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return std::strerror(ENOMEM);
    return e.what();
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Compared unsigned, so letters, digits and bytes from 0x80 up get a full stop, while ".", "!"
    // and ")" do not: "Disk full" becomes "Disk full.".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// value is written only on success, so a caller's default survives a failure.
bool TryStrToInt(std::string_view text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view rest = text.substr(i);
    if (rest.empty()) return false;

    bool hex = false;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        rest.remove_prefix(2);
    }
    if (hex) {
        if (rest.empty()) return false;
        int64_t v = 0;
        for (char c : rest) {
            int d = HexValue(c);
            if (d < 0) return false;
            v = v * 16 + d;
            // Checked after each digit, so that v cannot overflow however long the text is.
            // "$7FFFFFFF" passes; "$80000000" is refused, not read as negative.
            if (v > INT32_MAX) return false;
        }
        value = static_cast<int32_t>(v);
        return true;
    }

    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return false;
    int64_t v = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One more than INT32_MAX is let through because the sign is applied later: "-2147483648"
        // is valid, and the same digits without the minus fail at the range check below.
        if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw ConvertError(text);
    return value;
}

// The result points into the caller's bytes and is valid only as long as they are. The unsigned
// comparison keeps bytes from 0x80 up, which a signed char would make negative.
std::string_view Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
    return text.substr(b, e - b);
}

void AppendInt(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no closing
    // null, so res.ptr marks the end.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

std::string IntToStr(long long value) {
    std::string s;
    AppendInt(s, value);
    return s;
}

}  // namespace mirotaba
