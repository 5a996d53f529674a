// Printing: the saved-printer and printer-share records, the text layout rules, the receipt, kitchen
// ticket and test-ticket bytes (against golden files, sent through a loopback network printer), the job
// dispatcher's routing, and the printer manager against the stand-in backend with a scripted transport.
//
// Golden files live in tests/printing/golden/; a missing one fails. Run with --regen (or
// KIRAVO_REGEN_GOLDEN=1) to write them for review.

#include "billing/BillingControllers.h"
#include "app/Composition.h"
#include "Await.h"
#include "Waits.h"
#include "LoopbackPrinter.h"
#include "../model/MoneyHarness.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "printing/EscPos.h"
#include "printing/InvoicePrinterService.h"
#include "printing/LabelPrint.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PdfPrinterController.h"
#include "printing/PrinterController.h"
#include "marketplace/VendaloController.h"
#include "printing/PrinterManagarRepo.h"
#include "printing/PrinterManagerController.h"
#include "printing/PrinterModel.h"
#include "printing/PrinterWiseItem.h"
#include "printing/PrintingSetup.h"
#include "printing/ReceiptSettings.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSizeF>
#include <QJSEngine>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QGlyphRun>
#include <QTextLayout>
#include <sys/socket.h>
#include <QGuiApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
// Set in main before any test class runs and read by both golden matchers. While it is on they
// write their files and report success, so such a run proves nothing about the golden bytes.
bool g_regen = false;

// Gives the result of a coroutine to a test slot, which is a plain function. The task is moved
// because it cannot be copied. An exception thrown inside the task comes out of this call, which
// the QVERIFY_THROWS_EXCEPTION checks below depend on.
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// Fixtures are parsed strictly: a typing error in one throws here and not in the record reader
// under test.
Json parse(const char *text)
{
    return Json::parse(text);
}

// Compares with tests/printing/golden/<name>.bin, or writes it in regen mode.
bool matchesGolden(const QString &name, const QByteArray &bytes)
{
    const QString path = kiravo::test::testDataPath(QStringLiteral("printing/golden/") + name + QStringLiteral(".bin"));
    // Writing replaces the comparison, so the caller's check passes whatever the bytes are.
    // Opening for writing does not create a folder: if golden/ is missing the check fails.
    if (g_regen) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(bytes);
        qInfo() << "wrote" << path;
        return true;
    }
    // A missing file is a failure and not a reason to write one, so a new case cannot pass
    // unnoticed without its reference.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "missing golden file" << path << "(run with --regen)";
        return false;
    }
    const QByteArray want = in.readAll();
    if (want != bytes) {
        // Finds the first byte that differs. The loop also ends at the shorter of the two, so a
        // job that is merely cut off reports its own length as the place. The warning then shows
        // up to 24 bytes of each side from there, in hex.
        int at = 0;
        while (at < want.size() && at < bytes.size() && want[at] == bytes[at])
            ++at;
        qWarning() << "golden" << name << "differs at byte" << at << "want" << want.mid(at, 24).toHex(' ') << "got"
                   << bytes.mid(at, 24).toHex(' ');
        return false;
    }
    return true;
}

// The raster images (GS v 0) of a job, in order.
QList<QImage> rasters(const QByteArray &b)
{
    // Reads back what EscPosGenerator::image() wrote. A raster starts with an eight-byte head:
    // three bytes of command, one of mode, then the bytes per row and the number of rows, each low
    // byte first. The pixel data follows directly.
    QList<QImage> out;
    qsizetype at = 0;
    while ((at = b.indexOf(QByteArray("\x1dv0", 3), at)) >= 0 && at + 8 <= b.size()) {
        const int rowBytes = uchar(b[at + 4]) | (uchar(b[at + 5]) << 8);
        const int h = uchar(b[at + 6]) | (uchar(b[at + 7]) << 8);
        const qsizetype data = at + 8;
        // A raster whose data runs past the end of the job ends the search, so the pixel loop does
        // not read outside the array.
        if (data + qsizetype(rowBytes) * h > b.size())
            break;
        QImage img(rowBytes * 8, h, QImage::Format_Grayscale8);
        img.fill(255);
        // Each bit is one dot, the highest bit leftmost, and a set bit is black: a first byte of
        // 0x80 blackens only x = 0. The image starts white, so only set bits are written.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < rowBytes * 8; ++x)
                if (uchar(b[data + y * rowBytes + x / 8]) & (0x80 >> (x % 8)))
                    img.setPixel(x, y, qRgb(0, 0, 0));
        out << img;
        // Continues after the pixel data. Searching inside it could take pixels that happen to
        // equal the command for another raster.
        at = data + qsizetype(rowBytes) * h;
    }
    return out;
}

// What an OCR reader (tesseract, scripts/setup installs it with Debian's Hindi and Bengali data) reads on a
// raster, in `languages` ("hin+eng": the language and Latin, so an English word left on the paper is read too),
// with the spaces taken out (the reader splits and joins Indic words at will). Drawn twice as large: the bill's
// 12-pixel text is below what the reader's models were trained on.
QString readBack(const QImage &image, const QString &languages)
{
    // The reader is a separate program and needs a file; the folder deletes itself when the
    // function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("paper.png"));
    // Twice the size with a white margin of 40 pixels on each side: a raster 576 wide becomes a
    // page of 1232.
    QImage page(image.width() * 2 + 80, image.height() * 2 + 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page is saved, so the file holds the
        // finished drawing.
        QPainter p(&page);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(40, 40, image.width() * 2, image.height() * 2), image);
    }
    if (!page.save(file))
        return {};
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Holds the reader to a single thread.
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    reader.setProcessEnvironment(env);
    reader.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("-l"), languages,
                                              QStringLiteral("--psm"), QStringLiteral("4")});
    // A program that did not start, ran out of time or ended with an error gives an empty text,
    // which callers see as their words not being read.
    if (!reader.waitForFinished(kiravo::test::scaledWait(120000)) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

// The runs of ink across the column heads of a drawn bill, runs nearer than 6 px joined: one per head that
// stands apart from the next. The heads are the one-line band between two rules with the most runs.
int headRuns(const QImage &paper)
{
    // Works in two passes: first find the horizontal rules, then count the ink runs in each band
    // between two neighbouring rules. The highest count is taken as the heads, so a band with a
    // single line of text does not matter.
    const QImage g = paper.convertToFormat(QImage::Format_Grayscale8);
    const auto dark = [&g](int x, int y) { return qGray(g.pixel(x, y)) < 128; };
    // A row belongs to a rule when more than 90 % of its pixels are dark: on a bill 500 wide, from
    // 451 on. Neighbouring rows join into one entry, so a rule two pixels thick is not taken for
    // two rules with an empty band between.
    QList<std::pair<int, int>> rules; // first and last row of each
    for (int y = 0; y < g.height(); ++y) {
        int n = 0;
        for (int x = 0; x < g.width(); ++x)
            n += dark(x, y);
        if (n <= g.width() * 0.9)
            continue;
        if (!rules.isEmpty() && y <= rules.back().second + 1)
            rules.back().second = y;
        else
            rules.append({y, y});
    }
    int most = 0;
    for (qsizetype i = 1; i < rules.size(); ++i) {
        // Steps two pixels inside the rules so that their edges do not count as ink. Bands lower
        // than 15 or higher than 90 pixels are skipped, being no single line of heads.
        const int top = rules[i - 1].second + 2, bottom = rules[i].first - 2;
        if (bottom - top < 15 || bottom - top > 90)
            continue;
        // The start value lies far enough to the left for the first ink column to open a run, even
        // at x = 0.
        int runs = 0, lastInk = -100;
        for (int x = 0; x < g.width(); ++x) {
            bool ink = false;
            for (int y = top; y < bottom && !ink; ++y)
                ink = dark(x, y);
            if (!ink)
                continue;
            // Ink at columns 10 and 16 belongs to one run, at 10 and 17 to two. This bridges the
            // space between letters but not the space between columns.
            if (x - lastInk > 6)
                ++runs;
            lastInk = x;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The rasters of a job one under the other, as the paper shows them.
QImage paperOf(const QList<QImage> &parts)
{
    // The paper is as wide as its widest raster and leaves 8 white pixels under each. With no
    // rasters it is 1 x 1 rather than a null image, so painting on it and converting it still
    // work.
    int w = 0, h = 0;
    for (const QImage &i : parts) {
        w = std::max(w, i.width());
        h += i.height() + 8;
    }
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    int y = 0;
    for (const QImage &i : parts) {
        p.drawImage(0, y, i);
        y += i.height() + 8;
    }
    return out;
}

// The job without its raster data (whose bytes can look like any text).
QByteArray withoutRasters(const QByteArray &b)
{
    // `from` marks the start of what is not yet copied. Each raster's head and data are jumped
    // over and the text between is kept. When a raster claims more data than the job has, `from`
    // lies past the end and mid() adds nothing.
    QByteArray out;
    qsizetype at = 0, from = 0;
    while ((at = b.indexOf(QByteArray("\x1dv0", 3), from)) >= 0 && at + 8 <= b.size()) {
        const int rowBytes = uchar(b[at + 4]) | (uchar(b[at + 5]) << 8);
        const int h = uchar(b[at + 6]) | (uchar(b[at + 7]) << 8);
        out += b.mid(from, at - from);
        from = at + 8 + qsizetype(rowBytes) * h;
    }
    out += b.mid(from);
    return out;
}

// Dark pixels in the columns [x0, x1) of an image.
int inkBetween(const QImage &img, int x0, int x1)
{
    // The range is clipped to the image, so a column reaching beyond the paper counts only what
    // exists. Dark means a grey value below 128, as in headRuns.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

// Whether every glyph the text lays out to exists in the font that draws it (no missing-glyph boxes).
bool drawsEveryGlyph(const QString &text, const QFont &font)
{
    // Lays the text out as Qt would draw it, including any substitute font it falls back to, and
    // looks at the resulting glyph numbers. Number 0 is a font's missing-glyph box.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    // A text that gave no glyphs at all has not been drawn, so it does not count as success.
    return glyphs > 0;
}

// Compares a raster with tests/printing/golden/<name>.png, or writes it in regen mode.
bool matchesGoldenImage(const QString &name, const QImage &image)
{
    const QString path = kiravo::test::testDataPath(QStringLiteral("printing/golden/") + name + QStringLiteral(".png"));
    // Both sides are brought to eight-bit grey before comparing, so that only the pixels count and
    // not the format the image was drawn or saved in.
    const QImage mono = image.convertToFormat(QImage::Format_Grayscale8);
    if (g_regen) {
        qInfo() << "wrote" << path;
        // save() returns false when the folder does not exist, so a regeneration that wrote
        // nothing still fails.
        return mono.save(path, "PNG");
    }
    QImage want(path);
    if (want.isNull()) {
        qWarning() << "missing golden image" << path << "(run with --regen)";
        return false;
    }
    if (want.convertToFormat(QImage::Format_Grayscale8) != mono) {
        qWarning() << "golden image" << name << "differs";
        return false;
    }
    return true;
}

// Runs a task while a fake clock races ahead, so waits inside it pass at once.
template <class T> T runFast(QCoro::Task<T> task, FakeClock &clock)
{
    // Each real millisecond moves the fake clock by 500, so a wait of 30 seconds takes about 60
    // ticks. The same clock must be installed with Clock::install() first; otherwise the code
    // under test does not see the ticks.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { clock.advance(500); });
    tick.start(1);
    // A void task has no value to keep, so the two cases differ only in that. In the other case
    // the result is held while the timer is stopped, then returned.
    if constexpr (std::is_void_v<T>) {
        run(std::move(task));
        tick.stop();
    } else {
        T out = run(std::move(task));
        tick.stop();
        return out;
    }
}

// Holds a send until opened.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Emitted by the test itself; the fake transport's coroutines wait for it.
    void opened();
};

// A transport scripted by the test; records what it was asked.
class FakeTransport : public PrinterTransport
{
public:
    // Each inner list goes out as one devicesDiscovered signal, in order. Two lists therefore play
    // a scan that reports twice, with repeats if the test wants them.
    QList<QList<PrinterDevice>> emissions;
    QSet<QString> refuse; // addresses whose connect yields false and whose send fails
    QString refusal = QStringLiteral("refused"); // the message of a refused send
    // Every address asked for, refused ones included, so an empty list proves that no connection
    // was tried.
    QStringList connects;
    // Only sends that went through. A refused one throws before it gets here.
    QList<QPair<QString, QByteArray>> sent;
    // Counts calls and not scans: one scan asks once for each kind of connection.
    int discoveries = 0;
    // When not empty, a discovery that includes Bluetooth throws this text; other discoveries are
    // unaffected.
    QString bluetoothError;

    QPointer<Gate> discoveryGate; // when set, a discovery waits for it before it finds anything
    QCoro::Task<> startDiscovery(QList<ConnectionKind> kinds) override
    {
        ++discoveries;
        // The gate is looked up once on entry. A test may clear discoveryGate right after opening
        // it, and a discovery already waiting still goes on.
        if (QPointer<Gate> gate = discoveryGate)
            co_await qCoro(gate.data(), &Gate::opened);
        if (kinds.contains(ConnectionKind::bluetoothLe) && !bluetoothError.isEmpty())
            throw std::runtime_error(bluetoothError.toStdString());
        // The scripted devices, whatever their own kind, are reported only by the pass that looks
        // for USB. A scan made of several passes therefore gives each list once.
        if (kinds.contains(ConnectionKind::usb))
            for (const auto &e : emissions)
                Q_EMIT devicesDiscovered(e);
        co_return;
    }
    QCoro::Task<> stopDiscovery() override { co_return; }
    QCoro::Task<bool> connectDevice(PrinterDevice device) override
    {
        // Recorded before the answer, so refusals leave a trace too.
        connects << device.address;
        co_return !refuse.contains(device.address);
    }
    QHash<QString, QPointer<Gate>> hold; // sends to these wait until the gate opens
    QCoro::Task<> send(PrinterDevice device, QByteArray bytes) override
    {
        // The gate comes before the refusal. A test can let a send wait, then add its address to
        // `refuse` and open the gate, and the held send fails as a printer that dies mid-job
        // would.
        if (QPointer<Gate> gate = hold.value(device.address))
            co_await qCoro(gate.data(), &Gate::opened);
        if (refuse.contains(device.address))
            throw std::runtime_error(refusal.toStdString());
        sent << qMakePair(device.address, bytes);
        co_return;
    }
};

// Plays the Bluetooth stack for the printer manager. A test scripts how many starts fail and with
// which message, and reads how often a start was tried.
class FakeStack : public BluetoothLeStack
{
public:
    // Name of a helper program that must lie in the application folder; empty means none is
    // needed.
    QString companion;
    // Each attempt takes one message from the front and throws it. Once the list is empty an
    // attempt succeeds, so {"busy"} means that the second try works.
    QStringList failures; // messages of the next attempts
    int attempts = 0;
    QString companionProgram() const override { return companion; }
    QCoro::Task<> initialize(QString) override
    {
        // Counted before the throw, so failed attempts are included.
        ++attempts;
        if (!failures.isEmpty())
            throw std::runtime_error(failures.takeFirst().toStdString());
        co_return;
    }
};

// A saved record with only the fields that routing looks at. The type is "USB" throughout, also
// where a test passes a network address: the address decides how the printer is reached. A nullopt
// paper is a record without a paper size.
PrinterModel savedPrinter(qint64 id, const QString &name, const QString &address, std::optional<QString> paper,
                          QStringList ops)
{
    PrinterModel p;
    p.id = id;
    p.name = name;
    p.address = address;
    p.type = QStringLiteral("USB");
    p.paperSize = paper;
    p.assignedOperations = ops;
    p.status = true;
    return p;
}

// The base order of the document tests. Its figures belong together: 900 less 50, plus 100 of
// charges, plus 21.25 twice is 992.50, billed as 993, so roundOff is -0.5. The first line is 2 x
// 200 less 10 % = 360, plus 18 tax = 378. Changing one figure means changing the others and the
// golden files.
const char *kOrder = R"({
  "id": 901, "billNo": "B-901", "customerType": "DINE_IN", "customerName": "Ravi Kumar",
  "customerPhone": "9000000001", "customerGst": "29ABCDE1234F1Z5", "addressLine1": "12 MG Road",
  "tableNo": 4, "createdByName": "Asha Verma", "assignedStaffName": "Vikram", "forDate": "2026-03-05T18:20:00",
  "remarks": "Less spicy", "paymentMethod": "UPI", "paymentStatus": "PAID", "status": "COMPLETED",
  "itemTotalBeforeBillDiscount": 900, "itemTotal": 900, "discount": 50, "totalOtherCharges": 100,
  "nonTaxableItemTotal": 0, "taxableItemTotal": 850, "taxableOtherCharges": 100,
  "otherCharges": [{"name": "Packing", "amount": 100}],
  "cgstAmount": 21.25, "sgstAmount": 21.25, "igstAmount": 0, "tableCharges": 0, "roundOff": -0.5,
  "grandTotal": 992.5, "roundedGrandTotal": 993, "previousDue": 0, "amountCollected": 993,
  "kotNos": ["K-1", "K-2"],
  "orderProducts": [
    {"productName": "masala dosa", "price": 200, "discount": 10, "discountType": "PERCENTAGE",
     "totalAfterTax": 378, "taxValue": 18, "quantity": 2, "remark": "no onion",
     "addOnItems": [{"name": "Butter", "price": 15, "selectedQuantity": 1}]},
    {"productName": "Filter Coffee", "price": 60, "mrp": 60, "discount": 0, "totalAfterTax": 126, "taxValue": 6,
     "quantity": 2}
  ]
})";

// The store whose name, address and numbers appear in the golden files; a change here changes
// their bytes.
Store demoStore()
{
    Store s;
    s.name = QStringLiteral("Kiravo Demo Mart");
    s.address = QStringLiteral("14 Park Street, Kolkata 700016");
    s.mobile = QStringLiteral("9876543210");
    s.gstNumber = QStringLiteral("19AAACK1234A1Z2");
    s.fssaiNumber = QStringLiteral("12345678901234");
    s.websiteUrl = QStringLiteral("https://demo.example/store");
    return s;
}

// Replaces the static services that the document builders ask, so no server is needed. The given
// order is what a fetch by id returns, whatever id is asked; nullopt plays an order that cannot be
// fetched. A slot that installs its own order has to put kOrder back if later code expects it.
void installDocumentServices(std::optional<Json> order)
{
    auto &s = PrinterController::services();
    // The coroutine reads `order` through the stored function object, which must therefore stay
    // installed until the fetch ends. Nothing in it suspends, so it ends within the call.
    s.fetchOrder = [order](qint64) -> QCoro::Task<std::optional<OrderModel>> {
        if (!order)
            co_return std::nullopt;
        co_return OrderModel::fromJson(*order);
    };
    s.store = [] { return demoStore(); };
    s.isServiceProvider = [] { return false; };
    s.paymentText = [] { return std::optional<QString>(QStringLiteral("kiravo@upi")); };
    // The offer behind the line "(1). Get 10.0% Discount on next visit"; mobile number and amount
    // are ignored.
    s.getDiscount = [](QString, double) -> QCoro::Task<std::optional<Json>> {
        co_return Json::parse(R"({"nextTimeDiscount":[{"discountValue":10,"discountType":"PERCENT",
            "maximumDiscountAmount":100,"minimumAmountForDiscount":500,"repeatCycle":30}]})");
    };
    // No logo, so none is part of the golden bytes.
    s.logo = [](QString, int) -> QCoro::Task<std::optional<QImage>> { co_return std::nullopt; };
}
} // namespace

// --- records --------------------------------------------------------------------------------------------

class RecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void printerRecord_data()
    {
        // A row that throws leaves its last three columns unused. Elsewhere "absent" stands for an
        // unset list and empty text for an unset id or an empty list, so the two can be told
        // apart.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ops");
        QTest::addColumn<QString>("cats");
        // A text id is converted. Operations take any value as text, so 5 stays as "5"; categories
        // keep only what reads as a number, so "x" and null fall out.
        QTest::newRow("text id") << QByteArray(R"({"id":"12","assignedOperations":["ORDER",5],"categories":[3,"4","x",null]})")
                                 << false << "12" << "ORDER,5" << "3,4";
        // An id that is no whole number is left unset without an error.
        QTest::newRow("bad text id") << QByteArray(R"({"id":"abc"})") << false << "" << "absent" << "absent";
        QTest::newRow("fraction id") << QByteArray(R"({"id":1.5,"assignedOperations":[]})") << false << "" << "" << "absent";
        // Other fields are strict: a number as storeId, or the text "true" as status, makes the
        // whole record fail.
        QTest::newRow("numeric storeId") << QByteArray(R"({"id":1,"storeId":7})") << true << "" << "" << "";
        QTest::newRow("text status") << QByteArray(R"({"id":1,"status":"true"})") << true << "" << "" << "";
    }
    void printerRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, throws);
        // Leaves before the other columns are fetched, since there is no record to compare with
        // them.
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, PrinterModel::fromJson(Json::parse(json.toStdString())));
            return;
        }
        const PrinterModel p = PrinterModel::fromJson(Json::parse(json.toStdString()));
        QFETCH(QString, id);
        QFETCH(QString, ops);
        QFETCH(QString, cats);
        QCOMPARE(p.id ? QString::number(*p.id) : QString(), id);
        QCOMPARE(p.assignedOperations ? p.assignedOperations->join(',') : QStringLiteral("absent"), ops);
        QString c = QStringLiteral("absent");
        if (p.categories) {
            QStringList parts;
            for (qint64 v : *p.categories)
                parts << QString::number(v);
            c = parts.join(',');
        }
        QCOMPARE(c, cats);
        // Written back with all 18 keys in order.
        const Json out = p.toJson();
        // Unset fields are written as well, so the count is 18 for each row, even the one that has
        // only an id.
        QCOMPARE(int(out.size()), 18);
        // Checking the first and last key works because Json keeps the order in which keys were
        // written.
        QCOMPARE(out.begin().key(), std::string("id"));
        QCOMPARE((--out.end()).key(), std::string("categories"));
    }

    void devices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<bool>("is58");
        // "58" and "58mm" both give the narrow paper. Anything else, empty text and "A4" included,
        // is treated as 80 mm.
        QTest::newRow("usb 58") << "usb" << "58" << false << true;
        QTest::newRow("USB 58mm") << "USB" << "58mm" << false << true;
        QTest::newRow("no type, 80mm") << "" << "80mm" << false << false;
        // The type is compared without regard to case, and a record without a type is not
        // Bluetooth.
        QTest::newRow("bluetooth any case, empty paper") << "BlueTooth" << "" << true << false;
        QTest::newRow("other paper text") << "BLUETOOTH" << "A4" << true << false;
    }
    void devices()
    {
        QFETCH(QString, type);
        QFETCH(QString, paper);
        PrinterModel r;
        // Leaves the type unset for the empty row, which is not the same as an empty type.
        if (!type.isEmpty())
            r.type = type;
        r.paperSize = paper;
        r.name = QStringLiteral("P");
        const PrinterModelThermal d = PrinterManagerController::createDevice(r);
        QFETCH(bool, bluetooth);
        QFETCH(bool, is58);
        QCOMPARE(d.device.kind == ConnectionKind::bluetoothLe, bluetooth);
        QCOMPARE(d.paperWidth == PaperWidth::mm58, is58);
        // A saved record says nothing about the connection. The device has no answer yet rather
        // than "no", and the card starts as not connected until the printer is asked.
        QVERIFY(!d.device.connected.has_value());
        QVERIFY(!d.isConnected);
    }

    // A found device as an unsaved record: a printer reached by its address is a network printer with its
    // port (and a saved one is reached the same way again); USB and Bluetooth keep their kinds.
    void reverseDevice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("port");
        // The port is cut from the address when it has one and is 9100 otherwise. USB and
        // Bluetooth records carry no port, which the row writes as empty text.
        QTest::newRow("network, port given") << int(ConnectionKind::network) << "10.0.0.5:9101" << "network" << "9101";
        QTest::newRow("network, default port") << int(ConnectionKind::network) << "10.0.0.5" << "network" << "9100";
        QTest::newRow("usb") << int(ConnectionKind::usb) << "/dev/usb/lp0" << "usb" << "";
        QTest::newRow("bluetooth") << int(ConnectionKind::bluetoothLe) << "AA:BB:CC:DD:EE:FF" << "bluetooth" << "";
    }
    void reverseDevice()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, type);
        QFETCH(QString, port);
        // A found device as the scan lists it: the device itself, its connection flag and a
        // default paper width.
        PrinterModelThermal found{{QStringLiteral("Net"), address, ConnectionKind(kind), false}, false, PaperWidth::mm80};
        const PrinterModel p = PrinterManagerController::reverseDevice(found);
        QCOMPARE(*p.type, type);
        QCOMPARE(p.port.value_or(QString()), port);
        QCOMPARE(*p.paperSize, QStringLiteral("80"));
        // An unsaved record has neither an id nor operations; the server and the user supply them.
        QVERIFY(!p.id && !p.assignedOperations);
        // Saved types are in upper case, as the body sent by addPrinter shows, so the way back to
        // a device must accept "NETWORK" for "network" and give the same kind.
        PrinterModel saved = p;
        saved.type = type.toUpper();
        QCOMPARE(int(PrinterManagerController::createDevice(saved).device.kind), kind);
        QCOMPARE(paperWidthText(PaperWidth::mm58), QStringLiteral("PaperWidth.mm58"));
    }

    void safeParse_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("text 7") << QByteArray(R"("7")") << qint64(7);
        // Decimals are cut towards zero and not rounded: 7.9 gives 7, -3.7 gives -3, and the
        // padded text " 2.5 " gives 2.
        QTest::newRow("decimal 7.9") << QByteArray("7.9") << qint64(7);
        QTest::newRow("text 2.5") << QByteArray(R"(" 2.5 ")") << qint64(2);
        QTest::newRow("text x") << QByteArray(R"("x")") << qint64(0);
        // A value of the wrong kind gives 0 instead of an error, unlike the strict fields of the
        // printer record.
        QTest::newRow("list") << QByteArray("[1]") << qint64(0);
        QTest::newRow("negative decimal") << QByteArray("-3.7") << qint64(-3);
    }
    void safeParse()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(printing::safeParse(Json::parse(value.toStdString())), expected);
    }

    void printerShares()
    {
        // One share of a kitchen order, with ids as text, a decimal id, blanks and repeats among
        // the ticket numbers, one loose item and one counted item.
        const PrinterWiseItem item = PrinterWiseItem::fromJson(parse(R"({
            "printerId": "7", "paperSize": "58mm",
            "items": [{"productName": "Rice", "quantity": null, "unit": 0.5, "unitName": "KG", "variantName": "Basmati"},
                      {"productName": "Tea", "quantity": "2.5", "unit": 2, "unitName": "PCS"}],
            "kotDetails": {"kotId": 12.0, "tableId": "4", "tableNo": 9,
                           "kotNos": [" K1", "K1", "", "K2 "], "createdByNames": [" "], "createdByName": " Asha "}})"));
        QCOMPARE(*item.printerId, qint64(7));
        QCOMPARE(item.items->size(), 2);
        const KotDetails &d = *item.kotDetails;
        QVERIFY(!d.kotId); // 12.0 is not a whole-number text
        QCOMPARE(*d.tableId, qint64(4));
        // A numeric table number is kept as text, because a table may also be named.
        QCOMPARE(*d.tableNo, QStringLiteral("9"));
        // Each number is trimmed, blanks are dropped and repeats removed: " K1", "K1", "" and "K2
        // " become "K1, K2".
        QCOMPARE(d.displayKotNos(), QStringLiteral("K1, K2"));
        // The list of creators holds only a blank, so the single name is used, trimmed.
        QCOMPARE(d.displayCreatedBy(), QStringLiteral("Asha"));
        const PrinterItem &rice = item.items->at(0);
        // A null quantity stays unset rather than becoming 0.
        QVERIFY(!rice.quantity);
        QVERIFY(rice.productFullName().startsWith(QStringLiteral("Rice (Basmati) - ")));
        QCOMPARE(rice.productFullNameKotPrint(), rice.productFullName()); // loose unit: both carry the amount
        const PrinterItem &tea = item.items->at(1);
        // The text "2.5" is cut to the whole number 2.
        QCOMPARE(*tea.quantity, qint64(2));
        // For a unit of 2 PCS the kitchen name leaves the measure off, while the full name carries
        // it.
        QCOMPARE(tea.productFullNameKotPrint(), QStringLiteral("Tea"));
        QVERIFY(tea.productFullName().startsWith(QStringLiteral("Tea - ")));
        // Round trip keeps the shape.
        QCOMPARE(PrinterWiseItem::fromJson(item.toJson()).toJson(), item.toJson());
        // Details read from {} give an empty text, not an error.
        QCOMPARE(KotDetails::fromJson(parse("{}")).displayKotNos(), QString());
    }

    void printerSharesRejectWrongKinds_data()
    {
        // Kinds that are refused with JsonTypeError rather than converted: a numeric creator, an
        // object in place of the item list, a text unit, and numbers among the ticket numbers.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("numeric createdBy") << QByteArray(R"({"kotDetails":{"createdBy":5}})");
        QTest::newRow("items not a list") << QByteArray(R"({"items":{}})");
        QTest::newRow("unit as text") << QByteArray(R"({"items":[{"unit":"1"}]})");
        QTest::newRow("kotNos of numbers") << QByteArray(R"({"kotDetails":{"kotNos":[1]}})");
    }
    void printerSharesRejectWrongKinds()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PrinterWiseItem::fromJson(Json::parse(json.toStdString())));
    }

    void transportAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("port");
        // Without a port the raw printer port 9100 is assumed, for a number address and for a host
        // name alike.
        QTest::newRow("bare ip") << "192.168.1.50" << true << 9100;
        QTest::newRow("ip and port") << "127.0.0.1:9101" << true << 9101;
        QTest::newRow("host name") << "printer.local" << true << 9100;
        // A device path and a Bluetooth address are not split, although the latter is full of
        // colons.
        QTest::newRow("device node") << "/dev/usb/lp0" << false << 0;
        QTest::newRow("bluetooth address") << "AA:BB:CC:DD:EE:FF" << false << 0;
        // 70000 does not fit a port. The whole address is refused instead of falling back to 9100.
        QTest::newRow("bad port") << "10.0.0.1:70000" << false << 0;
    }
    void transportAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, network);
        QFETCH(int, port);
        quint16 got = 0;
        // The host is not wanted here, so its output pointer is null. The port is compared only
        // for network addresses, since otherwise none is set.
        QCOMPARE(ThermalTransport::splitNetworkAddress(address, nullptr, &got), network);
        if (network)
            QCOMPARE(int(got), port);
    }

    void savedAddressNeverNamesAFile()
    {
        // A saved printer's address comes from a record, so it could name any path. A path that is
        // no printer device must be refused on connecting and on sending, and must not be created
        // as a file.
        QTemporaryDir dir;
        const QString target = dir.filePath("notes.txt");
        ThermalTransport transport;
        PrinterDevice device{"Evil", target, ConnectionKind::usb};
        QVERIFY(!run(transport.connectDevice(device)));
        // The send is tried although connecting failed: it has to make the same check by itself.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(transport.send(device, "bytes")));
        QVERIFY(!QFile::exists(target));
    }

    void invoiceLink()
    {
        // Without a provider the built-in settings apply, so the first link depends only on its
        // arguments.
        ReceiptSettings::setProvider({});
        // With an invoice number the caller's slug and colour are used and the format is a5.
        // Blanks become plus signs: "INV 7" gives INV+7.
        const QString a5 = InvoicePrinterService::generateA4PrintInvoiceUrl("1A2B3C", QStringLiteral("INV 7"), "classic green");
        QVERIFY(a5.startsWith(InvoicePrinterService::baseUrl() + "?invoiceId=INV+7&slug=classic+green&format=a5&color=1A2B3C"));
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.defaultInvoiceFormat = QStringLiteral("modern");
            return s;
        });
        // Without a number the link goes to the other address, has a bare invoiceId, takes the
        // slug from the settings and a fixed white. The colour and slug passed here have no
        // effect.
        const QString a4 = InvoicePrinterService::generateA4PrintInvoiceUrl("1A2B3C", std::nullopt, "ignored");
        QCOMPARE(a4, InvoicePrinterService::a4printUrl() +
                         "?invoiceId&slug=modern&format=a4&color=FFFFFF&toolbar=false&enableButton=false");
        // The provider is static, so the next slot would otherwise still see "modern".
        ReceiptSettings::setProvider({});
    }
};

// --- layout helpers and byte commands -------------------------------------------------------------------

class LayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void wordWrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // Words are packed as long as they fit: "a bb" fills the width of 4 exactly and "ccc"
        // starts the next line.
        QTest::newRow("three words") << "a bb ccc" << 4 << QStringList{"a bb", "ccc"};
        // wordWrap does not cut a word that is too long, unlike EscPosGenerator::splitCell, which
        // does.
        QTest::newRow("long word stays whole") << "abcdefgh" << 4 << QStringList{"abcdefgh"};
        QTest::newRow("empty") << "" << 4 << QStringList{};
        QTest::newRow("exact fit") << "ab cd" << 5 << QStringList{"ab cd"};
    }
    void wordWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(PrinterController::wordWrap(text, width), lines);
    }

    void newlines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // The carriage return goes and a run of line ends shrinks to two, so at most one empty
        // line stays between "a" and "b".
        QTest::newRow("cr and four lf") << QString("a\r\n\n\n\nb") << QStringList{"a", "", "b"};
        // A backslash followed by a letter, as typed into a settings field, counts as a real line
        // end.
        QTest::newRow("escaped pairs") << QString("x\\r\\ny\\nz") << QStringList{"x", "y", "z"};
        // Control characters are removed, but a tab is kept. The literal is split so that "b" is
        // not read as part of the hex number.
        QTest::newRow("controls removed") << QString("a\x01" "b\tc") << QStringList{"ab\tc"};
        // Empty text gives one empty line and not an empty list, so a caller can rely on having a
        // first line.
        QTest::newRow("empty") << QString() << QStringList{""};
    }
    void newlines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(PrinterController::normalizeAndSplitNewlines(text), lines);
    }

    void ascii()
    {
        // Tab, carriage return and line feed count as plain text, and so does an empty string.
        // Such text can be sent to the printer as it is; anything else has to be drawn.
        QVERIFY(PrinterController::isPureAscii(QStringLiteral("Bill\t1\r\n")));
        QVERIFY(PrinterController::isPureAscii(QString()));
        QVERIFY(!PrinterController::isPureAscii(QStringLiteral("₹ 10")));
        QVERIFY(!PrinterController::isPureAscii(QStringLiteral("चाय")));
    }

    void sizes()
    {
        // Sizes outside the range fall back to 5, as 0 and 9 do, while 3 is used as given.
        QCOMPARE(PrinterController::getQrSize(0), 5);
        QCOMPARE(PrinterController::getQrSize(9), 5);
        QCOMPARE(PrinterController::getQrSize(3), 3);
        // One empty line for each full 40 of height: 39 gives 0, 79 gives 1, 80 gives 2. The count
        // stops at 10, where 1000 would otherwise give 25.
        QCOMPARE(PrinterController::calculateEmptyLines(39), 0);
        QCOMPARE(PrinterController::calculateEmptyLines(79), 1);
        QCOMPARE(PrinterController::calculateEmptyLines(80), 2);
        QCOMPARE(PrinterController::calculateEmptyLines(1000), 10);
        // 33 gives the same heading style as 8: bold, centred and doubled both ways in font A.
        const PosStyles h33 = PrinterController::getHeaderStyle(33);
        QVERIFY(h33.bold && h33.align == PosAlign::center && h33.height == 2 && h33.width == 2 && h33.font == PosFont::fontA);
        QCOMPARE(PrinterController::getHeaderStyle(8), h33);
        QCOMPARE(PrinterController::getHeaderStyle(3).font, PosFont::fontB);
        // A row is laid out in twelfths, so the four columns must add up to exactly 12, or the row
        // would be too long or leave a gap.
        QCOMPARE(PrinterController::columnWidth("Items", 0) + PrinterController::columnWidth("Qty", 0) +
                     PrinterController::columnWidth("Price", 0) + PrinterController::columnWidth("Amount", 0),
                 12);
        QCOMPARE(PrinterController::columnWidth("Items", 1), 6);
        QCOMPARE(PrinterController::amount(-20), QStringLiteral("-20.00"));
        // An amount that rounds to zero must lose its minus sign, or the paper would show "-0.00".
        QCOMPARE(PrinterController::amount(-0.001), QStringLiteral("0.00"));
    }

    void commands()
    {
        EscPosGenerator g(PaperSize::mm58);
        QCOMPARE(PrinterController::addGap(), QByteArray("\x1b\x4a\x04", 3));
        // Zero beeps send nothing at all, not a command with a count of 0.
        QCOMPARE(g.beep(0), QByteArray());
        // The count is limited to 9, so 15 beeps become 9.
        QCOMPARE(g.beep(15), QByteArray("\x1b\x42\x09\x09", 4));
        // The cut is preceded by five line feeds, which other tests rely on when they compare the
        // end of a job.
        QCOMPARE(g.cut(), QByteArray("\n\n\n\n\n\x1d\x56\x30", 8));
        QCOMPARE(g.reset().left(2), QByteArray("\x1b\x40", 2));
        QVERIFY(g.qrcode("upi://pay?pa=x").contains(QByteArray("\x1d(k\x03\x00\x31\x45\x30", 8)));
        // A rule fills the line of the narrow paper, 32 characters; 80 mm paper has 48. Later
        // tests tell the two widths apart by these runs of dashes.
        QCOMPARE(g.hr(), QByteArray(32, '-') + '\n');
        // Nine dots do not fill whole bytes, so each row is padded to 16 dots, or two bytes. The
        // head must therefore say 2 bytes by 2 rows, and the one black dot at the left gives 0x80
        // followed by 0x00.
        QImage dot(9, 2, QImage::Format_Grayscale8);
        dot.fill(Qt::white);
        dot.setPixel(0, 0, qRgb(0, 0, 0));
        const QByteArray raster = g.image(dot, PosAlign::left);
        QVERIFY(raster.contains(QByteArray("\x1dv0\x00\x02\x00\x02\x00\x80\x00", 10)));
    }

    void printFontsFromResources()
    {
        // Indic text is drawn with the faces shipped in the application, whatever the machine has.
        const QStringList families = PrinterController::loadPrintFonts();
        QVERIFY2(families.contains(QStringLiteral("Noto Sans Devanagari")), qPrintable(families.join(", ")));
        QVERIFY(families.contains(QStringLiteral("Noto Sans Bengali")));
        // Normal and bold are checked separately, since a weight may come from another face that
        // lacks the script.
        QVERIFY(drawsEveryGlyph(QStringLiteral("धन्यवाद"), PrinterController::imageFont(400, 22)));
        QVERIFY(drawsEveryGlyph(QStringLiteral("ধন্যবাদ"), PrinterController::imageFont(700, 22)));
    }

    void cellsBreakAtBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two words") << "Herbal Shampoo" << 10 << QStringList{"Herbal", "Shampoo"};
        QTest::newRow("words that fit share a line") << "Aloe Vera Gel 200ml" << 10 << QStringList{"Aloe Vera", "Gel 200ml"};
        // Only a word longer than the line is cut, at the capacity of 10, and its rest shares the
        // next line with the following word.
        QTest::newRow("a word longer than the line is cut") << "Chyawanprashplus jar" << 10
                                                             << QStringList{"Chyawanpra", "shplus jar"};
        // A text that fits is not touched, so blanks used for indenting survive.
        QTest::newRow("fits whole, leading blanks kept") << "  Items Disc." << 24 << QStringList{"  Items Disc."};
        QTest::newRow("empty") << "" << 10 << QStringList{};
        // "Sunrise Cold Coffee MRP:" is exactly 24 characters and would fit, yet the label moves
        // down, because a label at the end of a line would be parted from its figure.
        QTest::newRow("a label keeps its figure") << "Sunrise Cold Coffee MRP: 220.00" << 24
                                                  << QStringList{"Sunrise Cold Coffee", "MRP: 220.00"};
        // The same for the second label: "MRP: 120.00 | (Disc:" fills 20 characters exactly, and
        // "(Disc:" still goes to the next line.
        QTest::newRow("a second label too") << "MRP: 120.00 | (Disc: 10.00)" << 20
                                            << QStringList{"MRP: 120.00 |", "(Disc: 10.00)"};
        // Label and figure together take 15 characters on a line of 10. They cannot stay together,
        // so the split falls between them.
        QTest::newRow("a label wider than the line with its figure") << "MRP: 1234567890" << 10
                                                                     << QStringList{"MRP:", "1234567890"};
    }
    void cellsBreakAtBlanks()
    {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(QStringList, lines);
        QCOMPARE(EscPosGenerator::splitCell(text, capacity), lines);
        // On 58 mm paper the item column holds 10 characters.
        EscPosGenerator gen(PaperSize::mm58);
        // Four twelfths of 32 characters are 10 whole ones. "Herbal Sha" would be the sign of a
        // cut at the tenth character.
        const QByteArray row = gen.row({PosColumn{QStringLiteral("Herbal Shampoo"), 4, {}}, PosColumn{QStringLiteral("1"), 8, {}}});
        QVERIFY(row.contains("Herbal") && row.contains("Shampoo") && !row.contains("Herbal Sha"));
    }

    void safeRowSplitsCells()
    {
        EscPosGenerator g(PaperSize::mm58);
        // A line break inside a cell makes another row for the whole table. Cells with fewer lines
        // are filled with empty text, so the columns stay in place.
        const auto rows = PrinterController::createRowsWithNewlines({{"x\ny", 6, {}}, {"1", 6, {}}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0].text, QStringLiteral("x"));
        QCOMPARE(rows[0][1].text, QStringLiteral("1"));
        QCOMPARE(rows[1][0].text, QStringLiteral("y"));
        QCOMPARE(rows[1][1].text, QString());
        const QByteArray bytes = PrinterController::safeRow(g, {{"x\ny", 6, {}}, {"1", 6, {}}});
        // Two rows, two line ends, and then a reset, so that the style of the last cell does not
        // reach what is printed next.
        QCOMPARE(bytes.count('\n'), 2);
        QVERIFY(bytes.endsWith(g.reset()));
    }

    void drawnText()
    {
        // The width given is a limit that the drawn text stays within; grey is the format the
        // raster code receives.
        const QImage img = PrinterController::textToImage(QStringLiteral("नमस्ते दुनिया"), 700, Qt::AlignLeft, 384, 24);
        QVERIFY(!img.isNull());
        QVERIFY(img.width() <= 384);
        QCOMPARE(img.format(), QImage::Format_Grayscale8);
        EscPosGenerator g(PaperSize::mm58);
        const QByteArray b = PrinterController::printImageTextWithNewlines(g, QStringLiteral("एक\n\nदो"), 384, 400,
                                                                           Qt::AlignLeft, 22, PosAlign::left);
        QCOMPARE(b.count(QByteArray("\x1dv0", 3)), 2); // the empty line adds nothing
    }
};

// --- documents -------------------------------------------------------------------------------------------

class DocumentsTest : public QObject
{
    Q_OBJECT
    PrinterController *printer = nullptr;

