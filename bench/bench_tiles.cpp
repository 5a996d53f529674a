// The map's tile layer. A pan of one tile to the side and a jump to another place, against a tile server
// that takes 15 ms a tile: the tiles asked for ("requests") against those entering the view ("entering"),
// and the most in flight at once ("max_in_flight", at most 6). A frame of the map in a window (software renderer): the work of a drag
// step of 8 px and of a whole tile (the pan applied to the scene, then the frame synchronised and drawn),
// against a frame of the same map without a pan; each should stay within 8 ms. The memory cache: a put
// of a new tile into the full cache, with the tiles held after 1,000 ("held", at most 256).

#include "app/Application.h"
#include "appointments/TileMap.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A tile server on loopback: every GET answers one PNG after 15 ms.
class SlowTiles : public QTcpServer
{
public:
    SlowTiles()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xCC, 0xDD, 0xEE));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    QTimer::singleShot(15, s, [this, s] {
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: no-store\r\nContent-Length: "
                                 + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
                    });
                });
        });
        listen(QHostAddress::LocalHost);
    }
    QString urlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort()); }

private:
    QByteArray m_png;
};

void waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void panRequests(benchmark::State &state)
{
    static SlowTiles server;
    TileCache &cache = TileCache::instance();
    cache.clear();
    TileCache::setUrlTemplate(server.urlTemplate());
    TileMap map;
    map.moveTo(12.9716, 77.5946, 16);
    map.setViewWidth(600);
    map.setViewHeight(400);
    waitUntil([&] { return cache.inFlight() == 0; });
    double requests = 0, entering = 0;
    int maxInFlight = 0, pans = 0;
    for (auto _ : state) {
        const QStringList shown = map.visibleKeys();
        const QSet<QString> before(shown.cbegin(), shown.cend());
        const int sent = cache.requestsSent();
        map.panBy(-256, 0);
        const QStringList now = map.visibleKeys();
        for (const QString &k : now)
            if (!before.contains(k))
                ++entering;
        waitUntil([&] {
            maxInFlight = std::max(maxInFlight, cache.inFlight());
            return cache.inFlight() == 0;
        });
        requests += cache.requestsSent() - sent;
        ++pans;
    }
    state.counters["requests"] = requests / std::max(1, pans);
    state.counters["entering"] = entering / std::max(1, pans);
    state.counters["max_in_flight"] = maxInFlight;
    TileCache::setUrlTemplate({});
}
BENCHMARK(panRequests)->Name("tiles/pan_requests")->Unit(benchmark::kMillisecond)->Iterations(40);

// A jump to another place: every tile of the view is new; no more than 6 are in flight at once.
void jumpRequests(benchmark::State &state)
{
    static SlowTiles server;
    TileCache &cache = TileCache::instance();
    cache.clear();
    TileCache::setUrlTemplate(server.urlTemplate());
    TileMap map;
    map.setViewWidth(600);
    map.setViewHeight(400);
    double requests = 0, entering = 0;
    int maxInFlight = 0, jumps = 0;
    for (auto _ : state) {
        const int sent = cache.requestsSent();
        map.moveTo(8.5 + jumps * 0.5, 70.0 + jumps * 0.5, 16);
        entering += map.visibleKeys().size();
        waitUntil([&] {
            maxInFlight = std::max(maxInFlight, cache.inFlight());
            return cache.inFlight() == 0;
        });
        requests += cache.requestsSent() - sent;
        ++jumps;
    }
    state.counters["requests"] = requests / std::max(1, jumps);
    state.counters["entering"] = entering / std::max(1, jumps);
    state.counters["max_in_flight"] = maxInFlight;
    TileCache::setUrlTemplate({});
}
BENCHMARK(jumpRequests)->Name("tiles/jump_requests")->Unit(benchmark::kMillisecond)->Iterations(20);

