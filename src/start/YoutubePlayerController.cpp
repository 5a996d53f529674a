/*
 * Turns a video address into an embed page or a watch page and keeps the state of one player from
 * cue to close. Cueing stores the address, id and start time; in the application it also builds
 * the page controller that the view loads. Without an in-app backend, play() derives the watch
 * address from that stored state and opens it in the browser. Closing is final, as cueing and
 * playing both check for it first.
 */
#include "start/YoutubePlayerController.h"

#include "start/ExternalOpener.h"
#include "start/WebLinks.h"
#include "start/WebViewBackend.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
// Separates "not given" from zero: 0 stays 0 and "90" becomes 90, while null, "abc" and -5 all
// give no value.
std::optional<int> seconds(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int s = value.toInt(&ok);
    return ok && s >= 0 ? std::optional<int>(s) : std::nullopt;
}

bool isVideoId(const QString &id)
{
    // The id goes into URLs as it is, so this pattern also keeps slashes and query characters out
    // of them.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return pattern.match(id).hasMatch();
}

bool isYoutubeHost(QString host)
{
    host = host.toLower();
    // The added dot admits subdomains such as "m.youtube.com" but not "notyoutube.com".
    for (const char *domain : {"youtube.com", "youtube-nocookie.com"})
        if (host == QLatin1String(domain) || host.endsWith(QLatin1Char('.') + QLatin1String(domain)))
            return true;
    return false;
}
} // namespace

YoutubePlayerController::YoutubePlayerController(QObject *parent) : QObject(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString YoutubePlayerController::videoIdFromUrl(const QString &address)
{
    // fromUserInput supplies a missing scheme; a plain QUrl would take "youtu.be/..." for a path
    // and find no host.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || address.trimmed().isEmpty())
        return {};
    const QString host = url.host().toLower();
    // Skipping empty parts drops the leading slash, so "/shorts/ID" gives "shorts" and "ID".
    // Reading past the end with value() gives an empty string, which the final id check rejects.
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString id;
    if (host == QLatin1String("youtu.be") || host == QLatin1String("www.youtu.be")) {
        id = segments.value(0);
    } else if (isYoutubeHost(host)) {
        const QString first = segments.value(0);
        if (first == QLatin1String("watch"))
            id = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
        else if (first == QLatin1String("embed") || first == QLatin1String("shorts") ||
                 first == QLatin1String("live") || first == QLatin1String("v"))
            id = segments.value(1);
    }
    return isVideoId(id) ? id : QString();
}

QUrl YoutubePlayerController::embedUrl(const QString &videoId, std::optional<int> startSeconds,
                                       std::optional<int> endSeconds)
{
    if (!isVideoId(videoId))
        return {};
    QUrl url(WebLinks::videoHost() + QStringLiteral("/embed/") + videoId);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("autoplay"), QStringLiteral("0"));
    // Tests whether a value is present, not whether it is nonzero, so a start of 0 is still
    // written.
    if (startSeconds)
        query.addQueryItem(QStringLiteral("start"), QString::number(*startSeconds));
    if (endSeconds)
        query.addQueryItem(QStringLiteral("end"), QString::number(*endSeconds));
    url.setQuery(query);
    return url;
}

QUrl YoutubePlayerController::watchUrl() const
{
    if (!videoId().isEmpty()) {
        QUrl url(WebLinks::videoHost() + QStringLiteral("/watch"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("v"), videoId());
        // The watch page takes its start as "t" with a unit, so 90 becomes "90s", where the embed
        // page gets "start=90".
        if (m_start)
            query.addQueryItem(QStringLiteral("t"), QString::number(*m_start) + QLatin1Char('s'));
        url.setQuery(query);
        return url;
    }
    // Without an id the address itself is used, but parsed strictly: one without a scheme gives an
    // empty URL here.
    const QUrl url(videoUrl().trimmed());
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty())
        return url;
    return {};
}

bool YoutubePlayerController::inApp() const
{
    return WebViewBackend::current().showsPagesInApp();
}

void YoutubePlayerController::cueVideoByUrl(const QString &mediaContentUrl, const QVariant &startSeconds,
                                            const QVariant &endSeconds)
{
    if (closed())
        return;
    // Kept in a member because watchUrl() needs it later; the end time is used only for the embed
    // page. This and the two setters below must run before the page is built, since watchUrl()
    // reads them.
    m_start = seconds(startSeconds);
    setVideoUrl(mediaContentUrl);
    setVideoId(videoIdFromUrl(mediaContentUrl));
    setPlayError({});
    // Set even when no id was found, so play() can get past its first check and report why nothing
    // opens.
    setCued(true);
    if (inApp()) {
        QUrl page = embedUrl(videoId(), m_start, seconds(endSeconds));
        if (page.isEmpty())
            page = watchUrl();
        // The old page is deleted at once, so a view must not hold on to it across a new cue.
        // Deleting null on the first cue does nothing.
        delete m_page;
        m_page = new WebViewController(page.toString(), {}, this);
        Q_EMIT pageChanged();
    }
}

bool YoutubePlayerController::play()
{
    if (closed() || !cued())
        return false;
    if (inApp())
        return true; // the embedded player starts itself when its play button is pressed
    const QUrl target = watchUrl();
    if (target.isEmpty()) {
        // Tells a missing address apart from one that is present but not a web address.
        setPlayError(videoUrl().trimmed().isEmpty() ? QStringLiteral("No video is available.")
                                                    : QStringLiteral("This video address cannot be opened."));
        return false;
    }
    if (!ExternalOpener::open(target)) {
        setPlayError(QStringLiteral("The video could not be opened in your browser."));
        return false;
    }
    setPlayError({});
    return true;
}

void YoutubePlayerController::close()
{
    if (closed())
        return;
    // Set first, so that from here on a cue or play call returns without effect.
    setClosed(true);
    setCued(false);
    if (m_page) {
        // The QPointer clears itself on deletion, so page() is already null when pageChanged is
        // emitted.
        delete m_page;
        Q_EMIT pageChanged();
    }
}
