#pragma once
// Failure injection for the tests: a guard that sets the file layer's fault hook for one scope and
// clears it however the scope ends, and a fault that strikes one kind of operation on the paths
// that end with a given text, from its n-th time on (a disk that is full stays full).

#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "common/fileio.h"
#include "common/paths.h"

namespace mirotaba::test {

// Sets the fault hook for the lifetime of the object.
class ScopedFaultHook {
  public:
    explicit ScopedFaultHook(io::FaultHook hook) { io::SetFaultHook(std::move(hook)); }
    ~ScopedFaultHook() { io::SetFaultHook(nullptr); }
    ScopedFaultHook(const ScopedFaultHook&) = delete;
    ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

// A fault code that makes the operation run out of memory (std::bad_alloc) instead of failing
// with an errno value.
constexpr int kOutOfMemory = -1;

struct Fault {
    // A constructor rather than member initializers: GCC 12 at -O3 warns wrongly about the string
    // of aggregates built in brace-initialized tables.
    Fault(io::Op op, std::string pathEnd, int nth = 1, int code = EACCES)
        : op(op), pathEnd(std::move(pathEnd)), nth(nth), code(code) {}

    io::Op op;
    std::string pathEnd;  // the faulty paths end with this (a name, or part of one; "" for every path);
                          // "/" stands for any separator
    int nth;              // the first faulty operation, counted from 1
    int code;             // the errno value the operations fail with
};

// Sets a fault for the lifetime of the object and counts the operations it struck.
class InjectedFault {
  public:
    explicit InjectedFault(Fault fault) : fault_(std::move(fault)) {}
    InjectedFault(const InjectedFault&) = delete;
    InjectedFault& operator=(const InjectedFault&) = delete;

    int Struck() const { return struck_; }

  private:
    int Strike(io::Op op, const std::string& path) {
        const std::string& end = fault_.pathEnd;
        bool match = op == fault_.op && path.size() >= end.size();
        for (size_t i = 0; match && i < end.size(); ++i) {
            const char c = path[path.size() - end.size() + i];
            match = c == end[i] || (end[i] == '/' && IsPathSeparator(c));
        }
        if (!match || ++seen_ < fault_.nth) return 0;
        ++struck_;
        if (fault_.code == kOutOfMemory) throw std::bad_alloc();
        return fault_.code;
    }

    Fault fault_;
    int seen_ = 0;
    int struck_ = 0;
    // Last, so that the hook is set once the counts are ready and cleared before they go.
    ScopedFaultHook hook_{[this](io::Op op, const std::string& path) { return Strike(op, path); }};
};

}  // namespace mirotaba::test
