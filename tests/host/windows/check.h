#pragma once

#include <cstdio>
#include <sstream>
#include <string>

// A minimal check recorder for the Windows test programs, which have no test framework:
// every failed check is printed with the case it belongs to, and the program's exit code
// says whether any failed.
namespace check {

inline std::string currentCase;
inline int failures = 0;

inline void fail(const std::string& what, const char* file, int line) {
    ++failures;
    std::fprintf(stderr, "%s:%d: [%s] %s\n", file, line, currentCase.c_str(), what.c_str());
}

template <typename Actual, typename Expected>
void equal(const Actual& actual, const Expected& expected, const char* text, const char* file,
           int line) {
    if (actual == expected)
        return;
    std::ostringstream what;
    what << text << ": got \"" << actual << "\", expected \"" << expected << "\"";
    fail(what.str(), file, line);
}

} // namespace check

#define CHECK(condition)                                                                           \
    ((condition) ? void() : check::fail("failed: " #condition, __FILE__, __LINE__))
#define CHECK_EQ(actual, expected)                                                                 \
    check::equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)
