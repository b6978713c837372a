/*
 * Asks Windows whether a file's signature verifies, reads the signer's name from the embedded
 * signature separately, and merges both into one Check. verify does the two lookups one after the
 * other, so signer can be filled even when the file is not trusted; the name alone proves nothing.
 * isSignedBy therefore combines the stored verdict with the name and reads no file itself.
 */
#include "authenticode.h"

#include "winprocess.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace authenticode {

namespace {

long winVerifyTrust(const std::wstring &file)
{
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation lists would need the network, which a kiosk may not have; the chain
    // itself is checked against the trusted roots.
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    // VERIFY lets the provider keep state behind this structure, so the same data has to go
    // through the second call with CLOSE to free it. The answer is taken from the first call.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_SAFER_FLAG;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status;
}

std::string signerOf(const std::wstring &file)
{
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, file.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message, nullptr))
        return std::string();
    std::string name;
    DWORD size = 0;
    // The first call only reports the size, the second fills the buffer. Issuer and SerialNumber
    // point into that buffer, so it has to outlive the certificate search.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
        std::vector<BYTE> buffer(size);
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
            const auto *signer = reinterpret_cast<const CMSG_SIGNER_INFO *>(buffer.data());
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            PCCERT_CONTEXT certificate = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                                     CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
            if (certificate) {
                wchar_t display[512] = {};
                // The returned count includes the terminating null, so 1 means an empty name.
                if (CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, display, 512) > 1)
                    name = winprocess::toUtf8(display);
                CertFreeCertificateContext(certificate);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return name;
}

} // namespace

Check verify(const std::wstring &file)
{
    Check check;
    check.status = winVerifyTrust(file);
    check.trusted = check.status == ERROR_SUCCESS;
    check.signer = signerOf(file);
    if (!check.trusted) {
        char code[16];
        // The cast shows the negative status as the usual hex code: -2146762496 becomes
        // 0x800B0100, ten characters plus the null.
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(check.status));
        check.errorText = std::string("signature not trusted (") + code + "): "
                          + winprocess::errorMessage(static_cast<unsigned long>(check.status));
    }
    return check;
}

bool isSignedBy(const Check &check, const std::string &publisher)
{
    // signer is empty when no name could be read, so without the emptiness test an unset publisher
    // could match it.
    return check.trusted && !publisher.empty() && check.signer == publisher;
}

} // namespace authenticode