    // Installs the order as the answer of the fetch as well as passing it in, because
    // generateOrderBytes() prints the order it fetches. Paper and page index have to agree: 0 goes
    // with 58 mm and 1 with 80 mm.
    QByteArray receipt(const Json &order, PaperSize paper, int pageIndex)
    {
        installDocumentServices(order);
        printer->setSelectedPageSize(pageIndex);
        return run(printer->generateOrderBytes(OrderModel::fromJson(order), paper));
    }

private slots:
    void initTestCase()
    {
        // Must come before PrinterController is made, since that brings the printer manager with
        // it, which would otherwise start Bluetooth and a scan by itself.
        PrinterManagerController::platform().startOnInit = false;
        Registry::instance().reset();
        // The registry owns the controller. The plain pointer is valid until the reset in
        // cleanupTestCase.
        printer = Registry::instance().put(std::make_unique<PrinterController>());
        printer->setShowInvoiceQr(true);
    }
    void cleanupTestCase()
    {
        // Settings provider and services are static and shared by all test classes of this
        // program, so they are put back for the next one.
        ReceiptSettings::setProvider({});
        PrinterController::resetServices();
        Registry::instance().reset();
    }
    void init()
    {
        // Runs before each slot, so a slot may install its own settings without restoring them.
        // Two beeps explain the count of 2 at the end of the receipts below.
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.footerText = QStringLiteral("Thank you for shopping with us!");
            s.enableLoyaltyDiscount = true;
            s.showPaymentMethod = true;
            s.showPaymentStatus = true;
            s.printerBeepNumber = 2;
            return s;
        });
    }

    void receiptGolden_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("golden");
        QTest::newRow("58mm") << 58 << "receipt_58";
        QTest::newRow("80mm") << 80 << "receipt_80";
    }
    void receiptGolden()
    {
        QFETCH(int, paper);
        const QByteArray b = receipt(parse(kOrder), paper == 58 ? PaperSize::mm58 : PaperSize::mm80, paper == 58 ? 0 : 1);
        // The figures the totals block and the item lines must carry.
        for (const char *text : {"(-) 50.00", "(-) 45.00", "(-) 5.00", "180.00",
                                 "GRAND TOTAL:", "993.00", "Amount Paid:", "Staff Name", "Vikram", "Bill To",
                                 "Ravi Kumar, 9000000001", "05 Mar 2026, 06:20 PM", "K-1,K-2", "-  Butter(15.00) X 1",
                                 "Remark-no onion", "(1). Get 10.0% Discount on next visit", "Scan to Pay",
                                 "upi://pay?pa=", "&am=993.00", "Powered by Kiravo"})
            QVERIFY2(b.contains(text), text);
        // The blanks around the colon are part of the check: on narrow paper a column that is too
        // small would break the label.
        QVERIFY(b.contains("Bill To : ")); // the label whole on one line, on 58 mm too
        QVERIFY(!b.contains("Due Amount:")); // 992.5 collected as 993 with a round-off of -0.5
        // Round-off as rounding applied it (992.50 billed as 993.00: 0.50 added; the order carries -0.5, the
        // unrounded total less the rounded one), so the paper's rows add up to its total.
        QVERIFY(b.contains("Round Off:") && b.contains("0.50") && !b.contains("-0.50"));
        QVERIFY(b.contains("  Packing")); // each charge the order carries, under its total
        QVERIFY(!b.contains("&am=992.5"));   // the QR asks for the amount printed
        // The order of the end matters: first the cut, then the two beeps.
        QVERIFY(b.endsWith(QByteArray("\x1d\x56\x30\x1b\x42\x02\x09", 7)));
        QFETCH(QString, golden);
        // Through a loopback network printer, exactly as a printer receives it.
        LoopbackPrinter lp;
        // The manager belongs to the controller; its transport is the real one here, so the bytes
        // go through a socket.
        auto *manager = printer->printerManagerController();
        // The fake clock serves only to pass the waits of the Bluetooth start, without which the
        // manager refuses every send. It is taken out again before printing, so the network
        // timeouts run in real time.
        FakeClock clock;
        Clock::install(&clock);
        runFast(manager->initializeBluetooth(), clock);
        Clock::install(nullptr);
        // The record says USB, yet the address with its port makes the transport open a network
        // connection.
        run(manager->printToPrinter(PrinterManagerController::createDevice(savedPrinter(1, "LP", lp.address(), "80mm", {})), b));
        // The printer counts a job once the sender has closed the connection, which may be a
        // moment after the send returns.
        QVERIFY(QTest::qWaitFor([&] { return lp.jobs.size() == 1; }, 5000));
        // Nothing may be added, lost or reordered on the way, so the job is compared whole.
        QCOMPARE(lp.jobs[0], b);
        QVERIFY(matchesGolden(golden, b));
    }

    void receiptRules_data()
    {
        // The patch is merged over kOrder. Each row then lists texts the receipt must have and
        // texts it must not have.
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // An unchanged order: 200.00 less 10 % is shown as 180.00, with the old price and the
        // discount named beside it.
        QTest::newRow("discounted line: price and info")
            << QByteArray("{}") << QStringList{"180.00", "MRP: 200.00", "| (Disc (%): 10.00)"} << QStringList{};
        // Half a rupee left over from rounding is not worth a row; the next case shows that a full
        // rupee is.
        QTest::newRow("due 0.50 prints no due row")
            << QByteArray(R"({"grandTotal":100.5,"roundedGrandTotal":100.5,"amountCollected":100,"roundOff":0})")
            << QStringList{} << QStringList{"Due Amount:"};
        QTest::newRow("due 1.00 prints one")
            << QByteArray(R"({"grandTotal":101,"roundedGrandTotal":101,"amountCollected":100,"roundOff":0})")
            << QStringList{"Due Amount:", "1.00"} << QStringList{};
        // 80 billed and 100 collected gives -20.00: the sign stays, so too much paid does not look
        // like money owed.
        QTest::newRow("overpaid keeps the minus")
            << QByteArray(R"({"grandTotal":80,"roundedGrandTotal":80,"amountCollected":100,"roundOff":0})")
            << QStringList{"Due Amount:", "-20.00"} << QStringList{};
        QTest::newRow("paid with nothing collected")
            << QByteArray(R"({"amountCollected":0})") << QStringList{} << QStringList{"Amount Paid:"};
        QTest::newRow("zero grand total")
            << QByteArray(R"({"grandTotal":0,"roundedGrandTotal":0,"amountCollected":0,"roundOff":0})")
            << QStringList{} << QStringList{"GRAND TOTAL:"};
        // The comma before the number stays even when there is no name.
        QTest::newRow("phone without name")
            << QByteArray(R"({"customerName":""})") << QStringList{", 9000000001"} << QStringList{"Ravi"};
        // Names are compared without regard to case and to extra blanks, so " asha  VERMA" is the
        // creator "Asha Verma" and is not printed a second time.
        QTest::newRow("staff equal to creator apart from case")
            << QByteArray(R"({"assignedStaffName":" asha  VERMA"})") << QStringList{"Created By"}
            << QStringList{"Staff Name"};
        // Table 0 means no table. The order type stands in its place, with a blank for the
        // underscore.
        QTest::newRow("no table: bill for")
            << QByteArray(R"({"tableNo":0,"customerType":"ONLINE_DELIVERY"})") << QStringList{"Bill for", "ONLINE DELIVERY"}
            << QStringList{"Table"};
    }
    void receiptRules()
    {
        QFETCH(QByteArray, patch);
        Json order = parse(kOrder);
        // A merge patch replaces the named keys and leaves the others. A list is replaced as a
        // whole, not entry by entry.
        order.merge_patch(Json::parse(patch.toStdString()));
        const QByteArray b = receipt(order, PaperSize::mm80, 1);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString &t : present)
            QVERIFY2(b.contains(t.toLatin1()), qPrintable(t));
        for (const QString &t : absent)
            QVERIFY2(!b.contains(t.toLatin1()), qPrintable(t));
    }

    // A table bill settled with a write-off (2350 billed, 2324.50 paid, 25.50 written off) prints it under
    // what was paid, so that the paper's paid and written off make up its grand total: on the text road on both
    // papers, and on the bill drawn in Hindi and in Bengali (read back by an OCR reader of the language).
    void settledBillPrintsItsWriteOff_data()
    {
        QTest::addColumn<QString>("locale");
        // -1 marks the bill drawn as an image, which does not depend on a paper size here.
        QTest::addColumn<int>("paper");
        QTest::newRow("English, 80 mm") << QString() << int(PaperSize::mm80);
        QTest::newRow("English, 58 mm") << QString() << int(PaperSize::mm58);
        QTest::newRow("Hindi, drawn") << "hi_IN" << -1;
        QTest::newRow("Bengali, drawn") << "bn_IN" << -1;
    }
    void settledBillPrintsItsWriteOff()
    {
        QFETCH(QString, locale);
        QFETCH(int, paper);
        Json order = parse(kOrder);
        // The figures must add up for the check to mean anything: 2238 + 56 + 56 = 2350, and
        // 2324.50 paid plus 25.50 written off is 2350 again.
        order.merge_patch(Json::parse(R"({"discount":0,"totalOtherCharges":0,"otherCharges":[],"taxableOtherCharges":0,
            "itemTotalBeforeBillDiscount":2238,"itemTotal":2238,"taxableItemTotal":2238,"cgstAmount":56,
            "sgstAmount":56,"roundOff":0,"grandTotal":2350,"roundedGrandTotal":2350,"amountCollected":2324.5,
            "waivedOff":25.5,"paymentStatus":"PAID","paymentMethod":"CASH","tableSettled":true})"));
        // A failed check returns from the slot at once, so language, services and QR switch are
        // restored by a guard and not at the end.
        const auto back = qScopeGuard([this] {
            LocalString::instance().setLocale(LocalString::kFallbackLocale);
            installDocumentServices(parse(kOrder));
            printer->setShowInvoiceQr(true);
        });
        if (paper >= 0) {
            // The job is split into its printed texts, and each figure is looked up by the label
            // before it, so a number standing elsewhere on the bill cannot satisfy the check.
            const QStringList texts = moneyharness::printedTexts(receipt(order, PaperSize(paper), paper == int(PaperSize::mm80) ? 1 : 0));
            const auto total = moneyharness::printedFigure(texts, QStringLiteral("GRAND TOTAL:"));
            const auto paid = moneyharness::printedFigure(texts, QStringLiteral("Amount Paid:"));
            const auto off = moneyharness::printedFigure(texts, QStringLiteral("Waived Off:"));
            QVERIFY2(total && paid && off, qPrintable(texts.join(QStringLiteral(" | "))));
            QCOMPARE(*total, 2350.0);
            QCOMPARE(*paid, 2324.5);
            QCOMPARE(*off, 25.5);
            // The written-off amount counts as settled, so no due row may appear.
            QVERIFY2(moneyharness::printedFigure(texts, QStringLiteral("Due Amount:")) == std::nullopt, "nothing is due");
            return;
        }
        // Asks the reader for its languages first, so a machine without the data fails with that
        // reason and not with a list of unread words.
        QProcess probe;
        probe.start(QStringLiteral("tesseract"), {QStringLiteral("--list-langs")});
        const QString reader = locale == QLatin1String("hi_IN") ? QStringLiteral("hin") : QStringLiteral("ben");
        QVERIFY2(probe.waitForFinished(30000) && QString::fromUtf8(probe.readAllStandardOutput()).contains(reader),
                 "no tesseract with its Hindi and Bengali data: scripts/setup installs them");
        // The language must be set before the bill is drawn, because the labels are looked up
        // while drawing.
        LocalString::instance().setLocale(locale);
        installDocumentServices(order);
        // Leaves the QR off the drawn bill, so the reader meets text only.
        printer->setShowInvoiceQr(false);
        QImage bill;
        // The image arrives as PNG bytes; an empty or broken answer fails to load and ends the
        // test here.
        QVERIFY(bill.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(order))), "PNG"));
        const QString text = readBack(bill, reader + QStringLiteral("+eng"));
        // Blanks, colons and full stops are taken out of the label. The read text has lost its
        // blanks, and small marks are easily misread.
        const QString label = LocalString::instance().text(QStringLiteral("Waived Off:")).remove(QRegularExpression(QStringLiteral("[\\s:.]+")));
        // If the table had no translation, the label would be the English one and the next check
        // would pass on an English bill.
        QVERIFY(label != QLatin1String("WaivedOff"));
        // (The figures have no 1: the reader of the Indic scripts reads a drawn 1 as nothing. The row of what was
        // paid is the text road's check: the Bengali reader passes over it now and then.)
        for (const QString &want : {label, QStringLiteral("25.50"), QStringLiteral("2350.00")})
            QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" not read in: ") + text));
    }

    // The drawn bill's tax rows name each rate once: lines at 5 %, 12 % and 5 % read "CGST @ 2.5%, 6.0%".
    void drawnBillNamesEachTaxRateOnce()
    {
        // Rates of 5 and 12 are split into halves of 2.5 and 6.0 for CGST and SGST. The third line
        // repeats the 5, which must not bring a third figure.
        Json order = parse(kOrder);
        order["orderProducts"][0]["taxRate"] = 5;
        order["orderProducts"][1]["taxRate"] = 12;
        // A copy of the second line, not a reference to it, so changing its name and rate leaves
        // the original alone.
        Json third = order["orderProducts"][1];
        third["productName"] = "Filter Tea";
        third["taxRate"] = 5;
        order["orderProducts"].push_back(third);
        const OrderModel m = OrderModel::fromJson(order);
        // The model's text is checked before the drawing, so a failure shows which of the two is
        // at fault.
        QCOMPARE(m.getCGST(), QStringLiteral("CGST @ 2.5%, 6.0%"));
        QCOMPARE(m.getSGST(), QStringLiteral("SGST @ 2.5%, 6.0%"));
        const auto back = qScopeGuard([this] {
            installDocumentServices(parse(kOrder));
            printer->setShowInvoiceQr(true);
        });
        installDocumentServices(order);
        printer->setShowInvoiceQr(false);
        QImage bill;
        QVERIFY(bill.loadFromData(run(printer->generateBillImage(m)), "PNG"));
        // English alone is enough, since the tax labels and figures are in Latin script.
        const QString text = readBack(bill, QStringLiteral("eng"));
        for (const char *want : {"CGST@2.5%,6.0%", "SGST@2.5%,6.0%"})
            QVERIFY2(text.contains(QString::fromLatin1(want)), qPrintable(QString::fromLatin1(want) + " not read in: " + text));
        // A repeated rate would follow the 6.0, so this text is the mark of the double entry.
        QVERIFY2(!text.contains(QStringLiteral("6.0%,2.5%")), qPrintable(text));
    }

    void receiptItemLayouts()
    {
        Json order = parse(kOrder);
        order["orderProducts"] = parse(R"([{"productName":"चाय","price":20,"totalAfterTax":42,"taxValue":2,"quantity":2},
                                          {"productName":"Tea","price":20,"mrp":20,"totalAfterTax":42,"taxValue":2,"quantity":2}])");
        const QByteArray b = receipt(order, PaperSize::mm80, 1);
        QVERIFY(b.contains(QByteArray("\x1dv0", 3)));  // the Devanagari name is drawn
        QVERIFY(b.contains("40.00"));                  // layout c: price x quantity
        QVERIFY(!b.contains("MRP:"));                  // MRP equal to price, no discount: no info
    }

    // A long product name on text paper, in each item layout: wherever the name ends, "MRP:" prints on the
    // line of its figure, and the discount's label on the line of its own.
    void longNameKeepsTheMrpWithItsFigure_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("wordWrap");
        QTest::addColumn<QString>("word");
        QTest::newRow("80 mm") << 80 << false << "Masala ";
        QTest::newRow("58 mm") << 58 << false << "Masala ";
        QTest::newRow("58 mm, word wrap") << 58 << true << "Masala ";
        QTest::newRow("58 mm, drawn name") << 58 << false << "मसाला ";
    }
    void longNameKeepsTheMrpWithItsFigure()
    {
        QFETCH(int, paper);
        QFETCH(bool, wordWrap);
        QFETCH(QString, word);
        // The switch is captured by value: the provider is static and is still called after this
        // row's local variables are gone, until init() replaces it.
        ReceiptSettings::setProvider([wordWrap] {
            ReceiptSettings s;
            s.enableWordWrap = wordWrap;
            return s;
        });
        // Growing the name one character at a time moves its end across the whole line and into
        // the next, so at some length the label would fall exactly on the edge.
        for (int length = 4; length <= 60; ++length) {
            Json order = parse(kOrder);
            QString name;
            // The word is repeated until it is long enough and then cut, so a name may end within
            // a word. Trimming keeps a blank at the end from changing the layout.
            while (name.size() < length)
                name += word;
            name = name.left(length).trimmed();
            order["orderProducts"] = Json::array({Json{{"productName", name.toStdString()}, {"price", 200}, {"mrp", 200},
                                                       {"discount", 10}, {"discountType", "PERCENTAGE"},
                                                       {"totalAfterTax", 378}, {"taxValue", 18}, {"quantity", 2}}});
            // Drawn names are removed first, so that pixel bytes cannot be taken for the texts
            // below.
            const QByteArray b = withoutRasters(paper == 58 ? receipt(order, PaperSize::mm58, 0) : receipt(order, PaperSize::mm80, 1));
            QVERIFY2(b.contains("MRP: 200.00"), qPrintable(name));
            // Only the last part of the discount's label is looked for, because a break may fall
            // before it; label end and figure must still be together.
            QVERIFY2(b.contains("(%): 10.00)"), qPrintable(name));
        }
    }

    void kotNamesAMeasureOnce()
    {
        // The cart names a weighed line with its measure; the KOT adds it only when the name lacks it.
        PrinterItem weighed;
        // The measure is written 1.250 in the name and 1.25 in the unit. The two must be
        // recognised as equal, or the ticket would name the weight twice.
        weighed.productName = QStringLiteral("Kiravo Grapes 1.250 KG");
        weighed.unit = 1.25;
        weighed.unitName = QStringLiteral("KG");
        const QString name = weighed.productFullNameKotPrint();
        QCOMPARE(name.count(QStringLiteral("KG"), Qt::CaseInsensitive), 1);
        QVERIFY(name.startsWith(QStringLiteral("Kiravo Grapes")));
        // Without the measure in its name the same item gets it added, again exactly once.
        weighed.productName = QStringLiteral("Kiravo Grapes");
        QCOMPARE(weighed.productFullNameKotPrint().count(QStringLiteral("KG"), Qt::CaseInsensitive), 1);
    }

    void measuredLinesAndCharges_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("58mm") << 58 << false;
        QTest::newRow("80mm") << 80 << false;
        QTest::newRow("80mm word wrap") << 80 << true;
    }
    void measuredLinesAndCharges()
    {
        // An order as the cart sends it: a weighed line (1 × 1.25 KG at 110 per KG, named with its
        // measure), a counted line, a service charge under its base amount, no server totals.
        QFETCH(int, paper);
        QFETCH(bool, wrap);
        ReceiptSettings::setProvider([wrap] {
            ReceiptSettings s;
            s.enableWordWrap = wrap;
            return s;
        });
        // The figures expected below follow from this order: 1.25 x 110 = 137.50, 3 x 40 = 120.00,
        // together 257.50. With the charge of 52.40 and taxes of 4.72 and 4.71 that is 319.33,
        // billed as 319.00, so the round-off prints as -0.33.
        const Json order = parse(R"({"id":77,"billNo":"B-77","customerType":"DINE_IN","createdByName":"Asha",
          "discount":0,"cgstAmount":4.72,"sgstAmount":4.71,"grandTotal":319.33,"roundOff":0.33,"amountCollected":319,
          "paymentStatus":"PAID",
          "otherCharges":[{"name":"Service Charge","value":52.4,"baseAmount":52.4,"isTaxable":true,"taxRate":18,
                           "taxAmount":9.43,"totalAmount":61.83,"type":"fixed"}],
          "orderProducts":[
            {"productName":"Rice 1.250 KG","price":110,"pricePerUnit":110,"quantity":1,"unit":1.25,"unitName":"KG"},
            {"productName":"Cola","price":40,"pricePerUnit":40,"quantity":3,"unit":1,"unitName":"PCS"}]})");
        const QByteArray b = withoutRasters(receipt(order, paper == 58 ? PaperSize::mm58 : PaperSize::mm80, paper == 58 ? 0 : 1));
        for (const char *text : {"1.25", "110.00", "137.50", "120.00", "Item Total:", "257.50", "Other Charges:", "52.40",
                                 "  Service Charge", "Round Off:", "-0.33", "GRAND TOTAL:", "319.00"})
            QVERIFY2(b.contains(text), text);
        QCOMPARE(b.count("KG"), 1); // the measure once in the name
    }

    void missingOrder()
    {
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // Makes the fetch come back empty.
        installDocumentServices(std::nullopt);
        // The order passed in is complete, but the receipt is built from the fetched one, so
        // nothing of it is printed.
        const QByteArray none = run(printer->generateOrderBytes(OrderModel::fromJson(parse(kOrder)), PaperSize::mm58));
        // No cut either: only a few control bytes and the beeps are left, fewer than 20 bytes, and
        // the user gets a toast.
        QVERIFY(!none.contains(QByteArray("\x1d\x56\x30", 3)));
        QVERIFY(none.endsWith(QByteArray("\x1b\x42\x02\x09", 4)));
        QVERIFY(none.size() < 20);
        QVERIFY(toasts.count() >= 1);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Something went wrong"));
    }

    void nonLatinCells_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Start and end of the cell in twelfths of the row: 4 to 9 on a row of 576 dots is from
        // 192 to 432.
        QTest::addColumn<int>("from"); // twelfths where the cell's column starts
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("golden");
        QTest::newRow("KOT created by, Hindi") << "kotCreatedBy" << "अमित शर्मा" << 6 << 12 << "kot_created_by_hi";
        QTest::newRow("KOT table, Bengali") << "kotTable" << "টেবিল পাঁচ" << 6 << 12 << "kot_table_bn";
        QTest::newRow("ledger remark, Bengali") << "ledger" << "বাকি টাকা" << 4 << 9 << "ledger_remark_bn";
        QTest::newRow("booking name, Hindi") << "booking" << "सीमा देवी" << 4 << 12 << "booking_name_hi";
        QTest::newRow("receipt table, Bengali") << "receiptTable" << "ছাদ টেবিল" << 3 << 12 << "receipt_table_bn";
    }
    void nonLatinCells()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        // The line naming the maker is switched off, so that it adds nothing to these documents.
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.enablePoweredByKiravo = false;
            return s;
        });
        installDocumentServices(parse(kOrder));
        QByteArray b;
        if (kind == QLatin1String("kotCreatedBy") || kind == QLatin1String("kotTable")) {
            PrinterItem item;
            item.productName = QStringLiteral("Tea");
            item.quantity = 1;
            // The text under test goes either into the creator or into the table, with plain Latin
            // in the other cell. So exactly one row has to be drawn, which the count below checks.
            const bool byName = kind == QLatin1String("kotCreatedBy");
            b = run(printer->generateKOTBytesFromModel(byName ? text : QStringLiteral("Asha"), false, {item}, QStringLiteral("K-1"),
                                                       QString(), PaperSize::mm80, QDateTime(QDate(2026, 3, 5), QTime(9, 0)),
                                                       QString(), byName ? QStringLiteral("T1") : text));
        } else if (kind == QLatin1String("ledger")) {
            // The remark is the only cell of the ledger that is not Latin.
            Json entries = Json::array();
            entries.push_back(Json{{"id", 7}, {"amount", 250}, {"note", text.toStdString()}, {"createdAt", "2026-03-05T10:00:00"}});
            b = run(printer->generateLedgerData(entries, Json{{"name", "Ravi"}, {"mobile", "9000000001"}, {"dueAmount", 250}},
                                                PaperSize::mm80));
        } else if (kind == QLatin1String("receiptTable")) {
            // The table's own name, from tableData, is printed rather than the number 4 of the
            // order.
            Json order = parse(kOrder);
            order["tableData"] = Json{{"tableStatus", "occupied"}, {"tableName", text.toStdString()}};
            // receipt() installs the order again by itself; what matters is that kOrder is put
            // back afterwards.
            installDocumentServices(order);
            b = receipt(order, PaperSize::mm80, 1);
            installDocumentServices(parse(kOrder));
        } else {
            b = run(printer->generateBookingConfirmationPrint(
                Json{{"referenceId", "r1"}, {"walkin_customer", Json{{"name", text.toStdString()}, {"mobile", "9000000002"}}}},
                PaperSize::mm80));
        }
        // Nothing went out as a replacement character: the cell is drawn.
        QVERIFY(!withoutRasters(b).contains("??"));
        const QList<QImage> drawn = rasters(b);
        // One raster means that only the row with the foreign text was drawn and the rest went out
        // as text.
        QCOMPARE(drawn.size(), 1);
        const QImage &row = drawn[0];
        // The raster covers the full printing width of 80 mm paper, so a cell's place within it is
        // its place on the paper.
        QCOMPARE(row.width(), 576);
        // The glyphs are real ones, and they sit in the cell's column.
        QVERIFY(drawsEveryGlyph(text, PrinterController::imageFont(400, 24)));
        QFETCH(int, from);
        QFETCH(int, to);
        // Ink has to lie within the cell's own column. More than 100 dark dots rules out a stray
        // mark or an empty cell.
        QVERIFY(inkBetween(row, 576 * from / 12, 576 * to / 12) > 100);
        // The raster is the text as rendered, pixel for pixel.
        QFETCH(QString, golden);
        // The golden image fixes the shapes and the place of the text, which counting dots alone
        // would not.
        QVERIFY(matchesGoldenImage(golden, row));
        // A different text in the same script draws differently.
        QVERIFY(PrinterController::rowImage({PosColumn{text, 12}}, 576, 24) !=
                PrinterController::rowImage({PosColumn{text + text.left(1), 12}}, 576, 24));
    }

    void controlBytesNeverReachThePrinter()
    {
        // Names and remarks come from people, so they may hold bytes that a printer would take as
        // commands. The fixture hides command starts in three fields that the receipt prints.
        Json order = parse(kOrder);
        order["customerName"] = "Ravi\x1bp\x00\x19";
        order["remarks"] = "cut\x1dV\x01now";
        order["orderProducts"][1]["productName"] = "Coffee\x1b@\x10";
        installDocumentServices(order);
        // Pixel data may contain the same bytes by chance, so it is left out of the search.
        const QByteArray b = withoutRasters(receipt(order, PaperSize::mm80, 1));
        QVERIFY(b.contains("GRAND TOTAL:")); // the rest of the bill prints
        QVERIFY(!b.contains(QByteArray("\x1bp", 2)));
        QVERIFY(!b.contains(QByteArray("\x1dV\x01", 3)));
        // The builder itself sends ESC @ as its reset. Only together with the byte that followed
        // it in the product name does it show that the name came through.
        QVERIFY(!b.contains(QByteArray("\x1b@\x10", 3)));
        QVERIFY(!b.contains('\x19'));
        // Cells sent as text lose their control codes.
        EscPosGenerator gen(PaperSize::mm58);
        // The bell and the escape are dropped from the middle of the word, which leaves "Asha".
        // The literal is split because "a" would otherwise be read as a hex digit.
        QVERIFY(gen.row({PosColumn{QStringLiteral("A\x07sh\x1b" "a"), 12}}).endsWith(QByteArray("\x00" "Asha\n", 6)));
        // A tab becomes a blank, since it separates words, while other control codes vanish.
        QCOMPARE(EscPosGenerator::latin1(QStringLiteral("T\tea\x1dV")), QByteArray("T eaV"));
        installDocumentServices(parse(kOrder));
    }

    void receiptsShowLocalTime_data()
    {
        QTest::addColumn<QString>("forDate");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        // 12:50 UTC is 18:20 in Kolkata, five and a half hours ahead. In the next row 14:50 at
        // +02:00 is the same instant.
        QTest::newRow("UTC instant") << "2026-03-05T12:50:00Z" << "" << "05 Mar 2026, 06:20 PM";
        QTest::newRow("offset instant") << "2026-03-05T14:50:00+02:00" << "" << "05 Mar 2026, 06:20 PM";
        // A time without a zone is taken as local already and is not shifted.
        QTest::newRow("wall time as written") << "2026-03-05T18:20:00" << "" << "05 Mar 2026, 06:20 PM";
        // A booking's bill: its date is a day, its time the creation's (not "12:00 AM").
        QTest::newRow("a day, created at") << "2026-03-05" << "2026-03-05T12:50:00.000Z" << "05 Mar 2026, 06:20 PM";
    }
    void receiptsShowLocalTime()
    {
        // The zone belongs to the whole process. tzset() makes the C library read the changed
        // variable, once here and once after restoring it.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        tzset();
        QFETCH(QString, forDate);
        QFETCH(QString, createdAt);
        Json order = parse(kOrder);
        order["forDate"] = forDate.toStdString();
        if (!createdAt.isEmpty())
            order["createdAt"] = createdAt.toStdString();
        installDocumentServices(order);
        const QByteArray b = receipt(order, PaperSize::mm80, 1);
        // An unset variable must be unset again; an empty TZ would mean something else. All this
        // happens before the final check, so a failure does not leave the zone changed for later
        // slots.
        if (oldTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
        installDocumentServices(parse(kOrder));
        QFETCH(QString, shown);
        QVERIFY2(b.contains(shown.toLatin1()), qPrintable(shown));
    }

    // The bill of kOrder with a Bengali line and a Hindi footer, as the image road draws it (QR and offer on).
    Json regionalOrder()
    {
        // The settings come first, because the offer is fetched only when the loyalty discount is
        // switched on.
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.footerText = QStringLiteral("धन्यवाद");
            s.showInvoiceQr = true;
            s.enableLoyaltyDiscount = true;
            return s;
        });
        Json order = parse(kOrder);
        order["orderProducts"][0]["productName"] = "মসলা দোসা";
        // The order stays installed for the caller, who has to put kOrder back when done.
        installDocumentServices(order);
        printer->setShowInvoiceQr(true);
        // Fills in the next-visit offer that the drawn bill shows.
        run(printer->setNextVisitDiscount(QStringLiteral("9000000001"), 900));
        return order;
    }

    void imageBill()
    {
        const Json order = regionalOrder();
        const QByteArray png = run(printer->generateBillImage(OrderModel::fromJson(order)));
        QImage withQr;
        QVERIFY(withQr.loadFromData(png, "PNG"));
        // The drawn bill has a fixed width; only its height follows the content.
        QCOMPARE(withQr.width(), 500);
        // The same order with the QR switched off, so the difference in height is the QR block
        // alone.
        printer->setShowInvoiceQr(false);
        QImage noQr;
        QVERIFY(noQr.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(order))), "PNG"));
        printer->setShowInvoiceQr(true);
        QVERIFY(withQr.height() - noQr.height() >= 200); // the payment QR block
        // More rows draw a longer bill, never a cut one: the last drawn rows stay on the image.
        Json plain = order;
        // Takes out four things that each have a row of their own. The bill must become shorter by
        // more than 60 pixels, which it would not if the image had a fixed height that cut them
        // off.
        plain["cgstAmount"] = 0;
        plain["sgstAmount"] = 0;
        plain["roundOff"] = 0;
        plain["orderProducts"][0].erase("addOnItems");
        installDocumentServices(plain);
        QImage fewer;
        QVERIFY(fewer.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(plain))), "PNG"));
        QVERIFY(withQr.height() - fewer.height() > 60); // CGST, SGST, round-off and the add-on rows
        // The fuller bill is the one compared with the reference.
        QVERIFY(matchesGoldenImage(QStringLiteral("bill_image_bn"), withQr));
        installDocumentServices(parse(kOrder));
    }

    // The text road's bytes on both papers keep their English words whatever the window's language (the
    // printer's code table is Latin only); the bill and the kitchen ticket drawn as images are drawn in the
    // window's language, so they are not the English window's.
    void paperWordsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void paperWordsInEveryLanguage()
    {
        QFETCH(QString, locale);
        // Puts the language back when the slot ends, also when a failed check returns early.
        struct English { ~English() { LocalString::instance().setLocale(LocalString::kFallbackLocale); } } restore;
        LocalString::instance().setLocale(locale);
        QCOMPARE(LocalString::instance().locale(), locale);
        // The same golden files as in receiptGolden, which ran in English: the two must be equal
        // byte for byte.
        QVERIFY(matchesGolden(QStringLiteral("receipt_58"), receipt(parse(kOrder), PaperSize::mm58, 0)));
        QVERIFY(matchesGolden(QStringLiteral("receipt_80"), receipt(parse(kOrder), PaperSize::mm80, 1)));
        // Comes after the text receipts, since it replaces the settings from init() on which their
        // golden files depend.
        const Json order = regionalOrder();
        QImage bill;
        QVERIFY(bill.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(order))), "PNG"));
        // The second drawing is made in English from the same order, so the language is the only
        // difference between the two images.
        LocalString::instance().setLocale(LocalString::kFallbackLocale);
        QImage english;
        QVERIFY(english.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(order))), "PNG"));
        QVERIFY(matchesGoldenImage(QStringLiteral("bill_image_bn"), english));
        QVERIFY(bill != english);
        // The kitchen ticket drawn as an image, with none of its words the store's own.
        auto kot = [&] {
            // The item's own name is Devanagari in both runs and cannot account for a difference.
            const QList<PrinterController::KotImageEntry> items{{QStringLiteral("पनीर"), {}, 2}};
            QImage img;
            img.loadFromData(run(printer->generateKOTImage("Asha", {{"पनीर", "hot"}}, items, "B-1", "",
                                                           QDateTime(QDate(2026, 3, 5), QTime(14, 7)), "0")),
                             "PNG");
            return img;
        };
        // Drawn while English is still in force; the language is switched only afterwards.
        const QImage englishKot = kot();
        LocalString::instance().setLocale(locale);
        const QImage localKot = kot();
        // An image that failed to load would also differ from a good one, so both are checked
        // first.
        QVERIFY(!englishKot.isNull() && !localKot.isNull());
        QVERIFY(localKot != englishKot);
        installDocumentServices(parse(kOrder));
    }

    // The bill, the kitchen ticket and the Z-report printed as images in Hindi and in Bengali, read back by an
    // OCR reader of that language: their labels are the language's (none of the English the tables word
    // otherwise: the order type's code, the server's default footer and kitchen ticket label, "Qty"), and their
    // figures and the names in the language's script are on the paper.
    void indicPaperReadBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("reader");
        QTest::newRow("Hindi") << "hi_IN" << "hin";
        QTest::newRow("Bengali") << "bn_IN" << "ben";
    }
    void indicPaperReadBack()
    {
        QFETCH(QString, locale);
        QFETCH(QString, reader);
        QProcess probe;
        // Tells a missing language file apart from a label that was drawn wrongly.
        probe.start(QStringLiteral("tesseract"), {QStringLiteral("--list-langs")});
        QVERIFY2(probe.waitForFinished(30000) && QString::fromUtf8(probe.readAllStandardOutput()).contains(reader),
                 "no tesseract with its Hindi and Bengali data: scripts/setup installs them");
        // Two restorers are in use here, this one for the language and the guard below for
        // settings, services and the QR switch. Both also act when a check fails.
        struct English { ~English() { LocalString::instance().setLocale(LocalString::kFallbackLocale); } } restore;
        LocalString::instance().setLocale(locale);
        // The label for a key in the language in force, reduced in the same way as the read text,
        // so that blanks and punctuation do not decide.
        auto own = [](const char *key) { return LocalString::instance().text(QString::fromUtf8(key)).remove(QRegularExpression(QStringLiteral("[\\s:.]+"))); };
        const QString languages = reader + QStringLiteral("+eng");
        // The demo store's settings as the server gives them: its own kitchen ticket label and footer.
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.kotNoLabel = QStringLiteral("KOT No");
            s.footerText = QStringLiteral("Thank you, visit again!");
            s.enableKotNo = true;
            return s;
        });
        const auto back = qScopeGuard([this] {
            ReceiptSettings::setProvider({});
            installDocumentServices(parse(kOrder));
            printer->setShowInvoiceQr(true);
        });
        Json order = parse(kOrder);
        // A pickup order at table 0 makes the bill print the order type, whose code PICKUP must
        // not reach the paper.
        order["customerType"] = "PICKUP";
        order["tableNo"] = 0;
        // The product's name is in the script of the language being read, so the reader is not
        // asked for a script it has no data for.
        order["orderProducts"][1]["productName"] = locale == QLatin1String("hi_IN") ? "पनीर" : "মিষ্টি";
        order["paymentMethod"] = "CASH";
        installDocumentServices(order);
        printer->setShowInvoiceQr(false);
        QImage bill;
        QVERIFY(bill.loadFromData(run(printer->generateBillImage(OrderModel::fromJson(order))), "PNG"));
        // The labels read in the language, the figures and any English word in Latin.
        const QString billText = readBack(bill, languages), billLatin = readBack(bill, QStringLiteral("eng"));
        QVERIFY2(!billText.isEmpty() && !billLatin.isEmpty(), "the reader read nothing");
        // Everything that is wrong is collected first, so one run reports all unread labels and
        // all leftover words together.
        QStringList missing, english;
        for (const char *key : {"qty", "price", "ib_amount", "ib_item_total", "pai_grand_total_colon", "appt_type_PICKUP"})
            if (!billText.contains(own(key)))
                missing << QString::fromUtf8(key) + "=" + own(key);
        for (const char *figure : {"993.00", "B-901", "K-1", "900.00"})
            if (!billLatin.contains(QString::fromUtf8(figure)))
                missing << QString::fromUtf8(figure);
        // These are words the paper would show if a code or a server default were printed
        // untranslated. Case is ignored, as the reader may take one for the other.
        for (const char *word : {"PICKUP", "Thank", "visit", "KOTNo", "Qty", "CASH"})
            if (billLatin.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
                english << QString::fromUtf8(word);
        // The date's month and the clock's marker (05 Mar 2026, 06:20 PM) in the language's words.
        for (const char *word : {"Mar2026", "PM"})
            if (billLatin.contains(QString::fromUtf8(word)))
                english << QString::fromUtf8(word);
        // The four column heads (item, quantity, price, amount) stand apart on the paper: between the rules
        // around them, the ink falls into four runs with white between (Bengali "পরিমাণ" ran into "দাম").
        if (const int heads = headRuns(bill); heads < 4)
            missing << QStringLiteral("the column heads apart (%1 runs of ink)").arg(heads);
        QVERIFY2(missing.isEmpty() && english.isEmpty(),
                 qPrintable("bill: not read: " + missing.join(", ") + "; English: " + english.join(", ") + "\n" + billText));

        // The ticket's item, with a quantity of 3 and no further details.
        const QList<PrinterController::KotImageEntry> items{{QStringLiteral("पनीर टिक्का"), {}, 3}};
        QImage kot;
        // The order type as the app passes it, the server's code.
        QVERIFY(kot.loadFromData(run(printer->generateKOTImage("Asha", {}, items, "K-7", "DINE_IN", QDateTime(QDate(2026, 3, 5), QTime(14, 7)), "0")),
                                 "PNG"));
        // Read in both ways again, as for the bill, and the two lists are emptied for this paper.
        const QString kotText = readBack(kot, languages), kotLatin = readBack(kot, QStringLiteral("eng"));
        missing.clear();
        english.clear();
        for (const char *key : {"qty", "item", "dine_in"})
            if (!kotText.contains(own(key)))
                missing << QString::fromUtf8(key) + "=" + own(key);
        if (!kotLatin.contains(QStringLiteral("K-7")))
            missing << QStringLiteral("K-7");
        for (const char *word : {"KOTNo", "Qty", "Item", "DINE"})
            if (kotLatin.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
                english << QString::fromUtf8(word);
        // The clock's marker is looked for with its case, since "pm" could turn up inside misread
        // text.
        if (kotLatin.contains(QStringLiteral("PM")))
            english << QStringLiteral("PM");
        QVERIFY2(missing.isEmpty() && english.isEmpty(),
                 qPrintable("kitchen ticket: not read: " + missing.join(", ") + "; English: " + english.join(", ") + "\n" + kotText));

        // The Z-report: a product, an order type and a payment named in the language's script print (they
        // were left out), and its labels are the language's.
        const Json figures = parse(R"({"reportGeneratedAt":"05 Mar 2026 09:00 PM","reportStartDate":"01 Mar 2026",
            "reportEndDate":"05 Mar 2026","billingSuccess":{"invoiceRange":"B-1 - B-42","orderCount":42,"grossSales":1250,
            "itemsDiscount":12.5,"ordersDiscount":37.5,"netSales":1200,"cgst":30,"sgst":30,"grandTotal":1200,
            "amountCollected":1100,"previousDueCollected":0},"orderType":{"DINE_IN":800},
            "paymentMode":{"CASH":700},"productWiseSale":[{"name":"\u092a\u0928\u0940\u0930","quantitySold":3.0,"totalSales":60}],
            "billingCancel":{"orderCount":3,"amount":450}})");
        // The report takes its width from the selected page, here 80 mm.
        printer->setSelectedPageSize(1);
        // In these languages the report goes out as several rasters. They are joined into one
        // paper, because the reader needs a page and not strips.
        const QImage zPaper = paperOf(rasters(run(printer->generateZReportBytes(figures))));
        const QString zText = readBack(zPaper, languages), zLatin = readBack(zPaper, QStringLiteral("eng"));
        missing.clear();
        english.clear();
        for (const char *key : {"Product Sales", "Grand Total:", "Net Sales:", "qty", "dine_in", "cash"})
            if (!zText.contains(own(key)))
                missing << QString::fromUtf8(key) + "=" + own(key);
        // A figure counts as read when either reading has it; the figures stand beside Indic
        // labels, which disturb the English reader.
        for (const char *figure : {"60.00", "42", "37.50", "800.00", "700.00"})
            if (!zLatin.contains(QString::fromUtf8(figure)) && !zText.contains(QString::fromUtf8(figure)))
                missing << QString::fromUtf8(figure);
        // The product's name is Devanagari in both rows, and only the Hindi reader knows that
        // script.
        if (locale == QLatin1String("hi_IN") && !zText.contains(QString::fromUtf8("पनीर")))
            missing << QStringLiteral("the product's name");
        for (const char *word : {"Sales", "Total", "DINE", "CASH", "Qty"})
            if (zLatin.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
                english << QString::fromUtf8(word);
        QVERIFY2(missing.isEmpty() && english.isEmpty(),
                 qPrintable("Z-report: not read: " + missing.join(", ") + "; English: " + english.join(", ") + "\n" + zText));
        // The period's days as the server sends them (ISO days) print as the bill writes its date, the month in
        // the language's words (a paper of its own: the reader takes a whole page's columns apart unevenly).
        Json isoDays = Json::object();
        // Only the two days are given; the remaining figures take their defaults.
        isoDays["reportStartDate"] = "2026-03-01";
        isoDays["reportEndDate"] = "2026-03-05";
        const QImage periodPaper = paperOf(rasters(run(printer->generateZReportBytes(isoDays))));
        const QString periodText = readBack(periodPaper, languages), periodLatin = readBack(periodPaper, QStringLiteral("eng"));
        // The month's short name in the language must be there and the raw form of the date must
        // not, in either reading.
        QVERIFY2(!periodLatin.contains(QStringLiteral("2026-03")) && !periodText.contains(QStringLiteral("2026-03"))
                     && periodText.contains(LocalString::instance().text(QStringLiteral("month_short_3"))),
                 qPrintable(periodText));
    }

    void kotPdf()
    {
        Json order = parse(kOrder);
        order["orderProducts"][0]["productName"] = "पनीर टिक्का";
        // Three numbers, so the file name takes the shortened form "3,4 +1" that kotNosString()
        // gives.
        order["kotNos"] = Json::array({"3", "4", "5"});
        const OrderModel o = OrderModel::fromJson(order);
        // The time stamp is passed in, which makes the name predictable; it keeps the files of one
        // order apart.
        QCOMPARE(PdfPrinterController::fileNameFor(o, 1700000000000), QStringLiteral("kot_3,4 +1_1700000000000.pdf"));
        const QByteArray pdf = PdfPrinterController::kotPdfBytes(o, demoStore(), {}, QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        QBuffer buffer;
        // The data must be set before the buffer is opened, because an open buffer refuses it. The
        // buffer is declared before the document and so outlives it.
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        // A short order has to fit on one page.
        QCOMPARE(doc.pageCount(), 1);
        // The text is taken from the PDF itself, so these checks need no reader and work for
        // blanks and punctuation too.
        const QString text = doc.getAllText(0).text();
        for (const char *t : {"KITCHEN ORDER TICKET (KOT)", "Order Type: DINE IN", "Table No: 4", "Staff: Asha Verma",
                              "Print Time: 05-03-2026 14:07", "Less spicy", "Item Name", "Quantity", "Item Remark", "no onion",
                              "Powered by Kiravo", "GSTIN: 19AAACK1234A1Z2"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        // In a Hindi session the ticket's own words are Hindi, the store's and the order's stay as they are.
        {
            // The block limits the Hindi session to this part; the guard sets the language back at
            // its end.
            LocalString::instance().setLocale(QStringLiteral("hi_IN"));
            const auto english = qScopeGuard([] { LocalString::instance().setLocale(LocalString::kFallbackLocale); });
            QBuffer hindi;
            hindi.setData(PdfPrinterController::kotPdfBytes(o, demoStore(), {}, QDateTime(QDate(2026, 3, 5), QTime(14, 7))));
            hindi.open(QIODevice::ReadOnly);
            QPdfDocument hiDoc;
            hiDoc.load(&hindi);
            const QString hiText = hiDoc.getAllText(0).text();
            for (const char *t : {"KITCHEN ORDER TICKET", "Order Type:", "Print Time:", "Item Name", "Item Remark"})
                QVERIFY2(!hiText.contains(QString::fromUtf8(t)), t);
            for (const char *t : {"GSTIN: 19AAACK1234A1Z2", "Less spicy", "no onion"})
                QVERIFY2(hiText.contains(QString::fromUtf8(t)), t);
        }
        // Defaults: no type, table, creator or remarks.
        Json bare = Json::object();
        // An order with nothing but an id, and below a store without any field, to see what is
        // printed for missing values.
        bare["id"] = 1;
        const QString empty = [&] {
            QBuffer b2;
            b2.setData(PdfPrinterController::kotPdfBytes(OrderModel::fromJson(bare), Store{}, {}, QDateTime::currentDateTime()));
            b2.open(QIODevice::ReadOnly);
            QPdfDocument d;
            d.load(&b2);
            return d.getAllText(0).text();
        }();
        QVERIFY2(empty.contains("Order Type: N/A") && empty.contains("Table No: N/A") && empty.contains("Staff: N/A"),
                 qPrintable(empty));
        QVERIFY(empty.contains("None"));
        // Numbers the store does not have are left out together with their labels, not shown as
        // N/A.
        QVERIFY(!empty.contains("GSTIN") && !empty.contains("FSSAI"));
    }

    void kotPdfSavesOnceAndPrints()
    {
        QTemporaryDir dir;
        QStringList dialogs;
        auto &s = PdfPrinterController::services();
        s.store = [] { return demoStore(); };
        // The 20 milliseconds matter: the first press is still waiting here when the second one
        // comes, which is what the busy flag has to catch.
        s.logo = [](Store) -> QCoro::Task<std::optional<QByteArray>> {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(20);
            co_await wait; // the logo arrives later, as from the network
            co_return std::nullopt;
        };
        s.documentsDir = [&] { return dir.path(); };
        // Returns whether the file exists at that moment, so success also proves that the ticket
        // was saved before the dialog opened.
        s.printDialog = [&](QString path, QString name) {
            dialogs << name;
            return QFile::exists(path);
        };
        PdfPrinterController pdf;
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // The order in the form in which a screen hands it over.
        const QVariant screenOrder = json::toVariant(parse(kOrder));
        pdf.generateAndShareKotPDF(screenOrder);
        pdf.generateAndShareKotPDF(screenOrder); // a second press while busy changes nothing
        QVERIFY(QTest::qWaitFor([&] { return !pdf.busy(); }, 5000));
        // One dialog and, below, one file in the folder: the second press left nothing behind.
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs[0].startsWith("kot_K-1,K-2_") && dialogs[0].endsWith(".pdf"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("KOT generated and print dialog opened."));
        // An unwritable folder: the failure toast, the flag cleared.
        s.documentsDir = [] { return QStringLiteral("/proc/no-such-folder"); };
        QVERIFY(!run(pdf.generateKotPdf(OrderModel::fromJson(parse(kOrder)))));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Failed to print KOT"));
        QVERIFY(!pdf.busy());
        // The services refer to the local folder and list of this slot, so they must go before
        // those do.
        PdfPrinterController::resetServices();
    }

    void marketplaceBillAndKot()
    {
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.footerText = QStringLiteral("Thanks");
            s.printerBeepNumber = 0;
            return s;
        });
        installDocumentServices(parse(kOrder));
        const VendaloItem order = VendaloItem::fromJson(parse(R"({"id":55,"orderId":9001,"orderValue":120,"packagingChrgs":20,
            "discountAmount":-5,"customerName":"Meera","createdAt":"2024-03-05T14:07:00Z","orderNoOnionTxt":"yes",
            "orderProducts":[{"name":"Veg Biryani","quantity":2,"price":60}]})"));
        const QByteArray bill = run(printer->generateOrderBytesForVendalo(order, PaperSize::mm80));
        for (const char *t : {"-- Vendalo Order --", "Vendalo Order Id", "9001", "Cdetl.", "Meera", "05/03/2024 2:07 PM",
                              "Veg Biryani", "120.00", "Packaging:", "20.0", "Discount:", "-5.00", "Grand Total:", "145.00",
                              "Special Notes:", "  - No Onion: yes", "Thanks"})
            QVERIFY2(bill.contains(t), t);
        QVERIFY(bill.endsWith(EscPosGenerator(PaperSize::mm80).cut())); // no buzzer at 0 beeps
        // Each word gets a capital, and the name is broken at a blank to suit the narrow paper, so
        // "Extra" is looked for on its own.
        const QByteArray kot = run(printer->generateSampleBytesForVendaloKOT(
            55, QStringLiteral("05/03/2024 2:07 PM"), QStringLiteral("Meera"), {{QStringLiteral("paneer butter masala extra"), 2}},
            {}, PaperSize::mm58));
        QVERIFY(kot.contains("Vendalo Id") && kot.contains("55") && kot.contains("Paneer Butter Masala") && kot.contains("Extra"));
        // Empty instructions print no heading.
        QVERIFY(!kot.contains("Special Instructions"));
        // No address gives no lines at all, so nothing blank is printed for it.
        QCOMPARE(PrinterController::printAddress(QString()), QStringList());
        // Ten words of nine letters, 99 characters with their blanks, are spread over three lines.
        const QStringList lines = PrinterController::printAddress(QStringList(10, QStringLiteral("abcdefghi")).join(' '));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].size(), 30);
        QCOMPARE(lines[1].size(), 39);
        QCOMPARE(lines[2].size(), 29);
    }

    void kotGolden_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("golden");
        QTest::newRow("58mm") << 58 << "kot_58";
        QTest::newRow("80mm") << 80 << "kot_80";
    }
    void kotGolden()
    {
        QFETCH(int, paper);
        // The second add-on has no quantity and the second item neither quantity nor add-ons; both
        // must still print.
        const auto items = PrinterWiseItem::fromJson(parse(R"({"items":[
            {"productName":"Paneer Tikka","quantity":2,"remark":"extra spicy","addons":[{"name":"Mint Dip","quantity":1},{"name":"Onion"}]},
            {"productName":"Lassi","variantName":"Sweet"}]})")).items.value();
        // The time is fixed, since it is part of the golden bytes.
        const QByteArray b = run(printer->generateKOTBytesFromModel(
            QStringLiteral("Asha"), false, items, QStringLiteral("K-7"), QStringLiteral("Dine-In"),
            paper == 58 ? PaperSize::mm58 : PaperSize::mm80, QDateTime(QDate(2026, 3, 5), QTime(18, 20)),
            QStringLiteral("Serve together"), QStringLiteral("T4")));
        for (const char *text : {"KOT No:", "K-7", "05/Mar/26 06:20 PM", "Table No:", "T4", "Created By:", "Paneer Tikka",
                                 "- Mint Dip", "- Onion", "Remark: extra spicy", "Lassi", "Remarks: Serve together"})
            QVERIFY2(b.contains(text), text);
        QVERIFY(!b.contains("Lassi (Sweet)")); // the switch off prints the name as sent
        QFETCH(QString, golden);
        QVERIFY(matchesGolden(golden, b));
    }

    void kotHeaderRows_data()
    {
        QTest::addColumn<bool>("enableKotNo");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("row");
        // A name counts as a table. "0" does not, so the row shows the order type instead. With
        // neither there is no such row.
        QTest::newRow("table name") << true << "Patio 2" << "Dine-In" << "Table No:";
        QTest::newRow("table 0 with dine-in") << true << "0" << "Dine-In" << "Order For:";
        QTest::newRow("no table, no type") << false << "" << "" << "";
    }
    void kotHeaderRows()
    {
        QFETCH(bool, enableKotNo);
        // Changes only the ticket number's switch from row to row, and sets the extra height to 0.
        ReceiptSettings::setProvider([enableKotNo] {
            ReceiptSettings s;
            s.enableKotNo = enableKotNo;
            s.billHeight = 0;
            return s;
        });
        QFETCH(QString, table);
        QFETCH(QString, orderType);
        QFETCH(QString, row);
        const QByteArray b = run(printer->generateKOTBytesFromModel({}, true, {}, QStringLiteral("K-1"), orderType,
                                                                    PaperSize::mm58, QDateTime::currentDateTime(), {}, table));
        // The number's row must follow the switch, although a number is passed in each row.
        QCOMPARE(b.contains("KOT No:"), enableKotNo);
        if (row.isEmpty())
            QVERIFY(!b.contains("Table No:") && !b.contains("Order For:"));
        else
            QVERIFY(b.contains(row.toLatin1()));
    }

    void kotImageLine()
    {
        // The rupee sign is not in the printer's Latin table, so the whole line is drawn.
        PrinterItem item;
        item.productName = QStringLiteral("₹ Thali");
        item.quantity = 2;
        const QByteArray b = run(printer->generateKOTBytesFromModel({}, false, {item}, {}, {}, PaperSize::mm58,
                                                                    QDateTime::currentDateTime(), {}, {}));
        QVERIFY(b.contains(QByteArray("\x1dv0", 3)));
        // A bad add-on raises out of the builder (the route catches it per share).
        PrinterItem bad;
        // The add-on's quantity is text where a number is needed.
        bad.productName = QStringLiteral("X");
        bad.addons = parse(R"([{"name":"a","quantity":"2"}])");
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, run(printer->generateKOTBytesFromModel({}, false, {bad}, {}, {},
                                                     PaperSize::mm58, QDateTime::currentDateTime(), {}, {})));
    }

    void testTickets_data()
    {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<QString>("golden");
        // The last two bytes of the area are the width in dots, low byte first: 0x0180 is 384 for
        // 58 mm and 0x0240 is 576 for 80 mm.
        QTest::newRow("58mm") << 0 << QByteArray("\x1dW\x80\x01", 4) << "test_58";
        QTest::newRow("80mm") << 1 << QByteArray("\x1dW\x40\x02", 4) << "test_80";
    }
    void testTickets()
    {
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.printerBeepNumber = 3;
            return s;
        });
        QFETCH(int, pageIndex);
        // A test ticket has no order and no printer record; the selected page alone decides its
        // width.
        printer->setSelectedPageSize(pageIndex);
        const QByteArray b = printer->testTicketBytes();
        QFETCH(QByteArray, area);
        QFETCH(QString, golden);
        // The ticket sets margin and width itself right after the reset, before any text, so it
        // does not depend on what the printer was left with.
        QVERIFY(b.startsWith(QByteArray("\x1b@\x1dL\x00\x00", 6) + area + QByteArray("\x1b\x61\x01", 3)));
        QVERIFY(b.endsWith(QByteArray("\x1b\x42\x03\x09", 4)));
        QVERIFY(matchesGolden(golden, b));
    }

    void heightTicket()
    {
        installDocumentServices(std::nullopt);
        auto &s = PrinterController::services();
        // Two words of 20 letters, long enough to need a break on the narrow paper in the doubled
        // heading.
        s.store = [] {
            Store st;
            st.name = QStringLiteral("Aaaaaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbbbbb");
            return st;
        };
        printer->setSelectedPageSize(0);
        const QByteArray b58 = printer->testHeightTicketBytes(8);
        // On 58 mm each word stays whole on a line of its own; on 80 mm the name is sent unbroken.
        QCOMPARE(b58.count("Aaaaaaaaaaaaaaaaaaaa"), 1);
        QVERIFY(b58.contains("\n\nBbbb") || b58.contains("Bbbbbbbbbbbbbbbbbbbb\n"));
        QVERIFY(b58.contains(QByteArray("\x1d!\x11", 3))); // double width and height
        printer->setSelectedPageSize(1);
        QVERIFY(printer->testHeightTicketBytes(8).contains("Aaaaaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbbbbb"));
        s.store = [] { return Store{}; };
        // Without a name there is nothing to show, and only four line feeds remain.
        QCOMPARE(printer->testHeightTicketBytes(1), QByteArray(4, '\n'));
    }

    void zReport()
    {
        installDocumentServices(std::nullopt);
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            // More than the limit of nine beeps, so the end of the report must show 9.
            s.printerBeepNumber = 12;
            return s;
        });
        printer->setSelectedPageSize(0);
        // A report without any figures is still complete in its fixed parts. Sections that list
        // things, such as order types and products, appear only when there is something to list.
        const QByteArray empty = run(printer->generateZReportBytes(Json::object()));
        for (const char *text : {"Z-Report", "Kiravo Demo Mart", "Generated:", " to ", "Sales Summary", "Other Details",
                                 "Cancelled Orders:", "Powered By Kiravo"})
            QVERIFY2(empty.contains(text), text);
        QVERIFY(!empty.contains("Order Types") && !empty.contains("Product Sales"));
        // 32 dashes and no run of 48: the report was laid out for the narrow paper.
        QVERIFY(empty.contains(QByteArray(32, '-')) && !empty.contains(QByteArray(48, '-')));
        QVERIFY(empty.endsWith(QByteArray("\x1b\x42\x09\x09", 4)));
        const Json figures = parse(R"({"reportGeneratedAt":"05 Mar 2026 09:00 PM","reportStartDate":"01 Mar 2026",
            "reportEndDate":"05 Mar 2026","billingSuccess":{"invoiceRange":"B-1 - B-42","orderCount":42,"grossSales":1250,
            "itemsDiscount":12.5,"ordersDiscount":37.5,"netSales":1200,"cgst":30,"sgst":30,"grandTotal":1200,
            "amountCollected":1100,"previousDueCollected":0},"orderType":{"DINE_IN":800,"Caf\u00e9":400},
            "paymentMode":{},"productWiseSale":[{"name":"Chai \u0915","quantitySold":3.0,"totalSales":60}],
            "billingCancel":{"orderCount":3,"amount":450}})");
        printer->setSelectedPageSize(1);
        const QByteArray full = run(printer->generateZReportBytes(figures));
        // Discounts print with a minus, and cancelled orders as count and amount, "3(450.00)". The
        // accented letter has to arrive as the single Latin byte 0xE9, not as its two UTF-8 bytes.
        for (const char *text : {"-12.50", "1200.00", "42", "3(450.00)", "Order Types", "DINE_IN", "Caf\xe9"})
            QVERIFY2(full.contains(text), text);
        // A product named in Devanagari prints, drawn as its row (it was left out: "Chai " alone).
        QVERIFY(!full.contains("Chai "));
        // Only that one product row is drawn; the others stay text.
        QCOMPARE(rasters(full).size(), 1);
        // The payment modes are an empty object here, so the section is left out as if they were
        // missing.
        QVERIFY(!full.contains("Payment Modes"));
        QVERIFY(matchesGolden("zreport_80", full));
        QVERIFY(!full.contains("Waived Off:")); // nothing written off: no row
        // A day with a settlement's write-off prints it, taken off like a discount: net sales and tax less the
        // write-off make up the grand total the paper prints (1200 + 30 + 30 - 5.60 = 1254.40).
        {
            // A copy of the day above, so that only the total and the write-off differ.
            Json waived = figures;
            waived["billingSuccess"]["grandTotal"] = 1254.4;
            waived["billingSuccess"]["waivedOff"] = 5.6;
            const QStringList texts = moneyharness::printedTexts(run(printer->generateZReportBytes(waived)));
            const auto figure = [&](const char *label) { return moneyharness::printedFigure(texts, QString::fromLatin1(label)); };
            QVERIFY2(figure("Waived Off:") && figure("Net Sales:") && figure("CGST:") && figure("SGST:") && figure("Grand Total:"),
                     qPrintable(texts.join(QStringLiteral(" | "))));
            QCOMPARE(*figure("Waived Off:"), -5.6);
            // Compares the printed figures with each other and not with constants, so it checks
            // the sum a reader of the paper would make.
            QCOMPARE(*figure("Net Sales:") + *figure("CGST:") + *figure("SGST:") + *figure("Waived Off:"), *figure("Grand Total:"));
        }
        // The server's time stamp prints in local time, never as the raw UTC text.
        Json stamped = figures;
        stamped["reportGeneratedAt"] = "2026-03-05T15:30:00.000Z";
        const QByteArray atStamp = run(printer->generateZReportBytes(stamped));
        // The expected text is worked out in the zone of the machine running the test, so the
        // check holds in any zone.
        const QString local = QLocale(QLocale::English).toString(
            QDateTime(QDate(2026, 3, 5), QTime(15, 30), Qt::UTC).toLocalTime(), QStringLiteral("dd MMM yyyy hh:mm AP"));
        QVERIFY2(atStamp.contains(local.toLatin1()) && !atStamp.contains("T15:30"), qPrintable(local));
        // The period's days as the server sends them (ISO days) print as the bill writes its date.
        stamped["reportStartDate"] = "2026-03-01";
        stamped["reportEndDate"] = "2026-03-05";
        const QByteArray period = run(printer->generateZReportBytes(stamped));
        QVERIFY2(period.contains("01 Mar 2026 to 05 Mar 2026") && !period.contains("2026-03"), "the period as ISO days");
        // One character beyond Latin makes the whole text fall back to plain ASCII, so the é is
        // lost together with the sign. The next line shows that é alone is kept.
        QCOMPARE(PrinterController::sanitizeTextForPrinting(QStringLiteral("Café ™")), QStringLiteral("Caf "));
        QCOMPARE(PrinterController::sanitizeTextForPrinting(QStringLiteral("Café")), QStringLiteral("Café"));
    }

    void ledger()
    {
        // The order behind the ledger entry with orderId 12; it is fetched so that its number and
        // lines can be listed.
        Json order = Json::object();
        order["id"] = 12;
        order["billNo"] = "BILL #12";
        order["orderProducts"] = Json::array({Json{{"productName", "tea"}, {"quantity", 2}, {"price", 10}},
                                              Json{{"productName", "coffee"}, {"quantity", 1}, {"price", 20}}});
        installDocumentServices(order);
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.footerText = QString::fromUtf8("\xe0\xa4\xa7\xe0\xa4\xa8"); // cannot go as text: left out
            s.printerBeepNumber = 1;
            return s;
        });
        Json entries = Json::array();
        // Three kinds of entry: without a note it is named by its number alone, with one the
        // number follows the note, and one belonging to an order shows the bill and its lines.
        entries.push_back(Json{{"id", 5}, {"amount", 100}, {"createdAt", "2026-03-01T10:00:00"}});
        entries.push_back(Json{{"id", 57}, {"note", "Cash received"}, {"amount", -50.5}, {"createdAt", "2026-03-02T11:00:00"}});
        entries.push_back(Json{{"id", 58}, {"orderId", 12}, {"note", "sale"}, {"amount", 40}, {"createdAt", "2026-03-03T12:00:00"}});
        // An empty name with a number, which prints as ", 9000000001" like on the receipt.
        const Json who = Json{{"name", ""}, {"mobile", "9000000001"}, {"dueAmount", 1500}};
        const QByteArray b = run(printer->generateLedgerData(entries, who, PaperSize::mm80));
        for (const char *text : {"C.Dtl: ", ", 9000000001", "2026-03-01", "Txn#5", "Cash received Txn#57", "-50.50",
                                 "BILL #12Tea 2x10.0", "Total Due", "1500.0", "upi://pay?pa=", "&am=0", "GST- "})
            QVERIFY2(b.contains(text), text);
        // Here the beep comes before the cut, the other way round from the receipt.
        QVERIFY(b.endsWith(QByteArray("\x1b\x42\x01\x09", 4) + EscPosGenerator(PaperSize::mm80).cut()));
        // Without name and mobile there is no customer row.
        const QByteArray none = run(printer->generateLedgerData(Json::array(), Json::object(), PaperSize::mm58));
        QVERIFY(!none.contains("C.Dtl"));
        QVERIFY(none.contains("0.0"));
    }

    void bookingSlip()
    {
        installDocumentServices(std::nullopt);
        ReceiptSettings::setProvider({});
        printer->setSelectedPageSize(1);
        // No quantity is given, so it counts as 1 and prints as "1.0"; the add-on without a price
        // prints 0.00.
        Json item1 = Json{{"name", "Hair Cut"}, {"price", 200}, {"tax", 36}};
        item1["addons"] = Json::array({Json{{"name", "Wash"}, {"selectedQuantity", 2}}});
        Json item2 = Json{{"name", "\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xaa\xe0\xa4\xbe"}, {"price", 100}, {"quantity", 2}};
        // The totals checked below come from here: 200 + 36 tax + 2 x 100 = 436.00, and against
        // the 500.00 already paid that leaves -64.00.
        Json appointment = Json{{"referenceId", "bk-17"}, {"status", "confirmed"}, {"appointmentDate", "2026-03-05"},
                                {"appointmentStartTime", "10:30"}, {"assignedStaffName", "Meera"}, {"paymentMode", "upi"},
                                {"bookingAmount", 500}};
        appointment["walkin_customer"] = Json{{"name", "Ravi"}, {"mobile", "9000000001"}};
        appointment["productItems"] = Json::array({item1, item2});
        const QByteArray b = run(printer->generateBookingConfirmationPrint(appointment, PaperSize::mm80));
        for (const char *text : {"BOOKING CONFIRMATION", "BK-17", "CONFIRMED", "Time:", "Customer Details", "Meera",
                                 "Hair Cut", "1.0", "-  Wash(0.00) X 2", "436.00", "500.00", "-64.00", "UPI",
                                 "Thank you for your booking!"})
            QVERIFY2(b.contains(text), text);
        // Rows whose value the booking does not have are left out. The label is spelled here as
        // the slip would print it.
        QVERIFY(!b.contains("GST:") && !b.contains("Discription:"));
        QVERIFY(b.contains(QByteArray("\x1dv0", 3))); // the Devanagari service is drawn
        const QImage logo = PrinterController::createMultiLineLogo(QStringLiteral("Glow Salon"));
        QVERIFY(logo.width() > 40 && logo.height() > 20);
        // An empty name gives a small blank image instead of a null one.
        QCOMPARE(PrinterController::createMultiLineLogo(QString()).height(), 20);
    }

    void kotImage()
    {
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.enablePoweredByKiravo = false;
            return s;
        });
        // One item in Devanagari and one in Latin, both drawn, since the whole ticket is an image.
        QList<PrinterController::KotImageEntry> items{{QStringLiteral("पनीर"), {}, 2}, {QStringLiteral("Tea"), {}, 1}};
        const QByteArray png = run(printer->generateKOTImage("Asha", {{"Tea", "hot"}}, items, "B-1", "", QDateTime::currentDateTime(), "0"));
        QImage img;
        QVERIFY(img.loadFromData(png, "PNG"));
        QCOMPARE(img.width(), 500);
        QVERIFY(img.height() > 100);
    }

    void labels_data()
    {
        QTest::addColumn<bool>("cpcl");
        QTest::addColumn<QByteArray>("expected");
        // The positions can be worked out. The label is 400 dots wide; "TEA" takes 3 x 12 = 36, so
        // it starts at (400 - 36) / 2 = 182. The barcode has (11 x 13 + 35) x 2 = 356 dots and
        // starts at 22. The price is printed twice, one dot apart, which makes it bold.
        QTest::newRow("tspl") << false
                              << QByteArray("SIZE 50.0 mm, 25.0 mm\nGAP 2 mm, 0 mm\nDIRECTION 0\nCLS\n"
                                            "TEXT 182,8,\"2\",0,1,1,\"TEA\"\n"
                                            "BARCODE 22,40,\"128\",96,1,0,2,2,\"8901234567890\"\n"
                                            "TEXT 152,172,\"2\",0,1,1,\"RS.10.50\"\nTEXT 153,172,\"2\",0,1,1,\"RS.10.50\"\n"
                                            "PRINT 1\n");
        // This language centres fields itself, so no starting column is worked out.
        QTest::newRow("cpcl") << true
                              << QByteArray("! 0 200 200 200 1\r\nPAGE-WIDTH 400\r\n"
                                            "CENTER\r\nTEXT 4 0 0 8 TEA\r\nLEFT\r\n"
                                            "CENTER\r\nBARCODE 128 1 1 96 0 49 8901234567890\r\nLEFT\r\n"
                                            "CENTER\r\nTEXT 4 0 0 161 PRICE: RS.10.50\r\nLEFT\r\nFORM\r\nPRINT\r\n");
    }
    void labels()
    {
        QFETCH(bool, cpcl);
        QFETCH(QByteArray, expected);
        LabelProduct tea;
        tea.name = QStringLiteral("Tea");
        tea.barcode = QStringLiteral("8901234567890");
        // The price is without tax, so the label shows 10 plus 5 %, 10.50.
        tea.price = 10;
        tea.taxRate = 5;
        tea.isIncludeTax = false;
        const LabelStore store;
        QCOMPARE(cpcl ? labels::cpcl({}, tea, std::nullopt, 1, store) : labels::tspl({}, tea, std::nullopt, 1, store), expected);
        // A variant: its own name, price and unit; the product's barcode and tax.
        LabelSettings s;
        // Chosen in mixed order on purpose: the label puts fields in the order of itemPriority(),
        // so the store's name still comes before the product's.
        s.selectedItems = {"Unit", "Price", "Store Name", "Product Name"};
        // The variant's 20 plus the product's 5 % gives 21.00. It has no unit, so the placeholder
        // word is printed.
        const LabelVariant large{QStringLiteral("Large"), 20, 25, std::nullopt};
        const QByteArray v = cpcl ? labels::cpcl(s, tea, large, 2, store) : labels::tspl(s, tea, large, 2, store);
        QVERIFY(v.contains(cpcl ? "Large (Tea)" : "LARGE (TEA)"));
        QVERIFY(v.contains("21.00") && v.contains("UNIT: UNIT"));
        QVERIFY(v.indexOf("STORE NAME") < v.indexOf(cpcl ? "Large" : "LARGE"));
        // A value cannot end a command early.
        tea.name = QStringLiteral("Tea\n\"X\"");
        // A line end or a quote inside a name would close the command and turn the rest of the
        // name into another one.
        QVERIFY(!labels::tspl({}, tea, std::nullopt, 1, store).contains("Tea\n"));
        QCOMPARE(labels::itemPriority("Tax Rate"), 8);
        // An unknown field sorts behind all known ones.
        QCOMPARE(labels::itemPriority("Other"), 99);
        // A price that is no number prints as 0.00.
        QCOMPARE(labels::formattedPrice("x", false, 5), QStringLiteral("0.00"));
    }

    // A label's price is the price with its tax, never above a set MRP; without an MRP it is the price with tax.
    void labelPriceNeverAboveMrp_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("includesTax");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("mrp");
        QTest::addColumn<QString>("shown");
        // 149 plus 5 % is 156.45, above the MRP of 154, so the MRP is shown. In the next row 140
        // gives 147.00, which is below and stays.
        QTest::newRow("with tax above the MRP") << 149.0 << false << 5.0 << 154.0 << QStringLiteral("154.00");
        QTest::newRow("with tax below the MRP") << 140.0 << false << 5.0 << 154.0 << QStringLiteral("147.00");
        QTest::newRow("with tax equal to the MRP") << 100.0 << false << 18.0 << 118.0 << QStringLiteral("118.00");
        // A price that already includes its tax is capped in the same way.
        QTest::newRow("tax included, above the MRP") << 160.0 << true << 5.0 << 154.0 << QStringLiteral("154.00");
        // An MRP of 0 means that none is set, not that the price is limited to 0.
        QTest::newRow("no MRP") << 149.0 << false << 5.0 << 0.0 << QStringLiteral("156.45");
    }
    void labelPriceNeverAboveMrp()
    {
        QFETCH(double, price);
        QFETCH(bool, includesTax);
        QFETCH(double, rate);
        QFETCH(double, mrp);
        QFETCH(QString, shown);
        QCOMPARE(labels::shelfPrice(QString::number(price), includesTax, rate, mrp), shown);
        // The printed label, in both languages of the printers, and a variant's own MRP.
        LabelProduct p;
        p.name = QStringLiteral("Toor Dal");
        p.barcode = QStringLiteral("8901234567891");
        p.price = price;
        p.mrp = mrp;
        p.taxRate = rate;
        p.isIncludeTax = includesTax;
        const LabelStore store;
        const QByteArray want = "RS." + shown.toLatin1();
        QVERIFY2(labels::tspl({}, p, std::nullopt, 1, store).contains(want), want.constData());
        QVERIFY2(labels::cpcl({}, p, std::nullopt, 1, store).contains(want), want.constData());
        // The same price and MRP now belong to a variant, while the product's own are set to 1.
        // Had the label used those, it would show 1.00.
        const LabelVariant v{QStringLiteral("1 kg"), price, mrp, std::nullopt};
        p.price = 1;
        p.mrp = 1;
        QVERIFY2(labels::tspl({}, p, v, 1, store).contains(want), want.constData());
    }

    // Every field of a label lies inside the label, on each preset size, in TSPL and in CPCL, with all
    // eight fields chosen and a long name; the MRP is printed as stored while the price takes its tax.
    void labelsStayInside_data()
    {
        QTest::addColumn<bool>("cpcl");
        QTest::addColumn<QSizeF>("size");
        const QList<QSizeF> presets{{50, 25}, {50, 50}, {75, 25}, {75, 50}, {100, 25}, {100, 50}, {100, 150}};
        for (const QSizeF &p : presets)
            for (bool cpcl : {false, true})
                QTest::addRow("%s %gx%g", cpcl ? "cpcl" : "tspl", p.width(), p.height()) << cpcl << p;
    }
    void labelsStayInside()
    {
        QFETCH(bool, cpcl);
        QFETCH(QSizeF, size);
        LabelSettings s;
        s.labelWidth = size.width();
        s.labelHeight = size.height();
        // All eight fields at once, on the smallest label too, where space is tightest.
        s.selectedItems = {"Store Name", "Store Mobile", "Product Name", "Barcode", "Price", "MRP", "Unit", "Tax Rate"};
        LabelProduct rice;
        rice.name = QStringLiteral("Basmati Rice Premium Extra Long Grain Aged Two Years");
        rice.barcode = QStringLiteral("8901234567890");
        rice.price = 154;
        rice.mrp = 154;
        rice.taxRate = 12;
        rice.isIncludeTax = false;
        rice.unitName = QStringLiteral("1 kg");
        const LabelStore store{QStringLiteral("Kiravo Demo Mart"), QStringLiteral("9876543210")};
        const QByteArray job = cpcl ? labels::cpcl(s, rice, std::nullopt, 1, store) : labels::tspl(s, rice, std::nullopt, 1, store);
        // Eight dots to the millimetre: a label of 50 x 25 mm is 400 x 200 dots.
        const int W = int(size.width() * 8), H = int(size.height() * 8);
        // A failed QVERIFY2 returns from this lambda only and not from the slot, so the loop below
        // has to look at currentTestFailed() itself.
        auto inside = [&](int x, int y, int w, int h, const QByteArray &line) {
            QVERIFY2(x >= 0 && y >= 0 && x + w <= W && y + h <= H,
                     qPrintable(QStringLiteral("%1 (%2,%3 %4×%5 on %6×%7)").arg(QString::fromUtf8(line)).arg(x).arg(y).arg(w).arg(h).arg(W).arg(H)));
        };
        int fields = 0;
        const QList<QByteArray> lines = job.split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (!cpcl && line.startsWith("TEXT ")) {
                // The fields before the text have no commas in them, so splitting gives position
                // and scale reliably. The text may contain commas and is therefore cut out by its
                // quotes.
                const QList<QByteArray> f = line.mid(5).split(',');
                const int scale = f[4].toInt();
                const QByteArray content = line.mid(line.indexOf(",\"", line.indexOf("\"2\"") + 3) + 2).chopped(1);
                // Each character of this font is taken as 12 dots wide and 20 high, times the
                // scale.
                inside(f[0].toInt(), f[1].toInt(), int(content.size()) * 12 * scale, 20 * scale, line);
                ++fields;
            } else if (!cpcl && line.startsWith("BARCODE ")) {
                const QList<QByteArray> f = line.mid(8).split(',');
                const QByteArray data = f[8].mid(1).chopped(1);
                // A code of this kind takes 11 modules for each character and 35 for its start,
                // check and stop. For 13 digits that is 178 modules, times the width of the narrow
                // bar. Readable digits below add 24 dots of height.
                inside(f[0].toInt(), f[1].toInt(), (11 * int(data.size()) + 35) * f[6].toInt(), f[3].toInt() + (f[4].toInt() ? 24 : 0), line);
                ++fields;
            } else if (cpcl && line.startsWith("TEXT ")) {
                const QList<QByteArray> f = line.split(' ');
                const int font = f[1].toInt();
                // The height in dots by font number, with 24 for any other. A character is taken
                // as half as wide as it is high, but at least 8 dots.
                const int height = font == 0 ? 18 : font == 4 ? 25 : font == 5 ? 35 : font == 7 ? 45 : 24;
                const QByteArray content = f.mid(5).join(' ');
                // The text is centred by the printer, so only its width can be compared with the
                // label; x is 0.
                inside(0, f[4].toInt(), int(content.size()) * std::max(8, height / 2), height, line);
                ++fields;
            } else if (cpcl && line.startsWith("BARCODE ")) {
                const QList<QByteArray> f = line.split(' ');
                // Bar width, height, top and data stand in the fields 2, 4, 6 and 7 of the
                // command.
                inside(0, f[6].toInt(), (11 * int(f[7].size()) + 35) * f[2].toInt(), f[4].toInt(), line);
                ++fields;
            }
            // Stops at the first field that lies outside, so it is the one named in the output.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(fields, 8 + (cpcl ? 0 : 2)); // TSPL draws the bold price and store name twice
        QVERIFY(job.contains("MRP: 154.00"));
        // 154 + 12 % would be 172.48, above the MRP: the label shows the MRP.
        QVERIFY(job.contains("RS.154.00"));
        QVERIFY(!job.contains("172.48"));
        // One reference file for each size and language, for example label_50x25_tspl.
        QVERIFY(matchesGolden(QStringLiteral("label_%1x%2_%3").arg(size.width()).arg(size.height()).arg(cpcl ? "cpcl" : "tspl"), job));
    }

    void imageJob()
    {
        // 100 x 50 is enlarged to 512 x 256: the width is fixed and the height keeps the
        // proportion.
        QImage img(100, 50, QImage::Format_RGB32);
        img.fill(Qt::black);
        const QByteArray b = PrinterController::imageJobBytes(img);
        QVERIFY(b.contains(QByteArray("\x1dv0\x00\x40\x00\x00\x01", 8))); // 512 dots (64 bytes) x 256 rows
        QVERIFY(b.endsWith(QByteArray("\x1b\x64\x02", 3) + EscPosGenerator(PaperSize::mm80).cut()));
    }
};

