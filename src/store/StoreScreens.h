#pragma once
// Helpers of the store screens: the screen-lock preference, sign-out, and the menu QR card saved or
// shared as a PNG under a sanitised file name.

#include <QObject>
#include <QString>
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
    static std::function<void(bool)> &screenLockMirror();

    Q_INVOKABLE bool screenLockEnabled() const;
    Q_INVOKABLE void saveScreenLock(bool enabled);
    Q_INVOKABLE void logoutAndRestart();
    Q_INVOKABLE static QString tempFolder();

    // The name with each of < > : " / \ | ? * replaced by "_", then "_qr_code.png".
    Q_INVOKABLE static QString qrFileName(const QString &storeName);
    // Writes PNG bytes (from a grab) under the sanitised name in `folder`; returns the path or "".
    static QString writeQrFile(const QString &folder, const QString &storeName, const QByteArray &png);
    // Saves the grabbed image file (a temporary PNG) as the store's QR file in the Downloads folder
    // (`share` false) or the documents folder (`share` true, then shares it with the catalogue text).
    Q_INVOKABLE QString saveQrImage(const QString &grabbedFile, const QString &storeName, const QString &storeUrl,
                                    bool share);
};
