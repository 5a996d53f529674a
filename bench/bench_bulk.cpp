// The bulk tools: a 500-line price request built from the bulk page's selection (against copying the
// same ids); the rows of a 20,000-row workbook counted (against reading the file's bytes), and counted off
// the UI thread as the upload screen does, with the longest stall of the UI thread ("max_gap_ms", at most
// 16); the bulk page's table scrolled end to end over 5,000 products (against a bare list of as many
// rows), with the rows it holds ("delegates") and the memory it gained on a second pass ("rss_growth_kB",
// flat: about 0).

#include "bulk/BulkInventoryRepo.h"
#include "bulk/BulkUpdatePage.h"
#include "bulk/SpreadsheetUpload.h"

#include "app/Composition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QList<Product> products(int n)
{
    QList<Product> out;
    for (int i = 1; i <= n; ++i) {
        Product p;
        p.id = i;
        p.name = QStringLiteral("Product %1").arg(i);
        p.price = 10 + i;
        out << p;
    }
    return out;
}

void requestBaseline(benchmark::State &state)
{
    QList<qint64> ids;
    for (qint64 i = 1; i <= 500; ++i)
        ids << i;
    for (auto _ : state) {
        QList<qint64> copy = ids;
        copy.detach();
        benchmark::DoNotOptimize(copy);
    }
}

void requestFromSelection(benchmark::State &state)
{
    BulkUpdatePage page;
    page.follow(nullptr, nullptr);
    page.setPageProducts(products(500));
    for (qint64 i = 1; i <= 500; ++i)
        page.toggleProduct(i);
    page.setSellingPriceText(QStringLiteral("120"));
    page.setUpdateMrp(false);
    for (auto _ : state) {
        auto r = page.priceRequest();
        auto body = BulkInventoryRepo::priceBody(std::get<BulkPriceRequest>(r), QStringLiteral("store"));
        benchmark::DoNotOptimize(body);
    }
}

