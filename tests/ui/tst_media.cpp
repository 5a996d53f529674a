// Report downloads with the progress card, the receipt and store logo caches, the crop rules and the
// image path helpers, against a scripted loopback HTTP server.

#include "Await.h"
#include "LoopbackHttp.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/SessionManager.h"
#include "ui/DownloadController.h"
#include "ui/ExternalLauncher.h"
#include "ui/LocalCopy.h"
#include "ui/LogoCache.h"
#include "ui/MediaUtils.h"
#include "ui/Utils.h"
#include <QUrlQuery>

#include <QBuffer>
#include <QScopeGuard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;

namespace {
// A plain red picture of the given size, encoded in memory. Equal sizes give equal bytes, which
// storeLogo() relies on when it compares a fetched logo with a second call.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Names of the plain files only. A folder that does not exist gives an empty list, so failures()
// can use it whether or not the report folder was made.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files);
}
} // namespace

// Each test, and each data row, gets a new temporary folder as the desktop. The server lives as
// long as the class and keeps its answers, so tests use paths of their own.
class DownloadTest : public QObject
{
    Q_OBJECT
    LoopbackHttp http;
    // Held by pointer so that init() can replace it; the assignment deletes the folder before with
    // all its files.
    std::unique_ptr<QTemporaryDir> desktop;
    QString reports() const { return desktop->path() + "/Report Kiravo"; }

private Q_SLOTS:
    void init()
    {
        desktop = std::make_unique<QTemporaryDir>();
        DownloadController::setDesktopFolderOverride(desktop->path());
    }
    // The override is static and would otherwise still point at this test's folder when another
    // class runs.
    void cleanup() { DownloadController::setDesktopFolderOverride({}); }