// --- dispatch ------------------------------------------------------------------------------------------

class DispatchTest : public QObject
{
    Q_OBJECT
    PrinterController *printer = nullptr;
    // Both pointers belong to the registry and are valid until cleanupTestCase resets it.
    PrinterManagerController *manager = nullptr;
    PaperSizePrintController *dispatcher = nullptr;
    // Shared with the manager, so a test can change what the transport refuses, and read what was
    // sent, while the manager uses it.
    std::shared_ptr<FakeTransport> transport;

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome(); // the error log goes under the test's home
        PrinterManagerController::platform().startOnInit = false;
        transport = std::make_shared<FakeTransport>();
        // The manager asks these factories when it starts, so they must be in place before the
        // controllers are made.
        PrinterManagerController::platform().transport = [this] { return transport; };
        PrinterManagerController::platform().bluetoothStack = [] { return std::make_shared<FakeStack>(); };
        Registry::instance().reset();
        printer = Registry::instance().put(std::make_unique<PrinterController>());
        // Not created here: PrinterController has already registered it.
        manager = Registry::instance().tryFind<PrinterManagerController>();
        dispatcher = Registry::instance().put(std::make_unique<PaperSizePrintController>());
        // The controller hands text bills to this dispatcher, so the two have to be joined before
        // anything is printed.
        printer->setPrinterSizeController(dispatcher);
        FakeClock clock;
        Clock::install(&clock);
        // The stack must be up once for the whole class; until then the manager refuses every
        // send, even to other kinds of printer.
        QVERIFY(runFast(manager->initializeBluetooth(), clock));
        Clock::install(nullptr);
        installDocumentServices(parse(kOrder));
        ReceiptSettings::setProvider({});
    }
    void cleanupTestCase()
    {
        Registry::instance().reset();
        PrinterManagerController::resetPlatform();
        PrinterController::resetServices();
    }
    void init()
    {
        // The controllers live through all slots, so each one starts by clearing what earlier ones
        // left.
        transport->sent.clear();
        transport->refuse.clear();
        // Removing an entry moves the others up, so it is always the first that is dismissed.
        while (!dispatcher->failures().isEmpty())
            dispatcher->dismissFailed(0);
    }

    void billJobRoutesByOperationAndWidth()
    {
        // Five printers, of which two qualify. "Kitchen" has another operation, "Lower" has the
        // operation in lower case, which does not match, and "NoPaper" has no width. "58/80" names
        // both widths and is served as 58 mm.
        manager->setSavedPrinterList({savedPrinter(1, "Front", "p58", "58mm", {"ORDER"}),
                                      savedPrinter(2, "Kitchen", "p80", "80mm", {"KOT"}),
                                      savedPrinter(3, "Lower", "plow", "80mm", {"order"}),
                                      savedPrinter(4, "NoPaper", "pnone", std::nullopt, {"ORDER"}),
                                      savedPrinter(5, "Both", "pboth", "58/80", {"ORDER"})});
        run(dispatcher->printerOrderMain(OrderModel::fromJson(parse(kOrder))));
        QCOMPARE(transport->sent.size(), 2);
        QCOMPARE(transport->sent[0].first, QStringLiteral("p58"));
        QCOMPARE(transport->sent[1].first, QStringLiteral("pboth"));
        // The second printer got exactly the bytes built for its width, not a build of its own.
        QCOMPARE(transport->sent[1].second, dispatcher->bytes58mm());
        QVERIFY(!dispatcher->bytes80mm().isEmpty()); // built because a saved printer has the width
        QCOMPARE(printer->selectedPageSize(), 1);      // the index keeps the last width written
        QCOMPARE(dispatcher->paperSizeSummary().size(), 2);
        QVERIFY(transport->connects.isEmpty()); // saved printers are sent to without a connect
    }

    // A printer's own message ("Failed to connect to printer") reads in the language in force where the
    // failed job is listed.
    void failureMessageInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("shown");
        // The two messages the application raises itself are translated; a printer's own words,
        // such as "socket closed", are shown as they came.
        QTest::newRow("Hindi connect") << "hi_IN" << "Failed to connect to printer" << "प्रिंटर से कनेक्ट नहीं हो सका";
        QTest::newRow("Bengali Bluetooth") << "bn_IN" << "Bluetooth not initialized" << "ব্লুটুথ চালু হয়নি";
        QTest::newRow("English connect") << "en_US" << "Failed to connect to printer" << "Failed to connect to printer";
        QTest::newRow("Hindi own words") << "hi_IN" << "socket closed" << "socket closed";
    }
    void failureMessageInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        LocalString::instance().setLocale(locale);
        // The refusal text is restored too, as later slots use the same transport.
        const auto back = qScopeGuard([this] {
            LocalString::instance().setLocale(LocalString::kFallbackLocale);
            transport->refusal = QStringLiteral("refused");
        });
        manager->setSavedPrinterList({savedPrinter(1, "Down", "down", "80mm", {"ORDER"})});
        transport->refuse = {QStringLiteral("down")};
        transport->refusal = refusal;
        run(dispatcher->printerOrderMain(OrderModel::fromJson(parse(kOrder))));
        // init() emptied the list, so the only entry is the failure of this row.
        QCOMPARE(dispatcher->failedPrintsView().size(), 1);
        QCOMPARE(dispatcher->failedPrintsView()[0].toMap()["message"].toString(), shown);
    }

    void failingPrinterDoesNotStopTheJob()
    {
        // The dead printer stands first, so a job that gave up at the first failure would leave
        // the second without its bill.
        manager->setSavedPrinterList({savedPrinter(1, "Down", "down", "80mm", {"ORDER"}),
                                      savedPrinter(2, "Up", "up", "80mm", {"ORDER"})});
        transport->refuse = {QStringLiteral("down")};
        run(dispatcher->printerOrderMain(OrderModel::fromJson(parse(kOrder))));
        QCOMPARE(transport->sent.size(), 1);
        QCOMPARE(transport->sent[0].first, QStringLiteral("up"));
    }

    void kotSharesGoToTheNamedPrinter()
    {
        // Two records share the id 7 and the first is taken. Number 8 exists but takes no kitchen
        // tickets, and 9 has no paper size.
        manager->setSavedPrinterList({savedPrinter(7, "Bar", "bar", "80mm", {"KOT"}),
                                      savedPrinter(7, "Dup", "dup", "80mm", {"KOT"}),
                                      savedPrinter(8, "Bill", "bill", "80mm", {"ORDER"}),
                                      savedPrinter(9, "Grill", "grill", std::nullopt, {"KOT"})});
        // Seven shares, two tickets. The others name a printer without the operation, an unknown
        // one or none, have no items, or cannot be built; each is passed over without stopping the
        // rest.
        QList<PrinterWiseItem> shares;
        for (const char *j : {R"({"printerId":7,"paperSize":"58mm","items":[{"productName":"Beer"}]})",
                              R"({"printerId":8,"items":[{"productName":"Bill only"}]})",
                              R"({"printerId":9,"items":[{"productName":"Kebab"}]})",
                              R"({"printerId":42,"items":[{"productName":"Lost"}]})",
                              R"({"items":[{"productName":"No printer"}]})",
                              R"({"printerId":7,"items":[]})",
                              R"({"printerId":7,"items":[{"productName":"Bad","addons":[5]}]})"})
            shares << PrinterWiseItem::fromJson(parse(j));
        run(dispatcher->printKotToAssignedDevices(shares, false));
        QCOMPARE(transport->sent.size(), 2);
        QCOMPARE(transport->sent[0].first, QStringLiteral("bar"));
        QVERIFY(transport->sent[0].second.contains("Beer"));
        // The share asks for 58 mm although its printer is saved with 80 mm: the share's own size
        // wins.
        QVERIFY(transport->sent[0].second.contains(QByteArray(32, '-'))); // built for 58 mm
        QCOMPARE(transport->sent[1].first, QStringLiteral("grill"));
        QVERIFY(transport->sent[1].second.contains(QByteArray(48, '-'))); // no paper size: 80 mm
    }

    void noSavedPrinters()
    {
        manager->setSavedPrinterList({});
        run(dispatcher->printerOrderMain(OrderModel::fromJson(parse(kOrder))));
        run(dispatcher->printKotToAssignedDevices({PrinterWiseItem::fromJson(parse(R"({"printerId":1,"items":[{}]})"))}, false));
        QVERIFY(transport->sent.isEmpty());
        QVERIFY(dispatcher->paperSizeSummary().isEmpty());
        // What an earlier job built must not be left standing, or a later step could send an old
        // bill.
        QVERIFY(dispatcher->bytes58mm().isEmpty() && dispatcher->bytes80mm().isEmpty());
    }

    void deadPrinterNeverHoldsUpTheOthers()
    {
        manager->setSavedPrinterList({savedPrinter(1, "Grill", "grill", "80mm", {"KOT"}),
                                      savedPrinter(2, "Bar", "bar", "80mm", {"KOT"})});
        // Holds the send to the grill until the test opens it, like a printer that accepts a job
        // and does not move.
        Gate gate;
        transport->hold.insert(QStringLiteral("grill"), &gate);
        QList<PrinterWiseItem> shares;
        for (const char *j : {R"({"printerId":1,"items":[{"productName":"Kebab"}]})",
                              R"({"printerId":2,"items":[{"productName":"Beer"}]})"})
            shares << PrinterWiseItem::fromJson(parse(j));
        bool done = false;
        // Everything is passed as parameters and nothing captured: the lambda object is gone after
        // this statement, while its coroutine goes on.
        auto job = [](PaperSizePrintController *d, QList<PrinterWiseItem> s, bool *flag) -> QCoro::Task<> {
            co_await d->printKotToAssignedDevices(s, false);
            *flag = true;
        }(dispatcher, shares, &done);
        // The bar ticket is out while the grill printer still holds its send.
        QVERIFY(QTest::qWaitFor([&] { return transport->sent.size() == 1; }, 5000));
        QCOMPARE(transport->sent[0].first, QStringLiteral("bar"));
        QVERIFY(!done);
        // The grill's send is already waiting. The transport looks at the refusals after the gate,
        // so opening it now makes that send fail.
        transport->refuse = {QStringLiteral("grill")};
        QSignalSpy failed(dispatcher, &PaperSizePrintController::printFailed);
        Q_EMIT gate.opened();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        // Later sends in this slot must not wait for the gate any more.
        transport->hold.clear();
        // The cashier sees which printer failed, and can retry it.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Grill"));
        QCOMPARE(dispatcher->failedPrintsView().size(), 1);
        QCOMPARE(dispatcher->failedPrintsView()[0].toMap()["printer"].toString(), QStringLiteral("Grill"));
        // The finished bytes are kept with the failure. A retry sends these and does not build the
        // ticket again, as the comparison further down shows.
        const QByteArray kept = dispatcher->failures()[0].send.bytes;
        QVERIFY(kept.contains("Kebab"));
        run(dispatcher->retry(0)); // still down: back on the list
        QCOMPARE(dispatcher->failures().size(), 1);
        // The printer is back, so the retry goes through and the entry leaves the list.
        transport->refuse.clear();
        run(dispatcher->retry(0));
        QVERIFY(dispatcher->failures().isEmpty());
        QCOMPARE(transport->sent.last().first, QStringLiteral("grill"));
        QCOMPARE(transport->sent.last().second, kept);
        dispatcher->dismissFailed(0); // nothing to dismiss: no change
        // A printer that stays down keeps only the latest jobs.
        transport->refuse = {QStringLiteral("grill")};
        manager->setSavedPrinterList({savedPrinter(1, "Grill", "grill", "80mm", {"KOT"})});
        // Five jobs more than the list holds; the count must stop at the limit.
        for (int i = 0; i < PaperSizePrintController::kMaxFailures + 5; ++i)
            run(dispatcher->printKotToAssignedDevices({shares[0]}, false));
        QCOMPARE(dispatcher->failures().size(), PaperSizePrintController::kMaxFailures);
    }

    void savedCardFollowsTheConnection()
    {
        manager->setSavedPrinterList({savedPrinter(1, "Desk", "desk", "80mm", {"ORDER"})});
        // The connection state is kept by the printer's name.
        manager->setConnectionStatus(QStringLiteral("Desk"), false);
        QSignalSpy cards(manager, &PrinterManagerController::savedPrintersChanged);
        QVERIFY(run(manager->connectOnePrinter(manager->savedPrinterList()[0])));
        QVERIFY(cards.count() >= 1);
        // The view that the screen draws from has to be renewed, not only the state behind it.
        QCOMPARE(manager->savedPrintersView()[0].toMap()["connected"].toBool(), true);
    }

    void screenEntryPoints()
    {
        // The invoice page's Print and KOT reach the controller from QML.
        const QMetaObject *mo = printer->metaObject();
        // QML finds methods by name and argument kinds at run time, so a renamed or retyped method
        // would fail only when pressed. The text must match the signature exactly.
        QVERIFY(mo->indexOfMethod("printBill(QVariant)") >= 0);
        QVERIFY(mo->indexOfMethod("printPickupDeliveryKot(QVariant)") >= 0);
        manager->setSavedPrinterList({savedPrinter(1, "Desk", "desk", "80mm", {"ORDER"})});
        ReceiptSettings::setProvider({});
        printer->setSelectedPageSize(1);
        // Called by name as the page does. The call returns before the bill is printed, so the
        // test waits for the send.
        QMetaObject::invokeMethod(printer, "printBill", Q_ARG(QVariant, json::toVariant(parse(kOrder))));
        QVERIFY(QTest::qWaitFor([&] { return !transport->sent.isEmpty(); }, 5000));
        QCOMPARE(transport->sent[0].first, QStringLiteral("desk"));
        QVERIFY(transport->sent[0].second.contains("GRAND TOTAL:"));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // An empty value in place of an order gives a message and must not crash.
        QMetaObject::invokeMethod(printer, "printPickupDeliveryKot", Q_ARG(QVariant, QVariant()));
        QCOMPARE(toasts.count(), 1);
    }

    void marketplaceCardPrints()
    {
        // Connects the marketplace's print actions to the printer controllers; without it the
        // calls below would not reach the transport.
        printing::installMarketplacePrinting();
        // Only the first printer takes these orders, so the second must receive nothing.
        manager->setSavedPrinterList({savedPrinter(1, "Counter", "counter", "58mm", {"VENDALO"}),
                                      savedPrinter(2, "Desk", "desk", "80mm", {"ORDER"})});
        VendaloKot kot;
        kot.id = 55;
        kot.dateText = QStringLiteral("05/03/2024 2:07 PM");
        kot.customerName = QStringLiteral("Meera");
        kot.items = {{QStringLiteral("Veg Biryani"), 2}};
        run(VendaloController::printing().printKot(kot));
        run(VendaloController::printing().printBill(VendaloItem::fromJson(parse(R"({"id":55,"orderId":9001,"orderValue":120})"))));
        QCOMPARE(transport->sent.size(), 2);
        QCOMPARE(transport->sent[0].first, QStringLiteral("counter"));
        QVERIFY(transport->sent[0].second.contains("Vendalo Id") && transport->sent[0].second.contains("Veg Biryani"));
        // No width is passed with the call: it comes from the saved printer.
        QVERIFY(transport->sent[0].second.contains(QByteArray(32, '-'))); // laid out for the printer's 58 mm
        QVERIFY(transport->sent[1].second.contains("-- Vendalo Order --"));
    }

    void printOrderRoads()
    {
        // Both are marked as connected, so that the missing operation is the only reason for
        // leaving B out.
        manager->setSavedPrinterList({savedPrinter(1, "A", "a", "80mm", {"ORDER"}), savedPrinter(2, "B", "b", "58mm", {})});
        manager->setConnectionStatus(QStringLiteral("A"), true);
        manager->setConnectionStatus(QStringLiteral("B"), true);
        // 80 mm with the regional setting: one image, to the printers assigned ORDER only (B has none).
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.printInRegionalLanguage = true;
            return s;
        });
        printer->setSelectedPageSize(1);
        run(printer->printOrder(OrderModel::fromJson(parse(kOrder))));
        QVERIFY(QTest::qWaitFor([&] { return transport->sent.size() == 1; }, 5000));
        QCOMPARE(transport->sent[0].first, QStringLiteral("a"));
        QVERIFY(transport->sent[0].second.contains(QByteArray("\x1dv0\x00\x40\x00", 6)));
        // The first send has arrived; the pause gives a wrong second one time to show up.
        QTest::qWait(100);
        QCOMPARE(transport->sent.size(), 1);
        // 58 mm with the same setting: the dispatcher and the text bill.
        transport->sent.clear();
        // The narrow page has no image road. The dispatcher goes by the printer's own paper, so
        // the 80 mm printer still gets its bill.
        printer->setSelectedPageSize(0);
        run(printer->printOrder(OrderModel::fromJson(parse(kOrder))));
        QVERIFY(QTest::qWaitFor([&] { return transport->sent.size() == 1; }, 5000));
        QCOMPARE(transport->sent[0].first, QStringLiteral("a"));
        QVERIFY(transport->sent[0].second.contains("GRAND TOTAL:"));
        ReceiptSettings::setProvider({});
        // No order: a toast and nothing printed.
        transport->sent.clear();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(printer->printOrder(std::nullopt));
        QCOMPARE(toasts.count(), 1);
        // Waits, as a send would come only after the call has returned.
        QTest::qWait(50);
        QVERIFY(transport->sent.isEmpty());
    }

    void imageBillAsksThePrinters()
    {
        // Marked not connected (as a fetch from the server leaves them): the printer itself is asked.
        manager->setSavedPrinterList({savedPrinter(1, "Desk", "desk", "80mm", {"ORDER"}),
                                      savedPrinter(2, "Dead", "dead", "80mm", {"KOT"})});
        // The states are kept by name over several slots, so both are set here explicitly.
        for (const char *name : {"Desk", "Dead"})
            manager->setConnectionStatus(QString::fromLatin1(name), false);
        transport->refuse = {QStringLiteral("dead")};
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.printInRegionalLanguage = true;
            return s;
        });
        printer->setSelectedPageSize(1);
        run(printer->printOrder(OrderModel::fromJson(parse(kOrder))));
        QVERIFY(QTest::qWaitFor([&] { return transport->sent.size() == 1; }, 5000));
        QCOMPARE(transport->sent[0].first, QStringLiteral("desk"));
        QVERIFY(transport->sent[0].second.contains(QByteArray("\x1dv0", 3)));
        // The printer's answer is remembered, so its card now shows it as connected.
        QVERIFY(manager->isConnected(QStringLiteral("Desk")));
        // The dead printer takes only kitchen tickets, so its refusal is no failed bill.
        QVERIFY(dispatcher->failures().isEmpty());
        // Nothing can print: a toast, and the bill is kept for Retry.
        transport->sent.clear();
        transport->refuse = {QStringLiteral("desk"), QStringLiteral("dead")};
        // The first half has marked Desk as connected; this takes it back, so that the printer is
        // asked again.
        manager->setConnectionStatus(QStringLiteral("Desk"), false);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(printer->printOrder(OrderModel::fromJson(parse(kOrder))));
        // Kept for Desk, the one printer assigned ORDER (the kitchen's is no bill printer).
        QVERIFY(QTest::qWaitFor([&] { return dispatcher->failures().size() == 1; }, 5000));
        QVERIFY(transport->sent.isEmpty());
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("No printer is connected. The bill is kept for Retry."));
        // Desk answers again while the other stays dead, and the kept bill goes out as the same
        // kind of image.
        transport->refuse = {QStringLiteral("dead")};
        run(dispatcher->retry(0));
        QCOMPARE(transport->sent.size(), 1);
        QCOMPARE(transport->sent[0].first, QStringLiteral("desk"));
        QVERIFY(transport->sent[0].second.contains(QByteArray("\x1dv0", 3)));
        ReceiptSettings::setProvider({});
    }

    void buildErrorsAreShown()
    {
        manager->setSavedPrinterList({savedPrinter(1, "Desk", "desk", "80mm", {"ORDER"})});
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // A builder that fails. The co_return after the throw is not reached, but it makes the
        // lambda a coroutine, so the error is carried by the task instead of being thrown at the
        // call.
        PaperSizePrintController::Builder failing = [](PaperSize) -> QCoro::Task<QByteArray> {
            throw std::runtime_error("logo decoder crashed");
            co_return QByteArray();
        };
        run(dispatcher->runFamilyJob(QStringLiteral("ORDER"), QStringLiteral("B-9"), failing));
        QVERIFY(transport->sent.isEmpty());
        // Exactly one message, though the job could be built for more than one width.
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts[0].at(0).toString(), QStringLiteral("Printing failed: logo decoder crashed"));
        // The log lies in the separate home set up in initTestCase, so the user's own is not
        // touched.
        QFile log(ErrorLogger::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("logo decoder crashed"));
    }

};

