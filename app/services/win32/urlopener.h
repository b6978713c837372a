#pragma once

// Opens an address in the default browser through the command processor:
// cmd /c start "" "ADDRESS". cmd does not split its command line by the argument rules,
// so the line is built by hand, with the address in one pair of quotes: inside them
// & | < > ^ ( ) are plain text and cannot start a second command.

#include "winprocess.h"

#include <string>
#include <string_view>

namespace urlopener {

// Only http and https addresses without quote characters or control characters can be
// handed to cmd safely; anything else is refused.
bool isSafeAddress(std::wstring_view address);

// The arguments after "cmd": /c start "" "ADDRESS" (the empty pair is the window title
// that start takes first).
std::wstring startArguments(std::wstring_view address);

// Runs "cmd" (through PATH, else %SystemRoot%\System32\cmd.exe) and waits for it. A
// refused address starts nothing; errorText says why.
winprocess::Result open(std::wstring_view address);

} // namespace urlopener
