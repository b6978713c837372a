// Child processes on Windows: argument quoting (through a program that reports what it
// received), the search through PATH only, output and exit codes, Wine's real reg tool
// with the auto-start argument lists, the detached installer start, and opening an
// address through cmd without letting it run a second command.

#include "regautostart.h"
#include "urlopener.h"
#include "winprocess.h"
#include "wintest.h"

namespace {

// The helper that reports its own arguments. Other cases copy it under new names, so it also
// serves as a program on PATH and as an installer.
std::wstring argdump()
{
    return wintest::programFolder() + L"\\argdump.exe";
}

// True for a folder as well as a file, since only a failed attribute lookup counts as absent.
bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An unset variable and an empty one both come back as "", because the returned length is 0 in
// either case. 32767 characters is the Windows limit for one variable.
std::wstring environment(const wchar_t *name)
{
    wchar_t value[32767] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 32767);
    return std::wstring(value, length);
}

// Sends awkward arguments through the quoting in run and lets the child's own command line parser
// take them apart again. Comparing hex keeps tabs, quotes and non-ASCII text visible, and an empty
// argument still occupies a line as "-".
void argumentsArriveUnchanged()
{
    const std::vector<std::wstring> arguments{
        L"plain", L"", L"two words", L"tab\there", L"quote\"inside", L"trailing\\", L"space and trailing\\",
        L"\\\\server\\share\\", L"back\\\\\"quote", L"\"already quoted\"", L"中文参数", L"a&b|c<d>e^f",
        L"\"C:\\Program Files\\quizmoor\\quizmoor.exe\""};
    const std::wstring out = wintest::temporaryFolder(L"args") + L"\\args.txt";
    DeleteFileW(out.c_str());
    SetEnvironmentVariableW(L"ARGDUMP_OUT", out.c_str());
    // A code other than argdump's default 0 shows that the child's own exit code comes back. It is
    // cleared after the run so that later copies of argdump end with 0 again.
    SetEnvironmentVariableW(L"ARGDUMP_EXIT", L"7");
    const winprocess::Result result = winprocess::run(argdump(), arguments);
    SetEnvironmentVariableW(L"ARGDUMP_EXIT", nullptr);
    CHECK(result.started);
    CHECK_EQ(result.exitCode, 7ul);
    CHECK_EQ(result.standardOutput, std::string("to stdout"));
    CHECK_EQ(result.standardError, std::string("to stderr"));
    const std::vector<std::string> got = wintest::lines(wintest::readFile(out));
    CHECK_EQ(got.size(), arguments.size());
    // CHECK_EQ reports a wrong count but does not leave the function, so the loop stops at the
    // shorter list. With 12 lines for 13 arguments it compares 12 pairs.
    for (size_t i = 0; i < std::min(got.size(), arguments.size()); ++i)
        CHECK_EQ(got[i], wintest::hex(winprocess::toUtf8(arguments[i])));
}

void quotingFollowsTheArgumentRules()
{
    const struct
    {
        const wchar_t *argument;
        const wchar_t *quoted;
    } cases[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"a\\b", L"a\\b"},
        {L"trailing\\ x\\", L"\"trailing\\ x\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"\"C:\\x y\\q.exe\"", L"\"\\\"C:\\x y\\q.exe\\\"\""},
    };
    // Plain CHECK, because CHECK_EQ writes both sides to a narrow stream, which has no output
    // operator for std::wstring.
    for (const auto &c : cases)
        CHECK(winprocess::quoteArgument(c.argument) == c.quoted);
}