    // The rows mark the limits of an extension: it is lower-cased, read from the path without the
    // query, and at most ten characters long. An empty one, a longer one or one with encoded
    // separators becomes ".file".
    void extension_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // The dot in the signature is later in the address than the one that counts, so the query
        // has to be cut before the last dot is sought.
        QTest::newRow("known, upper case, query") << "https://h/r/report.XLSX?sig=a.b"
                                                  << ".xlsx";
        QTest::newRow("jpeg before jpg") << "https://h/p.JPEG"
                                         << ".jpeg";
        QTest::newRow("other extension kept") << "https://h/data.json"
                                              << ".json";
        QTest::newRow("ten characters") << "https://h/x.abcdefghij"
                                        << ".abcdefghij";
        QTest::newRow("eleven characters") << "https://h/x.abcdefghijk"
                                           << ".file";
        // The path has no dot at all; looking through the whole address would take
        // ".com/dl/report" from the host.
        QTest::newRow("dot only in the host") << "https://files.example.com/dl/report"
                                              << ".file";
        QTest::newRow("encoded separators") << "https://h/x.p%2F..%2Fevil"
                                            << ".file";
        QTest::newRow("trailing dot") << "https://h/file."
                                      << ".file";
        QTest::newRow("last dot wins") << "https://h/x.tar.gz"
                                       << ".gz";
    }
    void extension()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(DownloadController::fileExtensionFor(url), expected);
    }

    void savesACompleteFile()
    {
        const QByteArray body(300'000, 'x');
        http.answer("/reports/sales.pdf", {200, body});
        DownloadController c;
        QList<double> progress;
        // Notes the value at each signal, so the course of the progress can be checked as well as
        // its end.
        connect(&c, &DownloadController::downloadProgressChanged, this, [&] { progress << c.downloadProgress(); });
        // The answer is registered without the query, while the request carries one.
        await(c.download(http.url("/reports/sales.pdf?token=1")));
        QCOMPARE(c.downloadState(), DownloadController::DownloadStatus::Complete);
        QVERIFY(c.isCardVisible());
        QCOMPARE(c.savedFolderText(), QStringLiteral("Report Kiravo"));
        // The saved name is made of "Report_" and digits; only the extension comes from the
        // address.
        QVERIFY(QRegularExpression("/Report Kiravo/Report_\\d+\\.pdf$").match(c.savedFilePath()).hasMatch());
        QFile saved(c.savedFilePath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
        QCOMPARE(filesIn(reports()).size(), 1); // no partial file left
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        // Progress may repeat a value but never falls back.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }

    // A status of 0 marks a row without a server answer: its path is handed to the controller as
    // it stands.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("lead"); // the message bar's words before the reason
        QTest::newRow("404 page is not saved") << 404 << "/r/missing.pdf"
                                               << "HTTP status 404" << "en_US" << "Failed to download the file: ";
        QTest::newRow("500") << 500 << "/r/broken.pdf"
                             << "HTTP status 500" << "en_US" << "Failed to download the file: ";
        QTest::newRow("not a web address") << 0 << "file:///etc/passwd"
                                           << "Not a web address: file:///etc/passwd" << "en_US"
                                           << "Failed to download the file: ";
        QTest::newRow("500, Hindi") << 500 << "/r/broken.pdf"
                                    << "HTTP status 500" << "hi_IN" << "फ़ाइल डाउनलोड नहीं हो सकी: ";
        QTest::newRow("500, Bengali") << 500 << "/r/broken.pdf"
                                      << "HTTP status 500" << "bn_IN" << "ফাইল ডাউনলোড করা যায়নি: ";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QFETCH(QString, locale);
        QFETCH(QString, lead);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // A failed check returns from the slot early, and the guard still puts the old locale back
        // for the tests that follow.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        if (status)
            http.answer(path, {status, "<html>error page</html>"});
        FakeClock clock;
        // The failure notice waits on the clock, so the fake one has to be in place before the
        // download starts. It lets the test step to the exact moment without waiting.
        Clock::install(&clock);
        DownloadController c;
        QSignalSpy notices(&c, &DownloadController::failureNotice);
        await(c.download(status ? http.url(path) : path));
        QCOMPARE(c.downloadState(), DownloadController::DownloadStatus::Error);
        // A failed download leaves no trace on disk or in the controller, though its state turns
        // to Error at once. The message is still empty because it comes with the later notice.
        QVERIFY(c.savedFilePath().isEmpty());
        QVERIFY(filesIn(reports()).isEmpty());
        QVERIFY(c.failureMessage().isEmpty());
        // 1999 ms bring no notice, and one more makes 2000 and brings exactly one.
        clock.advance(1999);
        QCOMPARE(notices.count(), 0);
        clock.advance(1);
        // The fake clock is a local object, so the real one is put back before it goes out of
        // scope.
        Clock::install(nullptr);
        QCOMPARE(notices.count(), 1);
        // The lead is in the chosen language, while the reason stays in English in each row.
        QCOMPARE(c.failureMessage(), lead + reason);
        QVERIFY(c.isCardVisible());
    }

    // With no desktop folder the download fails before anything is sent, which the request count
    // of 0 shows, and the missing folder is not created.
    void missingDesktop()
    {
        const QString gone = desktop->path() + "/nope";
        DownloadController::setDesktopFolderOverride(gone);
        DownloadController c;
        await(c.download(http.url("/r/a.pdf")));
        QCOMPARE(c.downloadState(), DownloadController::DownloadStatus::Error);
        QCOMPARE(http.count("GET", "/r/a.pdf"), 0);
        QVERIFY(!QFileInfo::exists(gone));
    }

    void unknownLengthAndLater()
    {
        // The false makes the server leave out the length, so the controller has no total to
        // measure progress against.
        http.answer("/r/stream.csv", {200, QByteArray(50'000, 'y'), false});
        DownloadController c;
        QList<double> progress;
        connect(&c, &DownloadController::downloadProgressChanged, this, [&] { progress << c.downloadProgress(); });
        // The coroutine runs up to its first suspension as soon as it is called, so the card is
        // visible before anything is awaited, and dismiss() arrives in the middle of the download.
        QCoro::Task<> running = c.download(http.url("/r/stream.csv"));
        QVERIFY(c.isCardVisible());
        c.dismiss(); // "Later"
        QVERIFY(!c.isCardVisible());
        // A task cannot be copied, so it is moved into await(), which runs it to its end.
        await(std::move(running));
        QCOMPARE(c.downloadState(), DownloadController::DownloadStatus::Complete);
        // The end of the download does not bring back a card the user has put away.
        QVERIFY(!c.isCardVisible());
        // Without a length the bar stays at 0; at most the transfer's end fills it.
        QVERIFY(progress.isEmpty() || progress == QList<double>{1.0});
        QVERIFY(c.savedFilePath().endsWith(".csv"));
    }

    void viewFile()
    {
        QList<QUrl> opened;
        // Records the addresses instead of opening a program. It refers to the local list, so it
        // must be removed before this slot returns.
        ExternalLauncher::setHandler([&](const QUrl &u) {
            opened << u;
            return true;
        });
        http.answer("/r/v.txt", {200, "hello"});
        DownloadController c;
        c.viewFile(); // nothing saved yet: nothing happens
        QVERIFY(opened.isEmpty());
        await(c.download(http.url("/r/v.txt")));
        // Kept before viewing, because viewFile() clears the saved path.
        const QString path = c.savedFilePath();
        c.viewFile();
        // Removed before the checks, as a failed one would return from the slot and leave the
        // handler with a reference to a dead list.
        ExternalLauncher::setHandler(nullptr);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(!c.isCardVisible());
        // After viewing, the controller is back at its starting state with the card hidden.
        QCOMPARE(c.downloadState(), DownloadController::DownloadStatus::Fetching);
        QVERIFY(c.savedFilePath().isEmpty());
        QCOMPARE(DownloadController::statusText(DownloadController::DownloadStatus::Complete),
                 QStringLiteral("DownloadStatus.complete"));
    }
};

// Receipt logos are cached by address and paper size, store logos by store with the file's path in
// the preferences. The request counts of the server show whether a picture came from the cache, so
// each test uses its own paths.
class LogoCacheTest : public QObject
{
    Q_OBJECT
    LoopbackHttp http;
    QTemporaryDir temp;
    QTemporaryDir logos;

private Q_SLOTS:
    void initTestCase()
    {
        // The tests write preferences, so the home folder is isolated before they are used.
        kiravo::test::isolateHome();
        Preferences::resetShared();
        MediaUtils::setTempFolderOverride(temp.path());
        LogoCache::setStoreFolderOverride(logos.path());
    }
    void cleanupTestCase()
    {
        // Both overrides are static, so they are taken back before the next test class runs.
        MediaUtils::setTempFolderOverride({});
        LogoCache::setStoreFolderOverride({});
    }

    void cacheNames()
    {
        const QSize small = LogoCache::receiptLogoBox(0);
        const QSize large = LogoCache::receiptLogoBox(1);
        QCOMPARE(small, QSize(200, 150));
        QCOMPARE(large, QSize(250, 200));
        // Paper value 3 uses the same box as 1; of the values tried here, only 0 has the small
        // one.
        QCOMPARE(LogoCache::receiptLogoBox(3), large);
        // The name depends on the whole address and on the box, so two stores with a "logo.png"
        // each, or one store with two paper sizes, do not share a file.
        const QString a = LogoCache::receiptCacheName("https://h/storeA/logo.png", small);
        QVERIFY(a != LogoCache::receiptCacheName("https://h/storeB/logo.png", small));
        QVERIFY(a != LogoCache::receiptCacheName("https://h/storeA/logo.png", large));
        // The name has a fixed form with 32 hex digits. No part of the address appears in it, so
        // an address with "../" cannot change the folder.
        const QRegularExpression safe("^receipt_logo_[0-9a-f]{32}\\.png$");
        QVERIFY(safe.match(a).hasMatch());
        QVERIFY(safe.match(LogoCache::receiptCacheName("https://h/x/../../../etc/passwd", small)).hasMatch());
        QVERIFY(QRegularExpression("^store_logo_[0-9a-f]{32}\\.png$")
                    .match(LogoCache::storeLogoFileName("../../evil", "https://h/l.png"))
                    .hasMatch());
    }

    void resizesAndCachesPerPaper()
    {
        http.answer("/s1/logo.png", {200, png(400, 300)});
        const QString url = http.url("/s1/logo.png");
        const auto small = await(LogoCache::resizeImg(url, 0));
        QVERIFY(small);
        // 400 by 300 halves to exactly 200 by 150.
        QCOMPARE(small->size(), QSize(200, 150));
        QVERIFY(QFileInfo::exists(LogoCache::receiptCachePath(url, {200, 150})));
        const auto again = await(LogoCache::resizeImg(url, 0));
        QCOMPARE(again->size(), QSize(200, 150));
        // The second call is served from the cache, so the count is still 1.
        QCOMPARE(http.count("GET", "/s1/logo.png"), 1);
        const auto large = await(LogoCache::resizeImg(url, 1));
        // The result fills the box exactly: keeping the 4:3 shape would give 250 by about 188, but
        // the height is 200. The cached small picture is not reused, so a second request follows.
        QCOMPARE(large->size(), QSize(250, 200));
        QCOMPARE(http.count("GET", "/s1/logo.png"), 2);
    }

    void smallLogoIsNotCached()
    {
        http.answer("/s2/logo%20small.png", {200, png(100, 80)});
        const QString url = http.url("/s2/logo small.png");
        // 100 by 80 fits inside 200 by 150, so it is returned in its own size and not enlarged.
        // Nothing is stored, and so the second call fetches it again.
        QCOMPARE(await(LogoCache::resizeImg(url, 0))->size(), QSize(100, 80));
        QCOMPARE(await(LogoCache::resizeImg(url, 0))->size(), QSize(100, 80));
        QCOMPARE(http.count("GET", "/s2/logo%20small.png"), 2);
    }

    // The last column is the number of GET requests expected, which tells a refusal before the
    // download from one after it.
    void rejected_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("headLength");
        QTest::addColumn<int>("gets");
        // The body is a good picture that would pass; only the announced length makes it too
        // large. It is refused on that alone, with no GET.
        QTest::newRow("too large") << "/big.png" << 200 << png(400, 300) << QByteArray("5000001") << 0;
        QTest::newRow("not found") << "/gone.png" << 404 << QByteArray("no") << QByteArray() << 1;
        // The status is 200, so the content itself has to be found unreadable.
        QTest::newRow("not a picture") << "/text.png" << 200 << QByteArray("plain text") << QByteArray() << 1;
    }
    void rejected()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, headLength);
        QFETCH(int, gets);
        http.answer(path, {status, body, true, headLength});
        QVERIFY(!await(LogoCache::resizeImg(http.url(path), 1)));
        QCOMPARE(http.count("GET", path), gets);
    }

    void storeLogo()
    {
        const QByteArray bytes = png(64, 64);
        http.answer("/uploads/a.png", {200, bytes});
        http.answer("/uploads/b.png", {200, png(32, 32)});
        const QString id = "store-1";
        const QString key = LogoCache::preferenceKey(id);
        // A store logo comes back byte for byte as it was sent, with no resizing.
        QCOMPARE(await(LogoCache::storeLogo(id, http.url("/uploads/a.png"))).value(), bytes);
        // The preference holds the path of the cached file, not the picture.
        const QString path = Preferences::shared().getString(key).value();
        QVERIFY(path.startsWith(logos.path() + "/store_logo_"));
        QCOMPARE(await(LogoCache::storeLogo(id, http.url("/uploads/a.png"))).value(), bytes);
        // The same store and address are answered from the file, without a second request.
        QCOMPARE(http.count("GET", "/uploads/a.png"), 1);

        // A deleted cache file is fetched again.
        QVERIFY(QFile::remove(path));
        QCOMPARE(await(LogoCache::storeLogo(id, http.url("/uploads/a.png"))).value(), bytes);
        QCOMPARE(http.count("GET", "/uploads/a.png"), 2);
        // A new logo replaces the old one.
        QCOMPARE(await(LogoCache::storeLogo(id, http.url("/uploads/b.png"))).value(), png(32, 32));
        // The file name is made from the store id and the address, so a new address gives a new
        // path in the same preference.
        QVERIFY(Preferences::shared().getString(key).value() != path);

        // Failures give none and store nothing.
        QVERIFY(!await(LogoCache::storeLogo({}, http.url("/uploads/a.png"))));
        // No answer is registered for this path, so the fetch fails, and the next check shows that
        // no preference was written.
        QVERIFY(!await(LogoCache::storeLogo("store-2", http.url("/uploads/none.png"))));
        QVERIFY(!Preferences::shared().contains(LogoCache::preferenceKey("store-2")));
        // An odd store id never leaves the logo folder.
        QVERIFY(await(LogoCache::storeLogo("../../x", http.url("/uploads/a.png"))));
        // Compares the folder the file really lies in with the logo folder; an id with "../" used
        // as a name would lead two levels up.
        QVERIFY(
            QFileInfo(Preferences::shared().getString(LogoCache::preferenceKey("../../x")).value()).absolutePath() ==
            QFileInfo(logos.path()).absoluteFilePath());
    }
};

class CropAndPathsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir temp;

private Q_SLOTS:
    void initTestCase() { MediaUtils::setTempFolderOverride(temp.path()); }
    void cleanupTestCase() { MediaUtils::setTempFolderOverride({}); }

    // The ratio is width by height. The type is compared with its case, so "logo" gets the banner
    // ratio, as does an empty text.
    void ratio_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("ratio");
        QTest::newRow("LOGO") << "LOGO" << 1.0;
        QTest::newRow("BANNER") << "BANNER" << 5.0 / 3.0;
        QTest::newRow("lower-case logo") << "logo" << 5.0 / 3.0;
        QTest::newRow("empty") << "" << 5.0 / 3.0;
    }
    void ratio()
    {
        QFETCH(QString, type);
        QFETCH(double, ratio);
        QCOMPARE(MediaUtils::cropAspectRatio(type), ratio);
        // Left out altogether, the type gives 1.0, unlike the empty text above.
        QCOMPARE(MediaUtils::cropAspectRatio(), 1.0);
    }

    // An empty QRectF stands for no request; the crop is then the largest rectangle of the ratio,
    // centred in the picture.
    void fit_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QRectF>("requested");
        QTest::addColumn<QRect>("expected");
        // The height limits the square to 600, and the 400 left over are halved: x is 200.
        QTest::newRow("largest square") << QSize(1000, 600) << "LOGO" << QRectF() << QRect(200, 0, 600, 600);
        // 1000 wide at 5:3 is 600 high, which leaves 200 above and 200 below.
        QTest::newRow("largest banner") << QSize(1000, 1000) << "BANNER" << QRectF() << QRect(0, 200, 1000, 600);
        // The request plays the part of the picture: 500 wide gives 300 high, centred at 100 +
        // (500 - 300) / 2 = 200.
        QTest::newRow("banner inside a request")
            << QSize(1000, 1000) << "BANNER" << QRectF(100, 100, 500, 500) << QRect(100, 200, 500, 300);
        // Only 100 by 100 of the request lies inside the picture, from 900 to 1000 and from 500 to
        // 600, and that is already square.
        QTest::newRow("request clipped to the picture")
            << QSize(1000, 600) << "LOGO" << QRectF(900, 500, 400, 400) << QRect(900, 500, 100, 100);
        // Nothing of the request is left after clipping, so the result is the same as without one.
        QTest::newRow("request outside the picture")
            << QSize(300, 300) << "LOGO" << QRectF(500, 500, 10, 10) << QRect(0, 0, 300, 300);
    }
    void fit()
    {
        QFETCH(QSize, image);
        QFETCH(QString, type);
        QFETCH(QRectF, requested);
        QFETCH(QRect, expected);
        QCOMPARE(MediaUtils::fitCropRect(image, MediaUtils::cropAspectRatio(type), requested), expected);
    }

    // Covers the crop from file to file: an address and a plain path both work as the source, and
    // each call writes a new PNG into the temporary folder, even from a JPEG.
    void cropFile()
    {
        QImage source(500, 300, QImage::Format_RGB32);
        source.fill(Qt::blue);
        const QString path = temp.path() + "/source.jpg";
        QVERIFY(source.save(path));
        const QString logo = MediaUtils::cropImageFile("file://" + path, "LOGO");
        QVERIFY(QRegularExpression("/\\d+\\.png$").match(logo).hasMatch());
        // The 500 by 300 source gives a 300 square for the logo, and as it is 5:3 already, the
        // banner below keeps the whole picture.
        QCOMPARE(QImage(logo).size(), QSize(300, 300));
        const QString banner = MediaUtils::cropImageFile(path, "BANNER");
        QVERIFY(banner != logo); // same millisecond still gives a new file
        QCOMPARE(QImage(banner).size(), QSize(500, 300));
        // A file that cannot be read gives an empty path and a warning; the test fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Image cropping failed"));
        QVERIFY(MediaUtils::cropImageFile(temp.path() + "/missing.png", "LOGO").isEmpty());
    }

    // Only absolute paths and file addresses count as local. The others, a relative path among
    // them, come back unchanged from localPathOf().
    void paths_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "/tmp/a.png" << true << "/tmp/a.png";
        QTest::newRow("file address") << "file:///tmp/a.png" << true << "/tmp/a.png";
        QTest::newRow("web") << "https://h/a.png" << false << "https://h/a.png";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("relative") << "uploads/a.png" << false << "uploads/a.png";
    }
    void paths()
    {
        QFETCH(QString, url);
        QFETCH(bool, local);
        QFETCH(QString, path);
        QCOMPARE(MediaUtils::isLocalPath(url), local);
        QCOMPARE(MediaUtils::localPathOf(url), path);
    }

    // A picked file's address becomes its path, decoded (file dialogs give encoded addresses).
    void pickedFilePath_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QUrl("file:///tmp/a.png") << "/tmp/a.png";
        // The encoded %23 has to become "#" again in the path; written plainly in an address it
        // would begin the fragment and cut the name short.
        QTest::newRow("space and hash") << QUrl("file:///tmp/My%20Shop%23.png") << "/tmp/My Shop#.png";
        QTest::newRow("devanagari") << QUrl::fromLocalFile(QString::fromUtf8("/tmp/दुकान.png"))
                                    << QString::fromUtf8("/tmp/दुकान.png");
        QTest::newRow("empty") << QUrl() << "";
    }
    void pickedFilePath()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, path);
        QCOMPARE(MediaUtils::pathFromUrl(url), path);
    }

    // Being a local path is not enough: the file must exist as well.
    void showsLocalFile()
    {
        const QString file = temp.path() + "/shown.png";
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(file));
        QVERIFY(MediaUtils::showsLocalFile("file://" + file));
        QVERIFY(MediaUtils::showsLocalFile(file));
        QVERIFY(!MediaUtils::showsLocalFile(temp.path() + "/missing.png"));
        QVERIFY(!MediaUtils::showsLocalFile("https://h/a.png"));
    }

    // Only values without a root or scheme are joined to the base address. A missing value gives
    // an empty text and not the bare base address, and a number is first turned into text.
    void productImageUrl_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << QVariant("uploads/p.png") << "https://img.example/uploads/p.png";
        QTest::newRow("absolute path kept") << QVariant("/data/p.png") << "/data/p.png";
        QTest::newRow("file kept") << QVariant("file:///p.png") << "file:///p.png";
        QTest::newRow("web kept") << QVariant("https://cdn/p.png") << "https://cdn/p.png";
        QTest::newRow("none") << QVariant() << "";
        QTest::newRow("number text") << QVariant(12) << "https://img.example/12";
    }
    void productImageUrl()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(MediaUtils::resolveProductImageUrl(value, "https://img.example/"), expected);
    }
};

