// The poster builder through the window: the application starts as main() starts it, against the
// stand-in; the owner signs in by typing, opens "Business Promotions" from the side menu, generates two
// posters and picks one, saves it to the desktop folder (again, and with the image host failing) and
// shares it, then applies a daily suggestion and generates from it. The job's rules (one key, no key,
// failed, refused, never ending, overlapping polls), the selection payload and the colour functions run
// against the same stand-in without a window.

#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Registry.h"
#include "promotions/PromoBuilder.h"
#include "promotions/PromoBuilderRepo.h"
#include "promotions/PromoController.h"
#include "ui/ExternalLauncher.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
Json obj(const char *text) { return json::parse(QByteArray(text)); }

TestBackend &theBackend()
{
    static TestBackend b;
    return b;
}

Json received(TestBackend &backend, const QString &method, const QString &path)
{
    Json out = Json::array();
    const Json all = backend.requests(path);
    for (const Json &r : all)
        if (json::qs(r["method"].get<std::string>()) == method)
            out.push_back(r);
    return out;
}

const QString kStatusPath = QStringLiteral("promoBuilder/generate-background/");
} // namespace

class PromoRoadTest : public QObject
{
    Q_OBJECT
    TestBackend &backend = theBackend();
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver ui{WindowDriver::Options{true, true, 150, 40}};

    PromoBuilder *builder() const
    {
        QQuickItem *page = ui.find(QStringLiteral("promoHomeScreen"));
        return page ? page->findChild<PromoBuilder *>(QStringLiteral("promoBuilder")) : nullptr;
    }
    PromoController *promo() const { return Registry::instance().tryFind<PromoController>(); }
    QString statusText() const
    {
        QQuickItem *t = ui.find(QStringLiteral("promoStatusText"));
        return t ? t->property("text").toString() : QString();
    }
    // The driver brings an item below the fold into view before it clicks.
    bool tap(QQuickItem *item) const { return ui.click(item); }
    bool tap(const QString &name) const { return tap(ui.waitFor(name)); }
    bool toast(const QString &text) { return ui.waitForText(text, false, 10000) != nullptr; }
    QString desktop() const { return PromoBuilder::desktopFolder(); }
    QString nextJob()
    {
        const Json state = backend.state();
        return kStatusPath + QStringLiteral("job-") + QString::number(state["nextPromoJob"].get<int>());
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startSignedIn(engine, window, ui, {.size = QSize(1366, 900), .shows = QStringLiteral("menuRow_Business Promotions")});
    }

    // The side menu opens the builder: no poster yet, idle, the server's quick styles in the day's order.
    void opensFromTheMenu()
    {
        // The menu is built again (and its rows move) once the store's settings arrive after sign-in: the
        // row is tapped once it has stood still for a second.
        QPointF at;
        for (int still = 0, i = 0; still < 5 && i < 100; ++i) {
            QQuickItem *row = ui.waitFor(QStringLiteral("menuRow_Business Promotions"));
            const QPointF now = row ? row->mapToScene({0, 0}) : QPointF();
            still = now == at ? still + 1 : 0;
            at = now;
            QTest::qWait(200);
        }
        QVERIFY(tap(QStringLiteral("menuRow_Business Promotions")));
        QVERIFY(ui.waitFor(QStringLiteral("promoHomeScreen")));
        QVERIFY(ui.waitForText(QStringLiteral("No poster yet")));
        QTRY_COMPARE(statusText(), QStringLiteral("Idle"));
        QVERIFY(ui.waitFor(QStringLiteral("quickStyle_Holi")));
        QStringList titles;
        for (const QVariant &s : builder()->filteredQuickStyles())
            titles << s.toMap().value(QStringLiteral("title")).toString();
        QCOMPARE(titles, (QStringList{"Diwali", "Holi", "Summer Sale"}));
        QTRY_VERIFY(!received(backend, "GET", "promoBuilder/daily-suggestions").empty());
    }