// Puts one copy of argdump in a folder that PATH names and another in the current folder, then
// expects only the first to be found. PATH and the current folder belong to the whole process, so
// both are saved first and put back at the end for the cases that follow.
void programsAreFoundThroughPathOnly()
{
    const std::wstring folder = wintest::temporaryFolder(L"path");
    const std::wstring listed = folder + L"\\listed";
    const std::wstring planted = folder + L"\\planted";
    CreateDirectoryW(listed.c_str(), nullptr);
    CreateDirectoryW(planted.c_str(), nullptr);
    CHECK(CopyFileW(argdump().c_str(), (listed + L"\\onpath.exe").c_str(), FALSE));
    CHECK(CopyFileW(argdump().c_str(), (planted + L"\\inhere.exe").c_str(), FALSE));
    const std::wstring path = environment(L"PATH");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetEnvironmentVariableW(L"PATH", listed.c_str());
    SetCurrentDirectoryW(planted.c_str());

    // The name is given without its extension and the full path comes back with .exe added.
    CHECK(winprocess::resolveProgram(L"onpath") == listed + L"\\onpath.exe");
    // Not in the current folder, not in the system folder unless PATH names it.
    CHECK(winprocess::resolveProgram(L"inhere").empty());
    CHECK(winprocess::resolveProgram(L"reg").empty());
    // A name that cannot be resolved is reported through started, errorCode and errorText, and no
    // process runs.
    const winprocess::Result missing = winprocess::run(L"reg", {L"query", L"HKCU"});
    CHECK(!missing.started);
    CHECK_EQ(missing.errorCode, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    CHECK(!missing.errorText.empty());

    // This is reached even after a failed CHECK, since a check only counts the failure. Without it
    // the next case would not find reg.
    SetCurrentDirectoryW(previous);
    SetEnvironmentVariableW(L"PATH", path.c_str());
}

// The auto-start commands against Wine's reg, whose exit codes are those of Windows
// (its texts differ, so only exit codes are compared).
void regToolWithTheAutoStartCommands()
{
    const std::wstring key = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::wstring name = L"CorvaneZudavoviz";
    const std::wstring data = L"\"C:\\Program Files\\quizmoor\\quizmoor.exe\"";
    const std::vector<std::wstring> query{L"query", key, L"/v", name};
    // /f makes reg overwrite an existing value without a prompt, which would otherwise wait for an
    // answer.
    const std::vector<std::wstring> add{L"add", key, L"/v", name, L"/t", L"REG_SZ", L"/d", data, L"/f"};
    const std::vector<std::wstring> remove{L"delete", key, L"/v", name, L"/f"};

    // The result is ignored, as the value may well be absent already.
    winprocess::run(L"reg", remove); // a clean start
    CHECK_EQ(winprocess::run(L"reg", query).exitCode, 1ul);
    const winprocess::Result added = winprocess::run(L"reg", add);
    CHECK(added.started);
    CHECK_EQ(added.exitCode, 0ul);
    // The stored value keeps its two quote characters.
    wchar_t stored[512] = {};
    // The size is in bytes, not characters: 512 wide characters give 1024.
    DWORD size = sizeof(stored);
    // Reads the value through the registry API, so the check does not depend on reg's own output.
    CHECK_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", name.c_str(),
                          RRF_RT_REG_SZ, nullptr, stored, &size),
             long(ERROR_SUCCESS));
    CHECK(data == stored);
    CHECK_EQ(winprocess::run(L"reg", query).exitCode, 0ul);
    // Writing again overwrites without asking.
    CHECK_EQ(winprocess::run(L"reg", add).exitCode, 0ul);
    CHECK_EQ(winprocess::run(L"reg", remove).exitCode, 0ul);
    CHECK_EQ(winprocess::run(L"reg", query).exitCode, 1ul);
    // Deleting a value that is not there fails harmlessly.
    const winprocess::Result again = winprocess::run(L"reg", remove);
    CHECK(again.started);
    CHECK(again.exitCode != 0);

    // With no reg on PATH the start itself fails; the tool under SystemRoot still runs.
    const std::wstring path = environment(L"PATH");
    // A folder with nothing in it serves as PATH, so the lookup of reg finds no program.
    SetEnvironmentVariableW(L"PATH", wintest::temporaryFolder(L"emptypath").c_str());
    CHECK(!winprocess::run(L"reg", query).started);
    const winprocess::Result fallback = winprocess::run(environment(L"SystemRoot") + L"\\System32\\reg.exe", query);
    CHECK(fallback.started);
    // The value was deleted above, so 1 is the answer of a query that really ran and found
    // nothing.
    CHECK_EQ(fallback.exitCode, 1ul);
    SetEnvironmentVariableW(L"PATH", path.c_str());
}

// The services' own auto-start logic over this runner: a start that fails becomes the
// logic's StartFailure, so its SystemRoot fallback is the one that runs.
class Win32RegRunner final : public regautostart::ProcessRunner
{
public:
    // Every program name asked for, in order, including those that did not start.
    std::vector<std::string> programs;

    regautostart::ProcessResult run(const std::string &program, const std::vector<std::string> &arguments) override
    {
        // Recorded before the start, because a failed start leaves through the exception below and
        // would otherwise go unseen.
        programs.push_back(program);
        std::vector<std::wstring> wide;
        for (const std::string &argument : arguments)
            wide.push_back(winprocess::fromUtf8(argument));
        const winprocess::Result result = winprocess::run(winprocess::fromUtf8(program), wide);
        // Only a failed start throws. A reg that ran and ended with a code other than 0 is
        // returned as an ordinary result.
        if (!result.started)
            throw regautostart::StartFailure("cannot start " + program);
        return {int(result.exitCode), result.standardOutput, result.standardError};
    }
};

