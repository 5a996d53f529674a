#pragma once
// Hands an address to the operating system (browser, mail and telephone handlers, file manager).
// One seam for every caller, so tests can record what would have been opened.

#include <QUrl>
#include <functional>

class ExternalOpener
{
public:
    using Handler = std::function<bool(const QUrl &)>;

    // Opens `url` with the system's registered handler; false when nothing could open it.
    static bool open(const QUrl &url);
    // Replaces the system handler (nullptr restores QDesktopServices::openUrl).
    static void setHandler(Handler handler);
};