QString workbook(QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    auto put = [&](const QString &name, const QByteArray &data) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        f.write(data);
        f.close();
    };
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Item " + n + "</t></is></c><c r=\"B" + n +
                "\"><v>" + n + "</v></c></row>";
    }
    put(QStringLiteral("xl/workbook.xml"), "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" r:id=\"rId1\"/></sheets></workbook>");
    put(QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    put(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
    zip.close();
    return path;
}

void workbookBaseline(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = workbook(dir);
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

void workbookCount(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = workbook(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(SpreadsheetUpload::countRows(path));
}

// The UI thread's longest stall while `busy` holds, measured by a 1 ms timer.
double longestStall(const std::function<bool()> &busy)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    while (busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

void workbookOffThread(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = workbook(dir);
    SpreadsheetUpload upload;
    double gap = 0;
    for (auto _ : state) {
        upload.setItemCount(0);
        upload.parse(path);
        gap = std::max(gap, longestStall([&] { return upload.progress() != 100; }));
    }
    state.counters["max_gap_ms"] = gap;
    state.counters["rows"] = upload.itemCount();
    if (upload.itemCount() != 20000)
        state.SkipWithError("the workbook was not counted");
}

// Resident memory of this process, in kB.
double residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4 : 0;
}

QQuickItem *named(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *c : children)
        if (QQuickItem *hit = named(c, name))
            return hit;
    return nullptr;
}

QQmlEngine &qmlEngine()
{
    static QQmlEngine *e = [] {
        auto *made = new QQmlEngine;
        made->addImportPath(QStringLiteral("qrc:/"));
        return made;
    }();
    return *e;
}

// A view showing `source` (a file of the QML module, or QML text), 1366 x 768.
std::unique_ptr<QQuickView> view(const QUrl &url, const QByteArray &inlineQml = {})
{
    auto v = std::make_unique<QQuickView>(&qmlEngine(), nullptr);
    v->setResizeMode(QQuickView::SizeRootObjectToView);
    v->resize(1366, 768);
    if (inlineQml.isEmpty()) {
        v->setSource(url);
    } else {
        QQmlComponent c(&qmlEngine());
        c.setData(inlineQml, url);
        v->setContent(url, &c, c.create());
    }
    v->show();
    return v;
}

// One pass from the top of the list to its end and back, a screenful at a time, each step laid out and
// drawn; the most delegates the list held at once.
int scrollPass(QQuickView &v, QQuickItem *list)
{
    auto *content = list->property("contentItem").value<QQuickItem *>();
    int most = 0;
    const double step = list->height(), end = list->property("contentHeight").toDouble() - list->height();
    for (double y = 0; y <= end + step; y += step) {
        list->setProperty("contentY", std::min(y, std::max(0.0, end)));
        QMetaObject::invokeMethod(list, "forceLayout");
        QCoreApplication::processEvents();
        // What the event loop does between frames: the rows scrolled away are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        most = std::max(most, int(content->childItems().size()));
    }
    list->setProperty("contentY", 0.0);
    QMetaObject::invokeMethod(list, "forceLayout");
    v.grabWindow();
    return most;
}

void reportTable(benchmark::State &state, QQuickView &v, QQuickItem *list)
{
    if (!list || list->height() <= 0)
        return state.SkipWithError("the table did not show");
    int most = scrollPass(v, list); // the first pass makes what a pass needs
    qmlEngine().collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double before = residentKb();
    for (auto _ : state)
        most = std::max(most, scrollPass(v, list));
    qmlEngine().collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["delegates"] = most;
    state.counters["rss_growth_kB"] = residentKb() - before;
}

constexpr int kTableProducts = 5000;

void tableBaseline(benchmark::State &state)
{
    auto v = view(QUrl(QStringLiteral("file:///bench/bare.qml")),
                  "import QtQuick\nListView { objectName: \"bareRows\"; width: 700; height: 600; clip: true; model: "
                  + QByteArray::number(kTableProducts) + "; cacheBuffer: 200\n"
                  "delegate: Rectangle { width: 700; height: 40\n"
                  // the table's row texts (name, price, MRP, tax, purchase price), each a plain text
                  "  Row { anchors.fill: parent; anchors.leftMargin: 40; spacing: 4\n"
                  "    Text { width: 240; text: \"Product \" + (index + 1); elide: Text.ElideRight }\n"
                  "    Text { width: 80; text: (11 + index).toFixed(2) }\n"
                  "    Text { width: 80; text: \"0.00\" }\n"
                  "    Text { width: 80; text: \"0\" }\n"
                  "    Text { width: 80; text: \"0.00\" } } } }");
    reportTable(state, *v, named(v->contentItem(), QStringLiteral("bareRows")));
}

void tableScroll(benchmark::State &state)
{
    auto v = view(QUrl(QStringLiteral("qrc:/Kiravo/bulk/qml/BulkInventoryUpdatePage.qml")));
    if (v->status() != QQuickView::Ready || !v->rootObject())
        return state.SkipWithError("the bulk page did not load");
    auto *form = v->rootObject()->findChild<BulkUpdatePage *>();
    if (!form)
        return state.SkipWithError("the bulk page has no form");
    QList<Product> all = products(kTableProducts);
    form->setPageProducts(all);
    QCoreApplication::processEvents();
    QQuickItem *list = named(v->contentItem(), QStringLiteral("bulkRows"));
    if (list && list->property("count").toInt() != kTableProducts)
        return state.SkipWithError("the table does not hold the products");
    reportTable(state, *v, list);
}

} // namespace

BENCHMARK(tableBaseline)->Name("bulk_table/baseline/5000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tableScroll)->Name("bulk_table/scroll/5000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(workbookOffThread)->Name("workbook_rows/off_ui_thread")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(requestBaseline)->Name("bulk_request/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(requestFromSelection)->Name("bulk_request/500_lines")->Unit(benchmark::kMicrosecond);
BENCHMARK(workbookBaseline)->Name("workbook_rows/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(workbookCount)->Name("workbook_rows/20000_rows")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The table is drawn offscreen with the software renderer unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    kiravo::composeApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
