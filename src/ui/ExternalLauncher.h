#pragma once
// Hands addresses and files to the desktop, and stands in for a share sheet.
//
//  - openUrl: only "http" and "https" addresses with a host reach the system launcher; anything else
//    (file:, javascript:, custom schemes, relative text) is refused.
//  - openLocalFile: an existing local file, opened with its default application.
//  - shareText / shareFile: the desktop has no share sheet, so the text goes to the clipboard and a toast
//    says so (for a file, also where it was saved).
// One handler seam for every caller, so tests can record what would have been opened.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

class ExternalLauncher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Handler = std::function<bool(const QUrl &)>;

    static ExternalLauncher &instance();
    static ExternalLauncher *create(QQmlEngine *, QJSEngine *);

    static bool isWebAddress(const QUrl &url);
    Q_INVOKABLE static bool openUrl(const QUrl &url);
    Q_INVOKABLE static bool openLocalFile(const QString &path);
    // Copies the text and tells the user so; returns false when there is no clipboard.
    Q_INVOKABLE static bool shareText(const QString &text);
    // Copies the text (the path when the text is empty) and tells where the file was saved.
    Q_INVOKABLE static bool shareFile(const QString &path, const QString &text = {});

    // The toasts of a share, in the language in force.
    static QString sharedTextToast();
    static QString sharedFileToast(const QString &path);

    // Replaces the system handler (nullptr restores QDesktopServices::openUrl).
    static void setHandler(Handler handler);

private:
    ExternalLauncher() = default;
};