// Drives the auto-start logic through an Environment whose callbacks refer to the local exe, lines
// and runner, so these must outlive every call made with env. After each step the registry is read
// directly to see what was really stored.
void autoStartLogicAgainstWinesReg()
{
    const std::string exe = "C:\\Program Files\\quizmoor\\quizmoor.exe";
    Win32RegRunner runner;
    std::vector<std::string> lines;
    regautostart::Environment env;
    env.runner = &runner;
    env.getenv = [](const std::string &name) -> std::optional<std::string> {
        const std::wstring value = environment(winprocess::fromUtf8(name).c_str());
        // Turns the "" of an unset variable into no value at all. The last part of this case
        // relies on it when it removes SystemRoot.
        if (value.empty())
            return std::nullopt;
        return winprocess::toUtf8(value);
    };
    env.executablePath = [&exe] { return exe; };
    env.console = [&lines](const std::string &line) { lines.push_back(line); };

    // Any failed read gives "<absent>", which cannot be mistaken for a stored path because that
    // begins with a quote character.
    const auto stored = [] {
        wchar_t value[512] = {};
        DWORD size = sizeof(value);
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                            L"CorvaneZudavoviz", RRF_RT_REG_SZ, nullptr, value, &size);
        return status == ERROR_SUCCESS ? winprocess::toUtf8(value) : std::string("<absent>");
    };

    // Off while absent: nothing to do. On: written with its quotes, and written again
    // while present (a moved program corrects its path). Off while present: removed.
    CHECK(regautostart::ensureApplied(env, false));
    CHECK_EQ(stored(), std::string("<absent>"));
    CHECK(!regautostart::isEnabled(env));
    CHECK(regautostart::ensureApplied(env, true));
    CHECK_EQ(stored(), "\"" + exe + "\"");
    CHECK(regautostart::isEnabled(env));
    CHECK(regautostart::ensureApplied(env, true));
    CHECK(regautostart::setEnabled(env, false));
    CHECK_EQ(stored(), std::string("<absent>"));
    CHECK(lines.empty());

    // No reg on PATH: every call goes to %SystemRoot%\System32\reg.exe instead.
    const std::wstring path = environment(L"PATH");
    SetEnvironmentVariableW(L"PATH", wintest::temporaryFolder(L"emptypath").c_str());
    // Forgets the earlier calls so that entries 0 and 1 belong to the next one: first plain reg,
    // then the full path.
    runner.programs.clear();
    CHECK(regautostart::setEnabled(env, true));
    CHECK_EQ(stored(), "\"" + exe + "\"");
    CHECK(runner.programs.size() >= 2);
    CHECK_EQ(runner.programs[0], std::string("reg"));
    CHECK_EQ(runner.programs[1], winprocess::toUtf8(environment(L"SystemRoot")) + "\\System32\\reg.exe");
    CHECK(regautostart::ensureApplied(env, false));
    CHECK_EQ(stored(), std::string("<absent>"));

    // Neither reg can start: one console line and false, nothing thrown.
    const std::wstring root = environment(L"SystemRoot");
    // With PATH still pointing at the empty folder, this takes away the second place to find reg
    // as well.
    SetEnvironmentVariableW(L"SystemRoot", nullptr);
    CHECK(!regautostart::setEnabled(env, true));
    // The list was never cleared, so a count of one also shows that the fallback calls above
    // printed nothing.
    CHECK_EQ(lines.size(), size_t(1));
    CHECK(!lines.empty() && lines[0].rfind("[AutoStart] ", 0) == 0);
    SetEnvironmentVariableW(L"SystemRoot", root.c_str());
    SetEnvironmentVariableW(L"PATH", path.c_str());
}