// A file for the support chat: copied without whitespace in its name, uploaded, its address sent.
class SupportShareTest : public QObject
{
    Q_OBJECT
    LoopbackHttp http;
    QTemporaryDir temp;
    // Filled by the handler set in initTestCase, so the tests can read the link that would have
    // been opened.
    QList<QUrl> opened;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        Preferences::resetShared();
        SessionManager().saveToken(QStringLiteral("support-test")); // the upload needs the session
        MediaUtils::setTempFolderOverride(temp.path());
        // Sends the upload to the local server. It is set before the data functions run, which
        // matters as one of them builds its expected text from baseUrl().
        ApiRoutes::setHostOverride(http.url("/"));
        Utils::setLinkSetting(Utils::LinkSetting::WhatsappHost, "https://chat.example/");
        Utils::setLinkSetting(Utils::LinkSetting::SupportNumber, "910000000000");
        ExternalLauncher::setHandler([this](const QUrl &u) {
            opened << u;
            return true;
        });
    }
    void cleanupTestCase()
    {
        ExternalLauncher::setHandler(nullptr);
        ApiRoutes::clearHostOverride();
        MediaUtils::setTempFolderOverride({});
        Utils::setLinkSetting(Utils::LinkSetting::WhatsappHost, {});
        Utils::setLinkSetting(Utils::LinkSetting::SupportNumber, {});
    }
    // Runs before each data row too, so a row sees only the links it opened itself.
    void init() { opened.clear(); }

    // Whitespace is removed, not replaced. A path whose last part is empty or ".." has no usable
    // name and gets "shared_file".
    void copyName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << "/home/a/My Sales  Report.pdf"
                                << "MySalesReport.pdf";
        QTest::newRow("tab") << "/x/a\tb.pdf"
                             << "ab.pdf";
        QTest::newRow("dot-dot") << "/x/.."
                                 << "shared_file";
        QTest::newRow("trailing slash") << "/x/"
                                        << "shared_file";
    }
    void copyName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Utils::supportCopyName(path), name);
    }

    // The chat is opened in both cases; only its text differs, with the uploaded file's address or
    // the error message.
    void uploadsAndSendsTheAddress_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("uploaded") << 200
                                  << "I am not able to upload the file " + ApiRoutes::baseUrl() + "uploads/a.pdf";
        QTest::newRow("upload fails") << 500 << "Error in uploading file !";
    }
    void uploadsAndSendsTheAddress()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        // The body reports success in both rows, so the HTTP status alone decides that the second
        // one failed.
        http.answer("/api/uploadFiles",
                    {status, R"({"status":true,"message":"ok","data":[{"path":"uploads/a.pdf"}]})"});
        const QString source = temp.path() + "/my report.pdf";
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 bytes");
        // Closing writes out the buffered bytes, so the share reads the whole file.
        f.close();
        await(Utils::shareFileWhatsapp(source));
        QCOMPARE(opened.size(), 1);
        const QUrlQuery q(opened.first());
        QCOMPARE(q.queryItemValue("phone"), QStringLiteral("910000000000"));
        // The text travels percent-encoded in the link and must be decoded before it is compared.
        QCOMPARE(q.queryItemValue("text", QUrl::FullyDecoded), text);
        // The space is gone from the copy's name, and the copy is still there after the upload.
        QFile copy(temp.path() + "/myreport.pdf");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 bytes"));
        QVERIFY(http.bodies().last().contains("%PDF-1.4 bytes"));
    }

    // A file that cannot be read still opens the chat, with the error text. value(0) gives an
    // empty address if nothing was opened, so the comparison fails where first() would crash.
    void unreadableFile()
    {
        await(Utils::shareFileWhatsapp(temp.path() + "/none.pdf"));
        QCOMPARE(QUrlQuery(opened.value(0)).queryItemValue("text", QUrl::FullyDecoded),
                 QStringLiteral("Error in uploading file !"));
    }
};

