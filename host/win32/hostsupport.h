#pragma once

// The host's small pieces that do not need a window: console set-up, arguments, DPI
// scaling, the theme read. Kept apart so the Wine tests can check them directly.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostsupport {

// Attaches to the parent's console; failing that, with a debugger attached, creates a
// console and points the standard streams at it. Started from Explorer: no console.
void attachOrCreateConsole();

// Strict UTF-16 -> UTF-8: text that is not valid UTF-16 (a lone surrogate) gives "".
std::string toUtf8(std::wstring_view text);

// The command line split by the shell's rules, without the program path, each argument
// in UTF-8 (an invalid one empty).
std::vector<std::string> argumentsOf(const wchar_t *commandLine);

// A logical coordinate at the given DPI, truncated to whole pixels.
int scaled(int logical, unsigned dpi);

// Whether the user's apps use the dark theme ("AppsUseLightTheme" = 0); nothing when the
// value cannot be read.
std::optional<bool> appsUseDarkTheme();

// Keeps the display on (and the system awake) while it lives: the kiosk's attract screen
// must not go dark. Windows holds the request for this thread until it is replaced.
class DisplayKeptOn
{
public:
    DisplayKeptOn();
    ~DisplayKeptOn();
    DisplayKeptOn(const DisplayKeptOn &) = delete;
    DisplayKeptOn &operator=(const DisplayKeptOn &) = delete;
};

} // namespace hostsupport
