/*
 * Turns a program name and arguments into a Windows command line, finds the executable and starts
 * it, either waited for or detached. run and runRaw differ in how they build the line and whether
 * output is captured, and share runCommandLine for the rest; startDetached does its own start. All
 * three look the program up with resolveProgram and report a failed start in a Result. The one
 * piece of shared state is the lock around starts that inherit handles. Text is UTF-16 towards
 * Windows and UTF-8 in results.
 */
#include "winprocess.h"

#include <windows.h>

#include <mutex>
#include <thread>

namespace winprocess {

namespace {

// Handles made inheritable for one child must not leak into another started at the same
// time on another thread: every start with inherited handles goes through this lock.
std::mutex &inheritLock()
{
    // startDetached lets no handles be inherited and so does not take this lock. The static is
    // created on first use, which C++ makes thread-safe.
    static std::mutex lock;
    return lock;
}

std::wstring environmentVariable(const wchar_t *name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::wstring();
    std::wstring value(size, L'\0');
    // The first size counts the terminating null, this result does not: for C:\a they are 5 and 4,
    // and the resize drops the extra character.
    const DWORD written = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(written);
    return value;
}

bool hasFolder(std::wstring_view program)
{
    // The colon counts too, so C:tool.exe is taken as a path and not looked up in PATH.
    return program.find_first_of(L"\\/:") != std::wstring_view::npos;
}

bool hasExtension(std::wstring_view program)
{
    const size_t dot = program.rfind(L'.');
    return dot != std::wstring_view::npos && program.find_first_of(L"\\/", dot) == std::wstring_view::npos;
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> split(const std::wstring &list)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // For a;b, start goes 0, 2, 4, and the loop ends because 4 exceeds the size of 3.
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring part = list.substr(start, end - start);
        if (part.size() >= 2 && part.front() == L'"' && part.back() == L'"')
            part = part.substr(1, part.size() - 2);
        // Empty entries are dropped, also those that were only a pair of quotes: resolveProgram
        // reads the last character of each folder, which an empty one does not have.
        if (!part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Console programs write in the console's code page; text that already is UTF-8 stays.
std::string consoleTextToUtf8(const std::string &bytes)
{
    if (bytes.empty())
        return bytes;
    const int length = static_cast<int>(bytes.size());
    // With this flag the call returns 0 on an invalid sequence, which is what sends the bytes on
    // to the OEM conversion.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0) > 0)
        return bytes;
    const int wide = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), length, text.data(), wide);
    return toUtf8(text);
}

void drain(HANDLE pipe, std::string *into)
{
    char buffer[4096];
    DWORD read = 0;
    // Reading ends once the last write end is closed, as ReadFile then fails. into belongs to the
    // caller, who may read it only after joining the thread.
    while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        into->append(buffer, read);
}

Result notStarted(unsigned long code)
{
    Result result;
    result.errorCode = code;
    result.errorText = errorMessage(code);
    return result;
}

// capture: the output comes back through pipes; otherwise all three standard handles are
// NUL, so that nothing the child starts in turn can hold our pipes open.
Result runCommandLine(std::wstring_view program, std::wstring line, unsigned long timeoutMs, bool capture)
{
    const std::wstring path = resolveProgram(program);
    if (path.empty())
        return notStarted(ERROR_FILE_NOT_FOUND);

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr, input = nullptr;
    PROCESS_INFORMATION process{};
    DWORD startError = 0;
    {
        std::lock_guard<std::mutex> guard(inheritLock());
        const bool piped = !capture
                           || (CreatePipe(&outRead, &outWrite, &inheritable, 0) && CreatePipe(&errRead, &errWrite, &inheritable, 0));
        if (!piped) {
            // Read at once, before the CloseHandle calls below can change the last error.
            startError = GetLastError();
        } else {
            if (capture) {
                // Both ends were created inheritable, but the child needs only the write ends; a
                // read end in the child would keep the pipe open after ours is closed.
                SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
                SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
            }
            input = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr);
            if (!capture)
                outWrite = errWrite = nullptr;
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = input;
            startup.hStdOutput = capture ? outWrite : input;
            startup.hStdError = capture ? errWrite : input;
            if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                                nullptr, nullptr, &startup, &process))
                startError = GetLastError();
        }
        // The child holds its own copies now; ours must go, or the pipes never end.
        for (HANDLE handle : {outWrite, errWrite, input})
            if (handle && handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
    }
    // startError doubles as the flag for a failed start. The write ends and NUL are closed
    // already, so only the read ends are left.
    if (startError != 0) {
        for (HANDLE handle : {outRead, errRead})
            if (handle)
                CloseHandle(handle);
        return notStarted(startError);
    }

