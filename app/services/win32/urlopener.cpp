/*
 * Checks an address, wraps it in a start command and runs cmd with it, looking for cmd in a second
 * place if the first start fails. open calls isSafeAddress before startArguments, which adds the
 * quotes but checks nothing, so another caller of startArguments has to check first.
 */
#include "urlopener.h"

#include <windows.h>

namespace urlopener {

namespace {

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only text is lowered, so prefix has to be given in lower case.
        if (towlower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

std::wstring systemCmd()
{
    wchar_t root[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    // When the value does not fit, the call returns the needed size, so MAX_PATH or more means
    // root holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(root) + L"\\System32\\cmd.exe";
}

} // namespace

bool isSafeAddress(std::wstring_view address)
{
    if (!startsWithNoCase(address, L"http://") && !startsWithNoCase(address, L"https://"))
        return false;
    for (wchar_t c : address) {
        if (c == L'"' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::wstring startArguments(std::wstring_view address)
{
    std::wstring arguments = L"/c start \"\" \"";
    arguments.append(address);
    arguments += L'"';
    return arguments;
}

winprocess::Result open(std::wstring_view address)
{
    if (!isSafeAddress(address)) {
        winprocess::Result refused;
        refused.errorCode = ERROR_INVALID_PARAMETER;
        refused.errorText = "not an http or https address that can be opened safely";
        return refused;
    }
    const std::wstring arguments = startArguments(address);
    winprocess::Result result = winprocess::runRaw(L"cmd", arguments);
    // The retry depends on started alone: a cmd that ran and returned a failure code is not run
    // twice.
    if (!result.started) {
        const std::wstring fallback = systemCmd();
        if (!fallback.empty())
            result = winprocess::runRaw(fallback, arguments);
    }
    return result;
}

} // namespace urlopener