    // Typing the heading saves the promotional setting once typing pauses, with the latest text.
    void headingSavedWhenTypingPauses()
    {
        const size_t before = received(backend, "POST", "promotionalSetting").size();
        QVERIFY(tap(visibleItem(ui.waitFor(QStringLiteral("promoHeading")), QStringLiteral("fieldInput"))));
        ui.type(QStringLiteral("Winter Sale"));
        QTRY_COMPARE(promo()->promotionTitle(), QStringLiteral("Winter Sale"));
        QTest::qWait(PromoController::kSaveDelayMs * 3);
        const Json posts = received(backend, "POST", "promotionalSetting");
        QVERIFY2(posts.size() - before <= 2, "one save per pause, not one per key");
        QVERIFY(posts.size() > before);
        QVERIFY(QString::fromUtf8(json::dump(posts.back()["body"])).contains(QStringLiteral("Winter Sale")));
    }

    // Generate: the button reads "Queued…", the job yields two posters, the picker opens once, one is picked.
    void twoPostersOnePicked()
    {
        QObject *picker = nullptr;
        if (QQuickItem *page = ui.find(QStringLiteral("promoHomeScreen")))
            picker = page->findChild<QObject *>(QStringLiteral("posterPicker"));
        QVERIFY(picker);
        QSignalSpy opened(picker, SIGNAL(opened()));
        QVERIFY(tap(QStringLiteral("generatePosterButton")));
        QTRY_COMPARE(statusText(), QStringLiteral("Generating"));
        QVERIFY(ui.waitFor(QStringLiteral("posterTile_1"), 20000));
        const Json body = received(backend, "POST", "promoBuilder/generate-background").back()["body"];
        QCOMPARE(body["numVariants"], Json(2));
        QCOMPARE(body["headline"], Json("Winter Sale"));
        QCOMPARE(body["products"], obj(R"([{"name":"best sellers"}])"));
        QVERIFY(body.contains("offer") && body["offer"].is_null());
        QCOMPARE(body["businessCategory"], body["storeCategory"]);
        QVERIFY(body["clientRequestId"].is_string());
        QVERIFY(tap(QStringLiteral("posterTile_1")));
        QTRY_VERIFY(promo()->posterUrl().endsWith(QStringLiteral("_2.png")));
        QTRY_COMPARE(statusText(), QStringLiteral("Ready"));
        QTest::qWait(2500); // a late poll would open the picker again
        QCOMPARE(opened.count(), 1);
    }

