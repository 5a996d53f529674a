/*
 * Works out which map tiles a view needs, loads them and paints them. TileMap holds the camera and
 * view size; when either changes it rebuilds the visible tiles and asks the shared TileCache for
 * their keys. The cache queues keys, downloads a limited number at a time and emits tileReady for
 * success and failure alike, upon which the TileImage with that key repaints. The key
 * "zoom/column/row" ties the three together, so its form must stay the same in rebuild and pump.
 */
#include "appointments/TileMap.h"

#include "net/ApiRoutes.h"
#include "net/OutsideHosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace tilemath {
// The whole part is the tile column, the fraction the place inside it: longitude 0 at zoom 1 gives
// 180 / 360 * 2 = 1.0, the left edge of column 1.
double tileX(double longitude, int zoom) { return (longitude + 180.0) / 360.0 * std::pow(2.0, zoom); }

double tileY(double latitude, int zoom)
{
    // The tangent grows without bound towards the poles, so the latitude is limited before the
    // Mercator formula. Latitude 0 at zoom 1 gives row 1.0, the middle of the map.
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180.0;
    return (1.0 - std::asinh(std::tan(lat)) / M_PI) / 2.0 * std::pow(2.0, zoom);
}

double longitudeOf(double x, int zoom) { return x / std::pow(2.0, zoom) * 360.0 - 180.0; }

// Inverse of tileY: y = 1 at zoom 1 makes n = 0 and so latitude 0.
double latitudeOf(double y, int zoom)
{
    const double n = M_PI - 2.0 * M_PI * y / std::pow(2.0, zoom);
    return std::atan(std::sinh(n)) * 180.0 / M_PI;
}

QPointF worldPixel(double latitude, double longitude, int zoom)
{
    return {tileX(longitude, zoom) * kTileSize, tileY(latitude, zoom) * kTileSize};
}

// The result carries latitude in x and longitude in y, the reverse of the pixel axes; panBy reads
// it in that order.
QPointF positionOf(QPointF p, int zoom)
{
    return {latitudeOf(p.y() / kTileSize, zoom), longitudeOf(p.x() / kTileSize, zoom)};
}
} // namespace tilemath

namespace {
// The environment is read once, at the first call. The reference lets setUrlTemplate replace the
// value later.
QString &templateSetting()
{
    static QString t = qEnvironmentVariable("KIRAVO_TILE_URL");
    return t;
}
} // namespace

TileCache &TileCache::instance()
{
    static TileCache *cache = new TileCache;
    return *cache;
}

// The application object is the parent and deletes the cache, so it has to exist before instance()
// is first called.
TileCache::TileCache() : QObject(QCoreApplication::instance())
{
    m_network = new QNetworkAccessManager(this);
    auto *disk = new QNetworkDiskCache(this);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
    QDir().mkpath(dir);
    disk->setCacheDirectory(dir);
    disk->setMaximumCacheSize(50 * 1024 * 1024);
    m_network->setCache(disk);
}

// A template that was set wins, then the local host's tiles, then the public OpenStreetMap server.
QString TileCache::urlTemplate()
{
    if (!templateSetting().isEmpty())
        return templateSetting();
    if (outside_hosts::areLocal())
        return ApiRoutes::hostUrl() + QStringLiteral("geo/tiles/{z}/{x}/{y}.png");
    return QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
}

void TileCache::setUrlTemplate(const QString &t) { templateSetting() = t; }

QString TileCache::userAgent() { return QStringLiteral("in.kiravo.pos/1.0 (desktop point of sale)"); }

QImage TileCache::tile(const QString &key)
{
    auto it = m_index.find(key);
    if (it == m_index.end())
        return {};
    // The hit moves to the front as most recently used. splice relinks the node without copying,
    // so the iterators kept in m_index stay valid.
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    return m_lru.front().second;
}

void TileCache::put(const QString &key, const QImage &image)
{
    if (auto it = m_index.find(key); it != m_index.end()) {
        m_lru.erase(it.value());
        m_index.erase(it);
    }
    m_lru.emplace_front(key, image);
    m_index.insert(key, m_lru.begin());
    while (int(m_lru.size()) > kCapacity) {
        // The index entry goes first, because its key is read from the node that pop_back
        // destroys.
        m_index.remove(m_lru.back().first);
        m_lru.pop_back();
    }
}

