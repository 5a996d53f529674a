/*
 * Fetches the help-and-support data, copies its update fields into properties and decides whether
 * the announced version beats the running one. onInit() arranges the first load and the repeating
 * timer; both go through load(), which passes the data object to applyAnswer(). The version and
 * list helpers are static and keep no state, so the derived properties are worked out from the
 * stored texts on each read.
 */
#include "shell/UpdateAnnouncement.h"
#include "net/SessionManager.h"

#include "core/Clock.h"
#include "core/TavoConfig.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "start/UpdateInstaller.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

UpdateAnnouncement::UpdateAnnouncement(QObject *parent) : QObject(parent) {}

QString UpdateAnnouncement::runningVersion() const { return TavoConfig::kAppVersion; }

void UpdateAnnouncement::onInit()
{
    // The flag has to be cleared before this hook runs; then neither the first load nor the timer
    // is set up.
    if (!m_loadOnInit)
        return;
    SessionManager::whenSignedIn(this, false, [this] { load(); });
    m_refresh = Clock::get().createTimer(this);
    connect(m_refresh, &Timer::timeout, this, [this] { load(); });
    m_refresh->start(kRefreshMs);
}

QCoro::Task<> UpdateAnnouncement::load()
{
    QPointer<UpdateAnnouncement> self(this);
    if (SessionManager().getToken().value_or(QString()).isEmpty())
        co_return; // asked again by the sign-in's own wait
    try {
        BaseService service;
        HttpResponse reply = co_await service.getData(ApiRoutes::getHelpAndSupport, true);
        const Json body = reply.body();
        // The object may be destroyed during the wait. Up to here only locals of the coroutine
        // frame are used, so this test must stay ahead of the first member access.
        if (!self)
            co_return;
        // An answer without a data object changes nothing: the earlier values and the answer count
        // stay.
        if (body.is_object() && body.contains("data") && body["data"].is_object())
            applyAnswer(body["data"]);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Help and support data not loaded:" << e.what();
    }
}

void UpdateAnnouncement::applyAnswer(const Json &data)
{
    // A missing or null field gives an empty text, which replaces the value of an earlier answer.
    // An empty version is not comparable, so no update is offered then.
    auto text = [&](const char *key) {
        const auto it = data.find(key);
        if (it == data.end() || it->is_null())
            return QString();
        return json::textForm(*it);
    };
    const QString announced = text("windowsAppVersion");
    setVersion(announced);
    setLatestVersion(announced);
    // A missing or unreadable force flag means the update is optional.
    const auto force = data.find("windowsForceUpdate");
    setWindowsForceUpdate(force != data.end() && Utils::parseBool(*force));
    setWindowsAppLink(text("windowsAppLink"));
    setReleaseMessage(text("releaseMessage"));
    // Counted last, so whoever reacts to the count finds all fields of the same answer in place.
    setAnswerCount(answerCount() + 1);
}

std::optional<int> UpdateAnnouncement::compareVersions(const QString &a, const QString &b)
{
    // Turns " v2.0.8+12" into {2, 0, 8}. One bad part refuses the whole text: "2..1" has an empty
    // part and "2.x" no number, so both give none.
    auto parts = [](const QString &v) -> std::optional<QList<int>> {
        QString t = v.trimmed();
        if (t.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
            t = t.mid(1);
        // A build suffix ("2.0.8+12") does not count.
        t = t.section(QLatin1Char('+'), 0, 0);
        if (t.isEmpty())
            return std::nullopt;
        QList<int> out;
        for (const QString &p : t.split(QLatin1Char('.'))) {
            bool ok = false;
            const int n = p.toInt(&ok);
            if (!ok || n < 0)
                return std::nullopt;
            out.append(n);
        }
        return out;
    };
    const auto pa = parts(a);
    const auto pb = parts(b);
    if (!pa || !pb)
        return std::nullopt;
    // The shorter version is filled up with zeros: for "2.1" against "2.1.3" the third step
    // compares 0 with 3 and gives -1.
    const qsizetype n = qMax(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < pa->size() ? pa->at(i) : 0;
        const int y = i < pb->size() ? pb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpdateAnnouncement::isNewer(const QString &announced, const QString &running)
{
    const auto c = compareVersions(announced, running);
    // A version that cannot be read counts as not newer.
    return c && *c > 0;
}

QStringList UpdateAnnouncement::listItems(const QString &html)
{
    // The match is lazy so that each item ends at its own closing tag; a greedy one would take
    // "<li>a</li><li>b</li>" as a single item.
    static const QRegularExpression item(QStringLiteral("<li>(.*?)</li>"));
    QStringList out;
    auto it = item.globalMatch(html);
    while (it.hasNext())
        out.append(it.next().captured(1));
    return out;
}

void UpdateAnnouncement::handleAppDownload()
{
    const QString link = windowsAppLink();
    if (link.isEmpty()) {
        Utils::showToast(QStringLiteral("Windows download link not available"));
        return;
    }
    [](QString l) -> QCoro::Task<> {
        try {
            co_await downloadAndInstallApp(l);
        } catch (...) {
            // Catches everything, as no caller awaits the download and the toast is the only
            // report of a failure.
            Utils::showToast(QStringLiteral("Could not open download link"));
        }
    }(link);
}
