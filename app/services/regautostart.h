#pragma once

// Start with Windows through the per-user Run key, changed and read only by running the
// system's reg tool: no administrator rights and no registry library are needed.
//
// Plain C++ without Qt: the Qt service runs it on a worker thread over a Qt process runner,
// and the Windows host tests link the very same file with their own runner.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace regautostart {

inline constexpr const char *runKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char *valueName = "CorvaneZudavoviz";
inline constexpr const char *consolePrefix = "[AutoStart] ";

struct ProcessResult
{
    int exitCode = -1;
    std::string standardOutput; // UTF-8
    std::string standardError;  // UTF-8
};

// A runner throws this when the program could not be started at all (not found, not
// executable). A program that ran and failed is a ProcessResult with its exit code.
class StartFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // Runs the program without a shell, each argument reaching it unchanged, and waits for
    // it to exit. Throws StartFailure when it cannot be started; any other failure may
    // throw another std::exception.
    virtual ProcessResult run(const std::string &program, const std::vector<std::string> &arguments) = 0;
};

// What the logic needs from its surroundings.
struct Environment
{
    ProcessRunner *runner = nullptr;
    // Reads an environment variable ("SystemRoot"); nullopt when it is not set.
    std::function<std::optional<std::string>(const std::string &name)> getenv;
    // The resolved path of the running executable; empty when it cannot be told.
    std::function<std::string()> executablePath;
    // Receives each "[AutoStart] " line (without a line end) for the debug console.
    std::function<void(const std::string &line)> console;
};

// The three argument lists given to reg.
std::vector<std::string> queryArguments();
std::vector<std::string> addArguments(const std::string &executablePath);
std::vector<std::string> deleteArguments();

// Runs "reg" through the search path; when it cannot be started at all, runs
// %SystemRoot%\System32\reg.exe with the same arguments instead. Throws when neither starts.
ProcessResult runReg(const Environment &env, const std::vector<std::string> &arguments);

// The value exists: the query exits with 0. Throws when reg cannot be run.
bool isEnabledOnWindows(const Environment &env);
// Writes (enabled) or removes the value, then re-queries. Throws when reg cannot be run.
bool setEnabledOnWindows(const Environment &env, bool enabled);

// The service's operations: they never throw; each failure is one console line and false.
bool isEnabled(const Environment &env);
bool setEnabled(const Environment &env, bool enabled);
// Brings the value in line with desired. When desired, the value is written every time, so
// a program that was moved or updated corrects its stored path.
bool ensureApplied(const Environment &env, bool desired);

} // namespace regautostart
