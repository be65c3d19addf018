#pragma once
// Errors that escape a command. Their text is a Shift_JIS byte string; the window shows it in
// the common error box (see ErrorBoxText).

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirotaba {

// Any failure that ends a command and is reported by the common error box.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that the whole-number conversion rejects.
class ConvertError : public AppError {
public:
    explicit ConvertError(std::string_view text);
};

// A file that cannot be opened, created, read, written or replaced.
class FileError : public AppError {
public:
    FileError(std::string message, int errorCode) : AppError(std::move(message)), code_(errorCode) {}
    int code() const { return code_; }

private:
    int code_;
};

// The text an error that escapes a command is shown with: its own text, or the system's text for
// a failure that has none of its own (memory that cannot be had).
std::string ExceptionText(const std::exception& e);

// The text of the common error box: the error's text, with a period added when its last
// character comes after "." in code order.
std::string ErrorBoxText(std::string_view message);

}  // namespace mirotaba