// The map in a window, its tiles held in the cache (no fetching in the measured frames).
struct MapWindow
{
    QQmlEngine engine;
    std::unique_ptr<QQuickView> view;
    TileMap *map = nullptr;
    qint64 syncStarted = 0;
    qint64 frameNs = 0;
    bool swapped = false;
    int frames = 0;
    QElapsedTimer clock;

    MapWindow()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        view = std::make_unique<QQuickView>(&engine, nullptr);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(600, 400);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/appointments/qml/TileMapView.qml")));
        if (!view->rootObject())
            return;
        map = view->rootObject()->property("map").value<TileMap *>();
        clock.start();
        QObject::connect(view.get(), &QQuickWindow::beforeSynchronizing, view.get(),
                         [this] { syncStarted = clock.nsecsElapsed(); }, Qt::DirectConnection);
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [this] {
            frameNs = clock.nsecsElapsed() - syncStarted;
            swapped = true;
        }, Qt::DirectConnection);
        view->show();
    }
    // A frame after `change`: its GUI-thread work plus the frame's synchronisation and drawing, in seconds.
    double frame(const std::function<void()> &change)
    {
        waitUntil([] { return false; }, 1); // let a pending frame go out first
        swapped = false;
        QElapsedTimer work;
        work.start();
        change();
        const qint64 changeNs = work.nsecsElapsed();
        view->update();
        waitUntil([this] { return swapped; }, 2000);
        frames += swapped ? 1 : 0;
        return double(changeNs + frameNs) / 1e9;
    }
};

MapWindow &mapWindow()
{
    static MapWindow *w = [] {
        TileCache &cache = TileCache::instance();
        cache.clear();
        // A closed port: nothing is fetched; the tiles around the start are held.
        TileCache::setUrlTemplate(QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"));
        const int x0 = int(tilemath::tileX(77.5946, 16)), y0 = int(tilemath::tileY(12.9716, 16));
        QImage img(256, 256, QImage::Format_RGB32);
        for (int dx = -8; dx <= 8; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                img.fill(QColor::fromHsv((dx * 20 + dy * 7 + 720) % 360, 60, 230));
                cache.put(QStringLiteral("16/%1/%2").arg(x0 + dx).arg(y0 + dy), img);
            }
        return new MapWindow;
    }();
    return *w;
}

void frameBaseline(benchmark::State &state)
{
    MapWindow &w = mapWindow();
    if (!w.map) {
        state.SkipWithError("TileMapView did not load");
        return;
    }
    w.map->moveTo(12.9716, 77.5946, 16);
    w.frames = 0;
    for (auto _ : state)
        state.SetIterationTime(w.frame([] {}));
    state.counters["frames"] = w.frames;
}
BENCHMARK(frameBaseline)->Name("tiles/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void framePan(benchmark::State &state)
{
    MapWindow &w = mapWindow();
    if (!w.map) {
        state.SkipWithError("TileMapView did not load");
        return;
    }
    const double step = double(state.range(0));
    w.map->moveTo(12.9716, 77.5946, 16);
    int i = 0;
    double worst = 0;
    w.frames = 0;
    for (auto _ : state) {
        // Back and forth, so the view stays over the held tiles.
        const double dx = (i++ / 8) % 2 ? step : -step;
        const double t = w.frame([&] { w.map->panBy(dx, 0); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["frames"] = w.frames;
}
BENCHMARK(framePan)->Name("tiles/drag_step")->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(framePan)->Name("tiles/pan_tile")->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(32);

void cachePut(benchmark::State &state)
{
    TileCache &cache = TileCache::instance();
    cache.clear();
    const QImage img(256, 256, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state)
        cache.put(QStringLiteral("18/%1/0").arg(n++), img);
    for (int i = 0; i < 1000; ++i)
        cache.put(QStringLiteral("19/%1/0").arg(i), img);
    state.counters["held"] = cache.size();
    cache.clear();
}
BENCHMARK(cachePut)->Name("tiles/cache_put");

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    kiravo::configureApplication();
    kiravo::registerQmlModule();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
