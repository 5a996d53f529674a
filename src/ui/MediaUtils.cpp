/*
 * Provides the picture handling that QML and C++ share: cropping to a ratio, choosing folders and
 * file names, and converting between paths and addresses. cropImageFile() is the full path through
 * the crop code: it loads the file, crop() gets its rectangle from fitCropRect(), and
 * saveCroppedImage() writes the result under croppedImagesFolder(). The functions are static and
 * keep no picture between calls; what they share is the folder override, which replaces both the
 * temporary folder and the one for cropped pictures.
 */
#include "ui/MediaUtils.h"

#include "core/Clock.h"
#include "net/ApiRoutes.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QRegularExpression>
#include <cmath>

namespace {
QString &tempOverride()
{
    static QString path;
    return path;
}
} // namespace

// The same object is returned on every call, so it is marked as owned by C++; otherwise a QML
// engine could delete it while it is still in use.
MediaUtils *MediaUtils::create(QQmlEngine *, QJSEngine *)
{
    static MediaUtils *m = new MediaUtils; // lives as long as the process
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

double MediaUtils::cropAspectRatio(const QString &type)
{
    return type == QLatin1String("LOGO") ? 1.0 : 5.0 / 3.0;
}

// Starts from the area's full width and switches to its full height when the result is too tall. A
// 300 × 200 picture with no request gives 300 × 180 at (0, 10) for 5:3; for 1:1 the height of 300
// does not fit, so it becomes 200 × 200 at (50, 0).
QRect MediaUtils::fitCropRect(const QSize &imageSize, double ratio, const QRectF &requested)
{
    if (imageSize.isEmpty() || ratio <= 0)
        return {};
    const QRectF bounds(QPointF(0, 0), QSizeF(imageSize));
    QRectF area = requested.isEmpty() ? bounds : requested.intersected(bounds);
    // A request wholly outside the picture leaves nothing after the intersection and is treated
    // like an empty one.
    if (area.isEmpty())
        area = bounds;
    // Largest rectangle of the ratio inside the area, around its centre.
    double w = area.width();
    double h = w / ratio;
    if (h > area.height()) {
        h = area.height();
        w = h * ratio;
    }
    const QPointF c = area.center();
    QRectF fitted(c.x() - w / 2, c.y() - h / 2, w, h);
    // Sizes are rounded down so they do not outgrow the area, but stay at least 1: a 1 × 1 area at
    // 5:3 has a height of 0.6, which would otherwise become 0 and make the rectangle empty.
    QRect r(int(std::lround(fitted.x())), int(std::lround(fitted.y())), std::max(1, int(std::floor(w))),
            std::max(1, int(std::floor(h))));
    // Rounding may push an edge out by a pixel.
    r.moveLeft(std::clamp(r.left(), 0, std::max(0, imageSize.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0, std::max(0, imageSize.height() - r.height())));
    return r;
}

// An empty picture gives a null image, which saveCroppedImage() in turn answers with an empty
// path.
QImage MediaUtils::crop(const QImage &image, const QString &type, const QRectF &requested)
{
    const QRect r = fitCropRect(image.size(), cropAspectRatio(type), requested);
    return r.isEmpty() ? QImage() : image.copy(r);
}

void MediaUtils::setTempFolderOverride(const QString &path)
{
    tempOverride() = path;
}

QString MediaUtils::tempFolder()
{
    return tempOverride().isEmpty() ? QDir::tempPath() : tempOverride();
}

QString MediaUtils::grabFile(const QString &name)
{
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("kiravo-grab-XXXXXX")));
    // Both kinds of separator are refused on every system, so "a/b.png" gives the empty text.
    if (!folder.isValid() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return folder.filePath(name);
}

QString MediaUtils::croppedImagesFolder()
{
    if (!tempOverride().isEmpty())
        return tempOverride();
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("images"));
    // mkpath() also succeeds when the folder already exists; the temporary folder is used when it
    // cannot be made.
    return QDir().mkpath(folder) ? folder : QDir::tempPath();
}

QString MediaUtils::fileUrl(const QString &path)
{
    // A scheme needs at least two characters before the colon, so "qrc:/a.png" counts as an
    // address and the drive letter in "C:/a.png" does not.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    if (path.isEmpty())
        return {};
    if (scheme.match(path).hasMatch() && !drive.match(path).hasMatch())
        return path;
    if (drive.match(path).hasMatch()) // a Windows path, on any system
        return QStringLiteral("file:///") + QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl::fromLocalFile(path).toString();
}

QString MediaUtils::pathFromUrl(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QUrl MediaUtils::picturesFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The platform may report a pictures folder that does not exist, so it is checked before a
    // picker is sent there.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QString MediaUtils::saveCroppedImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const QString stamp = QString::number(Clock::get().now().toMSecsSinceEpoch());
    const QString folder = croppedImagesFolder();
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".png");
    // Two crops can fall in the same millisecond. If "1000.png" is taken, "1000_1.png" is tried,
    // then "1000_2.png", so an earlier picture is not overwritten.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}

QString MediaUtils::cropImageFile(const QString &path, const QString &type, double x, double y, double width,
                                  double height)
{
    const QImage source(localPathOf(path));
    if (source.isNull()) {
        qWarning().noquote() << "Image cropping failed: cannot read" << path;
        return {};
    }
    // With the default width and height of 0 the request is an empty rectangle, so the largest
    // centred area is cropped.
    const QString saved = saveCroppedImage(crop(source, type, QRectF(x, y, width, height)));
    if (saved.isEmpty())
        qWarning().noquote() << "Image cropping failed: cannot write the cropped picture";
    return saved;
}

bool MediaUtils::isLocalPath(const QString &url)
{
    return !url.isEmpty() && (url.startsWith(QLatin1Char('/')) || url.startsWith(QLatin1String("file://")));
}

QString MediaUtils::localPathOf(const QString &url)
{
    return url.startsWith(QLatin1String("file://")) ? url.mid(7) : url;
}

bool MediaUtils::showsLocalFile(const QString &url)
{
    return isLocalPath(url) && QFileInfo(localPathOf(url)).isFile();
}

QString MediaUtils::resolveProductImageUrl(const QVariant &value, const QString &base)
{
    const QString text = value.isNull() ? QString() : value.toString();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("http")) || text.startsWith(QLatin1Char('/')) ||
        text.startsWith(QLatin1String("file://")))
        return text;
    // No separator is added. Text with a leading slash has already been returned, so `base` must
    // bring its own closing slash.
    return base + text;
}

QString MediaUtils::resolveProductImageUrl(const QVariant &value)
{
    return resolveProductImageUrl(value, ApiRoutes::imageBaseUrl());
}
