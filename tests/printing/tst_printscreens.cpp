// The print buttons as a cashier reaches them: the invoice page's Print and KOT go through the real
// printer controller, dispatcher and network transport to loopback printers; the A4 page's KOT makes
// the PDF; a failed printer shows on the page with Retry.

#include "appointments/AppointmentController.h"
#include "Await.h"
#include "LoopbackPrinter.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TextClip.h"
#include "Render.h"
#include "i18n/LocalString.h"
#include "app/Application.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "live/LiveEventBridge.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PdfPrinterController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "printing/ReceiptSettings.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalCategoryRepository.h"
#include "inventory/InventoryController.h"
#include "net/SessionManager.h"

#include <QPointer>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <bit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {
// Builds a saved printer record that is switched on and takes the jobs named in ops. Bill tests
// pass ORDER, kitchen tests KOT and the booking test APPOINTMENT. The address is host:port, so the
// record can point at a socket the test owns.
PrinterModel networkPrinter(qint64 id, const QString &name, const QString &address, QStringList ops)
{
    PrinterModel p;
    p.id = id;
    p.name = name;
    p.address = address;
    // The stored type does not decide what the printer screen shows: savedCardInTheSessionLanguage
    // expects a "USB" record with a host:port address to be listed as NETWORK.
    p.type = QStringLiteral("USB");
    p.paperSize = QStringLiteral("80mm");
    p.assignedOperations = ops;
    p.status = true;
    return p;
}

// A Bluetooth stack with no companion program and an initialize that finishes at once, so
// initTestCase can await the manager's start-up on a machine without Bluetooth.
class NoStack : public BluetoothLeStack
{
public:
    QString companionProgram() const override { return {}; }
    // The co_return makes this body a coroutine; it does no work, so whoever awaits the task goes
    // straight on.
    QCoro::Task<> initialize(QString) override { co_return; }
};

// The order shown on the page and also returned by the fetchOrder service, so the bill has the
// same content whichever of the two it is made from. The sums agree: 2 x 60 = 120 with no tax, and
// rounding leaves 120. The KOT number K-1 comes back in the PDF name that kotButtonOnTheA4Page
// checks.
const char *kOrder = R"({"id":901,"billNo":"B-901","customerType":"TAKE_AWAY","createdByName":"Asha",
  "kotNos":["K-1"],"itemTotalBeforeBillDiscount":120,"grandTotal":120,"roundedGrandTotal":120,
  "orderProducts":[{"productName":"Masala Dosa","price":60,"totalAfterTax":120,"taxValue":0,"quantity":2}]})";
} // namespace

// The slots run in the order they are declared and share one registry, one set of service hooks
// and one locale. A test that changes a hook, the receipt settings or the language has to put it
// back, or later tests print or read something else. The controller pointers are borrowed: the
// registry owns the objects.
class PrintScreensTest : public QObject
{
    Q_OBJECT
    PrinterController *printer = nullptr;
    // Not created by this class: initTestCase looks it up in the registry after the printer
    // controller has been put there.
    PrinterManagerController *manager = nullptr;
    // Tests read failures() on it to see which sends failed, and drive sendEach() directly when no
    // page is needed.
    PaperSizePrintController *dispatcher = nullptr;
    // Receives the KOT PDF. It starts empty and is removed with the test object, which lets
    // kotButtonOnTheA4Page count exactly one file.
    QTemporaryDir docs;

    // Shows the invoice page with kOrder on it and waits up to two seconds for the toolbar. The
    // result is null when the screen could not be shown, so callers check it before clicking.
    std::unique_ptr<QQuickView> invoicePage()
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/invoices/qml/InvoiceBottomPart.qml")), {1280, 1000});
        if (view) {
            // QML reads the order as a variant map, hence the conversion from the parsed JSON.
            view->rootObject()->setProperty("orderModel", json::toVariant(Json::parse(kOrder)));
            // The toolbar shows with the order: let it lay out before anything is clicked.
            QTest::qWaitFor([&] {
                // The button is looked up again on each poll because it may not exist yet. An item
                // that has not been laid out sits at x = 0, so a positive scene x is the sign that
                // a click will land on it.
                QQuickItem *b = kiravo::test::findItem(view->contentItem(), "printButton");
                return b && b->isVisible() && b->mapToScene({0, 0}).x() > 0;
            }, 2000);
        }
        return view;
    }