// A copy of argdump plays the installer and writes the switches it received to the file named in
// its inherited environment. An old list has to be deleted first, or the wait below would end at
// once on stale content.
void installerStartsDetachedWithTheFourSwitches()
{
    const std::wstring folder = wintest::temporaryFolder(L"installer");
    const std::wstring installer = folder + L"\\corvane_1700000000000.exe";
    const std::wstring out = folder + L"\\switches.txt";
    DeleteFileW(out.c_str());
    CHECK(CopyFileW(argdump().c_str(), installer.c_str(), FALSE));
    SetEnvironmentVariableW(L"ARGDUMP_OUT", out.c_str());
    const winprocess::Result started = winprocess::startDetached(
        installer, {L"/VERYSILENT", L"/SUPPRESSMSGBOXES", L"/NORESTART", L"/CLOSEAPPLICATIONS"});
    CHECK(started.started);
    // startDetached returns without waiting for the child, so this polls for up to 200 x 50 ms,
    // about 10 seconds. The file's existence is enough, since argdump renames it into place only
    // when it is complete.
    for (int i = 0; i < 200 && !exists(out); ++i)
        Sleep(50);
    const std::vector<std::string> got = wintest::lines(wintest::readFile(out));
    const std::vector<std::string> expected{wintest::hex("/VERYSILENT"), wintest::hex("/SUPPRESSMSGBOXES"), wintest::hex("/NORESTART"),
                                            wintest::hex("/CLOSEAPPLICATIONS")};
    // Compares the whole lists, so an extra, missing or reordered switch fails too.
    CHECK(got == expected);

    const winprocess::Result missing = winprocess::startDetached(folder + L"\\missing.exe", {});
    CHECK(!missing.started);
    CHECK(!missing.errorText.empty());
}

// Covers which addresses may reach cmd and how they are placed on its command line. The scheme may
// be in capitals and & is allowed, but a quote character is refused, since it would end the quoted
// part that keeps & harmless.
void addressesAreCheckedBeforeCmd()
{
    CHECK(urlopener::isSafeAddress(L"https://www.corvane.example"));
    CHECK(urlopener::isSafeAddress(L"HTTP://www.corvane.example/a?b=1&c=2"));
    CHECK(!urlopener::isSafeAddress(L"file:///C:/Windows/System32/calc.exe"));
    CHECK(!urlopener::isSafeAddress(L"calc.exe"));
    CHECK(!urlopener::isSafeAddress(L"https://x/\" & calc & \""));
    CHECK(!urlopener::isSafeAddress(L"https://x/\r\ncalc"));
    // The empty pair of quotes is the window title: start takes its first quoted argument as the
    // title, and would otherwise use up the address.
    CHECK(urlopener::startArguments(L"https://www.corvane.example/?a=1&b=2")
          == L"/c start \"\" \"https://www.corvane.example/?a=1&b=2\"");
    const winprocess::Result refused = urlopener::open(L"\" & echo x");
    CHECK(!refused.started);
}

// Appends a command that would create a marker file, then opens the address both ways: quoted by
// urlopener, where no marker may appear, and bare through runRaw, where it must.
void ampersandInAnAddressRunsNoSecondCommand()
{
    const std::wstring folder = wintest::temporaryFolder(L"url");
    const std::wstring marker = folder + L"\\marker.txt";
    // Holds & and > but no quote character, so the address is expected to pass the check in open
    // and get as far as cmd.
    const std::wstring tail = L"&echo injected>" + marker;
    DeleteFileW(marker.c_str());
    // Wine has no browser here, so start itself fails; cmd ran and came back.
    const winprocess::Result opened = urlopener::open(L"https://example.invalid/?a=1" + tail);
    CHECK(opened.started);
    CHECK(!exists(marker));
    // The same address without the quotes would have run it: the check above can see it.
    const winprocess::Result unquoted = winprocess::runRaw(L"cmd", L"/c start \"\" https://example.invalid/?a=1" + tail);
    CHECK(unquoted.started);
    CHECK(exists(marker));
    DeleteFileW(marker.c_str());
}

} // namespace

// The cases run in this order within one process and share its environment, current folder and
// registry values, so each has to restore what a later one needs.
int wmain()
{
    return wintest::run({
        {"argumentsArriveUnchanged", argumentsArriveUnchanged},
        {"quotingFollowsTheArgumentRules", quotingFollowsTheArgumentRules},
        {"programsAreFoundThroughPathOnly", programsAreFoundThroughPathOnly},
        {"regToolWithTheAutoStartCommands", regToolWithTheAutoStartCommands},
        {"autoStartLogicAgainstWinesReg", autoStartLogicAgainstWinesReg},
        {"installerStartsDetachedWithTheFourSwitches", installerStartsDetachedWithTheFourSwitches},
        {"addressesAreCheckedBeforeCmd", addressesAreCheckedBeforeCmd},
        {"ampersandInAnAddressRunsNoSecondCommand", ampersandInAnAddressRunsNoSecondCommand},
    });
}