void TileCache::clear()
{
    m_lru.clear();
    m_index.clear();
    m_failed.clear();
    m_queue.clear();
    m_sent = 0;
}

// m_pending covers a key from here until its download ends, queued or in flight, so several
// rebuilds cause one download. A failed key is not asked for again while it is in m_failed.
void TileCache::request(const QString &key)
{
    if (m_index.contains(key) || m_failed.contains(key) || m_pending.contains(key))
        return;
    m_pending.insert(key);
    m_queue.push_back(key);
    pump();
}

// Only waiting keys are dropped; downloads under way have already left the queue. Taking the key
// out of m_pending lets it be requested again when it comes back into view.
void TileCache::retainQueued(const QSet<QString> &wanted)
{
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (!wanted.contains(*it)) {
            m_pending.remove(*it);
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
}

void TileCache::pump()
{
    const QString tmpl = urlTemplate();
    // Plain http is accepted only for local hosts or in local mode. With any other template the
    // loop marks the queued keys as failed and sends nothing.
    const bool allowed = tmpl.startsWith(QLatin1String("https://")) || outside_hosts::areLocal()
                         || tmpl.startsWith(QLatin1String("http://127.0.0.1")) || tmpl.startsWith(QLatin1String("http://localhost"));
    while (m_inFlight < kMaxInFlight && !m_queue.isEmpty()) {
        const QString key = m_queue.takeFirst();
        const QStringList zxy = key.split(QLatin1Char('/'));
        if (!allowed || zxy.size() != 3) {
            m_pending.remove(key);
            m_failed.insert(key);
            // Announced on failure too, so a waiting TileImage repaints.
            Q_EMIT tileReady(key);
            continue;
        }
        QString url = tmpl;
        url.replace(QStringLiteral("{z}"), zxy[0]).replace(QStringLiteral("{x}"), zxy[1]).replace(QStringLiteral("{y}"), zxy[2]);
        QNetworkRequest req{QUrl(url)};
        req.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        // A stalled download ends with an error after ten seconds and so gives its slot back.
        req.setTransferTimeout(10000);
        QNetworkReply *reply = m_network->get(req);
        ++m_inFlight;
        ++m_sent;
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
    }
}

// A network error and data that is no readable image are treated alike: the key is marked as
// failed. The slot is released before pump runs at the end, otherwise the next queued key could
// not start.
void TileCache::finished(QNetworkReply *reply, const QString &key)
{
    reply->deleteLater();
    --m_inFlight;
    m_pending.remove(key);
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    if (image.isNull())
        m_failed.insert(key);
    else
        put(key, image);
    Q_EMIT tileReady(key);
    pump();
}

// Drawn once, then shared as a grey tile with grid lines every 64 pixels.
QImage TileCache::fallback()
{
    static const QImage plain = [] {
        QImage img(tilemath::kTileSize, tilemath::kTileSize, QImage::Format_RGB32);
        img.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter p(&img);
        p.setPen(QColor(0xDD, 0xDD, 0xDD));
        for (int i = 0; i <= tilemath::kTileSize; i += 64) {
            p.drawLine(i, 0, i, tilemath::kTileSize);
            p.drawLine(0, i, tilemath::kTileSize, i);
        }
        return img;
    }();
    return plain;
}

TileImage::TileImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Each item hears of every finished tile, hence the key check. A failed tile leaves loaded
    // unchanged but still repaints.
    connect(&TileCache::instance(), &TileCache::tileReady, this, [this](const QString &key) {
        if (key != m_key)
            return;
        const bool now = TileCache::instance().has(m_key);
        if (now != m_loaded) {
            m_loaded = now;
            Q_EMIT loadedChanged();
        }
        update();
    });
}

void TileImage::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    m_loaded = TileCache::instance().has(key);
    Q_EMIT keyChanged();
    Q_EMIT loadedChanged();
    update();
}

void TileImage::paint(QPainter *painter)
{
    // Reading through tile() also marks the image as recently used, which keeps painted tiles away
    // from the end where put evicts.
    QImage img = TileCache::instance().tile(m_key);
    if (img.isNull())
        img = TileCache::fallback();
    painter->drawImage(QRectF(0, 0, width(), height()), img);
}

TileMap::TileMap(QObject *parent) : QObject(parent)
{
    m_tileRows.follow(this, &TileMap::tilesChanged, [this] { return tiles(); }, QStringLiteral("key"));
}

