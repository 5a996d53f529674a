#pragma once
// Disk caches of logos.
//
//  - Receipt logos (resizeImg): the picture fitted to the paper's logo box, cached in the temporary
//    folder under a name made from a hash of the address and the box size, so two stores or paper
//    sizes never share a file and no part of the address reaches the file system. Pictures above
//    5,000,000 bytes (by "content-length") are skipped; one already inside the box is returned as is
//    and not cached.
//  - Store logos (storeLogo): the bytes of the store's logo, cached in the app data folder; the path is
//    kept under the preference "logo_path_" + store id. The file name carries a hash of the logo address,
//    so a store that changes its logo gets the new one.
// Both give none on any failure; they never throw.

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class LogoCache
{
public:
    static constexpr qint64 kMaxLogoBytes = 5'000'000;

    // Paper size index 0 gives 200 × 150, any other 250 × 200.
    static QSize receiptLogoBox(int paperSizeIndex);
    static QString receiptCacheName(const QString &url, const QSize &box);
    static QString receiptCachePath(const QString &url, const QSize &box);
    static QString storeLogoFileName(const QString &storeId, const QString &logoUrl);
    static QString preferenceKey(const QString &storeId) { return QStringLiteral("logo_path_") + storeId; }
    // The folder of the store logos (tests; empty restores the app data folder).
    static void setStoreFolderOverride(const QString &path);
    static QString storeFolder();

    // `url` is the full address of the picture (spaces are sent as %20).
    static QCoro::Task<std::optional<QImage>> resizeImg(QString url, int paperSizeIndex);
    // `logoPath` is the store's "logo" path, put after the web-app base URL (or a full address).
    static QCoro::Task<std::optional<QByteArray>> storeLogo(QString storeId, QString logoPath);
};
