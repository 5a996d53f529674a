/*
 * Fetches logos over HTTP in coroutines and keeps them on disk, so that a later request for the
 * same logo can be answered without the network. resizeImg() finds a cached picture by the name
 * receiptCachePath() derives, while storeLogo() also needs a matching path in the preferences.
 * Both look at the disk first, then download, then store through writeFile(). The store folder can
 * be replaced for the whole process, and a change takes effect from the next storeFolder() call.
 */
#include "ui/LogoCache.h"

#include "core/Preferences.h"
#include "net/ApiRoutes.h"
#include "ui/HttpFetch.h"
#include "ui/MediaUtils.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Returns a reference to a single static string, so what setStoreFolderOverride() assigns is what
// storeFolder() reads.
QString &storeOverride()
{
    static QString path;
    return path;
}

// The default of 32 keeps half of the 64 hex digits of a SHA-256. Changing it renames the cache
// files, so the existing ones would no longer be found.
QString hashHex(const QString &text, int length = 32)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(length));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed or interrupted
    // write does not leave half a picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QSize LogoCache::receiptLogoBox(int paperSizeIndex)
{
    return paperSizeIndex != 0 ? QSize(250, 200) : QSize(200, 150);
}

QString LogoCache::receiptCacheName(const QString &url, const QSize &box)
{
    return QStringLiteral("receipt_logo_") +
           hashHex(url + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') +
                   QString::number(box.height())) +
           QStringLiteral(".png");
}

QString LogoCache::receiptCachePath(const QString &url, const QSize &box)
{
    return MediaUtils::tempFolder() + QLatin1Char('/') + receiptCacheName(url, box);
}

// The "|" keeps the id and the address apart: "1" with "2x" and "12" with "x" hash differently.
QString LogoCache::storeLogoFileName(const QString &storeId, const QString &logoUrl)
{
    return QStringLiteral("store_logo_") + hashHex(storeId + QLatin1Char('|') + logoUrl) + QStringLiteral(".png");
}

void LogoCache::setStoreFolderOverride(const QString &path)
{
    storeOverride() = path;
}

QString LogoCache::storeFolder()
{
    if (!storeOverride().isEmpty())
        return storeOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logos");
}

QCoro::Task<std::optional<QImage>> LogoCache::resizeImg(QString url, int paperSizeIndex)
{
    try {
        url.replace(QLatin1Char(' '), QStringLiteral("%20"));
        const QSize box = receiptLogoBox(paperSizeIndex);
        const QString cachePath = receiptCachePath(url, box);
        // A cached file that exists but does not load falls through to the download instead of
        // failing the call.
        if (QFileInfo(cachePath).isFile()) {
            QImage cached;
            if (cached.load(cachePath))
                co_return cached;
        }
        // The HEAD request avoids downloading a body that is known to be too large. A missing or
        // unreadable length leaves `sized` false and the download goes ahead, which is why the
        // body's size is tested again after the GET. Exactly 5,000,000 bytes passes both tests.
        const httpfetch::Reply probe = co_await httpfetch::head(url);
        bool sized = false;
        const qint64 length = probe.header("content-length").trimmed().toLongLong(&sized);
        if (sized && length > kMaxLogoBytes) {
            qInfo().noquote() << "ℹ️ Receipt logo skipped, too large:" << length;
            co_return std::nullopt;
        }
        const httpfetch::Reply reply = co_await httpfetch::get(url);
        if (!reply.ok() || reply.body.size() > kMaxLogoBytes)
            co_return std::nullopt;
        QImage image;
        if (!image.loadFromData(reply.body))
            co_return std::nullopt;
        if (image.width() <= box.width() && image.height() <= box.height())
            co_return image;
        QImage scaled = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The result of the write is ignored: the picture is returned all the same, and a later
        // call finds no file and downloads again.
        if (scaled.save(&buffer, "PNG"))
            writeFile(cachePath, png);
        co_return scaled;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Receipt logo failed:" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> LogoCache::storeLogo(QString storeId, QString logoPath)
{
    if (storeId.isEmpty())
        co_return std::nullopt;
    try {
        Preferences &prefs = Preferences::shared();
        const QString key = preferenceKey(storeId);
        const QString url =
            logoPath.startsWith(QLatin1String("http")) ? logoPath : ApiRoutes::imageBaseUrl() + logoPath;
        // The expected path contains the hash of the current address, so comparing it with the
        // stored path is enough to notice a changed logo.
        const QString expected = storeFolder() + QLatin1Char('/') + storeLogoFileName(storeId, url);
        if (const auto stored = prefs.getString(key)) {
            if (*stored == expected && QFileInfo(*stored).isFile())
                co_return readFile(*stored);
            // A deleted file or an older logo: fetch again.
            prefs.remove(key);
        }
        // Tested after the stored path on purpose: a store whose logo was taken away has its old
        // preference removed above before none is returned.
        if (logoPath.isEmpty())
            co_return std::nullopt;
        const httpfetch::Reply reply = co_await httpfetch::get(url);
        if (!reply.ok())
            co_return std::nullopt;
        if (!QDir().mkpath(storeFolder()) || !writeFile(expected, reply.body))
            co_return std::nullopt;
        // Set last, once the file is committed, so the preference does not name a file that was
        // never written.
        prefs.setString(key, expected);
        co_return reply.body;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Store logo failed:" << e.what();
    }
    co_return std::nullopt;
}
