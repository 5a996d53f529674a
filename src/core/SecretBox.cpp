/*
 * Obtains one 32-byte app key when the object is built, then seals and opens texts with it. The
 * keyring is asked first and the key file second; the one that succeeds sets m_key and m_source.
 * Without a key the object still exists, but seal() returns an empty text and open() nothing. Both
 * share one byte layout, nonce, ciphertext, tag, so they must change together.
 */
#include "core/SecretBox.h"

#include "core/OwnerOnly.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#ifdef KIRAVO_HAVE_KEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace {
// Twelve bytes is GCM's default nonce length in OpenSSL, so neither seal() nor open() sets a
// length. Both sizes are part of the stored format: changing one makes earlier values unreadable.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QString kKeyFile = QStringLiteral("app.key");
const QString kKeyringService = QStringLiteral("Kiravo");
const QString kKeyringEntry = QStringLiteral("app-key");

// Gives exactly n bytes, or an empty array when the generator fails, so the uninitialised buffer
// is not handed out.
QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), n) != 1)
        return {};
    return out;
}
} // namespace

SecretBox::SecretBox(const QString &keyFolder)
{
    if (!loadFromKeyring())
        loadFromFile(keyFolder);
    if (!isReady())
        qWarning().noquote() << "❌ No app key: credentials cannot be stored";
}

bool SecretBox::loadFromKeyring()
{
#ifdef KIRAVO_HAVE_KEYCHAIN
    // Only ask a keyring that can answer: a desktop session bus, outside CI and tests.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || qEnvironmentVariableIsSet("CI") ||
        qEnvironmentVariableIsSet("KIRAVO_NO_KEYRING"))
        return false;
    // Waits for an asynchronous job by running a local event loop until it finishes or 3000 ms
    // pass.
    auto run = [](QKeychain::Job &job) {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        return job.error();
    };
    QKeychain::ReadPasswordJob read(kKeyringService);
    // The job lives on the stack, so it must not delete itself when finished.
    read.setAutoDelete(false);
    read.setKey(kKeyringEntry);
    const auto err = run(read);
    if (err == QKeychain::NoError) {
        const QByteArray key = QByteArray::fromBase64(read.binaryData());
        if (key.size() == 32) {
            m_key = key;
            m_source = QStringLiteral("keyring");
            return true;
        }
        return false;
    }
    // Only a definite "not found" leads to a new key; after another error an entry may still
    // exist, and writing would replace it.
    if (err != QKeychain::EntryNotFound)
        return false;
    const QByteArray key = randomBytes(32);
    QKeychain::WritePasswordJob write(kKeyringService);
    write.setAutoDelete(false);
    write.setKey(kKeyringEntry);
    write.setBinaryData(key.toBase64());
    if (run(write) != QKeychain::NoError)
        return false;
    // Taken into use only after the keyring write; otherwise the next run could not open what this
    // one sealed.
    m_key = key;
    m_source = QStringLiteral("keyring");
    return true;
#else
    return false;
#endif
}

bool SecretBox::loadFromFile(const QString &keyFolder)
{
    ownerOnly::makeFolder(keyFolder);
    const QString path = QDir(keyFolder).filePath(kKeyFile);
    QFile existing(path);
    if (existing.exists()) {
        if (existing.open(QIODevice::ReadOnly)) {
            const QByteArray key = QByteArray::fromBase64(existing.readAll().trimmed());
            if (key.size() == 32) {
                existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                m_key = key;
                m_source = QStringLiteral("file");
                return true;
            }
        }
        qWarning().noquote() << "⚠️ App key file unreadable, creating a new key:" << path;
    }
    const QByteArray key = randomBytes(32);
    if (key.isEmpty())
        return false;
    // The data goes to a temporary file that commit() renames into place, so a failed write leaves
    // an earlier file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key.toBase64());
    if (!out.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_key = key;
    m_source = QStringLiteral("file");
    return true;
}

QString SecretBox::seal(const QString &plain) const
{
    if (!isReady())
        return {};
    // GCM must not reuse a nonce under one key, so each call draws a new one and equal texts seal
    // differently.
    const QByteArray nonce = randomBytes(kNonceSize);
    const QByteArray in = plain.toUtf8();
    QByteArray cipher(in.size(), Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // Each step runs only if the one before succeeded, and the tag can be read only after the
    // final call. For "abc" the parts are 12 + 3 + 16 = 31 bytes, 44 base64 characters, 49 with
    // the prefix.
    bool ok = ctx && nonce.size() == kNonceSize &&
              EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(m_key.data()),
                                 reinterpret_cast<const unsigned char *>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(cipher.data()), &len,
                                reinterpret_cast<const unsigned char *>(in.data()), int(in.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(cipher.data()) + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return kPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

std::optional<QString> SecretBox::open(const QString &sealed) const
{
    if (!isReady() || !isSealed(sealed))
        return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(kPrefix.size()).toLatin1());
    // 28 bytes is the least a sealed value can hold: nonce and tag around an empty text.
    if (raw.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const QByteArray nonce = raw.left(kNonceSize);
    const QByteArray tag = raw.right(kTagSize);
    const QByteArray cipher = raw.mid(kNonceSize, raw.size() - kNonceSize - kTagSize);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The tag must be set before the final call, which checks it; the decrypted text is returned
    // only if that check passes.
    bool ok = ctx &&
              EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(m_key.data()),
                                 reinterpret_cast<const unsigned char *>(nonce.data())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(plain.data()), &len,
                                reinterpret_cast<const unsigned char *>(cipher.data()), int(cipher.size())) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<char *>(tag.data())) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(plain);
}