    // Download saves the server's poster under a new name each time; with the image host failing the
    // preview itself is saved, a PNG the size of the preview. Share copies the text that ends with the footer.
    void saveAndShare()
    {
        const QDir temp(QDir::tempPath());
        const QStringList downloads{QStringLiteral("promo_poster_*.png")};
        const QStringList downloadsBefore = temp.entryList(downloads, QDir::Files);
        auto downloadsLeft = [&] {
            QStringList left = temp.entryList(downloads, QDir::Files);
            for (const QString &f : downloadsBefore)
                left.removeAll(f);
            return left;
        };
        QDir(desktop()).removeRecursively();
        QVERIFY(tap(QStringLiteral("promoCardDownload")));
        QVERIFY(toast(QStringLiteral("Saved to Desktop")));
        const QString first = QDir(desktop()).filePath(QStringLiteral("promotion_card.png"));
        QTRY_VERIFY(QFile::exists(first));
        QCOMPARE(QImage(first).size(), QSize(64, 64)); // the image host's poster
        QTest::qWait(500);
        QVERIFY(tap(QStringLiteral("promoCardDownload")));
        const QString second = QDir(desktop()).filePath(QStringLiteral("promotion_card (2).png"));
        QTRY_VERIFY(QFile::exists(second));
        QVERIFY(QFile::exists(first));

        const QString key = promo()->posterUrl().mid(promo()->posterUrl().indexOf(QStringLiteral("uploads/")));
        QVERIFY(backend.queueAnswer(QLatin1Char('/') + key, 500, obj(R"({"message":"down"})"), 0, QStringLiteral("GET")));
        QVERIFY(tap(QStringLiteral("promoCardDownload")));
        const QString third = QDir(desktop()).filePath(QStringLiteral("promotion_card (3).png"));
        QTRY_VERIFY(QFile::exists(third));
        QQuickItem *preview = ui.find(QStringLiteral("promoPreview"));
        QVERIFY(preview);
        const qreal dpr = window->effectiveDevicePixelRatio();
        QCOMPARE(QImage(third).size(), QSize(qRound(preview->width() * dpr), qRound(preview->height() * dpr)));
        // The server's poster was downloaded twice: neither copy stays in the temporary folder.
        QCOMPARE(downloadsLeft(), QStringList());

        QGuiApplication::clipboard()->clear();
        QVERIFY(tap(QStringLiteral("promoCardShare")));
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), promo()->getShareMessage());
        QVERIFY(promo()->getShareMessage().endsWith(promo()->storeShareFooter()));
        QVERIFY(promo()->storeShareFooter().startsWith(QStringLiteral("*") + QString::fromLatin1(demo::kStoreName)));
        // A share keeps its one copy (the clipboard names it); the next share replaces it.
        QTRY_COMPARE(downloadsLeft().size(), qsizetype(1));
        const QString shared = downloadsLeft().value(0);
        QTest::qWait(500);
        QGuiApplication::clipboard()->clear();
        QVERIFY(tap(QStringLiteral("promoCardShare")));
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        QTRY_COMPARE(downloadsLeft().size(), qsizetype(1));
        QVERIFY(downloadsLeft().value(0) != shared);
    }

    // Share hands the poster to the system's viewer, with the poster, its file and the text on the
    // clipboard; WhatsApp opens on the text; where WhatsApp cannot be opened the user is told what was done.
    void shareAndWhatsApp()
    {
        static QList<QUrl> launched;
        launched.clear();
        ExternalLauncher::setHandler([](const QUrl &u) { launched << u; return true; });
        const auto restore = qScopeGuard([] { ExternalLauncher::setHandler(nullptr); });
        QGuiApplication::clipboard()->clear();
        QTest::qWait(500);
        QVERIFY(tap(QStringLiteral("promoCardShare")));
        QVERIFY(toast(QStringLiteral("Poster and text copied: paste them into the app you share with. The poster is open in your image viewer.")));
        QTRY_COMPARE(launched.size(), 1);
        QVERIFY(launched[0].isLocalFile());
        QVERIFY(!QImage(launched[0].toLocalFile()).isNull());
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->hasImage());
        QCOMPARE(mime->text(), promo()->getShareMessage());
        QTest::qWait(500);
        QVERIFY(tap(QStringLiteral("promoCardWhatsApp")));
        QVERIFY(toast(QStringLiteral("WhatsApp opened with the text; the poster is copied: paste it into the chat")));
        QTRY_COMPARE(launched.size(), 2);
        QCOMPARE(launched[1].host(), QStringLiteral("wa.me"));
        QCOMPARE(QUrlQuery(launched[1]).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), promo()->getShareMessage());
        ExternalLauncher::setHandler([](const QUrl &) { return false; });
        QTest::qWait(500);
        QVERIFY(tap(QStringLiteral("promoCardWhatsApp")));
        QVERIFY(toast(QStringLiteral("WhatsApp could not be opened: the poster and text are copied to paste into WhatsApp")));
    }

    // The page left while typing pauses: the server keeps the texts as typed (the closing empties the
    // fields, never the saved setting), and coming back shows them.
    void leftMidEdit()
    {
        QVERIFY(tap(visibleItem(ui.waitFor(QStringLiteral("promoHeading")), QStringLiteral("fieldInput"))));
        ui.key(Qt::Key_A, Qt::ControlModifier);
        ui.type(QStringLiteral("Monsoon Offers"));
        const size_t before = received(backend, "POST", "promotionalSetting").size();
        QVERIFY(ui.openMenu(QStringLiteral("Dashboard")));
        QTRY_VERIFY(!ui.find(QStringLiteral("promoHomeScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(received(backend, "POST", "promotionalSetting").size() > before, 5000);
        QTest::qWait(PromoController::kSaveDelayMs * 3);
        const Json posts = received(backend, "POST", "promotionalSetting");
        for (size_t i = before; i < posts.size(); ++i)
            QCOMPARE(posts[i]["body"]["promotionTitle"], Json("Monsoon Offers"));
        QVERIFY(ui.openMenu(QStringLiteral("Business Promotions")));
        QVERIFY(ui.waitFor(QStringLiteral("promoHomeScreen")));
        QTRY_COMPARE(visibleItem(ui.find(QStringLiteral("promoHeading")), QStringLiteral("fieldInput"))->property("text").toString(),
                     QStringLiteral("Monsoon Offers"));
    }

    // The page left while a poster is being made: coming back, nothing is generating and Generate is free.
    void leftMidGeneration()
    {
        Json running = Json::object();
        running["times"] = 100;
        running["path"] = json::ss(TestBackend::absolutePath(nextJob()));
        running["method"] = "GET";
        running["status"] = 200;
        running["body"] = obj(R"({"status":true,"data":{"status":"running"}})");
        QVERIFY(backend.queue(running));
        const auto clear = qScopeGuard([this] { backend.control("POST", QStringLiteral("/__control/clearQueue")); });
        QVERIFY(tap(QStringLiteral("generatePosterButton")));
        QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("Generating"), 10000);
        QVERIFY(ui.openMenu(QStringLiteral("Dashboard")));
        QTRY_VERIFY(!ui.find(QStringLiteral("promoHomeScreen")));
        QVERIFY(ui.openMenu(QStringLiteral("Business Promotions")));
        QVERIFY(ui.waitFor(QStringLiteral("promoHomeScreen")));
        QTRY_VERIFY(statusText() != QStringLiteral("Generating"));
        QTRY_VERIFY(ui.find(QStringLiteral("generatePosterButton"))->isEnabled());
    }

    // A daily suggestion applied to Create and generated gives a poster as well.
    void dailySuggestionGenerated()
    {
        QVERIFY(tap(QStringLiteral("promoTab_Suggestions")));
        QQuickItem *card = ui.waitFor(QStringLiteral("dailySuggestion_Christmas"));
        QVERIFY(card);
        QVERIFY(ui.waitForText(QStringLiteral("Suggestions for 2026-12-18"), true));
        QVERIFY(tap(visibleItem(card, QStringLiteral("useInCreate"))));
        QVERIFY(toast(QStringLiteral("Applied to Create. Edit and generate when ready.")));
        QVERIFY(ui.waitFor(QStringLiteral("promoOfferValue")));
        QTRY_COMPARE(visibleItem(ui.find(QStringLiteral("promoHeading")), QStringLiteral("fieldInput"))->property("text").toString(),
                     QStringLiteral("Merry Christmas Sale"));
        QVERIFY(tap(QStringLiteral("variantsChip_4")));
        QVERIFY(tap(QStringLiteral("generatePosterButton")));
        QVERIFY(ui.waitFor(QStringLiteral("posterTile_3"), 20000));
        const Json body = received(backend, "POST", "promoBuilder/generate-background").back()["body"];
        QCOMPARE(body["festivalName"], Json("Christmas"));
        QCOMPARE(body["offer"], obj(R"({"type":"percent","value":"20% OFF"})"));
        QCOMPARE(body["numVariants"], Json(4));
        QVERIFY(tap(QStringLiteral("posterTile_0")));
        QTRY_VERIFY(promo()->posterUrl().endsWith(QStringLiteral("_1.png")));
        QTRY_COMPARE(statusText(), QStringLiteral("Ready"));
    }

    // The name sheets open at 80 % (categories) or 75 % (products) of the window's height and their handle
    // drags them between 30 % and 90 %.
    void namesSheetDrags()
    {
        QVERIFY(tap(QStringLiteral("promoTab_Create")));
        QVERIFY(tap(QStringLiteral("promoProductsChip")));
        QQuickItem *handle = ui.waitFor(QStringLiteral("promoNamesHandle"));
        QVERIFY(handle);
        QTest::qWait(500); // the opening transition
        QObject *sheet = nullptr;
        for (QObject *o = handle; o && !sheet; o = o->parent())
            if (o->objectName() == QLatin1String("promoNamesSheet"))
                sheet = o;
        QVERIFY(sheet);
        const qreal h = window->contentItem()->height();
        QCOMPARE(qRound(sheet->property("height").toReal()), qRound(h * 0.75));
        // The handle moved by `dy`: the sheet's top follows it, within the limits.
        const auto drag = [&](qreal dy) {
            const QPoint from = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
            const int toY = std::clamp(int(from.y() + dy), 1, int(h) - 1);
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 8; ++i)
                QTest::mouseMove(window, QPoint(from.x(), from.y() + (toY - from.y()) * i / 8), 10);
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(from.x(), toY), 10);
            QTest::qWait(100);
        };
        drag(h * 0.25);
        QCOMPARE(qRound(sheet->property("height").toReal()), qRound(h * 0.5));
        drag(-h);
        QCOMPARE(qRound(sheet->property("height").toReal()), qRound(h * 0.9));
        drag(h);
        QCOMPARE(qRound(sheet->property("height").toReal()), qRound(h * 0.3));
        QVERIFY(tap(QStringLiteral("promoNamesCancel")));
        QTRY_VERIFY(!ui.find(QStringLiteral("promoNamesHandle")));
        QVERIFY(tap(QStringLiteral("promoCategoriesChip")));
        QVERIFY(ui.waitFor(QStringLiteral("promoNamesHandle")));
        QTRY_COMPARE(qRound(sheet->property("height").toReal()), qRound(h * 0.8));
        QVERIFY(tap(QStringLiteral("promoNamesCancel")));
        QTRY_VERIFY(!ui.find(QStringLiteral("promoNamesHandle")));
    }

    // The product sheet pages from the server, 20 to a page ("Load more" and near the end); the search goes
    // to the server once typing pauses, with the typed text only.
    void productSheetPagesAndSearches()
    {
        const auto pages = [&] {
            Json out = Json::array();
            for (const Json &r : backend.requests())
                if (json::qs(r["method"].get<std::string>()) == QLatin1String("GET") && r["query"].is_object()
                    && r["query"].value("pageSize", std::string()) == "20" && r["query"].contains("selectedMenu"))
                    out.push_back(r);
            return out;
        };
        const size_t before = pages().size();
        QVERIFY(tap(QStringLiteral("promoTab_Create")));
        QVERIFY(tap(QStringLiteral("promoProductsChip")));
        QVERIFY(ui.waitFor(QStringLiteral("promoNamesHandle")));
        QTRY_VERIFY_WITH_TIMEOUT(pages().size() == before + 1, 10000);
        QCOMPARE(json::qs(pages().back()["query"]["page"].get<std::string>()), QStringLiteral("1"));
        QCOMPARE(json::qs(pages().back()["query"]["productCategoryId"].get<std::string>()), QStringLiteral("0"));
        QVERIFY(tap(QStringLiteral("promoNamesLoadMore")));
        QTRY_VERIFY_WITH_TIMEOUT(pages().size() == before + 2, 10000);
        QCOMPARE(json::qs(pages().back()["query"]["page"].get<std::string>()), QStringLiteral("2"));
        QVERIFY(ui.typeInto(QStringLiteral("promoNamesSearch"), QStringLiteral("Cola")));
        QTRY_VERIFY_WITH_TIMEOUT(pages().size() == before + 3, 10000);
        QTest::qWait(1500);
        QCOMPARE(pages().size(), before + 3); // one request for the whole word
        QCOMPARE(json::qs(pages().back()["query"]["keyword"].get<std::string>()), QStringLiteral("Cola"));
        QCOMPARE(json::qs(pages().back()["query"]["page"].get<std::string>()), QStringLiteral("1"));
        QVERIFY(ui.waitFor(QStringLiteral("promoName_Cola 750 ml")));
        QVERIFY(tap(QStringLiteral("promoNamesCancel")));
        QTRY_VERIFY(!ui.find(QStringLiteral("promoNamesHandle")));
    }

    // "Choose image from gallery": the picture is cropped square and becomes the poster; a cancelled crop
    // keeps the picture as it was picked.
    void pickedImageCropped_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("cropped") << "cropConfirm";
        QTest::newRow("crop cancelled") << "cropCancel";
    }
    void pickedImageCropped()
    {
        QFETCH(QString, press);
        // In the pictures folder, where the gallery's dialog opens.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        const QString picture = QDir(folder).filePath(QStringLiteral("promo-picked-%1.png").arg(press));
        QImage img(300, 180, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(picture));
        if (!ui.find(QStringLiteral("promoPickImage")))
            QVERIFY(tap(QStringLiteral("promoAdvancedToggle")));
        QVERIFY(tap(QStringLiteral("promoPickImage")));
        // The gallery's file dialog of the form's picker, answered with the picture.
        QObject *fileDialog = nullptr;
        QTRY_VERIFY([&] {
            for (QObject *picker : ui.find(QStringLiteral("promoHomeScreen"))->findChildren<QObject *>(QStringLiteral("imagePicker")))
                if (auto *d = picker->property("activeDialog").value<QObject *>())
                    fileDialog = d;
            return fileDialog != nullptr;
        }());
        // The picture chosen in the dialog's folder list, then "Open".
        QQuickItem *entry = ui.waitForText(QFileInfo(picture).fileName(), false, 10000);
        QVERIFY2(entry, qPrintable(textsOf(window->contentItem()).right(600)));
        QTest::qWait(500);
        QVERIFY(ui.click(entry));
        QVERIFY(ui.click(ui.waitForText(QStringLiteral("Open"))));
        QVERIFY2(ui.waitFor(QStringLiteral("imageCropView"), 5000), qPrintable(promo()->pickedImage()));
        QTRY_COMPARE(promo()->pickedImage(), picture); // shown while the crop is open
        QTest::qWait(600); // the crop dialog's opening transition
        QVERIFY(tap(press));
        QTRY_VERIFY(!ui.find(QStringLiteral("imageCropView")));
        if (press == QLatin1String("cropCancel")) {
            QTest::qWait(300);
            QCOMPARE(promo()->pickedImage(), picture);
        } else {
            QTRY_VERIFY(promo()->pickedImage() != picture);
            const QImage cropped(promo()->pickedImage());
            QVERIFY(!cropped.isNull());
            QCOMPARE(cropped.width(), cropped.height());
        }
    }
};

