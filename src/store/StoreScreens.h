#pragma once
// Helpers of the store screens: the screen-lock preference, sign-out, and the menu QR card saved or
// shared as a PNG under a sanitised file name.

#include "core/Seam.h"
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

class StoreScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static StoreScreens &instance();
    static StoreScreens *create(QQmlEngine *, QJSEngine *);

    // Mirrors the lock flag into the splash's process-wide copy (set at start-up).
    static Seam<void(bool)> &screenLockMirror();

    Q_INVOKABLE bool screenLockEnabled() const;
    Q_INVOKABLE void saveScreenLock(bool enabled);
    Q_INVOKABLE void logoutAndRestart();
    Q_INVOKABLE static QString tempFolder();
    // The registered delivery controller; a permanent one is registered when there is none.
    Q_INVOKABLE QObject *deliveryController();

    // The name with each of < > : " / \ | ? * replaced by "_", then "_qr_code.png".
    Q_INVOKABLE static QString qrFileName(const QString &storeName);
    // Writes PNG bytes (from a grab) under the sanitised name in `folder`; returns the path or "".
    static QString writeQrFile(const QString &folder, const QString &storeName, const QByteArray &png);
    // The menu QR card of the online-store settings: the grabbed image (a temporary PNG) is written under
    // the store's QR file name in the temporary folder, then told as downloaded or shared with the
    // catalogue text. Returns the written path or "".
    Q_INVOKABLE QString saveMenuQrCard(const QString &grabbedFile, const QString &storeName, const QString &storeUrl,
                                       bool share);
    // The menu QR poster: saved into the Downloads folder and opened; returns the path or "".
    Q_INVOKABLE QString saveQrPoster(const QString &grabbedFile, const QString &storeName);
    // The poster shared from the documents folder. {"status": "shared" | "fallback" | "failed", "path"}:
    // "fallback" means the share facility failed, the text is on the clipboard and the caller shows the
    // "QR Code Ready" dialog with the path.
    Q_INVOKABLE QVariantMap shareQrPoster(const QString &grabbedFile, const QString &storeName,
                                          const QString &storeUrl);
    // Opens the folder holding the file, with the file selected where the desktop can.
    Q_INVOKABLE static bool openFileLocation(const QString &path);
    // The share facility (tests replace it); answers whether the share went out.
    static Seam<bool(const QString &path, const QString &text)> &shareFacility();
    // Where the poster goes (tests; empty restores the user's folders).
    static void setFoldersOverride(const QString &downloads, const QString &documents);
};
