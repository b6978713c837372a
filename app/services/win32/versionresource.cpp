/*
 * Reads one text from an executable's version resource and finds the path of the running program.
 * field loads the resource into memory, takes the first language and code page listed there and
 * builds the path of the string from them. productVersion is field with a fixed name, and
 * runningExecutable supplies a path that can be passed to either.
 */
#include "versionresource.h"

#include "winprocess.h"

#include <windows.h>

#include <vector>

namespace versionresource {

std::optional<std::string> field(const std::wstring &file, const std::wstring &name)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;

    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT length = 0;
    // The pointers returned by VerQueryValueW lead into block, so they are not freed and are good
    // only while block lives.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &length)
        || length < sizeof(Translation))
        return std::nullopt;
    wchar_t path[128];
    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductVersion.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage,
             name.c_str());
    wchar_t *value = nullptr;
    UINT characters = 0;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &characters) || !value)
        return std::nullopt;
    // The reported length can include the terminating null, which must not end up in the UTF-8
    // text.
    std::wstring text(value, characters);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return winprocess::toUtf8(text);
}

std::optional<std::string> productVersion(const std::wstring &file)
{
    return field(file, L"ProductVersion");
}

std::wstring runningExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        // A path that was cut off returns the full buffer size, so only a smaller length is
        // complete; otherwise the buffer doubles, 260 to 520, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace versionresource
