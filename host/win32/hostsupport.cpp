/*
 * Process-level helpers for the Win32 host, independent of one another except that argumentsOf
 * converts each argument through toUtf8. Failures are reported quietly: an empty string, an empty
 * list or an empty optional, so callers need no error handling.
 */
#include "hostsupport.h"

#include "engine.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <shellapi.h>

namespace hostsupport {

namespace {

bool usable(DWORD which)
{
    // A process without a console can have a null handle here, and a stale handle shows up as an
    // unknown file type.
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points the C runtime's standard output and error at the console. A stream the parent
// already redirected (a pipe or a file) is kept.
void reopenOnConsole(bool force)
{
    FILE *unused = nullptr;
    if (force || !usable(STD_OUTPUT_HANDLE)) {
        if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
            _dup2(_fileno(stdout), 1);
    }
    if (force || !usable(STD_ERROR_HANDLE)) {
        if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
            _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    qm_resync_output_streams();
}

} // namespace

void attachOrCreateConsole()
{
    // Succeeds only if the parent has a console. If it fails and no debugger is attached, the
    // streams stay as they are.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Started from a command prompt: the output goes there, unless it was redirected.
        reopenOnConsole(false);
        return;
    }
    // A console made here takes both streams, even redirected ones, hence the force.
    if (IsDebuggerPresent() && AllocConsole())
        reopenOnConsole(true);
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    // The first call only measures. The length is passed explicitly, so no terminator is counted:
    // "é" is one UTF-16 unit and gives 2 bytes.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, out.data(), bytes, nullptr, nullptr) != bytes)
        return std::string();
    return out;
}

std::vector<std::string> argumentsOf(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **argv = commandLine ? CommandLineToArgvW(commandLine, &count) : nullptr;
    if (!argv)
        return arguments;
    // An argument that cannot be converted still takes its place as an empty string, so later ones
    // keep their positions.
    for (int i = 1; i < count; ++i) // the first is the program path
        arguments.push_back(toUtf8(argv[i]));
    // The shell returns the array and its strings as one block, so a single LocalFree releases
    // both.
    LocalFree(argv);
    return arguments;
}

int scaled(int logical, unsigned dpi)
{
    // 96 DPI is 100 %. At 120 DPI, 10 becomes 12.5 and then 12; a negative coordinate truncates
    // towards zero, so -10 gives -12.
    return static_cast<int>(logical * (static_cast<double>(dpi) / 96.0));
}

std::optional<bool> appsUseDarkTheme()
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return light == 0;
}

DisplayKeptOn::DisplayKeptOn()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
}

DisplayKeptOn::~DisplayKeptOn()
{
    // ES_CONTINUOUS alone drops the earlier display request. The state belongs to the thread, so
    // destroy the object on the thread that made it.
    SetThreadExecutionState(ES_CONTINUOUS);
}

} // namespace hostsupport
