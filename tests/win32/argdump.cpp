// A helper program for the Windows tests: writes the arguments it received, one per line
// as hex of their UTF-8 bytes ("-" for an empty one), to the file named by ARGDUMP_OUT
// (written to a temporary name and then renamed, so a reader never sees half a list);
// prints "to stdout" and "to stderr" on its two streams and ends with the exit code in
// ARGDUMP_EXIT (default 0).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <shellapi.h>
#include <string>

int wmain()
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string text;
    for (int i = 1; i < count; ++i) {
        char utf8[4096] = {};
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8, sizeof(utf8), nullptr, nullptr);
        std::string line;
        static const char digits[] = "0123456789abcdef";
        for (int b = 0; b + 1 < bytes; ++b) {
            line += digits[static_cast<unsigned char>(utf8[b]) >> 4];
            line += digits[static_cast<unsigned char>(utf8[b]) & 15];
        }
        text += (line.empty() ? std::string("-") : line) + "\n";
    }
    wchar_t out[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ARGDUMP_OUT", out, MAX_PATH) > 0) {
        const std::wstring partial = std::wstring(out) + L".part";
        FILE *file = _wfopen(partial.c_str(), L"wb");
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
            MoveFileExW(partial.c_str(), out, MOVEFILE_REPLACE_EXISTING);
        }
    }
    std::fputs("to stdout", stdout);
    std::fputs("to stderr", stderr);
    char code[16] = {};
    GetEnvironmentVariableA("ARGDUMP_EXIT", code, sizeof(code));
    return std::atoi(code);
}
