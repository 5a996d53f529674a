#include "store/StoreScreens.h"

#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/TavoConfig.h"
#include "net/SessionManager.h"
#include "ui/ExternalLauncher.h"
#include "ui/Utils.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QStandardPaths>

StoreScreens &StoreScreens::instance()
{
    static StoreScreens s;
    return s;
}

StoreScreens *StoreScreens::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

std::function<void(bool)> &StoreScreens::screenLockMirror()
{
    static std::function<void(bool)> f;
    return f;
}

bool StoreScreens::screenLockEnabled() const
{
    try {
        return Preferences::shared().getBool(QStringLiteral("ENABLE_LOCK")).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

void StoreScreens::saveScreenLock(bool enabled)
{
    Preferences::shared().setBool(QStringLiteral("ENABLE_LOCK"), enabled);
    if (screenLockMirror())
        screenLockMirror()(enabled);
}

void StoreScreens::logoutAndRestart()
{
    []() -> QCoro::Task<> {
        try {
            co_await SessionManager().logout();
        } catch (const std::exception &) {
        }
        Navigator::instance().offAll(QStringLiteral("/splashScreen"));
    }();
}

QString StoreScreens::qrFileName(const QString &storeName)
{
    QString name = storeName;
    for (QChar c : {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'})
        name.replace(c, u'_');
    return name + QStringLiteral("_qr_code.png");
}

QString StoreScreens::writeQrFile(const QString &folder, const QString &storeName, const QByteArray &png)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return {};
    const QString path = dir.filePath(qrFileName(storeName));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size())
        return {};
    return path;
}

QString StoreScreens::saveQrImage(const QString &grabbedFile, const QString &storeName, const QString &storeUrl,
                                  bool share)
{
    QFile in(grabbedFile.startsWith(QLatin1String("file:")) ? QUrl(grabbedFile).toLocalFile() : grabbedFile);
    QByteArray png;
    if (in.open(QIODevice::ReadOnly))
        png = in.readAll();
    if (png.isEmpty()) {
        Utils::showToast(share ? QStringLiteral("Error Occurred: QR not captured.")
                               : QStringLiteral("Failed to capture QR code."));
        return {};
    }
    const QString folder = share ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                 : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString path = writeQrFile(folder, storeName, png);
    if (path.isEmpty()) {
        Utils::showToast(QStringLiteral("QR file not saved properly."));
        return {};
    }
    if (share) {
        if (!ExternalLauncher::shareFile(path, TavoConfig::getCatalogText(storeUrl)))
            Utils::showToast(QStringLiteral("QR saved to Documents folder"));
    } else {
        Utils::showToast(QStringLiteral("QR Code downloaded successfully"));
        ExternalLauncher::openLocalFile(path);
    }
    return path;
}

QString StoreScreens::tempFolder() { return QDir::tempPath(); }
