// The Win32 host (quizmoor.exe) run with the stand-in engine: window before and after
// the first frame, geometry at 150 % (the test prefix answers DPI 144), arguments,
// exit codes, resources. The stand-in writes what the host asked of it to a log.

#include "hostsupport.h"
#include "versionresource.h"
#include "winprocess.h"
#include "wintest.h"

#include <algorithm>

namespace {

std::wstring hostExe()
{
    return wintest::programFolder() + L"\\quizmoor.exe";
}

struct HostRun
{
    winprocess::Result process;
    std::vector<std::string> log;

    bool has(const std::string &line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // The first log line starting with prefix, or "".
    std::string starting(const std::string &prefix) const
    {
        for (const std::string &line : log)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return std::string();
    }
    size_t indexOf(const std::string &line) const { return std::find(log.begin(), log.end(), line) - log.begin(); }
};

HostRun runHost(const std::wstring &exe, const std::wstring &rawArguments, bool fail)
{
    const std::wstring folder = wintest::temporaryFolder(L"host");
    const std::wstring logFile = folder + L"\\standin.log";
    DeleteFileW(logFile.c_str());
    SetEnvironmentVariableW(L"QM_STANDIN_LOG", logFile.c_str());
    SetEnvironmentVariableW(L"QM_STANDIN_CLOSE", L"1");
    SetEnvironmentVariableW(L"QM_STANDIN_FAIL", fail ? L"1" : nullptr);
    HostRun run;
    // The host's own arguments as a command line typed by hand (runRaw), so that even an
    // argument that is not valid UTF-16 reaches it.
    std::vector<std::wstring> none;
    run.process = rawArguments.empty() ? winprocess::run(exe, none, 20000) : winprocess::runRaw(exe, rawArguments, 20000);
    run.log = wintest::lines(wintest::readFile(logFile));
    SetEnvironmentVariableW(L"QM_STANDIN_FAIL", nullptr);
    return run;
}

void showsOnlyAfterFirstFrame()
{
    const HostRun run = runHost(hostExe(), L"", false);
    CHECK(run.process.started);
    CHECK_EQ(run.process.exitCode, 0ul); // the application closed the window
    CHECK_EQ(run.starting("project "), std::string("project assets=data\\app_assets icu=data\\icudtl.dat "
                                                   "library=data\\app.so count=0"));
    CHECK_EQ(run.starting("first-frame "), std::string("first-frame host=KIOSK_HOST_WIN32_WINDOW title=quizmoor "
                                                       "style-overlapped=1 focus-in-view=1"));
    // Hidden until the first frame, shown by the callback; at DPI 144 the logical
    // (10, 10) 1280 x 720 is (15, 15) 1920 x 1080, and the view fills the client area.
    const std::string before = run.starting("before-callback ");
    const std::string after = run.starting("after-callback ");
    CHECK(before.rfind("before-callback visible=0 window=15,15,1920,1080 ", 0) == 0);
    CHECK(after.rfind("after-callback visible=1 window=15,15,1920,1080 ", 0) == 0);
    const std::string client = before.substr(before.find("client=") + 7, before.find(" view=") - before.find("client=") - 7);
    CHECK_EQ(before.substr(before.find("view=") + 5), client);
    CHECK_EQ(run.starting("controller "), "controller " + client.substr(4, client.find(',', 4) - 4) + "x"
                                              + client.substr(client.find(',', 4) + 1));
    // A resize keeps the view filling the client area.
    const std::string resized = run.starting("resized ");
    CHECK(resized.rfind("resized visible=1 window=15,15,800,600 ", 0) == 0);
    CHECK_EQ(resized.substr(resized.find("view=") + 5),
             resized.substr(resized.find("client=") + 7, resized.find(" view=") - resized.find("client=") - 7));
}

void registersPluginsBeforeTheFirstFrame()
{
    const HostRun run = runHost(hostExe(), L"", false);
    const std::vector<std::string> order{"register FileSelectorPlugin", "register EmbeddedDbPlugin",
                                         "register ScreenInfoPlugin", "register WindowManagerPlugin",
                                         "next-frame-callback", "force-redraw"};
    size_t last = 0;
    for (const std::string &line : order) {
        const size_t at = run.indexOf(line);
        CHECK(at < run.log.size());
        CHECK(at >= last);
        last = at;
    }
    CHECK(run.indexOf(run.starting("first-frame ")) > last);
    // The display is kept on from before the first frame.
    CHECK_EQ(run.starting("execution-state "), std::string("execution-state 0x80000002"));
    // A system font change reaches the engine; closing ends it.
    CHECK(run.has("reload-fonts"));
    CHECK(run.has("controller-destroyed frames=1"));
}

void argumentsReachTheEngineUnchanged()
{
    // The last one holds a lone surrogate: not valid UTF-16, so it arrives empty.
    const std::wstring arguments = L"plain \"with space\" \"say \\\"hi\\\"\" 中文参数 \"\" tail\\ \"x\xD800y\"";
    const HostRun run = runHost(hostExe(), arguments, false);
    CHECK_EQ(run.process.exitCode, 0ul);
    const std::vector<std::string> expected{"plain", "with space", "say \"hi\"", "中文参数", "", "tail\\", ""};
    std::vector<std::string> got;
    for (const std::string &line : run.log)
        if (line.rfind("argument ", 0) == 0)
            got.push_back(line.substr(9));
    CHECK_EQ(got.size(), expected.size());
    for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
        CHECK_EQ(got[i], wintest::hex(expected[i]));
}

void failingEngineEndsWithOneAndNoWindow()
{
    const HostRun run = runHost(hostExe(), L"", true);
    CHECK(run.process.started);
    CHECK_EQ(run.process.exitCode, 1ul);
    CHECK(run.has("controller-failed"));
    CHECK(run.starting("first-frame").empty());
    CHECK(run.starting("after-callback").empty());
    CHECK(run.process.standardError.find("Failed to create view controller.") != std::string::npos);
}

void missingEngineLibraryStartsNothing()
{
    // The engine is a load-time import: without it the loader refuses the program and
    // none of the host's code runs.
    const std::wstring folder = wintest::temporaryFolder(L"noengine");
    const std::wstring exe = folder + L"\\quizmoor.exe";
    CHECK(CopyFileW(hostExe().c_str(), exe.c_str(), FALSE));
    // The loader also looks in the current folder: not this one, which has the engine.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(folder.c_str());
    const HostRun run = runHost(exe, L"", false);
    SetCurrentDirectoryW(previous);
    CHECK(run.log.empty());
    CHECK(!run.process.started || run.process.exitCode != 0);
    DeleteFileW(exe.c_str());
}

void versionBlockReadsBack()
{
    const std::wstring exe = hostExe();
    CHECK_EQ(versionresource::productVersion(exe).value_or("none"), std::string("1.0.3+3"));
    CHECK_EQ(versionresource::field(exe, L"FileVersion").value_or("none"), std::string("1.0.3+3"));
    CHECK_EQ(versionresource::field(exe, L"ProductName").value_or("none"), std::string("quizmoor"));
    CHECK_EQ(versionresource::field(exe, L"InternalName").value_or("none"), std::string("quizmoor"));
    CHECK_EQ(versionresource::field(exe, L"FileDescription").value_or("none"), std::string("quizmoor"));
    CHECK_EQ(versionresource::field(exe, L"OriginalFilename").value_or("none"), std::string("quizmoor.exe"));
    CHECK_EQ(versionresource::field(exe, L"CompanyName").value_or("none"), std::string(QUIZMOOR_PUBLISHER));

    DWORD ignored = 0;
    std::vector<BYTE> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    CHECK(!block.empty() && GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed);
    if (fixed) {
        CHECK_EQ(fixed->dwFileVersionMS, 0x00010000ul);
        CHECK_EQ(fixed->dwFileVersionLS, 0x00030003ul);
        CHECK_EQ(fixed->dwProductVersionMS, 0x00010000ul);
        CHECK_EQ(fixed->dwProductVersionLS, 0x00030003ul);
    }
    // A file without a version block answers nothing.
    CHECK(!versionresource::productVersion(wintest::programFolder() + L"\\quizmoor_engine.dll").has_value());
}

void iconAndManifestResources()
{
    HMODULE exe = LoadLibraryExW(hostExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CHECK(exe != nullptr);
    if (!exe)
        return;
    // Icon group 101 with ten images.
    HRSRC group = FindResourceW(exe, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    CHECK(group != nullptr);
    if (group) {
        const auto *directory = static_cast<const WORD *>(LockResource(LoadResource(exe, group)));
        CHECK(directory && directory[2] == 10); // idReserved, idType, idCount
    }
    CHECK(LoadImageW(exe, MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0) != nullptr);
    HRSRC manifest = FindResourceW(exe, MAKEINTRESOURCEW(1), RT_MANIFEST);
    CHECK(manifest != nullptr);
    if (manifest) {
        const std::string text(static_cast<const char *>(LockResource(LoadResource(exe, manifest))),
                               SizeofResource(exe, manifest));
        CHECK(text.find("level=\"asInvoker\"") != std::string::npos);
        CHECK(text.find(">PerMonitorV2<") != std::string::npos);
        CHECK(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
    FreeLibrary(exe);
}

void supportPieces()
{
    // Strict conversion: a lone surrogate makes the whole argument empty.
    CHECK_EQ(hostsupport::toUtf8(L"中文"), std::string("中文"));
    CHECK_EQ(hostsupport::toUtf8(L""), std::string());
    CHECK_EQ(hostsupport::toUtf8(std::wstring(L"a\xDC00")), std::string());
    const auto arguments = hostsupport::argumentsOf(L"C:\\quizmoor.exe one \"two three\"");
    CHECK_EQ(arguments.size(), size_t(2));
    CHECK(arguments.size() == 2 && arguments[0] == "one" && arguments[1] == "two three");
    CHECK(hostsupport::argumentsOf(L"quizmoor.exe").empty());
    // Truncated, not rounded.
    CHECK_EQ(hostsupport::scaled(10, 144), 15);
    CHECK_EQ(hostsupport::scaled(1280, 120), 1600);
    CHECK_EQ(hostsupport::scaled(15, 120), 18); // 18.75
    CHECK_EQ(hostsupport::scaled(720, 96), 720);
}

void displayKeptOnWhileHeld()
{
    {
        const hostsupport::DisplayKeptOn on;
        CHECK_EQ(SetThreadExecutionState(0), static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_DISPLAY_REQUIRED));
    }
    CHECK_EQ(SetThreadExecutionState(0), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
}

void themeFollowsTheRegistryValue()
{
    const wchar_t *key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    const DWORD values[] = {0, 1};
    for (DWORD light : values) {
        CHECK_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light, sizeof(light)),
                 long(ERROR_SUCCESS));
        const auto dark = hostsupport::appsUseDarkTheme();
        CHECK(dark.has_value() && *dark == (light == 0));
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
    CHECK(!hostsupport::appsUseDarkTheme().has_value());
    // A value of another type is unreadable, too.
    CHECK_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_SZ, L"0", 4), long(ERROR_SUCCESS));
    CHECK(!hostsupport::appsUseDarkTheme().has_value());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
}

} // namespace

int wmain()
{
    return wintest::run({
        {"showsOnlyAfterFirstFrame", showsOnlyAfterFirstFrame},
        {"registersPluginsBeforeTheFirstFrame", registersPluginsBeforeTheFirstFrame},
        {"argumentsReachTheEngineUnchanged", argumentsReachTheEngineUnchanged},
        {"failingEngineEndsWithOneAndNoWindow", failingEngineEndsWithOneAndNoWindow},
        {"missingEngineLibraryStartsNothing", missingEngineLibraryStartsNothing},
        {"versionBlockReadsBack", versionBlockReadsBack},
        {"iconAndManifestResources", iconAndManifestResources},
        {"supportPieces", supportPieces},
        {"displayKeptOnWhileHeld", displayKeptOnWhileHeld},
        {"themeFollowsTheRegistryValue", themeFollowsTheRegistryValue},
    });
}