private slots:
    // Order matters here: the platform hooks are set before the printer controller exists, because
    // the manager is already in the registry once that controller has been put there and would
    // otherwise start with the default platform. The dispatcher is then joined to the printer
    // controller, and Bluetooth start-up is awaited before any test runs.
    void initTestCase()
    {
        // Comes before any controller is made, so that what they store or read goes to the test's
        // own home.
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        auto &platform = PrinterManagerController::platform();
        // The manager does not start by itself; the test calls initializeBluetooth below and waits
        // for it, so start-up is over at a known point.
        platform.startOnInit = false;
        // Sends use the real network transport with short timeouts. Even added together, 1000 +
        // 500 ms stay well below the 5000 ms failedPrinterShowsWithRetry allows for the failure to
        // appear.
        platform.transport = [] {
            auto t = std::make_shared<ThermalTransport>();
            t->setNetworkTimeouts(std::chrono::milliseconds(1000), std::chrono::milliseconds(500));
            return t;
        };
        platform.bluetoothStack = [] { return std::make_shared<NoStack>(); };
        // Drops whatever is registered so far, so the controllers below are the ones the pages
        // find.
        Registry::instance().reset();
        // put() takes ownership and hands back a plain pointer, valid until the registry is reset
        // in cleanupTestCase.
        printer = Registry::instance().put(std::make_unique<PrinterController>());
        // With the registry just reset, a manager found here came with the printer controller's
        // creation; the lookup therefore has to follow the line above.
        manager = Registry::instance().tryFind<PrinterManagerController>();
        dispatcher = Registry::instance().put(std::make_unique<PaperSizePrintController>());
        Registry::instance().put(std::make_unique<PdfPrinterController>());
        // Gives the printer controller the same dispatcher whose failures() the tests inspect, so
        // a failed bill and its retry can be followed there.
        printer->setPrinterSizeController(dispatcher);
        QVERIFY(kiravo::test::await(manager->initializeBluetooth()));
        // A reference to shared hooks, not a copy: what is assigned here holds for all later tests
        // until resetServices.
        auto &s = PrinterController::services();
        // Ignores the id and answers with kOrder, so no server or database is needed to print the
        // order on the page.
        s.fetchOrder = [](qint64) -> QCoro::Task<std::optional<OrderModel>> { co_return OrderModel::fromJson(Json::parse(kOrder)); };
        s.store = [] {
            Store st;
            st.name = QStringLiteral("Kiravo Demo Mart");
            return st;
        };
        s.isServiceProvider = [] { return false; };
        s.paymentText = [] { return std::optional<QString>(); };
        // No image means a bill without a logo. The two logo tests replace this hook and restore
        // it through a scope guard.
        s.logo = [](QString, int) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; };
        // Default settings for all tests; those that need regional printing or a logo install
        // their own provider and then return to this one.
        ReceiptSettings::setProvider([] { return ReceiptSettings{}; });
    }
    // The controllers go first, while the hooks they may call are still in place; the hooks are
    // reset after that. The member pointers are not valid once the registry is reset. The PDF
    // documentsDir hook captures this object, so it has to be dropped before the object is gone.
    void cleanupTestCase()
    {
        Registry::instance().reset();
        PrinterManagerController::resetPlatform();
        PrinterController::resetServices();
        PdfPrinterController::resetServices();
        ReceiptSettings::setProvider({});
    }

    // The plain road: the click goes through controller, dispatcher and transport to a local
    // socket, and the job that arrives is searched as bytes. This works because regional printing
    // is off, so the words travel as text and not as a raster image.
    void printButtonSendsTheBill()
    {
        LoopbackPrinter desk;
        manager->setSavedPrinterList({networkPrinter(1, "Desk", desk.address(), {"ORDER"})});
        printer->setSelectedPageSize(1);
        auto view = invoicePage();
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "printButton"));
        // Printing is asynchronous, so the test spins the event loop until the job has arrived or
        // five seconds have passed.
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 5000));
        QVERIFY(desk.jobs[0].contains("GRAND TOTAL:"));
        QVERIFY(desk.jobs[0].contains("Masala Dosa"));
    }

    // The store's logo on the printed bill: its shape in black dots whatever its greys, transparent
    // parts as paper.
    void printedLogoKeepsItsShape_data()
    {
        // The frame colour fills the logo, the middle colour its inner square, and blackDots is
        // the number of set bits expected in the raster. Because it is either 1024 (the square
        // prints) or 3072 (the frame prints), it also tells the test which part must be black.
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QColor>("middle");
        QTest::addColumn<int>("blackDots");
        // A 64 x 64 logo, a 32 x 32 square in its middle.
        QTest::newRow("black square on white") << QColor(Qt::white) << QColor(Qt::black) << 32 * 32;
        // Both greys are lighter than 128, so a fixed half-way threshold would print nothing. The
        // frame is the darker of the two and must come out black: 4096 - 1024 = 3072 dots.
        QTest::newRow("pale logo, its darkest grey above half-way") << QColor(150, 155, 160) << QColor(230, 235, 240)
                                                                  << 64 * 64 - 32 * 32;
        // The transparent frame has colour values of zero. If alpha were ignored it would count as
        // black and all 4096 dots would be set; treated as paper, it leaves the 1024 of the
        // square.
        QTest::newRow("transparent around a dark square") << QColor(0, 0, 0, 0) << QColor(40, 40, 40) << 32 * 32;
    }
    // Prints a bill with a generated logo through the Print button, then finds the raster command
    // in the raw job and checks its size, its number of black dots and one dot in each part of the
    // picture.
    void printedLogoKeepsItsShape()
    {
        QFETCH(QColor, frame);
        QFETCH(QColor, middle);
        QFETCH(int, blackDots);
        // The format needs an alpha channel for the transparent row; without one the frame would
        // be plain black.
        QImage logo(64, 64, QImage::Format_ARGB32);
        logo.fill(frame);
        // Rows and columns 16 to 47 are 32 pixels with 16 left on either side, which centres the
        // square.
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                logo.setPixelColor(x, y, middle);
        auto &s = PrinterController::services();
        // A copy of the hook from initTestCase, kept so the guard below can put it back.
        const auto noLogo = s.logo;
        QString asked;
        // The hook notes the URL it was asked for and returns the generated image. It refers to
        // locals of this test, so it must not stay installed after the test ends.
        s.logo = [&](QString url, int) -> QCoro::Task<std::optional<QImage>> {
            asked = url;
            co_return logo;
        };
        ReceiptSettings st;
        // A relative path, as stored in settings. The check on asked expects a slash in front of
        // it, which shows that the controller has joined it to a base before asking for the image.
        st.printStoreLogoUrl = QStringLiteral("uploads/settings/s1/logo.png");
        ReceiptSettings::setProvider([st] { return st; });
        printer->setShowLogoUrl(true);
        // Runs on an early return from a failed check too. It is declared after logo and asked but
        // before the printer and the view, so the view is destroyed first, then the hook is
        // removed, and only then do the locals it refers to disappear.
        const auto back = qScopeGuard([&] {
            s.logo = noLogo;
            ReceiptSettings::setProvider([] { return ReceiptSettings{}; });
            printer->setShowLogoUrl(false);
        });
        LoopbackPrinter desk;
        manager->setSavedPrinterList({networkPrinter(1, "Desk", desk.address(), {"ORDER"})});
        printer->setSelectedPageSize(1);
        auto view = invoicePage();
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "printButton"));
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 5000));
        QVERIFY2(asked.endsWith(QStringLiteral("/uploads/settings/s1/logo.png")), qPrintable(asked));
        // The raster: GS v 0, mode, width in bytes and height (little-endian), then the rows.
        const QByteArray job = desk.jobs[0];
        // Finds the first raster command in the job. The logo is the sole picture expected here,
        // since the rest of this bill is sent as text.
        const qsizetype at = job.indexOf(QByteArray("\x1dv0", 3));
        // The command has eight header bytes; the size fields at offsets 4 to 7 may be read only
        // when all of them are present.
        QVERIFY(at >= 0 && at + 8 <= job.size());
        // The shift binds tighter than the or, so this is low byte | (high byte << 8). The uchar
        // conversion matters because a plain char of 0x80 or more can be negative and would spoil
        // the sum.
        const int rowBytes = uchar(job[at + 4]) | uchar(job[at + 5]) << 8;
        const int rows = uchar(job[at + 6]) | uchar(job[at + 7]) << 8;
        // Eight bytes of eight dots are 64 dots: the logo is printed at its own width, neither
        // scaled nor padded. The dot count below depends on this.
        QCOMPARE(rowBytes, 8);
        QCOMPARE(rows, 64);
        // mid() stops quietly at the end of the job, so the size check that follows is what
        // catches a raster with rows missing. Here it must be 8 x 64 = 512 bytes.
        const QByteArray raster = job.mid(at + 8, qsizetype(rowBytes) * rows);
        QCOMPARE(raster.size(), qsizetype(rowBytes) * rows);
        int dots = 0;
        // Each set bit is one black dot. Going through uchar first keeps a negative char from
        // being widened into extra set bits.
        for (char c : raster)
            dots += std::popcount(uint(uchar(c)));
        QCOMPARE(dots, blackDots);
        // The top-left corner is the frame, the centre the square.
        QCOMPARE(bool(uchar(raster[0]) & 0x80), blackDots == 64 * 64 - 32 * 32);
        // Byte 4 of row 32 starts at x = 4 x 8 = 32, and 0x80 is the leftmost dot of a byte, so
        // this reads pixel (32, 32). A total of 1024 means the square is black, and a total of
        // 3072 means it is not.
        QCOMPARE(bool(uchar(raster[32 * rowBytes + 4]) & 0x80), blackDots == 32 * 32);
    }

    // On the image road (regional printing, 80 mm) the logo prints in ink too, whatever its greys: the
    // rows it fills at the top of the bill carry dots.
    void imageBillLogoPrintsInInk_data() { printedLogoKeepsItsShape_data(); }
    // With regional printing the whole bill is one raster, so the logo is judged by the ink in its
    // rows. The blackDots column is not used, because the logo is scaled and the exact count no
    // longer holds.
    void imageBillLogoPrintsInInk()
    {
        QFETCH(QColor, frame);
        QFETCH(QColor, middle);
        QImage logo(64, 64, QImage::Format_ARGB32);
        logo.fill(frame);
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                logo.setPixelColor(x, y, middle);
        auto &s = PrinterController::services();
        const auto noLogo = s.logo;
        s.logo = [&](QString, int) -> QCoro::Task<std::optional<QImage>> { co_return logo; };
        ReceiptSettings st;
        st.printStoreLogoUrl = QStringLiteral("uploads/settings/s1/logo.png");
        // Switches the bill from text to a painted image, which is what makes the raster below as
        // wide as the bill.
        st.printInRegionalLanguage = true;
        ReceiptSettings::setProvider([st] { return st; });
        printer->setShowLogoUrl(true);
        // Restores the hook, settings and logo switch on every way out, before the logo the hook
        // refers to is destroyed.
        const auto back = qScopeGuard([&] {
            s.logo = noLogo;
            ReceiptSettings::setProvider([] { return ReceiptSettings{}; });
            printer->setShowLogoUrl(false);
        });
        LoopbackPrinter desk;
        manager->setSavedPrinterList({networkPrinter(1, "Desk", desk.address(), {"ORDER"})});
        printer->setSelectedPageSize(1);
        auto view = invoicePage();
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "printButton"));
        // Allows ten seconds, twice the wait of the text bill, as the whole bill is painted and
        // sent as an image.
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 10000));
        const QByteArray job = desk.jobs[0];
        const qsizetype at = job.indexOf(QByteArray("\x1dv0", 3));
        QVERIFY(at >= 0 && at + 8 <= job.size());
        const int rowBytes = uchar(job[at + 4]) | uchar(job[at + 5]) << 8;
        const int rows = uchar(job[at + 6]) | uchar(job[at + 7]) << 8;
        // 64 bytes x 8 = 512 dots, against 8 bytes for the logo alone in the text bill.
        QCOMPARE(rowBytes, 64); // the bill at 512 dots
        // The bill must reach below the logo's last row, which also keeps the row 10 to 119 scan
        // inside the raster.
        QVERIFY(rows > 140);
        const QByteArray raster = job.mid(at + 8, qsizetype(rowBytes) * rows);
        QCOMPARE(raster.size(), qsizetype(rowBytes) * rows);
        // The logo fills the rows from 5 to 135 of the 500-dot bill: well inside them, its ink.
        int dots = 0;
        // Counts rows 10 to 119, that is bytes 640 to 7679. With the logo about 130 rows high and
        // its proportions kept, the inner square is about 65 x 65 = 4225 dots, so 2000 is passed
        // even when just the square is black, while a blank logo gives none.
        for (qsizetype i = 10 * rowBytes; i < 120 * rowBytes; ++i)
            dots += std::popcount(uint(uchar(raster[i])));
        QVERIFY2(dots > 2000, qPrintable(QString::number(dots)));
    }

    // The KOT button on the thermal page with regional printing on: the job goes to the printer
    // assigned KOT and arrives as a raster, not as text.
    void kotButtonOnTheRegionalThermalPage()
    {
        LoopbackPrinter kitchen;
        manager->setSavedPrinterList({networkPrinter(2, "Kitchen", kitchen.address(), {"KOT"})});
        // The status is kept under the printer's name, so this has to match the name in the record
        // above.
        manager->setConnectionStatus(QStringLiteral("Kitchen"), true);
        // Later tests expect the default settings, which are put back at the end of this one.
        ReceiptSettings::setProvider([] {
            ReceiptSettings r;
            r.printInRegionalLanguage = true;
            return r;
        });
        printer->setSelectedPageSize(1);
        auto view = invoicePage();
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "kotButton"));
        // The painted kitchen ticket, as one raster image.
        QVERIFY(QTest::qWaitFor([&] { return kitchen.jobs.size() == 1; }, 5000));
        QVERIFY(kitchen.jobs[0].contains(QByteArray("\x1dv0", 3)));
        ReceiptSettings::setProvider([] { return ReceiptSettings{}; });
    }

    // The same KOT button makes a PDF when the page is on A4. No printer takes part: the hooks
    // direct the file to a temporary folder and take the place of the system's print dialog.
    void kotButtonOnTheA4Page()
    {
        QStringList dialogs;
        auto &s = PdfPrinterController::services();
        s.store = [] { return Store{}; };
        s.logo = [](Store) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; };
        // Captures this object for the folder path, so the hook is usable only while the test
        // object lives; cleanupTestCase resets it.
        s.documentsDir = [this] { return docs.path(); };
        // Notes the document name and answers whether the file is there, so the dialog succeeds
        // only if the PDF was written before it was opened.
        s.printDialog = [&](QString path, QString name) {
            dialogs << name;
            return QFile::exists(path);
        };
        auto view = invoicePage();
        QVERIFY(view);
        // Moves the page to its A4 view before the click, which makes the same button take the PDF
        // road.
        view->rootObject()->setProperty("currentPage", 1);
        QVERIFY(kiravo::test::click(*view, "kotButton"));
        QVERIFY(QTest::qWaitFor([&] { return dialogs.size() == 1; }, 5000));
        // The name starts with the order's first KOT number; the rest of the name is left open.
        QVERIFY(dialogs[0].startsWith("kot_K-1_"));
        // One click must leave one PDF. The count holds because no other test writes PDFs into
        // this folder.
        QCOMPARE(QDir(docs.path()).entryList({"*.pdf"}, QDir::Files).size(), 1);
    }

    // Follows one bill through failure and recovery: the send fails on a port nobody listens on,
    // the page shows the message and Retry, a server then opens on that port, and Retry delivers
    // the same bill and clears the message.
    void failedPrinterShowsWithRetry()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            // Port 0 lets the system choose a free port. The probe closes at the end of the block,
            // so the port is known but refuses connections.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
        manager->setSavedPrinterList({networkPrinter(3, "Front", address, {"ORDER"})});
        printer->setSelectedPageSize(1);
        auto view = invoicePage();
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "printButton"));
        // The failure row exists only after the send has failed, so the lookup is tested for null
        // before visibility is read.
        QVERIFY(QTest::qWaitFor([&] { return kiravo::test::findItem(view->contentItem(), "retryPrint0") &&
                                              kiravo::test::findItem(view->contentItem(), "retryPrint0")->isVisible(); },
                                5000));
        // Row 0 belongs to the one failure. Its text must name the printer and the exact address,
        // so a cashier can tell which printer to look at.
        const QString shown = kiravo::test::findItem(view->contentItem(), "failedPrinter0")->property("text").toString();
        QVERIFY2(shown.startsWith("Printing failed on Front: Cannot reach printer at " + address), qPrintable(shown));
        // The printer comes back on the same address: Retry prints the kept bill.
        QTcpServer back;
        // A plain server is used because it must open on the port the failed printer was saved
        // with.
        QVERIFY(back.listen(QHostAddress::LocalHost, port));
        QByteArray got;
        // Bytes can arrive in several pieces, so each read is appended and the check looks at the
        // whole.
        connect(&back, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = back.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [&got, s] { got += s->readAll(); });
        });
        QVERIFY(kiravo::test::click(*view, "retryPrint0"));
        // Both conditions are needed: the bill has arrived, and the dispatcher has dropped the
        // failure. The second may follow the first by a moment.
        QVERIFY(QTest::qWaitFor([&] { return got.contains("GRAND TOTAL:") && dispatcher->failures().isEmpty(); }, 5000));
        // The page follows the dispatcher's list, so the failure area hides shortly after the list
        // is empty.
        QVERIFY(QTest::qWaitFor([&] { return !kiravo::test::findItem(view->contentItem(), "printFailures")->isVisible(); }, 2000));
    }

    // A live booking request opens a card, and its print button loads the booking again by
    // reference and sends a slip to the APPOINTMENT printer. The store name is in a script the
    // printer has no characters for, so it must arrive as a picture.
    void appointmentCardPrintsTheBookingSlip()
    {
        LoopbackPrinter front;
        manager->setSavedPrinterList({networkPrinter(5, "Front", front.address(), {"APPOINTMENT"})});
        auto &s = PrinterController::services();
        // Keeps the hook from initTestCase so it can be put back at the end; later tests then see
        // the usual store name again.
        const auto storeBefore = s.store.function();
        s.store = [] {
            Store st;
            st.name = QStringLiteral("शर्मा सैलून"); // the printer's code table has no Devanagari
            return st;
        };
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/LiveEventLayer.qml")), {1280, 800});
        QVERIFY(view);
        // The card prints the booking as loaded afresh by its reference.
        const Json stored = Json::parse("{\"id\": \"21\", \"referenceId\": \"bk-21\", \"status\": \"scheduled\","
            " \"appointmentDate\": \"2026-03-05\", \"appointmentStartTime\": \"10:30\", \"productItems\": [],"
            " \"walkin_customer\": {\"name\": \"Ravi\", \"mobile\": \"9876500000\", \"createdAt\": \"2026-03-01T10:00:00Z\","
            " \"updatedAt\": \"2026-03-01T10:00:00Z\"}}");
        // Collects the references looked up. Comparing the whole list at the end shows that one
        // click caused exactly one lookup, and with the right reference.
        QStringList asked;
        // Refers to the local list, so the lookup is cleared before the test returns.
        AppointmentController::setBookingLookup([stored, &asked](QString ref) -> QCoro::Task<std::optional<appointment::Appointment>> {
            asked << ref;
            co_return appointment::Appointment::fromJson(stored);
        });
        // The card is given the booking in its screen form, while the lookup returns the full
        // booking made from the same JSON.
        QVariantMap appointment = json::toVariant(appointment::Appointment::fromJson(stored).screenJson()).toMap();
        // Raises the request as the live connection would; the layer shown above responds by
        // opening its card.
        Q_EMIT LiveEventBridge::instance().appointmentRequested(appointment, 0);
        QVERIFY(QTest::qWaitFor([&] { auto *b = kiravo::test::findItem(view->contentItem(), "cardPrint");
                                       return b && b->isVisible(); }, 3000));
        QTest::qWait(500); // the dialog's opening transition takes no taps
        QVERIFY(kiravo::test::click(*view, "cardPrint"));
        QVERIFY(QTest::qWaitFor([&] { return front.jobs.size() == 1; }, 5000));
        const QByteArray slip = front.jobs[0];
        const qsizetype heading = slip.indexOf("BOOKING CONFIRMATION");
        QVERIFY(heading > 0);
        // The reference is printed in capitals although it is looked up as bk-21, and it stands
        // below the heading.
        QVERIFY(slip.indexOf("BK-21") > heading);
        // The store name is drawn above the heading, never sent as "?" characters.
        QByteArray header = slip.left(heading);
        // Everything before the heading is examined, and the store name's raster must be in it.
        const qsizetype raster = header.indexOf(QByteArray("\x1dv0", 3));
        QVERIFY(raster >= 0);
        const int rowBytes = uchar(header[raster + 4]) | (uchar(header[raster + 5]) << 8);
        const int rows = uchar(header[raster + 6]) | (uchar(header[raster + 7]) << 8);
        // The picture is cut out, eight header bytes plus its rows, before looking for question
        // marks. A picture byte can happen to equal "?" (0x3F, six dots in a row) and would fail
        // the check for no reason.
        header.remove(raster, 8 + qsizetype(rowBytes) * rows);
        QVERIFY(!header.contains('?'));
        QCOMPARE(asked, QStringList{QStringLiteral("bk-21")});
        AppointmentController::setBookingLookup({});
        s.store = storeBefore;
    }

    // While a scan runs the scan-and-connect button is greyed with its progress ring; the add dialog's
    // nickname field carries its label (in the session's language), with the saved printer's nickname.
    void printerScreenRingAndNickname_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    // Checks one saved printer in two languages: first its card, then the scan button before,
    // during and after a scan, and last the dialog opened on that printer.
    void printerScreenRingAndNickname()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        // Stops the scan state and returns to English even when a check fails, as the manager and
        // the language are shared with later tests.
        const auto back = qScopeGuard([&] {
            manager->setIsScanning(false);
            ls.setLocale(QStringLiteral("en_US"));
        });
        // The address is only displayed here; the test sends nothing to it.
        PrinterModel bar = networkPrinter(4, "Bar", QStringLiteral("127.0.0.1:1"), {"KOT"});
        bar.nickName = QStringLiteral("Counter one");
        manager->setSavedPrinterList({bar});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        // A network printer is listed as one, under its nickname (its record's type says "USB").
        QQuickItem *detail = kiravo::test::findItem(view->contentItem(), "savedDetail");
        QVERIFY(detail);
        const QString network = locale == QLatin1String("hi_IN") ? QStringLiteral("नेटवर्क") : QStringLiteral("NETWORK");
        // The text may go on after the address, so only its start is compared.
        QVERIFY2(detail->property("text").toString().startsWith(network + QStringLiteral(" • 127.0.0.1:1")),
                 qPrintable(detail->property("text").toString()));
        QCOMPARE(kiravo::test::findItem(view->contentItem(), "savedTitle")->property("text").toString(), QStringLiteral("Counter one"));
        QQuickItem *button = kiravo::test::findItem(view->contentItem(), "scanConnectButton");
        QVERIFY(button);
        QQuickItem *ring = kiravo::test::findItem(button, "scanConnectRing");
        QVERIFY(ring);
        // The ring must be hidden first, otherwise seeing it after setIsScanning(true) would prove
        // nothing.
        QVERIFY(!ring->isVisible());
        manager->setIsScanning(true);
        QTRY_VERIFY(ring->isVisible());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("text").toString(), ls.tr(QStringLiteral("scanning_dots")));
        manager->setIsScanning(false);
        QTRY_VERIFY(!ring->isVisible());
        // Functions written in QML take their arguments as QVariant, so they are wrapped that way.
        // Opened with true and 0, the dialog is filled from the first saved printer, as the
        // nickname check below shows.
        QMetaObject::invokeMethod(view->rootObject(), "openDialog", Q_ARG(QVariant, true), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, -1));
        QQuickItem *nick = nullptr;
        // The assignment sits inside the retried condition because the field may not exist until
        // the dialog has been built.
        QTRY_VERIFY((nick = kiravo::test::findItem(view->contentItem(), "nickNameField")) && nick->isVisible());
        QCOMPARE(nick->property("name").toString(), ls.tr(QStringLiteral("printer_nickname")));
        QCOMPARE(nick->property("text").toString(), QStringLiteral("Counter one"));
    }

    // A printer added by its address opens the add dialog with its nickname field focused: the name typed at
    // once lands there, not in the address field behind the dialog (before: the keys went on into the address).
    // The name it offers is in the session's language.
    void aNetworkPrinterIsNamedAtOnce_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("offered");
        // The offered name ends in :9100 although the test types an address without a port: the
        // port is filled in when the printer is added.
        QTest::newRow("English") << "en_US" << "Network Printer 127.0.0.1:9100";
        QTest::newRow("Hindi") << "hi_IN" << "नेटवर्क प्रिंटर 127.0.0.1:9100";
        QTest::newRow("Bengali") << "bn_IN" << "নেটওয়ার্ক প্রিন্টার 127.0.0.1:9100";
    }
    // Types an address, adds the printer and goes on typing without another click. Where those
    // keys land shows which field has the focus.
    void aNetworkPrinterIsNamedAtOnce()
    {
        QFETCH(QString, locale);
        QFETCH(QString, offered);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        manager->setSavedPrinterList({});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        QVERIFY(kiravo::test::click(*view, "scanTab"));
        QVERIFY(kiravo::test::click(*view, "networkAddressField"));
        QQuickItem *address = kiravo::test::findItem(view->contentItem(), "networkAddressField");
        // Key events go to the item that has the focus, so typing before this point could lose the
        // first characters.
        QTRY_VERIFY(address->hasActiveFocus());
        for (char key : QByteArray("127.0.0.1"))
            QTest::keyClick(view.get(), key);
        QVERIFY(kiravo::test::click(*view, "addNetworkPrinterButton"));
        QQuickItem *nick = nullptr;
        QTRY_VERIFY((nick = kiravo::test::findItem(view->contentItem(), "nickNameField")) && nick->isVisible());
        QCOMPARE(nick->property("name").toString(), ls.tr(QStringLiteral("printer_nickname")));
        // Keeps the offered name, so the next check can show that typing extends it and does not
        // replace it.
        const QString before = nick->property("text").toString();
        QCOMPARE(before, offered);
        for (char key : QByteArray("Front"))
            QTest::keyClick(view.get(), key);
        // The offered name followed by Front means the cursor stood at the end of the text and
        // nothing was selected.
        QTRY_COMPARE(nick->property("text").toString(), before + QStringLiteral("Front"));
        // The address is as typed before, so none of the later keys reached it.
        QCOMPARE(address->property("text").toString(), QStringLiteral("127.0.0.1"));
    }

    // The printer screen's own words as drawn, in the session's language: the empty lists' two lines, the
    // tab and button holding "&" (drawn as the sign, not taken as a mnemonic) and the add dialog's paper widths.
    void printerScreenWords_data()
    {
        QTest::addColumn<QString>("locale");
        // The object name of the item to look at. Names beginning with "paper" are inside the add
        // dialog, which the test opens for them.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English no saved") << "en_US" << "noSavedPrinters"
                                          << "No saved printers found.\nGo to \"Scan & Discover\" tab to add one.";
        QTest::newRow("Hindi no saved") << "hi_IN" << "noSavedPrinters"
                                        << "कोई सेव किया प्रिंटर नहीं है।\nजोड़ने के लिए \"स्कैन करें और खोजें\" टैब पर जाएं।";
        QTest::newRow("English none found") << "en_US" << "noFoundPrinters"
                                            << "No printers found.\nTap the scan button to start discovery.";
        QTest::newRow("Bengali none found") << "bn_IN" << "noFoundPrinters"
                                            << "কোনো প্রিন্টার পাওয়া যায়নি।\nখোঁজ শুরু করতে স্ক্যান বোতাম চাপুন।";
        QTest::newRow("English scan tab") << "en_US" << "scanTab" << "Scan & Discover";
        QTest::newRow("English scan and connect") << "en_US" << "scanConnectButton" << "Scan & Auto-Connect";
        QTest::newRow("English 58") << "en_US" << "paper58" << "58mm";
        QTest::newRow("Hindi 58") << "hi_IN" << "paper58" << "58 मिमी";
        QTest::newRow("Bengali 80") << "bn_IN" << "paper80" << "80 মিমি";
    }
    // Compares the text as drawn instead of a property of the control, since a button's own text
    // may hold mnemonic marks the user never sees.
    void printerScreenWords()
    {
        QFETCH(QString, locale);
        QFETCH(QString, item);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        manager->setSavedPrinterList({});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        // The paper widths appear in the dialog alone; the other items are on the page itself.
        if (item.startsWith(QLatin1String("paper")))
            QMetaObject::invokeMethod(view->rootObject(), "openDialog", Q_ARG(QVariant, false), Q_ARG(QVariant, 0),
                                      Q_ARG(QVariant, -1));
        // The texts drawn by the item: its own, or those of the text items it holds.
        auto drawn = [&] {
            QStringList out;
            // Looked up anew on each call, as the retried check below may run before the item
            // exists. Until then the list is empty.
            QQuickItem *found = kiravo::test::findItem(view->contentItem(), item);
            if (!found)
                return out;
            // The type is tested by its class name, which avoids including Qt's private headers.
            if (found->inherits("QQuickText"))
                out << found->property("text").toString();
            for (QQuickItem *child : found->findChildren<QQuickItem *>()) {
                // Hidden texts are skipped, so a wording that is present but not on show does not
                // pass.
                if (!child->inherits("QQuickText") || !child->isVisible())
                    continue;
                // For example, a label holding "Scan && Discover" is turned into "Scan & Discover"
                // below, which is what the table expects.
                QString text = child->property("text").toString();
                // A button's label holds its text with mnemonic marks: "&&" draws "&", a lone "&" nothing.
                if (child->inherits("QQuickMnemonicLabel"))
                    text.replace(QRegularExpression(QStringLiteral("&(&?)")), QStringLiteral("\\1"));
                out << text;
            }
            return out;
        };
        // Retried because the dialog takes time to open. On failure the message lists all texts
        // that were drawn, joined by bars.
        QTRY_VERIFY2(drawn().contains(shown), qPrintable(drawn().join(QStringLiteral(" | "))));
    }

    // A saved printer's card names its connection type, and a printer without a name, in the session's
    // language.
    void savedCardInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        // The type as stored in the record. For a host:port address the expected word is the
        // network one even though the type says USB; for a Bluetooth address it is the Bluetooth
        // one.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("title");
        QTest::newRow("English network") << "en_US" << "USB" << "127.0.0.1:9101" << "Bar" << "NETWORK • 127.0.0.1:9101" << "Bar";
        QTest::newRow("Hindi network") << "hi_IN" << "USB" << "127.0.0.1:9101" << "Bar" << "नेटवर्क • 127.0.0.1:9101" << "Bar";
        QTest::newRow("Bengali network") << "bn_IN" << "USB" << "127.0.0.1:9101" << "Bar" << "নেটওয়ার্ক • 127.0.0.1:9101" << "Bar";
        QTest::newRow("English Bluetooth") << "en_US" << "BLUETOOTH" << "AA:BB:CC:DD:EE:01" << "Bar"
                                           << "BLUETOOTH • AA:BB:CC:DD:EE:01" << "Bar";
        QTest::newRow("Hindi Bluetooth") << "hi_IN" << "BLUETOOTH" << "AA:BB:CC:DD:EE:01" << "Bar"
                                         << "ब्लूटूथ • AA:BB:CC:DD:EE:01" << "Bar";
        // An empty name, with no nickname either, makes the card show the translated words for an
        // unknown printer; the detail line stays the same.
        QTest::newRow("English no name") << "en_US" << "USB" << "127.0.0.1:9101" << "" << "NETWORK • 127.0.0.1:9101"
                                         << "Unknown Printer";
        QTest::newRow("Hindi no name") << "hi_IN" << "USB" << "127.0.0.1:9101" << "" << "नेटवर्क • 127.0.0.1:9101"
                                       << "अज्ञात प्रिंटर";
    }
    // Saves one printer built from the row's values and reads the card's two lines, the detail and
    // the title.
    void savedCardInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, type);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        QFETCH(QString, title);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        PrinterModel p = networkPrinter(5, name, address, {"ORDER"});
        // networkPrinter sets USB, so the row's type is put in afterwards.
        p.type = type;
        manager->setSavedPrinterList({p});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        QQuickItem *shownDetail = nullptr;
        QTRY_VERIFY((shownDetail = kiravo::test::findItem(view->contentItem(), "savedDetail")) && shownDetail->isVisible());
        QVERIFY2(shownDetail->property("text").toString().startsWith(detail), qPrintable(shownDetail->property("text").toString()));
        QCOMPARE(kiravo::test::findItem(view->contentItem(), "savedTitle")->property("text").toString(), title);
    }

    // The add dialog names each job in the session's language (no "ORDER" or "LEDGERDATA" on a Hindi
    // screen); ticking one still stores the job's own name.
    void dialogNamesTheJobsInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        // The job's stored name, which is also the end of the tick box's object name, op_ORDER for
        // example. It is the same in all languages.
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English order") << "en_US" << "ORDER" << "ORDER";
        QTest::newRow("English ledger") << "en_US" << "LEDGERDATA" << "LEDGERDATA";
        QTest::newRow("Hindi order") << "hi_IN" << "ORDER" << "ऑर्डर";
        QTest::newRow("Hindi report") << "hi_IN" << "REPORT" << "रिपोर्ट";
        QTest::newRow("Hindi appointment") << "hi_IN" << "APPOINTMENT" << "अपॉइंटमेंट";
        QTest::newRow("Hindi ledger") << "hi_IN" << "LEDGERDATA" << "ग्राहक खाता";
        QTest::newRow("Hindi barcode") << "hi_IN" << "BARCODE" << "बारकोड";
        QTest::newRow("Bengali ledger") << "bn_IN" << "LEDGERDATA" << "গ্রাহকের খাতা";
    }
    // Checks the two sides of a tick box: its label follows the language, while the value it adds
    // to the dialog's operations is the stored job name.
    void dialogNamesTheJobsInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, job);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        // The printer has KOT alone, and no row tests KOT, so the job under test starts unticked
        // and the click switches it on.
        manager->setSavedPrinterList({networkPrinter(4, "Bar", QStringLiteral("127.0.0.1:1"), {"KOT"})});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        QMetaObject::invokeMethod(view->rootObject(), "openDialog", Q_ARG(QVariant, true), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, -1));
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = kiravo::test::findItem(view->contentItem(), QStringLiteral("op_") + job)) && box->isVisible());
        QCOMPARE(box->property("text").toString(), shown);
        // A QML popup is a QObject but not an item, so it is found through the object tree and not
        // with findItem.
        QObject *dialog = view->rootObject()->findChild<QObject *>(QStringLiteral("printerTypeDialog"));
        QVERIFY(dialog);
        // Without this, a job that was ticked from the start could pass the last check with no
        // effect from the click.
        QVERIFY(!dialog->property("operations").toStringList().contains(job));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("op_") + job));
        QTRY_VERIFY(dialog->property("operations").toStringList().contains(job));
    }

    // The first session after sign-in: nothing has read the store's categories yet, and the dialog
    // offers them all the same.
    void dialogOffersTheStoresCategoriesInTheFirstSession()
    {
        // Start-up made the inventory controller before the sign-in chose the store.
        auto session = std::make_shared<SessionManager>();
        // The inventory controller is made while no store is chosen, as at start-up; the store is
        // set on the same session afterwards.
        session->setSelectedStoreId(QString());
        Registry::instance().putShared(session, true);
        auto inventory = std::make_unique<InventoryController>();
        // Reported as offline, so categories can come from the local database without a server.
        inventory->isOffline = []() -> QCoro::Task<bool> { co_return true; };
        InventoryController *inv = Registry::instance().put(std::move(inventory), true);

        // Signed in: the store is chosen and its categories are stored, read by nothing yet.
        session->setSelectedStoreId(QStringLiteral("print-store"));
        kiravo::test::await(DatabaseService::initialize());
        QVERIFY(DatabaseService::isDatabaseInitialized());
        // Closes the database on every way out, including a failed check, so the next test can
        // open it afresh.
        const auto closeDb = qScopeGuard([] { kiravo::test::await(DatabaseService::close()); });
        // The storeId must equal the store chosen in the session, because the categories belong to
        // that store.
        catalog::localCategoryRepository().saveCategoriesBatch(
            {ProductCategory::fromJson(Json::parse(R"({"id": 7, "name": "Drinks", "storeId": "print-store"})")),
             ProductCategory::fromJson(Json::parse(R"({"id": 8, "name": "Snacks", "storeId": "print-store"})"))});
        // Confirms the starting point: nothing is loaded yet, so what the dialog shows later must
        // have been read because of the screen or the dialog.
        QVERIFY(inv->filteredCategoryList().isEmpty());
        manager->setSavedPrinterList({networkPrinter(4, "Bar", QStringLiteral("127.0.0.1:1"), {"KOT"})});
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        QMetaObject::invokeMethod(view->rootObject(), "openDialog", Q_ARG(QVariant, true), Q_ARG(QVariant, 0),
                                  Q_ARG(QVariant, -1));
        QQuickItem *box = nullptr;
        // The object name ends in the category's id, so printerCategory_8 is Snacks.
        QTRY_VERIFY((box = kiravo::test::findItem(view->contentItem(), "printerCategory_8")) && box->isVisible());
        // The label is in capitals, while the stored name is "Snacks".
        QCOMPARE(box->property("text").toString(), QStringLiteral("SNACKS"));
        QVERIFY(kiravo::test::findItem(view->contentItem(), "printerCategory_7"));
    }

    // The add dialog fits the window it opens in, whole, in every language: at 1366 x 768 and at the compact
    // width its fields, job and category ticks and its Save button lie inside the window and the dialog, none
    // drawn over another or cut at its side (the Hindi and Bengali jobs ran past its right side, the buttons
    // under the window's bottom).
    void addDialogFitsTheWindow_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pane"); // where the page starts: beside the desktop's menu, or the whole window
        // Three languages at two sizes give six rows. At 1366 x 768 the page starts at (250, 62)
        // and has 1116 x 706 left; at the compact size it has the whole 560 x 900.
        for (const char *locale : {"en_US", "hi_IN", "bn_IN"}) {
            QTest::addRow("%s 1366", locale) << QString::fromLatin1(locale) << QSize(1366, 768) << QPoint(250, 62);
            QTest::addRow("%s compact", locale) << QString::fromLatin1(locale) << QSize(560, 900) << QPoint(0, 0);
        }
    }
    // Opens the dialog over a page placed as in the running program, with enough categories to
    // crowd it, then measures in scene coordinates: the dialog against the window, two buttons
    // against both, the ticks against the dialog's sides, and the texts against each other.
    void addDialogFitsTheWindow()
    {
        QFETCH(QString, locale);
        QFETCH(QSize, size);
        QFETCH(QPoint, pane);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        // A store with a dozen categories, some with long names.
        auto session = std::make_shared<SessionManager>();
        Registry::instance().putShared(session, true);
        auto inventory = std::make_unique<InventoryController>();
        inventory->isOffline = []() -> QCoro::Task<bool> { co_return true; };
        InventoryController *inv = Registry::instance().put(std::move(inventory), true);
        session->setSelectedStoreId(QStringLiteral("fit-store"));
        kiravo::test::await(DatabaseService::initialize());
        QVERIFY(DatabaseService::isDatabaseInitialized());
        const auto closeDb = qScopeGuard([] { kiravo::test::await(DatabaseService::close()); });
        QList<ProductCategory> categories;
        const QStringList names{"Beverages", "Snacks and Namkeen", "Dairy Products", "Frozen Desserts",
                                "Household Cleaning Supplies", "Bakery", "Personal Care", "Fruits and Vegetables",
                                "Breakfast Cereals", "Spices", "Stationery", "Baby Care"};
        // Twelve names get the ids 20 to 31, so the last one is 31, which is waited for further
        // down.
        for (int i = 0; i < names.size(); ++i)
            categories << ProductCategory::fromJson(Json{{"id", 20 + i}, {"name", names[i].toStdString()}, {"storeId", "fit-store"}});
        catalog::localCategoryRepository().saveCategoriesBatch(categories);
        // Loads the categories up front; this test is about layout, and the first-session test
        // covers the case where nothing was read before.
        inv->loadCategories(false);
        manager->setSavedPrinterList({networkPrinter(4, "Bar", QStringLiteral("127.0.0.1:1"), {"KOT"})});
        // The menu's printer page where the shell shows it, below the title bar and beside the menu.
        QTemporaryDir qml;
        // The shell file is in a folder declared before the view, so it outlives the view that
        // loads it.
        QFile shell(qml.filePath(QStringLiteral("Shell.qml")));
        QVERIFY(shell.open(QIODevice::WriteOnly));
        // The page takes its offset from the row and fills the rest of the window, which is how an
        // offset of (250, 62) leaves it smaller than the window the dialog must fit.
        shell.write(QStringLiteral("import QtQuick\nimport Kiravo\nItem {\n    PrinterSettingsPage { x: %1; y: %2; "
                                   "width: parent.width - x; height: parent.height - y }\n}\n")
                        .arg(pane.x()).arg(pane.y()).toUtf8());
        // Closing writes out the buffered text; the QML engine reads the file on the next line.
        shell.close();
        auto view = kiravo::test::showScreen(QUrl::fromLocalFile(shell.fileName()), size);
        QVERIFY(view);
        // The root object here is the shell, so openDialog has to be called on the page inside it.
        QQuickItem *page = kiravo::test::findItem(view->contentItem(), "printerScreen");
        QVERIFY(page);
        QMetaObject::invokeMethod(page, "openDialog", Q_ARG(QVariant, false), Q_ARG(QVariant, 0), Q_ARG(QVariant, -1));
        QQuickItem *dialog = nullptr;
        QQuickItem *save = nullptr;
        QTRY_VERIFY((save = kiravo::test::findItem(view->contentItem(), "saveButton")) && save->isVisible());
        // The category with the highest id must be there before measuring, so the dialog is
        // measured with its full content.
        QTRY_VERIFY(kiravo::test::findItem(view->contentItem(), "printerCategory_31"));
        QObject *popup = view->rootObject()->findChild<QObject *>(QStringLiteral("printerTypeDialog"));
        QVERIFY(popup);
        // A popup counts as opened once its opening transition is over. Measured earlier, it could
        // still be moving or scaled.
        QTRY_VERIFY(popup->property("opened").toBool());
        dialog = qvariant_cast<QQuickItem *>(popup->property("contentItem"));
        QVERIFY(dialog);
        const QRectF window(0, 0, size.width(), size.height());
        // Maps an item's own rectangle to the window, so items with different parents can be
        // compared.
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QQuickItem *frame = dialog;
        // Climbs from the content to the popup's outer item, so the padding and buttons around the
        // content count as part of the dialog. It stops at the view's own content at the latest.
        while (frame->parentItem() && frame->parentItem() != view->contentItem() && !frame->inherits("QQuickPopupItem"))
            frame = frame->parentItem();
        // Leaves a picture for each row, named from its tag: "en_US 1366" gives
        // printer-add-dialog-en_US-1366. It is taken before the checks, so it exists when one of
        // them fails.
        kiravo::test::renderToPng(view.get(), QStringLiteral("printer-add-dialog-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(window.contains(sceneRect(frame)), qPrintable(QStringLiteral("the dialog %1,%2 %3x%4 leaves the window")
                                                                .arg(sceneRect(frame).x()).arg(sceneRect(frame).y())
                                                                .arg(sceneRect(frame).width()).arg(sceneRect(frame).height())));
        for (QQuickItem *button : {save, kiravo::test::findItem(view->contentItem(), "opsClear")})
            QVERIFY2(button && window.contains(sceneRect(button)) && sceneRect(frame).contains(sceneRect(button)),
                     qPrintable(button ? button->objectName() : QStringLiteral("<none>")));
        // Nothing the dialog holds reaches past its side: every tick lies within the width it shows.
        const QRectF shown = sceneRect(dialog);
        // Looks at the visible job and category ticks only, recognised by the start of their
        // object names.
        for (QQuickItem *item : dialog->findChildren<QQuickItem *>()) {
            const QString name = item->objectName();
            if (!item->isVisible() || !(name.startsWith(QLatin1String("op_")) || name.startsWith(QLatin1String("printerCategory_"))))
                continue;
            const QRectF r = sceneRect(item);
            // Half a pixel is allowed on either side, since layouts can place items at fractional
            // positions.
            QVERIFY2(r.left() >= shown.left() - 0.5 && r.right() <= shown.right() + 0.5,
                     qPrintable(QStringLiteral("%1 (%2) spans %3..%4 of %5..%6").arg(name, item->property("text").toString())
                                    .arg(r.left()).arg(r.right()).arg(shown.left()).arg(shown.right())));
        }
        // Retried, as texts can still shift while the layout settles; the message names those that
        // overlap.
        QTRY_VERIFY2(kiravo::test::crowdedTexts(dialog).isEmpty(), qPrintable(kiravo::test::crowdedTexts(dialog).join(QStringLiteral("; "))));
        // value(0) is valid on an empty list too, where indexing would not be.
        QVERIFY2(kiravo::test::cutTexts(dialog).isEmpty(), qPrintable(kiravo::test::describe(kiravo::test::cutTexts(dialog).value(0))));
    }

    // Makes two sends fail without any page, then checks that the printer screen lists them in
    // order and that dismissing one removes that row and keeps the other.
    void printerScreenListsFailures()
    {
        manager->setSavedPrinterList({networkPrinter(4, "Bar", QStringLiteral("127.0.0.1:1"), {"KOT"}),
                                      networkPrinter(5, "Grill", QStringLiteral("127.0.0.1:1"), {"KOT"})});
        // Awaiting sendEach means both attempts have ended before the count is checked, so no
        // polling is needed.
        kiravo::test::await(dispatcher->sendEach({PaperSizePrintController::Send{manager->savedPrinterList()[0], "x"},
                                                  PaperSizePrintController::Send{manager->savedPrinterList()[1], "x"}}));
        QCOMPARE(dispatcher->failures().size(), 2);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/PrinterScreen.qml")));
        QVERIFY(view);
        QQuickItem *row = kiravo::test::findItem(view->contentItem(), "failedPrinter0");
        QVERIFY(row && row->isVisible());
        QVERIFY(row->property("text").toString().startsWith("Printing failed on Bar"));
        // A dismissed failure takes its own row away: the other row is still the one drawn.
        const QPointer<QQuickItem> grill = kiravo::test::findItem(view->contentItem(), "failedPrinter1");
        QVERIFY(grill && grill->property("text").toString().startsWith("Printing failed on Grill"));
        QVERIFY(kiravo::test::click(*view, "dismissPrint0"));
        QCOMPARE(dispatcher->failures().size(), 1);
        // With one failure left, the remaining row is number 0 and no item called failedPrinter1
        // may exist.
        QTRY_VERIFY(!kiravo::test::findItem(view->contentItem(), "failedPrinter1"));
        // The Grill row is the same item as before, now under index 0: the list removed one row
        // and did not build the others again.
        QVERIFY(grill && grill == kiravo::test::findItem(view->contentItem(), "failedPrinter0"));
        QVERIFY(kiravo::test::click(*view, "dismissPrint0"));
        QVERIFY(dispatcher->failures().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the slots to be found and the program to link.
KIRAVO_TEST_MAIN(QApplication, PrintScreensTest)
#include "tst_printscreens.moc"
