/*
 * Serves the store pages with the screen-lock flag, sign-out and the QR picture flows. Each QR
 * flow reads the grabbed image into bytes, has writeQrFile store them under the store's cleaned
 * name, and then reports by toast, by opening the file or through shareFacility. The flows differ
 * mainly in their target: the temporary folder for the menu card, Downloads for the saved poster,
 * Documents for the shared one. Folder overrides, the two seams and the single instance live for
 * the whole process. File and share failures come back as an empty path, a status text or a toast
 * rather than as exceptions.
 */
#include "store/StoreScreens.h"

#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "store/DeliveryController.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "ui/ExternalLauncher.h"
#include "ui/Utils.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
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
    // The instance is a function-local static, so the engine must not delete it. Without this mark
    // QML could take ownership and destroy an object that was never allocated with new.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

Seam<void(bool)> &StoreScreens::screenLockMirror()
{
    static Seam<void(bool)> s("StoreScreens.screenLockMirror");
    return s;
}

bool StoreScreens::screenLockEnabled() const
{
    // A preference that was never saved and one whose reading throws both count as "lock off", so
    // the caller needs no error handling.
    try {
        return Preferences::shared().getBool(QStringLiteral("ENABLE_LOCK")).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

void StoreScreens::saveScreenLock(bool enabled)
{
    Preferences::shared().setBool(QStringLiteral("ENABLE_LOCK"), enabled);
    // The mirror is optional and runs after the preference is stored, so the running copy follows
    // the saved flag.
    if (screenLockMirror())
        screenLockMirror()(enabled);
}

void StoreScreens::logoutAndRestart()
{
    // The coroutine outlives this call, which returns at the first suspension. The lambda has no
    // captures because captures would die with the temporary lambda while the coroutine still
    // runs.
    []() -> QCoro::Task<> {
        try {
            co_await SessionManager().logout();
        } catch (const std::exception &) {
        }
        // Placed after the try block so that a sign-out that throws still leads to the splash
        // screen.
        Navigator::instance().offAll(QStringLiteral("/splashScreen"));
    }();
}

QString StoreScreens::qrFileName(const QString &storeName)
{
    QString name = storeName;
    // For example "A/B: Cafe" becomes "A_B_ Cafe", giving the file "A_B_ Cafe_qr_code.png". Two
    // names that differ just in these characters share one file.
    for (QChar c : {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'})
        name.replace(c, u'_');
    return name + QStringLiteral("_qr_code.png");
}

QString StoreScreens::writeQrFile(const QString &folder, const QString &storeName, const QByteArray &png)
{
    QDir dir(folder);
    // mkpath(".") creates the folder itself together with any missing parents.
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return {};
    const QString path = dir.filePath(qrFileName(storeName));
    QFile f(path);
    // WriteOnly truncates, so a new picture replaces an earlier one of the same store. A short
    // write counts as a failure. The file is closed by its destructor on return, before a caller
    // opens or shares the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(png) != png.size())
        return {};
    return path;
}

namespace {
// Empty means no override: the user's real folders are then looked up on each call.
QString g_downloads, g_documents;

QByteArray readGrab(const QString &grabbedFile)
{
    // The grab may arrive as a plain path or as a file: URL, and QFile opens just the former. A
    // file that cannot be opened gives the same empty bytes as an empty one.
    QFile in(grabbedFile.startsWith(QLatin1String("file:")) ? QUrl(grabbedFile).toLocalFile() : grabbedFile);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString downloadsFolder()
{
    if (!g_downloads.isEmpty())
        return g_downloads;
    // The profile's Downloads folder goes before Qt's standard location. It need not exist yet, as
    // writeQrFile creates it.
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.isEmpty())
        return QDir(profile).filePath(QStringLiteral("Downloads"));
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString documentsFolder()
{
    return g_documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : g_documents;
}

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }
} // namespace

void StoreScreens::setFoldersOverride(const QString &downloads, const QString &documents)
{
    g_downloads = downloads;
    g_documents = documents;
}

// The system's share road unless a test replaces it.
Seam<bool(const QString &, const QString &)> &StoreScreens::shareFacility()
{
    // The initialiser runs once, so a replacement assigned later is kept by the following calls.
    static Seam<bool(const QString &, const QString &)> f = [] {
        Seam<bool(const QString &, const QString &)> s("StoreScreens.shareFacility", SeamBase::Optional);
        s = [](const QString &path, const QString &text) { return ExternalLauncher::shareFile(path, text); };
        return s;
    }();
    return f;
}

QString StoreScreens::saveMenuQrCard(const QString &grabbedFile, const QString &storeName, const QString &storeUrl,
                                     bool share)
{
    const QByteArray png = readGrab(grabbedFile);
    if (png.isEmpty() && !share) {
        Utils::showToast(QStringLiteral("Failed to capture QR code."));
        return {};
    }
    const QString path = writeQrFile(tempFolder(), storeName, png);
    if (path.isEmpty()) {
        Utils::showToast(QStringLiteral("QR file not saved properly."));
        return {};
    }
    if (!share) {
        Utils::showToast(localText("qr_down_succ"));
        return path;
    }
    // A refused share changes the toast but not the result: the file is written by then, so its
    // path is still returned.
    if (!shareFacility()(path, TavoConfig::getCatalogText(storeUrl)))
        Utils::showToast(QStringLiteral("Unable to Share."));
    return path;
}

QString StoreScreens::saveQrPoster(const QString &grabbedFile, const QString &storeName)
{
    const QByteArray png = readGrab(grabbedFile);
    if (png.isEmpty()) {
        Utils::showToast(QStringLiteral("Failed to capture QR code."));
        return {};
    }
    const QString path = writeQrFile(downloadsFolder(), storeName, png);
    if (path.isEmpty()) {
        Utils::showToast(QStringLiteral("Could not save the QR code to the Downloads folder"));
        return {};
    }
    ExternalLauncher::openLocalFile(path);
    Utils::showToast(QStringLiteral("QR Code saved to Downloads folder"));
    return path;
}

QVariantMap StoreScreens::shareQrPoster(const QString &grabbedFile, const QString &storeName, const QString &storeUrl)
{
    qInfo().noquote() << "🔹 Starting QR Share process...";
    // Starts as a failure with an empty path, so the early returns below can hand it back
    // unchanged.
    QVariantMap result{{QStringLiteral("status"), QStringLiteral("failed")}, {QStringLiteral("path"), QString()}};
    const QByteArray png = readGrab(grabbedFile);
    if (png.isEmpty()) {
        qWarning().noquote() << "❌ QR Capture failed: Bytes are null/empty";
        Utils::showToast(QStringLiteral("Error Occurred: QR not captured."));
        qInfo().noquote() << "🔹 Share process finished.";
        return result;
    }
    qInfo().noquote() << QStringLiteral("✅ QR captured, size: %1 bytes").arg(png.size());
    const QString path = writeQrFile(documentsFolder(), storeName, png);
    // The size is read back from disk, so a file that ended up empty is refused before it is
    // offered for sharing.
    if (path.isEmpty() || QFileInfo(path).size() == 0) {
        Utils::showToast(QStringLiteral("QR file not saved properly."));
        qInfo().noquote() << "🔹 Share process finished.";
        return result;
    }
    // Native separators are for the caller's display; the share facility below gets the path as
    // written.
    result[QStringLiteral("path")] = QDir::toNativeSeparators(path);
    const QString text = TavoConfig::getCatalogText(storeUrl);
    qInfo().noquote() << "📤 Attempting Windows share...";
    if (shareFacility()(path, text)) {
        Utils::showToast(QStringLiteral("QR Shared successfully"));
        result[QStringLiteral("status")] = QStringLiteral("shared");
    } else {
        qWarning().noquote() << "❌ Windows share error: the share facility is not available";
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Without a clipboard the status stays "failed" although "path" is already filled, so a
        // failed result can still name a saved file.
        if (clipboard) {
            clipboard->setText(text);
            result[QStringLiteral("status")] = QStringLiteral("fallback");
            qInfo().noquote() << "✅ Alternative share method completed";
        } else {
            qWarning().noquote() << "❌ Alternative share error: no clipboard";
            Utils::showToast(QStringLiteral("QR saved to Documents folder"));
        }
    }
    qInfo().noquote() << "🔹 Share process finished.";
    return result;
}

bool StoreScreens::openFileLocation(const QString &path)
{
#ifdef Q_OS_WIN
    // Explorer expects backslashes in the path it selects. The answer tells that the process
    // started, not that the file was found.
    return QProcess::startDetached(QStringLiteral("explorer"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#endif
}

QString StoreScreens::tempFolder() { return QDir::tempPath(); }

QObject *StoreScreens::deliveryController()
{
    auto *delivery = Registry::instance().tryFind<DeliveryController>();
    // An existing controller is reused so that its state survives; otherwise the new one is
    // registered as permanent.
    if (!delivery)
        delivery = Registry::instance().put(std::make_unique<DeliveryController>(), true);
    // A parentless object returned from an invokable would pass to the JavaScript collector, which
    // could delete it while the registry still holds it.
    QQmlEngine::setObjectOwnership(delivery, QQmlEngine::CppOwnership);
    return delivery;
}
