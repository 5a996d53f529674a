/*
 * Runs Windows' trust check on a file and, if that passes, reads the signing certificate's name
 * from the state the check left open. A file counts as trusted only when the check succeeded, a
 * name was read and it equals the expected publisher; otherwise `error` says why not. The state is
 * opened by one WinVerifyTrust call and released by a second, with the certificate read in
 * between.
 */
#include "start/AuthenticodeVerifier.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <iterator>
#include <string>

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

#ifdef _MSC_VER
#pragma comment(lib, "wintrust")
#pragma comment(lib, "crypt32")
#endif

SignatureCheck AuthenticodeVerifier::verify(const QString &filePath)
{
    SignatureCheck result;
    const std::wstring path = QDir::toNativeSeparators(filePath).toStdWString();

    // The struct keeps a raw pointer into `path`, so `path` must outlive both WinVerifyTrust
    // calls.
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // Keeps the provider state in `data` after the call; the signer lookup below needs it, and it
    // has to be closed afterwards.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR *signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT *cert = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (cert && cert->pCert) {
            wchar_t name[512] = {};
            const DWORD length = CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                                                    DWORD(std::size(name)));
            // The count includes the terminating null: a four-letter name gives 5, and 1 means no
            // name was found.
            if (length > 1)
                result.signer = QString::fromWCharArray(name, int(length - 1));
        }
        // An empty `m_publisher` refuses every signer, so a missing setting cannot accept an
        // arbitrary valid signature.
        if (result.signer.isEmpty())
            result.error = QStringLiteral("the signer could not be read");
        else if (m_publisher.isEmpty() || result.signer != m_publisher)
            result.error = QStringLiteral("signed by \"%1\", expected \"%2\"").arg(result.signer, m_publisher);
        else
            result.trusted = true;
    } else {
        // The unsigned cast prints a negative status as eight hex digits, such as 800b0100.
        result.error =
            QStringLiteral("no valid signature (WinVerifyTrust 0x%1)").arg(quint32(status), 8, 16, QLatin1Char('0'));
    }
    // Runs after success and failure alike; `provider`, `signer` and `cert` point into this state
    // and are unusable afterwards.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return result;
}
#endif