// --- the network transport against loopback printers ------------------------------------------------

// A raw printer on loopback whose reading the test scripts: it takes `readLimit` bytes and then stops
// reading (or drops the connection when `dropAfter`), or reads `chunk` bytes per tick.
class ScriptedPrinter : public QObject
{
public:
    // neverReads accepts and then leaves everything lying, dropsMidJob breaks the connection after
    // 64 KiB, and slow takes a little at each tick.
    enum Mode { neverReads, dropsMidJob, slow };
    explicit ScriptedPrinter(Mode m) : mode(m)
    {
        // Port 0 lets the system choose a free one, which address() then reports.
        server.listen(QHostAddress::LocalHost, 0);
        // Small kernel buffers so a printer that stops reading is felt at once.
        const int small = 4096;
        ::setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                socket = s;
                // Qt would otherwise go on reading into its own memory, and the sender would not
                // notice that nobody takes the data.
                s->setReadBufferSize(4096);
                if (mode == slow) {
                    // 4096 bytes at each millisecond tick. The socket is the context of the
                    // connection, so the ticks stop reaching it once it is gone.
                    connect(&tick, &QTimer::timeout, s, [this, s] { received += s->read(4096); });
                    tick.start(1);
                } else if (mode == dropsMidJob) {
                    connect(s, &QTcpSocket::readyRead, s, [this, s] {
                        received += s->readAll();
                        // abort() drops the connection at once without waiting for what is still
                        // under way.
                        if (received.size() >= 64 * 1024)
                            s->abort();
                    });
                }
                // What arrived after the last tick is collected here, so `received` is complete
                // when `closed` becomes true.
                connect(s, &QTcpSocket::disconnected, s, [this, s] { received += s->readAll(); closed = true; });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    Mode mode;
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QTimer tick;
    QByteArray received;
    bool closed = false;
};

// Drives the real network transport against printers that misbehave, and checks the message the
// user would see. failureOf() turns a send into that message, and the time limits are shortened so
// that a dead printer is noticed quickly.
class TransportTest : public QObject
{
    Q_OBJECT

