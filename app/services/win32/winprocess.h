#pragma once

// Child processes on Windows, with plain Win32: run and wait (output captured), run a
// raw command line (for cmd, which has rules of its own), start detached.

#include <string>
#include <string_view>
#include <vector>

namespace winprocess {

struct Result
{
    bool started = false;       // false: the program could not be started at all
    unsigned long exitCode = 0; // valid when started
    std::string standardOutput; // UTF-8 (the console code page's text converted)
    std::string standardError;  // UTF-8
    unsigned long errorCode = 0; // the system's error when not started, 0 otherwise
    std::string errorText;      // why it did not start (or did not finish); empty otherwise
};

// One argument quoted so that the program's argument splitting (the C runtime's and
// CommandLineToArgvW's rules) gives it back unchanged.
std::wstring quoteArgument(std::wstring_view argument);
// The program followed by each argument quoted, separated by single spaces.
std::wstring commandLine(std::wstring_view program, const std::vector<std::wstring> &arguments);

// The full path of a program: a name with a folder is taken as it is; a bare name is
// looked up in the folders of PATH only (with the extensions of PATHEXT when it has none),
// never in the current or the program's own folder. Empty when not found.
std::wstring resolveProgram(std::wstring_view program);

// Runs the program with the arguments, without a console window, and waits for it to
// exit (at most timeoutMs; then it is ended and errorText says so).
Result run(std::wstring_view program, const std::vector<std::wstring> &arguments, unsigned long timeoutMs = 60000);
// The same with the command line after the program's name given as it is, and the
// output not captured (the standard handles are NUL).
Result runRaw(std::wstring_view program, std::wstring_view rawArguments, unsigned long timeoutMs = 60000);

// Starts the program detached: it outlives this process, gets no console and no handles
// of ours, and is not waited for. Only started/errorCode/errorText are set.
Result startDetached(std::wstring_view program, const std::vector<std::wstring> &arguments);

std::wstring fromUtf8(std::string_view text);
std::string toUtf8(std::wstring_view text);
// The system's message for an error code, in UTF-8, without the trailing line end.
std::string errorMessage(unsigned long code);

} // namespace winprocess
