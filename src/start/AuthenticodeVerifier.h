#pragma once
// Windows Authenticode check of an installer: WinVerifyTrust with the whole chain's revocation checked,
// then the leaf signer's subject name compared with the expected publisher. Windows builds only
// (link wintrust and crypt32).

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "start/InstallHandoff.h"

class AuthenticodeVerifier : public SignatureVerifier
{
public:
    explicit AuthenticodeVerifier(QString publisher) : m_publisher(std::move(publisher)) {}
    SignatureCheck verify(const QString &filePath) override;

private:
    QString m_publisher;
};
#endif