// The job, the payload and the colours, against the same stand-in (no window; the session is the road's).
class PromoRulesTest : public QObject
{
    Q_OBJECT
    TestBackend &backend = theBackend();

    static void waitIdle(PromoBuilder &b, int ms = 20000) { QTRY_VERIFY_WITH_TIMEOUT(!b.isGenerating(), ms); }
    // The status path of the job the stand-in starts next.
    QString nextJobPath()
    {
        const Json state = backend.state();
        return kStatusPath + QStringLiteral("job-") + QString::number(state["nextPromoJob"].get<int>());
    }

private Q_SLOTS:
    // One key: the poster without the picker; two: the picker once; none: no poster and no message.
    void jobOutcomes_data()
    {
        QTest::addColumn<QByteArray>("assets");
        QTest::addColumn<int>("pickers");
        QTest::addColumn<QString>("poster");
        QTest::newRow("one key") << QByteArray(R"([{"imageKey":"uploads/promo/one.png"}])") << 0 << "uploads/promo/one.png";
        QTest::newRow("two keys") << QByteArray(R"([{"imageKey":" "},{"imageKey":"uploads/promo/a.png"},{"imageKey":"uploads/promo/b.png"}])")
                                  << 1 << "uploads/promo/a.png";
        QTest::newRow("no key") << QByteArray(R"([{"imageKey":""},{}])") << 0 << "";
    }
    void jobOutcomes()
    {
        QFETCH(QByteArray, assets);
        QFETCH(int, pickers);
        QFETCH(QString, poster);
        PromoController::ensure()->removePoster();
        PromoController::ensure()->setIsNetworkImage(true);
        PromoBuilder b;
        QSignalSpy picker(&b, &PromoBuilder::assetPickerRequested);
        Json answer = Json::object();
        answer["status"] = true;
        answer["data"] = Json{{"status", "succeeded"}, {"assets", json::parse(assets)}};
        // A slow answer (longer than the poll interval): no second request while it is out.
        const QString path = nextJobPath();
        QVERIFY(backend.queueAnswer(path, 200, answer, 2500, QStringLiteral("GET")));
        b.generatePoster();
        waitIdle(b);
        QTest::qWait(2500);
        QCOMPARE(received(backend, "GET", path).size(), size_t(1));
        QCOMPARE(picker.count(), pickers);
        QCOMPARE(b.errorMessage(), QString());
        QCOMPARE(PromoController::ensure()->posterUrl(), poster.isEmpty() ? QString() : PromoBuilder::assetUrlFromKey(poster));
    }