    static PrinterDevice network(const QString &address)
    {
        PrinterDevice d;
        // Marked as USB on purpose: the address must be enough for the transport to use the
        // network.
        d.kind = ConnectionKind::usb;
        d.name = QStringLiteral("Kitchen");
        d.address = address;
        return d;
    }
    static QByteArray job(qsizetype size)
    {
        // The letters run from A to Z over and over, so lost or swapped bytes show up in a
        // comparison, as they would not with a uniform filling.
        QByteArray b(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            b[i] = char('A' + i % 26);
        return b;
    }
    // The send's error message; empty when it succeeded.
    static QString failureOf(ThermalTransport &t, const QString &address, const QByteArray &bytes)
    {
        try {
            // The caught text is what the user would read; success is told apart by being empty.
            run(t.send(network(address), bytes));
            return {};
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }

private slots:
    void refusedConnection()
    {
        quint16 port = 0;
        {
            // Takes a free port and gives it back at the end of the block, so that nobody listens
            // there when the transport tries.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        ThermalTransport t;
        t.setNetworkTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(500));
        const QString message = failureOf(t, QStringLiteral("127.0.0.1:%1").arg(port), job(100));
        QVERIFY2(message.startsWith(QStringLiteral("Cannot reach printer at 127.0.0.1:%1").arg(port)), qPrintable(message));
    }

    void printerThatNeverReads()
    {
        ScriptedPrinter p(ScriptedPrinter::neverReads);
        ThermalTransport t;
        t.setNetworkTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
        // 32 MiB is far more than the buffers on both sides can hold, so the send has to stall
        // instead of ending in a buffer.
        const QString message = failureOf(t, p.address(), job(32 * 1024 * 1024));
        QVERIFY2(message.endsWith(QStringLiteral("stopped taking data")), qPrintable(message));
        QVERIFY(message.contains(p.address()));
    }

    void printerThatStopsMidJob()
    {
        ScriptedPrinter p(ScriptedPrinter::dropsMidJob);
        ThermalTransport t;
        t.setNetworkTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
        const QString message = failureOf(t, p.address(), job(32 * 1024 * 1024));
        // Only the start is compared: whether the break is noticed while writing or while waiting
        // may change the rest of the message.
        QVERIFY2(message.startsWith(QStringLiteral("Printer at ") + p.address()), qPrintable(message));
        QVERIFY(p.received.size() >= 64 * 1024);
    }

    void slowPrinterGetsEveryByte()
    {
        ScriptedPrinter p(ScriptedPrinter::slow);
        ThermalTransport t;
        t.setNetworkTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
        // 512 KiB at 4096 bytes a tick takes at least 128 ticks. The printer is slow but keeps
        // going, so the limit for a stall must not end the job.
        const QByteArray bytes = job(512 * 1024);
        QCOMPARE(failureOf(t, p.address(), bytes), QString());
        // The send may return before the printer has read the last bytes, so both the close and
        // the full size are waited for.
        QVERIFY(QTest::qWaitFor([&] { return p.closed && p.received.size() == bytes.size(); }, 20000));
        QCOMPARE(p.received, bytes);
    }

    void deadKitchenPrinterThroughTheDispatcher()
    {
        PrinterManagerController::platform().startOnInit = false;
        PrinterManagerController::platform().transport = [] {
            // The real transport with short limits, while Bluetooth is still a fake.
            auto t = std::make_shared<ThermalTransport>();
            t->setNetworkTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
            return t;
        };
        PrinterManagerController::platform().bluetoothStack = [] { return std::make_shared<FakeStack>(); };
        // Begins with an empty registry so that the manager made here uses the factories set
        // above.
        Registry::instance().reset();
        auto *printer = Registry::instance().put(std::make_unique<PrinterController>());
        auto *manager = Registry::instance().tryFind<PrinterManagerController>();
        auto *dispatcher = Registry::instance().put(std::make_unique<PaperSizePrintController>());
        printer->setPrinterSizeController(dispatcher);
        FakeClock clock;
        Clock::install(&clock);
        QVERIFY(runFast(manager->initializeBluetooth(), clock));
        Clock::install(nullptr);
        ScriptedPrinter dead(ScriptedPrinter::neverReads);
        LoopbackPrinter bar;
        // The dead printer comes first, so the second would be the one to suffer if the sends
        // followed one another.
        manager->setSavedPrinterList({savedPrinter(1, "Grill", dead.address(), "80mm", {"KOT"}),
                                      savedPrinter(2, "Bar", bar.address(), "80mm", {"KOT"})});
        QList<PrinterWiseItem> shares;
        // A ticket large enough to fill the dead printer's buffers.
        PrinterWiseItem grill = PrinterWiseItem::fromJson(parse(R"({"printerId":1,"items":[]})"));
        QList<PrinterItem> many;
        // 4000 drawn lines give a ticket too large for the socket's buffers; a short one would
        // seem to have been sent.
        for (int i = 0; i < 4000; ++i) {
            PrinterItem it;
            it.productName = QStringLiteral("कबाब %1").arg(i); // drawn: a raster per line
            it.quantity = 1;
            many << it;
        }
        grill.items = many;
        shares << grill << PrinterWiseItem::fromJson(parse(R"({"printerId":2,"items":[{"productName":"Beer"}]})"));
        QSignalSpy failed(dispatcher, &PaperSizePrintController::printFailed);
        // Returns only when both sends have ended, the first of them through its time limit.
        run(dispatcher->printKotToAssignedDevices(shares, false));
        QVERIFY(QTest::qWaitFor([&] { return bar.jobs.size() == 1; }, 5000));
        QVERIFY(bar.jobs[0].contains("Beer"));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Grill"));
        QVERIFY(failed[0][1].toString().endsWith(QStringLiteral("stopped taking data")));
        // The controllers go before the two local printers, and the factories after the
        // controllers that use them.
        Registry::instance().reset();
        PrinterManagerController::resetPlatform();
    }
};

// --- wiring through the stand-in backend -----------------------------------------------------------

// --- printer manager against the stand-in backend -----------------------------------------------------

class ManagerTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preference files and also plays the application folder in which the companion
    // program is looked for.
    QTemporaryDir files;
    std::shared_ptr<FakeTransport> transport;
    std::shared_ptr<FakeStack> stack;
    PrinterManagerController *manager = nullptr;
    // Installed for each slot, so waits pass only when runFast() or pumpUntil() moves it.
    FakeClock clock;

    // Listens only while the function runs, so messages from the set-up or from earlier steps do
    // not mix in.
    QStringList toastsDuring(std::function<void()> fn)
    {
        QSignalSpy spy(&ToastBus::instance(), &ToastBus::toastRequested);
        fn();
        QStringList out;
        for (const auto &args : spy)
            out << args.at(0).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }
    void init()
    {
        // Every slot starts from the same stored data, whatever the one before has added or
        // deleted.
        QVERIFY(backend.reset());
        // A file for each test function, so cached settings do not carry over from one to another.
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        // Signs in as the owner. The token and the selected store saved below are what the
        // manager's requests are sent with.
        const HttpResponse login = run(BaseService().postData(
            Json{{"mobile", demo::kOwnerMobile}, {"otp", TestBackend::devOtp().toStdString()}, {"deviceToken", "Windows_test"}},
            "auth/validateOtp", false));
        SessionManager session;
        QVERIFY(session.saveToken(QString::fromStdString(login.body()["data"]["token"].get<std::string>())));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        // New fakes for each slot, so counters and scripted failures start empty.
        transport = std::make_shared<FakeTransport>();
        stack = std::make_shared<FakeStack>();
        auto &p = PrinterManagerController::platform();
        p.startOnInit = false;
        // Reads the member when called, so it gives the transport of the current slot.
        p.transport = [this] { return transport; };
        p.bluetoothStack = [this] { return stack; };
        p.applicationDir = [this] { return files.path(); };
        Registry::instance().reset();
        manager = Registry::instance().put(std::make_unique<PrinterManagerController>());
        Clock::install(&clock);
    }
    void cleanup()
    {
        // The clock is a member that outlives the slots; it is taken out so that nothing between
        // slots runs on it.
        Clock::install(nullptr);
        Registry::instance().reset();
    }
    void cleanupTestCase() { PrinterManagerController::resetPlatform(); }

    void bluetoothStart_data()
    {
        QTest::addColumn<QString>("companion");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("toast");
        QTest::newRow("in process") << "" << QStringList{} << true << 1 << "";
        // The program is looked for first. When it is missing the stack is not tried at all, hence
        // 0 attempts.
        QTest::newRow("companion missing") << "BLEServer.exe" << QStringList{} << false << 0
                                           << "BLEServer.exe is missing. Please reinstall the app.";
        // A stack that is already running is what was wanted. The message is recognised in any
        // case and counts as success, without a toast.
        QTest::newRow("already running") << "" << QStringList{"Stack ALREADY started"} << true << 1 << "";
        // Three attempts are the limit, with one message at the end and not one for each try.
        QTest::newRow("three failures") << "" << QStringList{"boom", "boom", "boom"} << false << 3
                                        << "Bluetooth initialization failed. Please enable Bluetooth.";
        // Trying again would not make the program appear, so this failure ends the attempts at
        // once.
        QTest::newRow("not found stops at once") << "" << QStringList{"program not found"} << false << 1
                                                 << "BLEServer.exe is missing. Please reinstall the app.";
        QTest::newRow("second attempt works") << "" << QStringList{"busy"} << true << 2 << "";
    }
    void bluetoothStart()
    {
        QFETCH(QString, companion);
        stack->companion = companion;
        QFETCH(QStringList, failures);
        QFETCH(int, attempts);
        QFETCH(QString, toast);
        stack->failures = failures;
        bool okResult = false;
        // The pauses between attempts run on the fake clock.
        const QStringList toasts = toastsDuring([&] { okResult = runFast(manager->initializeBluetooth(), clock); });
        QFETCH(bool, ok);
        QCOMPARE(okResult, ok);
        QCOMPARE(stack->attempts, attempts);
        // Compared as a whole list, so an extra message fails as well.
        QCOMPARE(toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        if (!okResult) // with the stack down every send fails, USB included
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(manager->printToPrinter(
                PrinterManagerController::createDevice(savedPrinter(1, "U", "u", "80mm", {})), "x")));
    }

    // Runs the event loop with fake time going 50 times faster than real time until `done` (at most 300 fake
    // seconds), so sleeps pass at once while the backend's answers still come before any request limit.
    bool pumpUntil(const std::function<bool()> &done)
    {
        // Each round takes two real milliseconds and moves the fake time by 100. The limit keeps a
        // condition that never comes true from hanging the test.
        for (int i = 0; i < 3000 && !done(); ++i) {
            QTest::qWait(2);
            clock.advance(100);
        }
        // Asked once more, since the last round may have been the one that fulfilled it.
        return done();
    }

    void startupAndResumeStartTheStackOnce()
    {
        // The first frame and the application turning active both start the stack before either start ends.
        PrinterManagerController::platform().startOnInit = true;
        // The manager made in init() does not start by itself, so it is replaced by one that does.
        Registry::instance().reset();
        manager = Registry::instance().put(std::make_unique<PrinterManagerController>());
        QSignalSpy loaded(manager, &PrinterManagerController::printersLoaded);
        QCoreApplication::processEvents(); // the start-up step after the first frame
        manager->handleAppResumed();
        QVERIFY(pumpUntil([&] { return loaded.count() > 0 && !manager->isScanning() && transport->discoveries > 0; }));
        // Both triggers must share one start: a second would show as another attempt here and as
        // another fetch below.
        QCOMPARE(stack->attempts, 1);
        QVERIFY(manager->isBluetoothInitialized());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(transport->discoveries, 3); // one scan: USB, Bluetooth, network
        // A later resume with the stack up starts nothing.
        manager->handleAppResumed();
        QCoreApplication::processEvents();
        // Moves past any short delay, so that a start merely postponed would be seen.
        clock.advance(5000);
        QCOMPARE(stack->attempts, 1);
    }

    void controllerGoneWhileItWaits_data()
    {
        QTest::addColumn<QStringList>("failures");
        // Without failures the controller goes while the stack settles; with one failure it goes
        // in the pause before the second attempt.
        QTest::newRow("stack starting") << QStringList{};
        QTest::newRow("between attempts") << QStringList{"busy"};
    }
    void controllerGoneWhileItWaits()
    {
        // A route closing or the registry resetting deletes the controller while its start or scan sleeps.
        QFETCH(QStringList, failures);
        stack->failures = failures;
        bool ended = false;
        // After the wait only the flag is touched, not the controller, which may be gone by then.
        // The pointers are parameters because the lambda object itself does not last.
        auto starting = [](PrinterManagerController *m, bool *ended) -> QCoro::Task<> {
            co_await m->initializeBluetooth();
            *ended = true;
        }(manager, &ended);
        QPointer<PrinterManagerController> watch(manager);
        Registry::instance().reset();
        QTRY_VERIFY(watch.isNull()); // deleted from the event loop
        // The waiting coroutine must come to an end although its controller was deleted under it.
        QVERIFY(pumpUntil([&] { return ended; }));
        // No timer may stay behind, as it would later wake something that no longer exists.
        QVERIFY(!clock.activeTimers());
        // The object is gone, so the pointer is cleared.
        manager = nullptr;
    }

    void scanOutlivedByItsController()
    {
        QVERIFY(runFast(manager->initializeBluetooth(), clock));
        manager->scan(); // the screen's action: nobody awaits it
        QVERIFY(manager->isScanning());
        QPointer<PrinterManagerController> watch(manager);
        Registry::instance().reset();
        QTRY_VERIFY(watch.isNull());
        // There is no task to wait for here, so the end of the scan is seen by its timers being
        // gone.
        QVERIFY(pumpUntil([&] { return !clock.activeTimers(); }));
        manager = nullptr;
    }

    // A pause stops listening to the scan: what it finds afterwards is not listed, and the scan still ends.
    void pauseStopsListeningToTheScan()
    {
        QFile(files.filePath("BLEServer.exe")).open(QIODevice::WriteOnly);
        QVERIFY(runFast(manager->initializeBluetooth(), clock));
        // Reported by the pass for USB although the device is a Bluetooth one; the fake sends all
        // its devices there.
        transport->emissions = {{PrinterDevice{"Thermal A", "AA:01", ConnectionKind::bluetoothLe, false}}};
        Gate gate;
        // Keeps the scan from finding anything until the pause has taken effect.
        transport->discoveryGate = &gate;
        manager->scan();
        QVERIFY(manager->isScanning());
        manager->handleAppPaused();
        // The devices are reported now, after the pause, and must be ignored.
        Q_EMIT gate.opened();
        transport->discoveryGate = nullptr;
        // Not listening must not mean that the scan is left running; otherwise no later one could
        // start.
        QVERIFY(pumpUntil([&] { return !manager->isScanning(); }));
        QVERIFY(manager->foundDeviceList().isEmpty());
        // The folder serves all slots of the class, and others need the program to be missing.
        QFile::remove(files.filePath("BLEServer.exe"));
    }

    void scanListsEachDeviceOnce()
    {
        stack->companion = QStringLiteral("BLEServer.exe");
        // The program is not there yet, so the scan fails at starting the stack: one message from
        // the start and one from the scan.
        QStringList toasts = toastsDuring([&] { runFast(manager->scanPrinters(), clock); });
        QCOMPARE(toasts, (QStringList{"BLEServer.exe is missing. Please reinstall the app.",
                                      "Cannot scan. Please enable Bluetooth and restart the app."}));
        QVERIFY(manager->foundDeviceList().isEmpty());
        // An empty file is enough, since only its existence is checked.
        QFile(files.filePath("BLEServer.exe")).open(QIODevice::WriteOnly);
        PrinterDevice a{"Thermal A", "AA:01", ConnectionKind::bluetoothLe, true};
        PrinterDevice nameless{"", "AA:02", ConnectionKind::bluetoothLe, false};
        PrinterDevice noAddress{"Desk", "", ConnectionKind::usb, false};
        // Seven reports in two signals. The device without a name is dropped, and the other two
        // are listed once each, even when repeated within one signal.
        transport->emissions = {{a, nameless}, {a, noAddress, nameless, noAddress}};
        // Only the Bluetooth pass fails. What the USB pass found must stay in the list.
        transport->bluetoothError = QStringLiteral("Bluetooth is turned off");
        toasts = toastsDuring([&] { runFast(manager->scanPrinters(), clock); });
        QCOMPARE(toasts, QStringList{"Bluetooth is turned off. Please enable Bluetooth."});
        QCOMPARE(manager->foundDeviceList().size(), 2);
        // The device reported itself as connected, and its entry takes that over.
        QVERIFY(manager->foundDeviceList()[0].isConnected);
        QCOMPARE(manager->foundDeviceList()[1].device.name, QStringLiteral("Desk"));
        QVERIFY(!manager->isScanning());
        // A second scan while one runs changes nothing.
        auto first = manager->scanPrinters();
        toasts = toastsDuring([&] { run(manager->scanPrinters()); });
        QCOMPARE(toasts, QStringList{"Scan already in progress, please wait..."});
        // Lets the open scan finish before the slot ends and its controller is deleted.
        runFast(std::move(first), clock);
    }

    // A network printer is listed once however its address is written: a scan names one on the raw port by
    // its host alone, the address typed in carries the port. The entry kept is the fuller one, and a printer
    // saved under either form shows as saved.
    void oneEntryForEachNetworkPrinter_data()
    {
        QTest::addColumn<QStringList>("discovered");
        QTest::addColumn<bool>("typedDuringTheScan");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<bool>>("savedBadges");
        const QStringList none;
        // The typed form with the port replaces the found one without it, in the same place. The
        // index is what addNetworkDevice() returns, the entry's position in the list.
        QTest::newRow("found on the raw port, then typed with it")
            << QStringList{"127.0.0.1"} << false << "127.0.0.1" << "9100" << none << QStringList{"127.0.0.1:9100"} << 0
            << QList<bool>{false};
        QTest::newRow("found on the raw port, then typed without a port")
            << QStringList{"127.0.0.1"} << false << "127.0.0.1" << "" << none << QStringList{"127.0.0.1:9100"} << 0
            << QList<bool>{false};
        QTest::newRow("typed while the scan finds it by its host")
            << QStringList{"127.0.0.1"} << true << "127.0.0.1" << "9100" << none << QStringList{"127.0.0.1:9100"} << 0
            << QList<bool>{false};
        // The typed printer was there first and keeps place 0. The two found later have other
        // ports and are printers of their own.
        QTest::newRow("another printer found beside the one typed")
            << QStringList{"127.0.0.1", "127.0.0.1:9101"} << true << "127.0.0.1" << "9102" << none
            << QStringList{"127.0.0.1:9102", "127.0.0.1", "127.0.0.1:9101"} << 0 << QList<bool>{false, false, false};
        // A bare host stands for port 9100, so 9101 on the same host does not match it.
        QTest::newRow("another port is another printer")
            << QStringList{"127.0.0.1"} << false << "127.0.0.1" << "9101" << none
            << QStringList{"127.0.0.1", "127.0.0.1:9101"} << 1 << QList<bool>{false, false};
        QTest::newRow("another host is another printer")
            << QStringList{"127.0.0.2"} << false << "127.0.0.1" << "9100" << none
            << QStringList{"127.0.0.2", "127.0.0.1:9100"} << 1 << QList<bool>{false, false};
        QTest::newRow("saved by its host alone, typed with the port")
            << none << false << "127.0.0.1" << "9100" << QStringList{"127.0.0.1"} << QStringList{"127.0.0.1:9100"} << 0
            << QList<bool>{true};
        // The saved record has the port and the found device has not, yet the badge is set, so
        // saved and found are compared by the same rule.
        QTest::newRow("saved with the port, found by its host")
            << QStringList{"127.0.0.1", "127.0.0.3"} << false << "127.0.0.4" << "9100" << QStringList{"127.0.0.1:9100"}
            << QStringList{"127.0.0.1", "127.0.0.3", "127.0.0.4:9100"} << 2 << QList<bool>{true, false, false};
    }
    void oneEntryForEachNetworkPrinter()
    {
        QFETCH(QStringList, discovered);
        QFETCH(bool, typedDuringTheScan);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QStringList, saved);
        QList<PrinterModel> records;
        // The ids and names count up from 1; only the addresses matter here.
        for (const QString &address : saved)
            records << savedPrinter(records.size() + 1, QStringLiteral("Saved %1").arg(records.size() + 1), address, "80mm", {});
        manager->setSavedPrinterList(records);
        QList<PrinterDevice> found;
        for (const QString &address : discovered)
            found << PrinterDevice{QStringLiteral("Network Printer (%1)").arg(address), address, ConnectionKind::network, false};
        transport->emissions = {found};
        QVERIFY(runFast(manager->initializeBluetooth(), clock));
        int index = -1;
        // The scan is held at its gate while the address is typed in, so the typed entry exists
        // before the found one arrives.
        if (typedDuringTheScan) {
            Gate gate;
            transport->discoveryGate = &gate;
            manager->scan();
            QVERIFY(manager->isScanning());
            index = manager->addNetworkDevice(host, port);
            Q_EMIT gate.opened();
            transport->discoveryGate = nullptr;
            QVERIFY(pumpUntil([&] { return !manager->isScanning(); }));
        } else {
            runFast(manager->scanPrinters(), clock);
            index = manager->addNetworkDevice(host, port);
        }
        QStringList listed;
        QList<bool> badges;
        for (const QVariant &entry : manager->foundDevicesView()) {
            listed << entry.toMap()["address"].toString();
            badges << entry.toMap()["saved"].toBool();
        }
        // QTEST compares with the row's column of that name and names it on failure.
        QTEST(listed, "listed");
        QTEST(index, "index");
        QTEST(badges, "savedBadges");
    }

