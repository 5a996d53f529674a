#pragma once
// Picture helpers behind the image fields: the crop rules, saving cropped pictures, local-path tests and
// product image addresses.
//
//  - Crop ratio: exactly "LOGO" crops square (1:1); any other type 5:3 (width:height).
//  - fitCropRect: the requested area (in image pixels) held to the ratio around its centre and kept
//    inside the picture; an empty request gives the largest centred area.
//  - Cropped pictures are PNG files in the temporary folder named by the time in ms.

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class MediaUtils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static MediaUtils *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static double cropAspectRatio(const QString &type = QStringLiteral("LOGO"));
    static QRect fitCropRect(const QSize &imageSize, double ratio, const QRectF &requested = {});
    static QImage crop(const QImage &image, const QString &type, const QRectF &requested = {});
    // Writes the picture as PNG into the temporary folder; the path, or empty on failure.
    static QString saveCroppedImage(const QImage &image);
    // Crops a picture file and saves the result; the new path, or empty (with a console line) on failure.
    Q_INVOKABLE static QString cropImageFile(const QString &path, const QString &type, double x = 0, double y = 0,
                                             double width = 0, double height = 0);

    // True for non-empty text starting with "/" or "file://".
    Q_INVOKABLE static bool isLocalPath(const QString &url);
    // The path of a local address without its "file://" prefix.
    Q_INVOKABLE static QString localPathOf(const QString &url);
    // Whether the component shows a local file: a local path whose file exists.
    Q_INVOKABLE static bool showsLocalFile(const QString &url);
    // Empty stays empty; "http…", "/…" and "file://…" stay; anything else follows `base`.
    static QString resolveProductImageUrl(const QVariant &value, const QString &base);
    // The same with the web-app base URL.
    Q_INVOKABLE static QString resolveProductImageUrl(const QVariant &value);

    // Where cropped pictures go (tests; empty restores the system temporary folder).
    static void setTempFolderOverride(const QString &path);
    Q_INVOKABLE static QString tempFolder();
    // A path for a window grab's PNG in a folder only this process uses (0700, made on first use, removed at
    // exit): another user cannot plant a link under a fixed name, and two copies of the app do not overwrite
    // each other's grab. Empty when no such folder can be made.
    Q_INVOKABLE static QString grabFile(const QString &name);
    // Where cropped pictures are written: beside the application's data (a product queued offline
    // uploads its picture later, after a restart too), the temporary folder's override in tests.
    static QString croppedImagesFolder();
    // The file address of a local path ("C:/a.png" → "file:///C:/a.png", "/tmp/a.png" → "file:///tmp/a.png");
    // an address (file:, http:, qrc:) and empty text as they are.
    Q_INVOKABLE static QString fileUrl(const QString &path);
    // The local path of a file address (percent-decoded); other text as it is.
    Q_INVOKABLE static QString pathFromUrl(const QUrl &url);
    // Where the picture pickers start: the user's pictures folder, else the home folder.
    Q_INVOKABLE static QUrl picturesFolder();

private:
    MediaUtils() = default;
};