    // Failed job, refused start (status false in a 2xx), an answer that is no object, a job without id.
    void jobFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed") << kStatusPath << 200 << QByteArray(R"({"status":true,"data":{"status":"failed","errorMessage":"No credits"}})")
                                << "No credits";
        QTest::newRow("failed without reason") << kStatusPath << 200 << QByteArray(R"({"status":true,"data":{"status":"failed"}})")
                                               << "Generation failed";
        QTest::newRow("refused start") << "promoBuilder/generate-background" << 200
                                       << QByteArray(R"({"status":false,"message":"Daily limit reached"})") << "Daily limit reached";
        QTest::newRow("start not an object") << "promoBuilder/generate-background" << 200 << QByteArray("<html>oops</html>")
                                             << "Unexpected reply from the server";
        QTest::newRow("no job id") << "promoBuilder/generate-background" << 200 << QByteArray(R"({"status":true,"data":{}})")
                                   << "Failed to start generation (no jobId)";
    }
    void jobFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        PromoBuilder b;
        const bool poll = path == kStatusPath;
        QVERIFY(backend.queueRawAnswer(poll ? nextJobPath() : path, status, raw, 0, poll ? QStringLiteral("GET") : QStringLiteral("POST")));
        b.generatePoster();
        waitIdle(b);
        QCOMPARE(b.errorMessage(), message);
        QCOMPARE(b.statusText(), QStringLiteral("Failed"));
        backend.control("POST", QStringLiteral("/__control/clearQueue"));
    }

    // A job that never ends is stopped at the time limit.
    void neverEndingJobStops()
    {
        PromoBuilder b;
        b.setPollLimitMs(5000);
        Json running = Json::object();
        running["times"] = 100;
        const QString path = nextJobPath();
        running["path"] = json::ss(TestBackend::absolutePath(path));
        running["method"] = "GET";
        running["status"] = 200;
        running["body"] = obj(R"({"status":true,"data":{"status":"running"}})");
        QVERIFY(backend.queue(running));
        b.generatePoster();
        QTRY_COMPARE_WITH_TIMEOUT(b.generateButtonLabel(), QStringLiteral("Generating…"), 8000);
        waitIdle(b, 15000);
        QCOMPARE(b.errorMessage(), QStringLiteral("Generation timed out"));
        const size_t polls = received(backend, "GET", path).size();
        QTest::qWait(PromoBuilder::kPollIntervalMs * 2);
        QCOMPARE(received(backend, "GET", path).size(), polls); // no more polling
        backend.control("POST", QStringLiteral("/__control/clearQueue"));
    }

    void pressingTwiceStartsOneJob()
    {
        PromoBuilder b;
        const size_t before = received(backend, "POST", "promoBuilder/generate-background").size();
        b.generatePoster();
        b.generatePoster();
        waitIdle(b);
        QCOMPARE(received(backend, "POST", "promoBuilder/generate-background").size(), before + 1);
    }

    void payload()
    {
        QCOMPARE(PromoBuilder::productsPayload({}, {}, QStringLiteral("best sellers")), obj(R"([{"name":"best sellers"}])"));
        QCOMPARE(PromoBuilder::productsPayload({"Sweets", "  "}, {"Kaju Katli"}, QStringLiteral("x")),
                 obj(R"([{"name":"Sweets","category":true},{"name":"Kaju Katli"}])"));
        PromoBuilder b;
        b.setSelectedCategoryNames({"Sweets", "  "});
        for (auto [asked, sent] : {std::pair{0, 1}, std::pair{12, 8}, std::pair{4, 4}}) {
            b.setNumVariants(asked);
            QCOMPARE(b.generationBody(QStringLiteral("retail"), {}, QStringLiteral("best sellers"))["numVariants"], Json(sent));
        }
        const Json body = b.generationBody(QStringLiteral("retail"), QStringLiteral("  "), QStringLiteral("best sellers"));
        QCOMPARE(body["productCategoryNames"], obj(R"(["Sweets","  "])"));
        QVERIFY(!body.contains("finalPrompt"));
        QVERIFY(!body.contains("themeColor"));
        // The demo store's business category.
        QCOMPARE(b.deriveBusinessCategory(), QStringLiteral("Supermarket"));
        QCOMPARE(PromoBuilderRepo::optionsQuery({}, {}, {}, QStringLiteral("s1"), QStringLiteral("   ")),
                 (QVariantMap{{"storeId", "s1"}}));
        QCOMPARE(PromoBuilderRepo::jobPath(QStringLiteral("a/b?c")), QStringLiteral("promoBuilder/generate-background/a%2Fb%3Fc"));
    }

    void colours()
    {
        QCOMPARE(PromoBuilder::colorFromHex(QStringLiteral("#2E7D32")), PromoBuilder::colorFromHex(QStringLiteral("2E7D32")));
        QCOMPARE(PromoBuilder::colorFromHex(QStringLiteral("#2E7D32")), QColor(0x2E, 0x7D, 0x32));
        QCOMPARE(PromoBuilder::colorFromHex(QStringLiteral("#FFF")), QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(PromoBuilder::colorFromHex(QString()), QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(PromoBuilder::hexFromColor(QColor(255, 0, 0)), QStringLiteral("#ff0000"));
        PromoBuilder b;
        b.setThemeHex(QStringLiteral("#2e7d32"));
        QVERIFY(b.isCustomThemeColor());
        b.setThemeHex(QStringLiteral("#0e7cf4"));
        QVERIFY(!b.isCustomThemeColor());
    }

    // Each save takes a new name.
    void freeNames()
    {
        const QString dir = QDir::temp().filePath(QStringLiteral("promo-names-") + QString::number(QCoreApplication::applicationPid()));
        QDir(dir).removeRecursively();
        QVERIFY(QDir().mkpath(dir));
        QCOMPARE(QFileInfo(PromoBuilder::freePosterName(dir)).fileName(), QStringLiteral("promotion_card.png"));
        QFile(QDir(dir).filePath(QStringLiteral("promotion_card.png"))).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(PromoBuilder::freePosterName(dir)).fileName(), QStringLiteral("promotion_card (2).png"));
        QDir(dir).removeRecursively();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    int status = 0;
    {
        PromoRoadTest road;
        status |= QTest::qExec(&road, argc, argv);
        PromoRulesTest rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    theBackend().stop();
    return status;
}

#include "tst_promoroad.moc"