// The preview's local copy of a file at an address (the PDF viewer reads local files only).
class LocalCopyTest : public QObject
{
    Q_OBJECT
    QQmlEngine engine;

    // Sets the source only after the object exists, and that starts the copying. The caller owns
    // the object, whose life also bounds that of the temporary file. Null means the component
    // could not be created.
    std::unique_ptr<QObject> copyOf(const QString &source)
    {
        QQmlComponent component(&engine);
        component.setData("import Kiravo\nLocalCopy {}", QUrl());
        std::unique_ptr<QObject> copy(component.create());
        if (copy)
            copy->setProperty("source", source);
        return copy;
    }
    static int status(QObject *copy) { return copy->property("status").toInt(); }

private Q_SLOTS:
    void initTestCase() { engine.addImportPath(QStringLiteral("qrc:/")); }

    void copies_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("expected");
        QTest::newRow("found") << 200 << int(LocalCopy::Ready);
        QTest::newRow("missing") << 404 << int(LocalCopy::Error);
        QTest::newRow("server fault") << 500 << int(LocalCopy::Error);
    }
    void copies()
    {
        QFETCH(int, httpStatus);
        QFETCH(int, expected);
        LoopbackHttp http;
        const QByteArray pdf = "%PDF-1.4\n% a document\n%%EOF\n";
        http.answer(QStringLiteral("/uploads/bill.pdf"), {httpStatus, pdf, true, {}});
        auto copy = copyOf(http.url(QStringLiteral("/uploads/bill.pdf")));
        QVERIFY(copy);
        // The answer needs the event loop, which has not run since the source was set, so the
        // state must still be Loading.
        QCOMPARE(status(copy.get()), int(LocalCopy::Loading));
        // Waits for any end state and not for the expected one, so a wrong result is reported at
        // once and not as a timeout.
        QTRY_VERIFY(status(copy.get()) != int(LocalCopy::Loading));
        QCOMPARE(status(copy.get()), expected);
        const QString local = copy->property("localSource").toString();
        if (expected == int(LocalCopy::Error)) {
            // An error leaves no path for the viewer to open, only a message.
            QVERIFY(local.isEmpty());
            QVERIFY(!copy->property("error").toString().isEmpty());
            return;
        }
        // The property holds a file address, which has to become a path before QFile can open it.
        const QString path = QUrl(local).toLocalFile();
        QVERIFY2(path.endsWith(QStringLiteral(".pdf")), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdf);
        // The file is closed before its owner goes, since some systems do not delete a file that
        // is open.
        file.close();
        // Deleting the object must delete its temporary file too.
        copy.reset();
        QVERIFY2(!QFile::exists(path), "the temporary copy outlived its viewer");
    }

    // A local file is read where it is; a newer address wins over an answer still on its way.
    void localAndSuperseded()
    {
        auto local = copyOf(QStringLiteral("file:///tmp/x.pdf"));
        // Ready without any waiting: nothing is copied and the address is handed on as it is.
        QCOMPARE(status(local.get()), int(LocalCopy::Ready));
        QCOMPARE(local->property("localSource").toString(), QStringLiteral("file:///tmp/x.pdf"));

        LoopbackHttp http;
        http.answer(QStringLiteral("/a.pdf"), {200, "first", true, {}});
        http.answer(QStringLiteral("/b.pdf"), {200, "second", true, {}});
        auto copy = copyOf(http.url(QStringLiteral("/a.pdf")));
        // The event loop has not run in between, so the first request is still open when the
        // second address replaces it. Its answer must not end up in the file.
        copy->setProperty("source", http.url(QStringLiteral("/b.pdf")));
        QTRY_COMPARE(status(copy.get()), int(LocalCopy::Ready));
        QFile file(QUrl(copy->property("localSource").toString()).toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, DownloadTest, LogoCacheTest, CropAndPathsTest, SupportShareTest, LocalCopyTest)
#include "tst_media.moc"
