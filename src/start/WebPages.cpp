/*
 * Gives QML the outside addresses and the calls that open them. Addresses are fetched from
 * WebLinks on each call; nothing is stored here. Opening either pushes a route with its arguments
 * in a map or leaves the application through ExternalOpener.
 */
#include "start/WebPages.h"

#include "core/Navigator.h"
#include "start/ExternalOpener.h"
#include "start/StartRoutes.h"
#include "start/WebLinks.h"

#include <QQmlEngine>
#include <QVariantMap>

WebPages &WebPages::instance()
{
    static WebPages pages;
    // The object is a static, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(&pages, QQmlEngine::CppOwnership);
    return pages;
}

QString WebPages::termsUrl()
{
    return WebLinks::termsPage();
}

QString WebPages::privacyUrl()
{
    return WebLinks::privacyPage();
}

QString WebPages::websiteUrl()
{
    return WebLinks::websiteHome();
}

QString WebPages::youtubeChannelUrl()
{
    return WebLinks::youtubeChannel();
}

QString WebPages::howToVideoUrl()
{
    return WebLinks::howToAddProductsVideo();
}

bool WebPages::openWebView(const QString &url, const QString &title)
{
    // WebViewController::fromArguments reads these same two keys, so rename them in both places.
    return Navigator::instance().toNamed(StartRoutes::kCustomWebView,
                                         QVariantMap{{QStringLiteral("url"), url}, {QStringLiteral("title"), title}});
}

bool WebPages::openLegalPages()
{
    return Navigator::instance().toNamed(StartRoutes::kLegalPages);
}

bool WebPages::openHelpVideo(const QString &videoUrl, const QString &title)
{
    return Navigator::instance().toNamed(StartRoutes::kKiravoPlayer, QVariantMap{{QStringLiteral("videoUrl"), videoUrl},
                                                                                 {QStringLiteral("title"), title}});
}

bool WebPages::openYoutubeChannel()
{
    return ExternalOpener::open(QUrl(WebLinks::youtubeChannel()));
}

YoutubePlayerController *WebPages::createPlayer(QObject *owner)
{
    // The parent deletes the player; with a null owner that falls to the caller.
    return new YoutubePlayerController(owner);
}
