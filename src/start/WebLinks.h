#pragma once
// Outside addresses the start screens open: legal pages, the maker's website, the help videos and the
// publisher an installer must be signed by. Each is a run setting: an override set in code wins, then the
// environment variable, then the default.
//
//   setting              environment variable          default
//   LegalHost            KIRAVO_LEGAL_HOST             the production host root (ApiRoutes::imageBaseUrl)
//   Website              KIRAVO_WEBSITE_URL            https://www.kiravo.in/
//   YoutubeChannel       KIRAVO_YOUTUBE_CHANNEL_URL    https://www.youtube.com/@kiravo
//   HowToVideo           KIRAVO_HOWTO_VIDEO_URL        (none)
//   VideoHost            KIRAVO_VIDEO_HOST             https://www.youtube.com
//   InstallerPublisher   KIRAVO_INSTALLER_PUBLISHER    Kiravo

#include <QString>

class WebLinks
{
public:
    enum class Setting { LegalHost, Website, YoutubeChannel, HowToVideo, VideoHost, InstallerPublisher };

    static QString value(Setting setting);
    // An empty value removes the override.
    static void set(Setting setting, const QString &value);
    static void clearOverrides();
    static QString environmentVariable(Setting setting);

    // The legal host (with a trailing "/") followed by "pages/termsandconditions".
    static QString termsPage();
    // The legal host followed by "pages/privacypolicy".
    static QString privacyPage();
    static QString websiteHome() { return value(Setting::Website); }
    static QString youtubeChannel() { return value(Setting::YoutubeChannel); }
    static QString howToAddProductsVideo() { return value(Setting::HowToVideo); }
    // Scheme and host of the embedded video player, without a trailing "/".
    static QString videoHost();
    // The subject name the installer's code signature must carry.
    static QString installerPublisher() { return value(Setting::InstallerPublisher); }
};
