#pragma once

// Authenticode: whether a file carries a valid signature that chains to a trusted root
// (the system's trust verification, without any user interface), and who signed it.

#include <string>

namespace authenticode {

struct Check
{
    bool trusted = false;   // WinVerifyTrust accepted the file
    long status = 0;        // WinVerifyTrust's answer (0 when trusted)
    std::string signer;     // the signing certificate's display name (UTF-8); empty if none
    std::string errorText;  // why it is not trusted; empty when it is
};

Check verify(const std::wstring &file);

// The installer may run: trusted, and signed by exactly this publisher.
bool isSignedBy(const Check &check, const std::string &publisher);

} // namespace authenticode
