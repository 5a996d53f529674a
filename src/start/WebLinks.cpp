/*
 * Resolves every outside address at the time it is asked for, so a changed override or environment
 * variable takes effect at the next read. The page and host builders go through the same lookup as
 * plain settings and then only adjust slashes. The overrides live in one process-wide table with
 * no lock, so setting and reading must not overlap on different threads.
 */
#include "start/WebLinks.h"

#include "net/ApiRoutes.h"

#include <QHash>

namespace {
QHash<int, QString> &overrides()
{
    // Made on first use, so it is ready even for a call during static initialisation.
    static QHash<int, QString> values;
    return values;
}

QString defaultValue(WebLinks::Setting setting)
{
    switch (setting) {
    case WebLinks::Setting::LegalHost:
        return ApiRoutes::imageBaseUrl();
    case WebLinks::Setting::Website:
        return QStringLiteral("https://www.kiravo.in/");
    case WebLinks::Setting::YoutubeChannel:
        return QStringLiteral("https://www.youtube.com/@kiravo");
    case WebLinks::Setting::HowToVideo:
        // With no built-in video, readers must expect an empty string.
        return {};
    case WebLinks::Setting::VideoHost:
        return QStringLiteral("https://www.youtube.com");
    case WebLinks::Setting::InstallerPublisher:
        return QStringLiteral("Kiravo");
    }
    return {};
}

QString withTrailingSlash(QString host)
{
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}
} // namespace

QString WebLinks::environmentVariable(Setting setting)
{
    switch (setting) {
    case Setting::LegalHost:
        return QStringLiteral("KIRAVO_LEGAL_HOST");
    case Setting::Website:
        return QStringLiteral("KIRAVO_WEBSITE_URL");
    case Setting::YoutubeChannel:
        return QStringLiteral("KIRAVO_YOUTUBE_CHANNEL_URL");
    case Setting::HowToVideo:
        return QStringLiteral("KIRAVO_HOWTO_VIDEO_URL");
    case Setting::VideoHost:
        return QStringLiteral("KIRAVO_VIDEO_HOST");
    case Setting::InstallerPublisher:
        return QStringLiteral("KIRAVO_INSTALLER_PUBLISHER");
    }
    return {};
}

QString WebLinks::value(Setting setting)
{
    const auto it = overrides().constFind(int(setting));
    // An entry that is found wins whatever it holds, which is why set() never stores an empty
    // string.
    if (it != overrides().constEnd())
        return *it;
    // A variable holding only spaces trims to empty and counts as not set.
    const QString fromEnv = qEnvironmentVariable(environmentVariable(setting).toLatin1().constData()).trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return defaultValue(setting);
}

void WebLinks::set(Setting setting, const QString &value)
{
    if (value.isEmpty())
        overrides().remove(int(setting));
    else
        overrides().insert(int(setting), value);
}

void WebLinks::clearOverrides()
{
    overrides().clear();
}

QString WebLinks::termsPage()
{
    return withTrailingSlash(value(Setting::LegalHost)) + "pages/termsandconditions";
}

QString WebLinks::privacyPage()
{
    return withTrailingSlash(value(Setting::LegalHost)) + "pages/privacypolicy";
}

QString WebLinks::videoHost()
{
    QString host = value(Setting::VideoHost);
    // Strips every trailing slash, so callers can append a path that starts with one without
    // doubling it.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}
