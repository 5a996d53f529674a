#pragma once
// The hosts outside the backend that the client reaches: real public hosts in every build but DEV_LOCAL, where
// each is the stand-in backend's root (ApiRoutes::hostUrl(), following its override), so a local run needs no
// outside access. The image, upload and invoice hosts are ApiRoutes::imageBaseUrl() and invoiceBaseUrl().

#include <QList>
#include <QString>
#include <QUrl>

namespace outside_hosts {
// Whether the outside hosts are the stand-in backend (DEV_LOCAL).
bool areLocal();
// Probed for connectivity in order; each answers 2xx.
QList<QUrl> connectivityProbeUrls();
// Resolved when every probe failed.
QString dnsProbeHost();
// Root of the video thumbnail host, without a trailing "/".
QString videoThumbnailHost();
} // namespace outside_hosts
