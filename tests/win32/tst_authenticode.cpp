// Authenticode verification of an installer: signed by the configured publisher, by
// another publisher, unsigned, and signed but changed afterwards. The files are signed at
// build time with throwaway self-signed certificates (sign_fixtures.sh).
//
// Not shown here: Wine's WinVerifyTrust checks the file's hash but accepts a certificate
// chain that ends in an untrusted self-signed root, where Windows refuses it
// (CERT_E_UNTRUSTEDROOT, 0x800B0109). On Windows the "another publisher" file below is
// therefore refused already by the trust check; under Wine only the signer-name
// comparison refuses it.

#include "authenticode.h"
#include "wintest.h"

namespace {

std::wstring fixture(const wchar_t *name)
{
    return wintest::programFolder() + L"\\signed\\" + name;
}

void signedByThePublisherPasses()
{
    const authenticode::Check check = authenticode::verify(fixture(L"signed-publisher.exe"));
    CHECK(check.trusted);
    CHECK_EQ(check.status, 0l);
    CHECK_EQ(check.signer, std::string(QUIZMOOR_PUBLISHER));
    CHECK(authenticode::isSignedBy(check, QUIZMOOR_PUBLISHER));
    // The name must match exactly.
    CHECK(!authenticode::isSignedBy(check, "Corvane"));
    CHECK(!authenticode::isSignedBy(check, ""));
}

void anotherPublisherIsRefused()
{
    const authenticode::Check check = authenticode::verify(fixture(L"signed-other.exe"));
    CHECK_EQ(check.signer, std::string("Another Publisher Ltd."));
    CHECK(!authenticode::isSignedBy(check, QUIZMOOR_PUBLISHER));
}

void unsignedIsRefused()
{
    const authenticode::Check check = authenticode::verify(fixture(L"unsigned.exe"));
    CHECK(!check.trusted);
    CHECK_EQ(static_cast<unsigned long>(check.status), 0x800B0100ul); // TRUST_E_NOSIGNATURE
    CHECK(check.signer.empty());
    CHECK(!check.errorText.empty());
    CHECK(!authenticode::isSignedBy(check, QUIZMOOR_PUBLISHER));
}

void changedAfterSigningIsRefused()
{
    const std::wstring tampered = wintest::temporaryFolder(L"sign") + L"\\tampered.exe";
    CHECK(CopyFileW(fixture(L"signed-publisher.exe").c_str(), tampered.c_str(), FALSE));
    // One byte of the code, well inside the first section.
    HANDLE file = CreateFileW(tampered.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    CHECK(file != INVALID_HANDLE_VALUE);
    BYTE byte = 0;
    DWORD done = 0;
    SetFilePointer(file, 0x600, nullptr, FILE_BEGIN);
    ReadFile(file, &byte, 1, &done, nullptr);
    byte ^= 0xff;
    SetFilePointer(file, 0x600, nullptr, FILE_BEGIN);
    WriteFile(file, &byte, 1, &done, nullptr);
    CloseHandle(file);

    const authenticode::Check check = authenticode::verify(tampered);
    CHECK(!check.trusted);
    CHECK_EQ(static_cast<unsigned long>(check.status), 0x80096010ul); // TRUST_E_BAD_DIGEST
    CHECK(!authenticode::isSignedBy(check, QUIZMOOR_PUBLISHER));
    DeleteFileW(tampered.c_str());
}

void missingFileIsRefused()
{
    const authenticode::Check check = authenticode::verify(fixture(L"missing.exe"));
    CHECK(!check.trusted);
    CHECK(!authenticode::isSignedBy(check, QUIZMOOR_PUBLISHER));
}

} // namespace

int wmain()
{
    return wintest::run({
        {"signedByThePublisherPasses", signedByThePublisherPasses},
        {"anotherPublisherIsRefused", anotherPublisherIsRefused},
        {"unsignedIsRefused", unsignedIsRefused},
        {"changedAfterSigningIsRefused", changedAfterSigningIsRefused},
        {"missingFileIsRefused", missingFileIsRefused},
    });
}