void TileMap::setViewWidth(double w)
{
    if (qFuzzyCompare(w, m_width))
        return;
    m_width = w;
    Q_EMIT viewChanged();
    rebuild();
}

void TileMap::setViewHeight(double h)
{
    if (qFuzzyCompare(h, m_height))
        return;
    m_height = h;
    Q_EMIT viewChanged();
    rebuild();
}

QStringList TileMap::visibleKeys() const
{
    QStringList keys;
    for (const QVariant &t : m_tiles)
        keys << t.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

// The centre moves against the drag. Adding the world's width before fmod wraps a small negative
// x: in a world 1024 pixels wide, x = 5 dragged right by 15 becomes 1014. The vertical direction
// has no wrap and stops at the edges.
void TileMap::panBy(double dx, double dy)
{
    QPointF c = tilemath::worldPixel(m_latitude, m_longitude, m_zoom);
    const double world = tilemath::kTileSize * std::pow(2.0, m_zoom);
    c.rx() = std::fmod(c.x() - dx + world, world);
    c.ry() = std::clamp(c.y() - dy, 0.0, world);
    const QPointF pos = tilemath::positionOf(c, m_zoom);
    m_latitude = pos.x();
    m_longitude = pos.y();
    Q_EMIT cameraChanged();
    rebuild();
    // The last argument is true for a user's movement; moveTo passes false, so listeners can tell
    // the two apart.
    Q_EMIT cameraMoved(m_latitude, m_longitude, true);
}

void TileMap::moveTo(double latitude, double longitude, int zoom)
{
    m_latitude = std::clamp(latitude, -tilemath::kMaxLatitude, tilemath::kMaxLatitude);
    m_longitude = longitude;
    m_zoom = std::clamp(zoom, tilemath::kMinZoom, tilemath::kMaxZoom);
    Q_EMIT cameraChanged();
    rebuild();
    Q_EMIT cameraMoved(m_latitude, m_longitude, false);
}

void TileMap::zoomTo(int zoom, bool gesture)
{
    const int z = std::clamp(zoom, tilemath::kMinZoom, tilemath::kMaxZoom);
    // Compared after limiting, so zooming in at the highest level sends no signals.
    if (z == m_zoom)
        return;
    m_zoom = z;
    Q_EMIT cameraChanged();
    rebuild();
    Q_EMIT cameraMoved(m_latitude, m_longitude, gesture);
}

void TileMap::rebuild()
{
    // Until both sizes are known nothing is requested; the size setters call rebuild again.
    if (m_width <= 0 || m_height <= 0)
        return;
    const QPointF c = tilemath::worldPixel(m_latitude, m_longitude, m_zoom);
    const double left = c.x() - m_width / 2, top = c.y() - m_height / 2;
    const int n = 1 << m_zoom;
    // floor matters left of column 0: -0.4 becomes column -1, where a plain int conversion would
    // give 0. Columns may leave the range 0 to n - 1, rows are limited to it.
    const int x0 = int(std::floor(left / tilemath::kTileSize)), x1 = int(std::floor((left + m_width) / tilemath::kTileSize));
    const int y0 = std::max(0, int(std::floor(top / tilemath::kTileSize)));
    const int y1 = std::min(n - 1, int(std::floor((top + m_height) / tilemath::kTileSize)));
    QVariantList tiles;
    QSet<QString> wanted;
    TileCache &cache = TileCache::instance();
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            // Wraps the column round the world: at zoom 2, n is 4 and column -1 becomes 3. The
            // position below still uses tx, so that tile is drawn to the left of column 0.
            const int wx = ((tx % n) + n) % n;
            const QString key = QStringLiteral("%1/%2/%3").arg(m_zoom).arg(wx).arg(ty);
            wanted.insert(key);
            tiles << QVariantMap{{"key", key},
                                 {"x", tx * tilemath::kTileSize - left},
                                 {"y", ty * tilemath::kTileSize - top}};
        }
    }
    // Keys no longer visible leave the queue before new ones join, because request starts
    // downloads at once and free slots would otherwise go to tiles out of view.
    cache.retainQueued(wanted);
    for (const QString &k : std::as_const(wanted))
        cache.request(k);
    m_tiles = tiles;
    Q_EMIT tilesChanged();
    // Sent once, after the first tilesChanged, so a listener to mapReady finds the tiles in place.
    if (!m_ready) {
        m_ready = true;
        Q_EMIT readyChanged();
        Q_EMIT mapReady();
    }
}

