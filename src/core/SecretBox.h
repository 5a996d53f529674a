#pragma once
// Encryption at rest for credentials kept in the preferences file (AES-256-GCM).
// The key is the installation's app key: kept in the desktop keyring when one answers, otherwise in
// a file next to the preferences that only the current user can read.

#include <QByteArray>
#include <QString>
#include <optional>

class SecretBox
{
public:
    static inline const QString kPrefix = QStringLiteral("enc1:");

    // The box for `keyFolder` (the preferences folder); creates the key on first use.
    explicit SecretBox(const QString &keyFolder);

    bool isReady() const { return m_key.size() == 32; }
    QString keySource() const { return m_source; }

    // "enc1:" + base64(nonce | ciphertext | tag); empty on failure.
    QString seal(const QString &plain) const;
    // The plain text, or nothing when the value is not sealed with this key or was tampered with.
    std::optional<QString> open(const QString &sealed) const;
    static bool isSealed(const QString &value) { return value.startsWith(kPrefix); }

private:
    bool loadFromKeyring();
    bool loadFromFile(const QString &keyFolder);

    QByteArray m_key;
    QString m_source;
};
