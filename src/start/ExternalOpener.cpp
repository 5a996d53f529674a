/*
 * Sends a URL to one replaceable process-wide handler, or to QDesktopServices while that handler
 * is an empty std::function.
 */
#include "start/ExternalOpener.h"

#include <QDesktopServices>

namespace {
ExternalOpener::Handler &handler()
{
    static ExternalOpener::Handler h;
    return h;
}
} // namespace

bool ExternalOpener::open(const QUrl &url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void ExternalOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}
