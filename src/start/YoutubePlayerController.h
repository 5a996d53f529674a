#pragma once
// The embedded help-video player of one player view: cue one video by its address (loaded, not started),
// show it at 16:9, close it when the view goes away. With an in-app web backend the video host's embed
// page is shown through `page`; without one, play() opens the video in the system browser.

#include "core/Property.h"
#include "start/WebViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

class YoutubePlayerController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(QString, videoUrl, setVideoUrl, {})
    // The 11-character video id, empty when the address names none.
    KV_READONLY_PROPERTY(QString, videoId, setVideoId, {})
    KV_READONLY_PROPERTY(bool, cued, setCued, false)
    KV_READONLY_PROPERTY(bool, closed, setClosed, false)
    // Why the video could not be played; empty otherwise.
    KV_READONLY_PROPERTY(QString, playError, setPlayError, {})
    Q_PROPERTY(bool inApp READ inApp CONSTANT)
    // The embed page for an in-app web backend (null without one, or before a cue).
    Q_PROPERTY(WebViewController *page READ page NOTIFY pageChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio CONSTANT)

public:
    explicit YoutubePlayerController(QObject *parent = nullptr);

    // The video id of a watch, short, embed, live or youtu.be address (any YouTube host); empty otherwise.
    static QString videoIdFromUrl(const QString &url);
    // The video host's embed page for a video, not started, optionally limited to a time range.
    static QUrl embedUrl(const QString &videoId, std::optional<int> startSeconds = {},
                         std::optional<int> endSeconds = {});
    // What play() opens outside: the host's watch page for a known id, else the address itself.
    QUrl watchUrl() const;

    bool inApp() const;
    WebViewController *page() const { return m_page; }
    double aspectRatio() const { return 16.0 / 9.0; }

    // Loads the video without starting it. Null or non-numeric start/end values mean "not given".
    Q_INVOKABLE void cueVideoByUrl(const QString &mediaContentUrl, const QVariant &startSeconds = {},
                                   const QVariant &endSeconds = {});
    // Starts the cued video; outside the application this opens it in the browser. False when it could not.
    Q_INVOKABLE bool play();
    // Ends the player; later commands are ignored.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void pageChanged();

private:
    std::optional<int> m_start;
    QPointer<WebViewController> m_page;
};
