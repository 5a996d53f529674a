#pragma once
// QML singleton "WebPages": the outside pages the start screens show, and the ways to open them.
//   WebPages.openWebView(WebPages.termsUrl, t("terms", "Terms & Conditions"))
//   WebPages.openHelpVideo(item.videoUrl, item.title)

#include "start/YoutubePlayerController.h"

#include <QObject>
#include <QString>

class WebPages : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString websiteUrl READ websiteUrl CONSTANT)
    Q_PROPERTY(QString youtubeChannelUrl READ youtubeChannelUrl CONSTANT)
    Q_PROPERTY(QString howToVideoUrl READ howToVideoUrl CONSTANT)
public:
    static WebPages &instance();

    static QString termsUrl();
    static QString privacyUrl();
    static QString websiteUrl();
    static QString youtubeChannelUrl();
    static QString howToVideoUrl();

    // Pushes the web-view screen with a page and its (translated) toolbar title.
    Q_INVOKABLE static bool openWebView(const QString &url, const QString &title);
    Q_INVOKABLE static bool openLegalPages();
    // Pushes the help-video player (callers that show it in a sheet build KiravoPlayer themselves).
    Q_INVOKABLE static bool openHelpVideo(const QString &videoUrl, const QString &title);
    // Opens the maker's YouTube channel page in the system browser.
    Q_INVOKABLE static bool openYoutubeChannel();
    // A new embedded-player controller owned by `owner` (the player view).
    Q_INVOKABLE static YoutubePlayerController *createPlayer(QObject *owner);
};