    Result result;
    result.started = true;
    std::string out, err;
    std::thread errReader, outReader;
    if (capture) {
        // Both pipes are read at the same time and during the wait: a child that fills a pipe
        // nobody reads blocks and would not exit.
        errReader = std::thread(drain, errRead, &err);
        outReader = std::thread(drain, outRead, &out);
    }
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT) {
        // TerminateProcess does not wait for the end, so the second wait makes sure the process is
        // gone before its exit code is read. started stays true, so errorText is what marks a
        // timeout.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        result.errorText = "the program did not finish in time";
    }
    if (capture) {
        // The threads write to out and err, so both must have ended before the text is converted.
        // Destroying a std::thread that was not joined would end this program.
        outReader.join();
        errReader.join();
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = code;
    result.standardOutput = consoleTextToUtf8(out);
    result.standardError = consoleTextToUtf8(err);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (HANDLE handle : {outRead, errRead})
        if (handle)
            CloseHandle(handle);
    return result;
}

} // namespace

std::wstring quoteArgument(std::wstring_view argument)
{
    // An empty argument has to become a pair of quotes, or it would vanish from the line.
    // Backslashes alone need no quoting.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes before a quote are doubled, and the quote itself escaped.
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so it stays a closing quote.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring commandLine(std::wstring_view program, const std::vector<std::wstring> &arguments)
{
    std::wstring line = quoteArgument(program);
    for (const std::wstring &argument : arguments) {
        line += L' ';
        line += quoteArgument(argument);
    }
    return line;
}

std::wstring resolveProgram(std::wstring_view program)
{
    if (program.empty())
        return std::wstring();
    if (hasFolder(program)) {
        std::wstring path(program);
        // No extension is tried here: C:\x\tool is found only if a file of exactly that name
        // exists.
        return isFile(path) ? path : std::wstring();
    }
    std::vector<std::wstring> extensions{L""};
    // A name with an extension gets one attempt with nothing added. Otherwise the PATHEXT list
    // replaces the empty entry, so a file called just tool is not matched unless its extension is
    // given.
    if (!hasExtension(program)) {
        std::wstring pathext = environmentVariable(L"PATHEXT");
        extensions = split(pathext.empty() ? std::wstring(L".COM;.EXE;.BAT;.CMD") : pathext);
    }
    // Folders are the outer loop, so a tool.cmd in the first folder wins over a tool.exe in the
    // second.
    for (const std::wstring &folder : split(environmentVariable(L"PATH"))) {
        for (const std::wstring &extension : extensions) {
            std::wstring candidate = folder;
            if (candidate.back() != L'\\' && candidate.back() != L'/')
                candidate += L'\\';
            candidate.append(program);
            candidate += extension;
            if (isFile(candidate))
                return candidate;
        }
    }
    return std::wstring();
}

Result run(std::wstring_view program, const std::vector<std::wstring> &arguments, unsigned long timeoutMs)
{
    return runCommandLine(program, commandLine(program, arguments), timeoutMs, true);
}

Result runRaw(std::wstring_view program, std::wstring_view rawArguments, unsigned long timeoutMs)
{
    // Only the program name is quoted here; the caller answers for the rest of the line.
    std::wstring line = quoteArgument(program);
    if (!rawArguments.empty()) {
        line += L' ';
        line.append(rawArguments);
    }
    return runCommandLine(program, line, timeoutMs, false);
}

Result startDetached(std::wstring_view program, const std::vector<std::wstring> &arguments)
{
    const std::wstring path = resolveProgram(program);
    if (path.empty())
        return notStarted(ERROR_FILE_NOT_FOUND);
    // The resolved path becomes the first word here, while run keeps the name as given.
    std::wstring line = commandLine(path, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                        &startup, &process))
        return notStarted(GetLastError());
    // Closing the handles does not end the process; it only gives up our means to wait for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Result result;
    result.started = true;
    return result;
}

std::wstring fromUtf8(std::string_view text)
{
    if (text.empty())
        return std::wstring();
    // With an explicit length no terminating null is counted or written. The call rejects a length
    // of 0, hence the early return above.
    const int length = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), wide);
    return out;
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    // Sized by a first call and filled by a second, as in fromUtf8; null characters inside the
    // text are kept.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::string errorMessage(unsigned long code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // A code the system has no text for still gives a message, the word error and its number. The
    // text is copied here because the system allocated buffer and LocalFree releases it next.
    std::wstring text = length && buffer ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return toUtf8(text);
}

} // namespace winprocess
