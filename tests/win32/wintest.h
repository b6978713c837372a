/*
 * Runs test cases one after another and judges each by a single shared failure counter. The run
 * function sets the counter to zero, calls the case and reads it again; the check macros raise it
 * through fail, so a check made outside a running case does not affect the result. The counter is
 * a plain int without locking, so checks belong on the thread that runs the case. The remaining
 * helpers locate, read and split the files that child programs leave behind.
 */
#pragma once

// A small test runner for the Windows test programs (run under Wine): named cases,
// CHECK / CHECK_EQ that report and go on, and a closing "N passed, N failed" line.

#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace wintest {

struct Case
{
    const char *name;
    std::function<void()> run;
};

// A static inside an inline function gives one counter for the whole program, even if several
// source files include this header.
inline int &caseFailures()
{
    static int failures = 0;
    return failures;
}

inline void fail(const std::string &what, const char *file, int line)
{
    std::printf("    %s:%d: %s\n", file, line, what.c_str());
    ++caseFailures();
}

// Both types need == with each other and << to a narrow stream. The message is built only on a
// mismatch.
template<typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *a, const char *b, const char *file, int line)
{
    if (actual == expected)
        return;
    std::ostringstream text;
    text << a << " == " << b << "\n      actual:   " << actual << "\n      expected: " << expected;
    fail(text.str(), file, line);
}

inline int run(const std::vector<Case> &cases)
{
    int passed = 0, failed = 0;
    for (const Case &c : cases) {
        caseFailures() = 0;
        c.run();
        if (caseFailures() == 0) {
            ++passed;
            std::printf("PASS %s\n", c.name);
        } else {
            ++failed;
            std::printf("FAIL %s\n", c.name);
        }
        // Flushed after each case so that finished results are not lost if a later one crashes.
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

// The folder of this test program; the programs under test are built beside it.
inline std::wstring programFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// A file that cannot be opened gives "", the same as an empty one.
inline std::string readFile(const std::wstring &path)
{
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Text as hex of its bytes, "-" when empty: how the stand-in engine and argdump write
// arguments.
inline std::string hex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte such as 0xe4 gives "e4" and not a negative index.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

// A fresh temporary folder for one test.
inline std::wstring temporaryFolder(const wchar_t *name)
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The same name gives the same folder for the whole process, with any files already in it.
    std::wstring folder = std::wstring(base) + L"quizmoor-test-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace wintest

// The do/while (0) makes the macro a single statement, so it also works in an if without braces.
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            wintest::fail("CHECK(" #condition ")", __FILE__, __LINE__);                                                \
    } while (0)
#define CHECK_EQ(actual, expected) wintest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)