    void savedPrintersThroughTheServer()
    {
        runFast(manager->initializeBluetooth(), clock);
        // Add: owner sends staffId null; type upper-cased; paper widened.
        PrinterModelThermal found{{"Counter", "127.0.0.9:9100", ConnectionKind::network, false}, false, PaperWidth::mm80};
        // The record has 80 mm from the found device; the call below passes 58 mm, which must win.
        PrinterModel record = PrinterManagerController::reverseDevice(found);
        QStringList toasts = toastsDuring([&] {
            QVERIFY(run(manager->addPrinter(record, PaperSize::mm58, {"order", "KOT"}, "Front", {3, 4})));
        });
        QVERIFY(toasts.contains("Printer added successfully!"));
        // Adding a printer connects to it as well; the fake transport accepts.
        QVERIFY(toasts.contains("Connected to Counter"));
        // The body as the server received it, so this checks what is really sent.
        const Json body = backend.requests("printer/addPrinter").back()["body"];
        QCOMPARE(body["type"], Json("NETWORK"));
        QCOMPARE(body["port"], Json("9100"));
        QCOMPARE(body["paperSize"], Json("58mm"));
        QVERIFY(body["staffId"].is_null());
        // "order" is sent in upper case. Routing compares operations exactly, so this is what
        // makes the saved printer match its jobs.
        QCOMPARE(body["assignedOperations"], Json::parse(R"(["ORDER","KOT"])"));
        // The categories are sent as texts, though the record keeps them as numbers.
        QCOMPARE(body["categories"], Json::parse(R"(["3","4"])"));
        // The first key is the name, so no id is sent for a printer the server has yet to number.
        QCOMPARE(body.begin().key(), std::string("name"));
        QCOMPARE(manager->savedPrinterList().size(), 1);
        QCOMPARE(*manager->savedPrinterList()[0].type, QStringLiteral("NETWORK"));
        const QString id = QString::number(*manager->savedPrinterList()[0].id);
        // The printer's own answer stands: a fetch (the server's status is false here) does not undo it.
        QVERIFY(manager->isConnected(QStringLiteral("Counter")));
        // Fetches again, this time without messages on success.
        run(manager->loadSavedPrinters(true));
        QVERIFY(manager->isConnected(QStringLiteral("Counter")));

        // A refused edit: the repository's toast once, and the call completes.
        backend.queueAnswer("printer/editPrinter/" + id, 200, Json{{"status", false}, {"message", "nope"}});
        toasts = toastsDuring([&] { run(manager->editPrinter(id, manager->savedPrinterList()[0], PaperSize::mm80, {}, "", {})); });
        // Both the repository and the manager could report the refusal; only one may.
        QCOMPARE(toasts.count("Failed to update printer. Try After some time"), 1);

        // Connected printers take all-printer tasks; one not connected is skipped.
        manager->setSavedPrinterList({savedPrinter(1, "On", "on", "80mm", {}), savedPrinter(2, "Off", "off", "80mm", {})});
        manager->setConnectionStatus(QStringLiteral("On"), true);
        manager->setConnectionStatus(QStringLiteral("Off"), false);
        // Goes by the connection state alone, so "Off" is skipped without being tried.
        run(manager->sendPrintTaskToAllPrinters("ticket"));
        QCOMPARE(transport->sent.size(), 1);
        QCOMPARE(transport->sent[0].first, QStringLiteral("on"));
        // Already connected: no transport call, no toast.
        transport->connects.clear();
        toasts = toastsDuring([&] { QVERIFY(run(manager->connectOnePrinter(savedPrinter(1, "On", "on", "80mm", {})))); });
        QVERIFY(toasts.isEmpty() && transport->connects.isEmpty());
        // A scanned device that is not connected is connected first; failing that, the send fails.
        PrinterModelThermal scanned{{"S", "dead", ConnectionKind::bluetoothLe, false}, false, PaperWidth::mm80};
        transport->refuse = {QStringLiteral("dead")};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(manager->printToPrinter(scanned, "x")));
        // Shows that a connection was tried before the send was given up.
        QCOMPARE(transport->connects, QStringList{"dead"});

