#pragma once
// Our own OpenStreetMap tile layer: 256-pixel Web Mercator tiles "{z}/{x}/{y}.png" under a fixed
// centre, panned by drag, zoomed by wheel and buttons. Tiles are fetched with an identifying User-Agent,
// at most six at a time, kept in a bounded in-memory LRU with a disk cache behind it, and shown through
// TileImage items; a tile that cannot be fetched is drawn as a plain fallback.

#include "core/KeyedRecordModel.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <list>

class QNetworkAccessManager;
class QNetworkReply;

namespace tilemath {
constexpr int kTileSize = 256;
constexpr int kMinZoom = 3;
constexpr int kMaxZoom = 19;
constexpr double kMaxLatitude = 85.05112878;
// Fractional tile column and row of a position at a zoom.
double tileX(double longitude, int zoom);
double tileY(double latitude, int zoom);
double longitudeOf(double tileX, int zoom);
double latitudeOf(double tileY, int zoom);
// World pixel of a position (tile × 256) and back.
QPointF worldPixel(double latitude, double longitude, int zoom);
QPointF positionOf(QPointF worldPixel, int zoom); // x = latitude, y = longitude
} // namespace tilemath

// The process-wide tile store: the LRU of decoded tiles and the fetch queue.
class TileCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 256;
    static constexpr int kMaxInFlight = 6;
    static TileCache &instance();

    // The tile URL template ("…/{z}/{x}/{y}.png"): KIRAVO_TILE_URL, else the stand-in in a local build,
    // else the public OpenStreetMap server. Only https is used outside a local build.
    static QString urlTemplate();
    static void setUrlTemplate(const QString &t);
    static QString userAgent();

    // The tile when held (touching it in the LRU); a null image otherwise.
    QImage tile(const QString &key);
    bool has(const QString &key) const { return m_index.contains(key); }
    bool failed(const QString &key) const { return m_failed.contains(key); }
    // Asks for the tile unless held, failed, queued or in flight.
    void request(const QString &key);
    // Keeps only these keys in the queue (tiles that left the view are not fetched).
    void retainQueued(const QSet<QString> &wanted);
    void put(const QString &key, const QImage &image);
    int size() const { return int(m_lru.size()); }
    int inFlight() const { return m_inFlight; }
    int requestsSent() const { return m_sent; }
    void clear();
    static QImage fallback();

Q_SIGNALS:
    void tileReady(const QString &key);

private:
    TileCache();
    void pump();
    void finished(QNetworkReply *reply, const QString &key);

    QNetworkAccessManager *m_network = nullptr;
    std::list<std::pair<QString, QImage>> m_lru; // front = most recent
    QHash<QString, std::list<std::pair<QString, QImage>>::iterator> m_index;
    QList<QString> m_queue;
    QSet<QString> m_pending; // queued or in flight
    QSet<QString> m_failed;
    int m_inFlight = 0;
    int m_sent = 0;
};

// One tile of the layer: the held image of `key`, else the plain fallback; redrawn when it arrives.
class TileImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    explicit TileImage(QQuickItem *parent = nullptr);
    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool loaded() const { return m_loaded; }
    void paint(QPainter *painter) override;
Q_SIGNALS:
    void keyChanged();
    void loadedChanged();
private:
    QString m_key;
    bool m_loaded = false;
};

class TileMap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double latitude READ latitude NOTIFY cameraChanged)
    Q_PROPERTY(double longitude READ longitude NOTIFY cameraChanged)
    Q_PROPERTY(int zoom READ zoom NOTIFY cameraChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY viewChanged)
    Q_PROPERTY(double viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
    // [{key, x, y}] of the tiles in view, kept by key: a pan within the tiles moves them in place.
    Q_PROPERTY(KeyedRecordModel *tiles READ tileRows CONSTANT)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(QString attribution READ attribution CONSTANT)

public:
    explicit TileMap(QObject *parent = nullptr);

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    int zoom() const { return m_zoom; }
    double viewWidth() const { return m_width; }
    double viewHeight() const { return m_height; }
    void setViewWidth(double w);
    void setViewHeight(double h);
    QVariantList tiles() const { return m_tiles; }
    KeyedRecordModel *tileRows() { return &m_tileRows; }
    bool isReady() const { return m_ready; }
    QString attribution() const { return QStringLiteral("© OpenStreetMap contributors"); }
    // The keys "z/x/y" of the tiles in view.
    QStringList visibleKeys() const;

    // A drag of the map by (dx, dy) pixels: a gesture.
    Q_INVOKABLE void panBy(double dx, double dy);
    Q_INVOKABLE void zoomIn() { zoomTo(m_zoom + 1, true); }
    Q_INVOKABLE void zoomOut() { zoomTo(m_zoom - 1, true); }
    Q_INVOKABLE void wheel(int angleDelta) { zoomTo(m_zoom + (angleDelta > 0 ? 1 : -1), true); }
    // A move by the program (no gesture).
    Q_INVOKABLE void moveTo(double latitude, double longitude, int zoom = 16);
    void zoomTo(int zoom, bool gesture);

Q_SIGNALS:
    void cameraChanged();
    void viewChanged();
    void tilesChanged();
    void readyChanged();
    // Every camera change, with whether a user gesture made it.
    void cameraMoved(double latitude, double longitude, bool hasGesture);
    // Once, when the map first has a size.
    void mapReady();

private:
    void rebuild();

    double m_latitude = 20.5937, m_longitude = 78.9629;
    int m_zoom = 16;
    double m_width = 0, m_height = 0;
    QVariantList m_tiles;
    KeyedRecordModel m_tileRows;
    bool m_ready = false;
};