        // Delete: refused, then confirmed; the list is fetched again both times.
        run(manager->loadSavedPrinters());
        backend.queueAnswer("printer/deletePrinter/" + id, 200, Json{{"status", false}});
        // The server's refusal shows one message, and the printer stays on the server.
        toasts = toastsDuring([&] { run(manager->deletePrinter(id)); });
        QCOMPARE(toasts, QStringList{"Failed to delete printer. Try After some time"});
        // No answer is queued now, so the backend really deletes it, and the fetch afterwards
        // returns an empty list.
        toasts = toastsDuring([&] { run(manager->deletePrinter(id)); });
        QCOMPARE(toasts, (QStringList{"Printer Deleted Successfully", "Printer deleted successfully."}));
        QVERIFY(manager->savedPrinterList().isEmpty());
    }

    void screensFetchThePrinters()
    {
        // The invoice settings and the KOT panel call fetchPrinters() from QML when they open.
        Json p = Json::object();
        // Added by a direct request and not through the manager, whose list stays empty until it
        // fetches.
        p["storeId"] = demo::kStoreId;
        p["name"] = "Kitchen";
        p["address"] = "127.0.0.1:9100";
        p["type"] = "USB";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"KOT"});
        QVERIFY(run(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
        QJSEngine js;
        // The registry owns the manager. Without this the script engine might delete it when it
        // clears up.
        QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
        js.globalObject().setProperty("manager", js.newQObject(manager));
        QCOMPARE(js.evaluate("typeof manager.fetchPrinters").toString(), QStringLiteral("function"));
        // The call returns at once, as on a screen; the list is filled when the answer arrives.
        js.evaluate("manager.fetchPrinters()");
        QVERIFY(QTest::qWaitFor([&] { return manager->savedPrinterList().size() == 1; }, 5000));
        QCOMPARE(*manager->savedPrinterList()[0].name, QStringLiteral("Kitchen"));
    }

    void fetchFailures()
    {
        manager->setSavedPrinterList({savedPrinter(1, "Keep", "k", "80mm", {})});
        // The numeric storeId makes the record fail. An answer that cannot be read must leave the
        // printers already known.
        backend.queueAnswer("printer/getAllPrinters", 200, Json::parse(R"({"status":true,"data":[{"storeId":5}]})"));
        QStringList toasts = toastsDuring([&] { run(manager->loadSavedPrinters(true)); });
        QCOMPARE(toasts, QStringList{"Error parsing printer data."});
        QCOMPARE(manager->savedPrinterList().size(), 1);
        // The body's own status is not read: status false with a list is still a list.
        backend.queueAnswer("printer/getAllPrinters", 200, Json::parse(R"({"status":false,"message":"m","data":[]})"));
        toasts = toastsDuring([&] { run(manager->loadSavedPrinters(true)); });
        QVERIFY(toasts.isEmpty());
        QVERIFY(manager->savedPrinterList().isEmpty());
        // A failed request empties the list and tells even when silent.
        manager->setSavedPrinterList({savedPrinter(1, "Keep", "k", "80mm", {})});
        // A failed request is treated differently from an unreadable answer: here the list is
        // emptied.
        backend.queueAnswer("printer/getAllPrinters", 500, Json{{"message", "down"}});
        toasts = toastsDuring([&] { run(manager->loadSavedPrinters(true)); });
        QCOMPARE(toasts, QStringList{"No printers found."});
        QVERIFY(manager->savedPrinterList().isEmpty());
        const Json q = backend.requests("printer/getAllPrinters").back()["query"];
        QCOMPARE(q["storeId"], Json(demo::kStoreId));
    }

    void storeSettingsReachThePrinter()
    {
        // Queued before the controller is made, because it asks for the settings on being
        // registered.
        backend.queueAnswer("storeSetting", 200, Json::parse(R"({"status":true,"data":{"paperSize":"80mm",
            "showInvoiceQr":true,"showLogoUrl":true,"paymentQrText":"shop@upi","adminPin":"4321","billNoPrefix":"INV"}})"));
        // Registration loads the selected store's print settings.
        auto *printer = Registry::instance().put(std::make_unique<PrinterController>());
        QVERIFY(QTest::qWaitFor([&] { return printer->showInvoiceQr(); }, 5000));
        QCOMPARE(printer->selectedPageSize(), 1);
        QVERIFY(printer->showLogoUrl());
        QCOMPARE(printer->paymentQrText(), QStringLiteral("shop@upi"));
        QCOMPARE(printer->billNoPrefix(), QStringLiteral("INV"));
        // The settings are cached on this machine, where the admin PIN must not be stored, neither
        // its name nor its value.
        const QString cached = Preferences::shared().getString(QStringLiteral("invoiceSetting")).value_or(QString());
        QVERIFY(cached.contains("shop@upi"));
        QVERIFY(!cached.contains("adminPin") && !cached.contains("4321"));
    }

    void httpErrorIsARefusal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("store settings") << "storeSetting";
        QTest::newRow("loyalty offer") << "loyaltyDiscount/getDiscount";
        QTest::newRow("KOT shares") << "printer/getPrinterItemsByKotId";
    }
    void httpErrorIsARefusal()
    {
        QFETCH(QString, path);
        // An error status whose body claims success is still a refusal.
        const Json body = Json::parse(R"({"status":true,"message":"Server busy","data":{"showInvoiceQr":true,"paperSize":"80mm"},
            "nextTimeDiscount":[{"discountValue":10,"discountType":"PERCENT"}]})");
        // This answer is for the request made at registration, so that the error queued below is
        // left for the call under test.
        backend.queueAnswer("storeSetting", 200, Json::parse(R"({"status":true,"data":{"showInvoiceQr":false}})"));
        auto *printer = Registry::instance().put(std::make_unique<PrinterController>());
        // Lets that first request finish; its answer would otherwise still arrive and write the
        // cache after it was cleared.
        QTest::qWait(100);
        Preferences::shared().remove(QStringLiteral("invoiceSetting"));
        backend.queueAnswer(path, 500, body);
        if (path == QLatin1String("storeSetting")) {
            printer->getStoreSetting();
            // The first request came from the registration and the second from the call above.
            QVERIFY(QTest::qWaitFor([&] { return backend.requests("storeSetting").size() >= 2; }, 5000));
            // A refusal changes nothing that could be waited for, so the answer is simply given
            // time to be handled.
            QTest::qWait(200);
            QVERIFY(!printer->showInvoiceQr());
            QCOMPARE(printer->selectedPageSize(), 0);
            QVERIFY(!Preferences::shared().contains(QStringLiteral("invoiceSetting")));
        } else if (path.startsWith(QLatin1String("loyalty"))) {
            ReceiptSettings::setProvider([] {
                ReceiptSettings s;
                s.enableLoyaltyDiscount = true;
                return s;
            });
            QStringList toasts = toastsDuring([&] { run(printer->setNextVisitDiscount(QStringLiteral("9000000001"), 900)); });
            ReceiptSettings::setProvider({});
            // The user sees the server's own message, although the body claims success.
            QCOMPARE(toasts, QStringList{"Server busy"});
            QVERIFY(printer->nextVisitDiscount().empty());
            const Json q = backend.requests("loyaltyDiscount/getDiscount").back()["query"];
            QCOMPARE(q["mobile"], Json("9000000001"));
            QCOMPARE(q["storeId"], Json(demo::kStoreId));
        } else {
            // No value means refused, which is different from an empty list of shares.
            QVERIFY(!run(manager->getPrinterItemsByKotId(501)));
        }
    }

    void loyaltyOfferFromTheServer()
    {
        backend.queueAnswer("loyaltyDiscount/getDiscount", 200, Json::parse(R"({"status":true,"data":[],
            "nextTimeDiscount":[{"discountValue":15,"discountType":"PERCENT","maximumDiscountAmount":100}]})"));
        ReceiptSettings::setProvider([] {
            ReceiptSettings s;
            s.enableLoyaltyDiscount = true;
            return s;
        });
        auto *printer = Registry::instance().put(std::make_unique<PrinterController>());
        run(printer->setNextVisitDiscount(QStringLiteral("9000000001"), 900));
        ReceiptSettings::setProvider({});
        QCOMPARE(printer->nextVisitDiscount()["discountValue"], Json(15));
        // One copy: the loyalty controller's next-visit offer is the one the receipt prints.
        auto *loyalty = Registry::instance().tryFind<DiscountController>();
        // The offer is kept by the loyalty controller, which the printer controller has brought
        // with it.
        QVERIFY(loyalty);
        QCOMPARE(loyalty->nextVisitDiscount().discountValueText(), QStringLiteral("15.0%"));
        // Cleared in one place, the offer must be gone in the other too, so the receipt cannot
        // print an old one.
        loyalty->setNextVisitDiscount(DiscountData());
        QVERIFY(printer->nextVisitDiscount().empty());
        // The amount goes out as text with two decimals.
        QCOMPARE(backend.requests("loyaltyDiscount/getDiscount").back()["query"]["grandTotal"], Json("900.00"));
    }

    void kotSharesFromTheServer()
    {
        // These shares come from the backend's own stored data, with nothing queued.
        const auto shares = run(manager->getPrinterItemsByKotId(501));
        QVERIFY(shares.has_value());
        QCOMPARE(shares->size(), 1);
        QCOMPARE(shares->at(0).items->at(0).productName.value(), QStringLiteral("Salted Peanuts 200 g"));
        QCOMPARE(shares->at(0).kotDetails->displayKotNos(), QStringLiteral("K-1"));
        // A single object in place of a list counts as a list of one.
        backend.queueAnswer("printer/getPrinterItemsByOrderId", 200, Json::parse(R"({"data":{"printerId":3}})"));
        const auto one = run(manager->getPrinterItemsByOrderId(102));
        QCOMPARE(one->size(), 1);
        // A number is neither, so there is a message and no value.
        backend.queueAnswer("printer/getPrinterItemsByOrderId", 200, Json::parse(R"({"data":5})"));
        const QStringList toasts = toastsDuring([&] { QVERIFY(!run(manager->getPrinterItemsByOrderId(102))); });
        QCOMPARE(toasts, QStringList{"Something went wrong while fetching Printer items."});
    }
};

int main(int argc, char **argv)
{
    // Qt Test stops at an option it does not know, so --regen is taken out before the arguments
    // reach it.
    QList<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--regen")
            g_regen = true;
        else
            args << argv[i];
    }
    if (qEnvironmentVariableIsSet("KIRAVO_REGEN_GOLDEN"))
        g_regen = true;
    // QGuiApplication keeps a reference to the count and the pointer to the list, so both must
    // live as long as it does.
    int n = int(args.size());
    QGuiApplication app(n, args.data());
    // Wires the application's parts together before any test class asks for them.
    kiravo::composeApplication();
    QTEST_SET_MAIN_SOURCE_PATH
    int status = 0;
    RecordsTest records;
    // The classes run one after another in one process and share its static state, which is why
    // each cleans up after itself. The results are combined with or, so a failure does not stop
    // the later classes and still makes the program end with an error.
    status |= QTest::qExec(&records, n, args.data());
    LayoutTest layout;
    status |= QTest::qExec(&layout, n, args.data());
    DocumentsTest documents;
    status |= QTest::qExec(&documents, n, args.data());
    DispatchTest dispatch;
    status |= QTest::qExec(&dispatch, n, args.data());
    TransportTest transportTest;
    status |= QTest::qExec(&transportTest, n, args.data());
    ManagerTest manager;
    status |= QTest::qExec(&manager, n, args.data());
    return status;
}

#include "tst_printing.moc"
