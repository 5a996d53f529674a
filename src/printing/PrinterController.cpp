#include "printing/PrinterController.h"
#include "printing/PrinterControllerHelpers.h"
#include "orders/OrderPriceSummary.h"

#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderRepo.h"
#include "catalog/UnitHelper.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterManagerController.h"
#include "store/SettingRepo.h"
#include "store/CurrentStore.h"
#include "ui/DateTimeUtils.h"
#include "ui/LogoCache.h"
#include "ui/Utils.h"

#include <QBuffer>
#include <QFile>
#include <QStandardPaths>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJSValue>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {
// Starts a print job without waiting for it; an error inside it is logged and shown, never lost.
void startJob(QCoro::Task<> job, QString what)
{
    [](QCoro::Task<> task, QString name) -> QCoro::Task<> {
        QString error;
        try {
            co_await std::move(task);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (error.isEmpty())
            co_return;
        qWarning().noquote() << "❌ " + name + " failed: " + error;
        ErrorLogger::logError(error, QString(), name);
        ToastBus::show(QStringLiteral("Printing failed: ") + error);
    }(std::move(job), std::move(what));
}

PrinterController::Services defaultServices()
{
    PrinterController::Services s;
    s.fetchOrder = [](qint64 id) -> QCoro::Task<std::optional<OrderModel>> {
        if (auto *orders = Registry::instance().tryFind<OrderController>())
            co_return co_await orders->getOrderData(id);
        const BaseResponse r = co_await OrderRepo().getOrderById(id);
        if (!r.ok() || !r.data.is_object())
            co_return std::nullopt;
        co_return OrderModel::fromJson(r.data);
    };
    s.getDiscount = [](QString phone, double itemTotal) -> QCoro::Task<std::optional<Json>> {
        const auto storeId = SessionManager().getSelectedStoreId();
        if (!storeId || phone.trimmed().isEmpty())
            co_return std::nullopt;
        QVariantMap query{{QStringLiteral("storeId"), *storeId},
                          {QStringLiteral("mobile"), phone.trimmed()},
                          {QStringLiteral("grandTotal"), QString::number(itemTotal, 'f', 2)}};
        Json body;
        try {
            const HttpResponse r = co_await BaseService().getData(ApiRoutes::getLoyaltyDiscount, true, query);
            body = r.body();
        } catch (const HttpError &e) {
            // An error status is a refusal, whatever its body says.
            const Json &err = e.failure().jsonBody;
            const QString message = err.is_object() ? json::lenient::toString(err, "message") : QString();
            if (!message.isEmpty())
                ToastBus::show(message);
            co_return std::nullopt;
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Loyalty look-up failed:" << e.what();
            co_return std::nullopt;
        }
        const bool ok = body.is_object() && body.contains("status") && body["status"].is_boolean() &&
                        body["status"].get<bool>();
        if (!ok) {
            const QString message = body.is_object() ? json::lenient::toString(body, "message") : QString();
            if (!message.isEmpty())
                ToastBus::show(message);
            co_return std::nullopt;
        }
        co_return body;
    };
    // Without the loyalty feature the offer is held here.
    static Json heldOffer = Json::object();
    s.nextVisitDiscount = [] { return heldOffer; };
    s.setNextVisitDiscount = [](const Json &offer) { heldOffer = offer; };
    s.store = [] {
        auto *store = CurrentStore::find();
        return store ? store->record() : Store{};
    };
    s.isServiceProvider = [] {
        auto *store = CurrentStore::find();
        return store && store->isServiceProvider();
    };
    s.paymentText = [] { return SessionManager().getPaymentText(); };
    s.logo = [](QString url, int paperIndex) { return LogoCache::resizeImg(url, paperIndex); };
    s.webBaseUrl = [] { return ApiRoutes::imageBaseUrl(); };
    s.productWebUrl = [] { return ApiRoutes::imageBaseUrl(); };
    return s;
}

} // namespace

namespace {
QFont kotFont(qreal px, int weight, bool italic = false)
{
    PrinterController::loadPrintFonts();
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali")});
    f.setPixelSize(int(std::round(px)));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

qreal textHeight(const QString &text, const QFont &font, int maxWidth = 100000)
{
    const QFontMetricsF m(font);
    return m.boundingRect(QRectF(0, 0, maxWidth, 100000), Qt::TextWordWrap, text).height();
}

} // namespace

PrinterController::Services &PrinterController::services()
{
    static Services s = defaultServices();
    return s;
}

void PrinterController::resetServices()
{
    // The next-visit offer keeps its home (the loyalty feature's, once the application is composed).
    const Services kept = services();
    services() = defaultServices();
    services().nextVisitDiscount = kept.nextVisitDiscount;
    services().setNextVisitDiscount = kept.setNextVisitDiscount;
}

PrinterController::PrinterController(QObject *parent) : QObject(parent)
{
    Registry::instance().put(std::make_unique<PrinterManagerController>());
}

PrinterManagerController *PrinterController::printerManagerController() const
{
    return Registry::instance().tryFind<PrinterManagerController>();
}

void PrinterController::onInit()
{
    QTimer::singleShot(0, this, [this] {
        m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
        if (m_printerSize)
            qDebug().noquote() << "PaperSizePrintController resolved safely after frame.";
        else
            qWarning().noquote() << "❌ Cannot find PaperSizePrintController: not registered";
    });
    setConnectionType(QStringLiteral("USB"));
    // The print settings follow the selected store: loaded now and at every store change.
    if (auto *store = CurrentStore::find())
        connect(store, &CurrentStore::changed, this, [this] { getStoreSetting(); });
    getStoreSetting();
}

// --- settings ------------------------------------------------------------------------------------------

void PrinterController::getStoreSetting(bool)
{
    qDebug().noquote() << "getStoreSetting Printing";
    const auto storeId = SessionManager().getSelectedStoreId();
    if (!storeId)
        return;
    [](QPointer<PrinterController> self, QString id) -> QCoro::Task<> {
        const BaseResponse r = co_await SettingRepo().getStoreSetting(id);
        if (!self)
            co_return;
        const QString qr = r.data.is_object() ? json::lenient::toString(r.data, "paymentQrText") : QString();
        self->setPaymentQrText(qr);
        if (r.ok() && r.data.is_object()) {
            // The cached copy never holds the admin PIN.
            Json cached = r.data;
            cached.erase("adminPin");
            Utils::saveStoreSettingsToPrefs(cached);
            self->updateStoreSettingsFromData(r.data);
        }
    }(this, *storeId);
}

void PrinterController::updateStoreSettingsFromData(const Json &data)
{
    if (!data.is_object())
        return;
    qDebug().noquote() << "Store settings for printing:" << data.size() << "fields";
    auto text = [&](const char *key) { return json::textForm(data[key]); };
    setBillNoPrefix(data.contains("billNoPrefix") && !data["billNoPrefix"].is_null() ? text("billNoPrefix")
                                                                                    : QStringLiteral("BILL #"));
    if (data.contains("printerName"))
        setPrinterNameController(text("printerName"));
    if (data.contains("paperSize"))
        setSelectedPageSize(text("paperSize").contains(QLatin1String("58")) ? 0 : 1);
    if (data.contains("printerIp"))
        setPrinterIpController(text("printerIp"));
    if (data.contains("printerPort"))
        setPrinterPortController(text("printerPort"));
    auto flag = [&](const char *key, void (PrinterController::*set)(const bool &)) {
        if (data.contains(key) && data[key].is_boolean())
            (this->*set)(data[key].get<bool>());
    };
    flag("showLogoUrl", &PrinterController::setShowLogoUrl);
    flag("hideRupeeSymbol", &PrinterController::setHideRupeeSymbol);
    flag("hideMobileNumber", &PrinterController::setHideMobileNumber);
    flag("hideGstNumber", &PrinterController::setHideGstNumber);
    flag("hideFSSAINumber", &PrinterController::setHideFSSAINumber);
    flag("hideCgstSgst", &PrinterController::setHideCgstSgst);
    // A store that never saved the switch has it on, as the invoice settings show it.
    const bool qrStored = data.contains("showInvoiceQr") && !data["showInvoiceQr"].is_null();
    if (qrStored && !data["showInvoiceQr"].is_boolean())
        return;
    if (!qrStored || data["showInvoiceQr"].get<bool>()) {
        setShowInvoiceQr(true);
        setPaymentQrText(json::lenient::toString(data, "paymentQrText"));
        setPaymentQrImage(json::lenient::toString(data, "paymentQrImage"));
    } else {
        setShowInvoiceQr(false);
        setPaymentQrImage(QString());
    }
}

// --- layout helpers --------------------------------------------------------------------------------------

bool PrinterController::isPureAscii(const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= 32 && u <= 126) || u == 9 || u == 10 || u == 13))
            return false;
    }
    return true;
}

QStringList PrinterController::wordWrap(const QString &text, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString current;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const int needed = current.isEmpty() ? int(word.size()) : int(current.size() + 1 + word.size());
        if (width >= needed) {
            current = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        } else {
            if (!current.isEmpty())
                lines << current;
            current = word;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

int PrinterController::columnWidth(const QString &label, int pageIndex)
{
    qDebug().noquote() << "Feilds is A " + label;
    const bool is58 = pageIndex == 0;
    if (label == QLatin1String("Qty"))
        return is58 ? 2 : 1;
    if (label == QLatin1String("Items") || label == QLatin1String("Services"))
        return is58 ? 4 : 6;
    if (label == QLatin1String("Price"))
        return is58 ? 3 : 2;
    if (label == QLatin1String("Amount"))
        return 3;
    return 1;
}

QStringList PrinterController::normalizeAndSplitNewlines(const QString &input)
{
    if (input.isEmpty())
        return {QString()};
    QString t = input;
    t.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression runs(QStringLiteral("\n{3,}"));
    t.replace(runs, QStringLiteral("\n\n"));
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]"));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l.remove(controls);
    return lines;
}

QByteArray PrinterController::printTextWithNewlines(EscPosGenerator &gen, const QString &text,
                                                    const PosStyles &styles, std::optional<int> wrapWidth)
{
    const QStringList lines = normalizeAndSplitNewlines(text);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1String("\\n")) ||
        text.contains(QLatin1String("\\r"))) {
        QString visible = text;
        visible.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        qDebug().noquote() << "📝 Text with breaks:" << visible << "lines:" << lines.size();
    }
    QByteArray out;
    for (QString line : lines) {
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (line.isEmpty()) {
            out += gen.emptyLines(1);
            continue;
        }
        if (!wrapWidth) {
            out += gen.text(line, styles);
            out += gen.reset();
            continue;
        }
        for (const QString &piece : wordWrap(line, *wrapWidth))
            out += piece.isEmpty() ? gen.emptyLines(1) : gen.text(piece, styles);
    }
    return out;
}

QStringList PrinterController::loadPrintFonts()
{
    // Indic text on paper never depends on the fonts the machine happens to have.
    static const QStringList families = [] {
        QStringList out;
        for (const char *file : {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf",
                                 "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf"}) {
            const QString path = QStringLiteral(":/resources/fonts/noto/") + QLatin1String(file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                qWarning().noquote() << "❌ Print font missing:" << path;
                continue;
            }
            for (const QString &f : QFontDatabase::applicationFontFamilies(id))
                if (!out.contains(f))
                    out << f;
        }
        return out;
    }();
    return families;
}

QFont PrinterController::imageFont(int fontWeight, int fontSize)
{
    loadPrintFonts();
    QFont font;
    font.setFamilies({QStringLiteral("Roboto Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali"),
                      QStringLiteral("Noto Sans")});
    font.setPixelSize(std::max(1, fontSize));
    font.setWeight(QFont::Weight(std::clamp(fontWeight, 100, 900)));
    font.setStyleHint(QFont::Monospace);
    return font;
}

QImage PrinterController::textToImage(const QString &rawText, int fontWeight, Qt::Alignment align, int maxWidth,
                                      int fontSize)
{
    const QString text = withoutControls(rawText);
    const QFont font = imageFont(fontWeight, fontSize);
    QTextLayout layout(text, font);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    const int w = std::clamp(int(std::ceil(widest)), 1, std::max(1, maxWidth));
    const int h = std::max(1, int(std::ceil(y)));
    // Lay out again at the final width so alignment is relative to the image.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QTextLayout final(text, font);
    final.setTextOption(option);
    final.beginLayout();
    qreal fy = 0;
    while (true) {
        QTextLine line = final.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(w);
        line.setPosition(QPointF(0, fy));
        fy += line.height();
    }
    final.endLayout();
    final.draw(&painter, QPointF(0, 0));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QImage decoded;
    decoded.loadFromData(png, "PNG");
    return decoded.convertToFormat(QImage::Format_Grayscale8);
}

QByteArray PrinterController::printImageTextWithNewlines(EscPosGenerator &gen, const QString &input, int maxWidth,
                                                         int fontWeight, Qt::Alignment textAlign, int fontSize,
                                                         PosAlign imageAlign)
{
    QString t = input;
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    for (QString line : t.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        out += gen.image(textToImage(line, fontWeight, textAlign, maxWidth, fontSize), imageAlign);
    }
    out += gen.reset();
    return out;
}

QList<QList<PosColumn>> PrinterController::createRowsWithNewlines(const QList<PosColumn> &columns)
{
    QList<QStringList> split;
    int rows = 0;
    for (const PosColumn &c : columns) {
        QString t = c.text;
        t.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\r"), QStringLiteral("\r"));
        t.remove(QLatin1Char('\r'));
        split << t.split(QLatin1Char('\n'));
        rows = std::max(rows, int(split.back().size()));
    }
    QList<QList<PosColumn>> out;
    for (int k = 0; k < rows; ++k) {
        QList<PosColumn> row;
        for (int i = 0; i < columns.size(); ++i)
            row << PosColumn{k < split[i].size() ? split[i][k] : QString(), columns[i].width, columns[i].styles};
        out << row;
    }
    return out;
}

QString PrinterController::withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\t')
            out += QLatin1Char(' ');
        else if (u == '\n' || !(u < 0x20 || (u >= 0x7F && u < 0xA0)))
            out += c;
    }
    return out;
}

QImage PrinterController::rowImage(const QList<PosColumn> &columns, int widthDots, int fontSize)
{
    QList<QPair<int, QImage>> cells;
    int height = 1;
    int start = 0;
    for (const PosColumn &c : columns) {
        const int x0 = widthDots * start / 12;
        const int x1 = widthDots * (start + c.width) / 12;
        start += c.width;
        const QString text = withoutControls(c.text).trimmed();
        if (text.isEmpty() || x1 <= x0)
            continue;
        const Qt::Alignment align = c.styles.align == PosAlign::right    ? Qt::AlignRight
                                    : c.styles.align == PosAlign::center ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
        const QImage img = textToImage(text, c.styles.bold ? 700 : 400, align, x1 - x0, fontSize);
        const int x = c.styles.align == PosAlign::right    ? x1 - img.width()
                      : c.styles.align == PosAlign::center ? x0 + (x1 - x0 - img.width()) / 2
                                                           : x0;
        cells << qMakePair(x, img);
        height = std::max(height, img.height());
    }
    QImage row(widthDots, height, QImage::Format_Grayscale8);
    row.fill(Qt::white);
    QPainter p(&row);
    for (const auto &[x, img] : cells)
        p.drawImage(x, 0, img);
    p.end();
    return row;
}

QByteArray PrinterController::safeRow(EscPosGenerator &gen, const QList<PosColumn> &columns)
{
    QByteArray out = anyScriptRow(gen, columns);
    out += gen.reset(); // after the row: the generator's style state follows the bytes
    return out;
}

QByteArray PrinterController::anyScriptRow(EscPosGenerator &gen, const QList<PosColumn> &columns)
{
    QByteArray out;
    const bool multiline = std::any_of(columns.begin(), columns.end(),
                                       [](const PosColumn &c) { return c.text.contains(QLatin1Char('\n')); });
    const QList<QList<PosColumn>> rows = multiline ? createRowsWithNewlines(columns) : QList<QList<PosColumn>>{columns};
    const int fontSize = gen.paper() == PaperSize::mm58 ? 20 : 24;
    for (const auto &row : rows) {
        // The printer's code table is Latin-1: only text outside it needs drawing.
        const bool ascii = std::all_of(row.begin(), row.end(), [](const PosColumn &c) {
            return std::all_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch.unicode() < 256; });
        });
        if (ascii)
            out += gen.row(row);
        else
            out += gen.image(rowImage(row, gen.widthDots(), fontSize), PosAlign::left);
    }
    return out;
}

PosStyles PrinterController::getHeaderStyle(int level)
{
    PosStyles s{true, PosAlign::center};
    struct Size { int h, w; PosFont f; };
    static const Size sizes[] = {{1, 1, PosFont::fontB}, {1, 1, PosFont::fontA}, {2, 1, PosFont::fontB},
                                 {1, 2, PosFont::fontB}, {2, 1, PosFont::fontA}, {1, 2, PosFont::fontA},
                                 {2, 2, PosFont::fontB}};
    const Size z = level >= 1 && level <= 7 ? sizes[level - 1] : Size{2, 2, PosFont::fontA};
    s.height = z.h;
    s.width = z.w;
    s.font = z.f;
    return s;
}

int PrinterController::getQrSize(int n)
{
    return n >= 1 && n <= 8 ? n : 5;
}

int PrinterController::calculateEmptyLines(int height)
{
    return std::clamp(height, 0, 400) / 40;
}

QByteArray PrinterController::addGap(int dots)
{
    QByteArray out;
    out.append(char(27)).append(char(74)).append(char(std::clamp(dots, 0, 255)));
    return out;
}

QString PrinterController::amount(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 0.005)
        return QStringLiteral("0.00");
    return QString::number(value, 'f', 2);
}

QString PrinterController::normalizeForComparison(const QString &text)
{
    QString t = text.trimmed();
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    t.remove(ws);
    return t.toLower();
}

// --- kitchen ticket ------------------------------------------------------------------------------------

QCoro::Task<QByteArray> PrinterController::generateKOTBytesFromModel(QString createdBy, bool fullName,
                                                                     QList<PrinterItem> lines, QString kotNos,
                                                                     QString orderType, PaperSize paper, QDateTime time,
                                                                     QString remarks, QString table)
{
    const ReceiptSettings st = ReceiptSettings::current();
    const bool is58 = paper == PaperSize::mm58;
    const int gap = is58 ? 4 : 8;
    const int maxW = is58 ? 384 : 576;
    const int nameWidth = is58 ? 24 : 36;
    EscPosGenerator gen(paper);
    const PosStyles bl{true};
    const PosStyles br{true, PosAlign::right};

    auto smart = [&](QString text, bool bold, std::optional<qint64> quantity) {
        QByteArray out;
        text = text.trimmed();
        const QString qty = quantity ? QString::number(*quantity) : QString();
        const PosStyles left{bold}, right{bold, PosAlign::right};
        if (isPureAscii(text)) {
            if (st.enableWordWrap) {
                const QStringList pieces = wordWrap(text, nameWidth);
                for (int i = 0; i < pieces.size(); ++i)
                    out += gen.row({col(pieces[i], 9, left), col(i == 0 ? qty : QString(), 3, right)});
            } else {
                out += gen.row({col(text, 9, left), col(qty, 3, right)});
                out += gen.reset();
            }
            return out;
        }
        if (quantity)
            text = text.leftJustified(std::max(0, nameWidth - int(qty.size())), QLatin1Char(' ')) + QStringLiteral(" X ") + qty;
        out += printImageTextWithNewlines(gen, text, maxW, bold ? 700 : 400, Qt::AlignLeft, 24, PosAlign::left);
        out += gen.reset();
        return out;
    };

    QByteArray b = gen.reset();
    b += addGap(gap);
    if (st.enableKotNo)
        b += anyScriptRow(gen, {col(QStringLiteral("KOT No:"), 6, bl), col(kotNos, 6, br)});
    b += addGap(gap) + gen.reset();
    b += gen.row({col(QStringLiteral("Date:"), 3, bl), col(DateTimeUtils::format(time, QStringLiteral("dd/MMM/yy hh:mm a")), 9, br)});
    b += gen.reset();
    const bool tableCounts = !table.trimmed().isEmpty() && table.trimmed() != QLatin1String("0");
    if (tableCounts || !orderType.trimmed().isEmpty()) {
        b += addGap(gap);
        b += tableCounts ? anyScriptRow(gen, {col(QStringLiteral("Table No:"), 6, bl), col(table, 6, br)})
                         : anyScriptRow(gen, {col(QStringLiteral("Order For:"), 6, bl), col(orderType, 6, br)});
    }
    b += addGap(gap) + gen.reset();
    b += anyScriptRow(gen, {col(QStringLiteral("Created By:"), 6, bl), col(createdBy, 6, br)});
    b += addGap(gap);
    b += gen.hr();
    b += gen.row({col(QStringLiteral("Items"), 9, bl), col(QStringLiteral("Qt"), 3, br)});
    b += gen.hr();
    for (const PrinterItem &line : lines) {
        const QString name = fullName ? line.productFullNameKotPrint() : line.productName.value_or(QString());
        b += smart(name, true, line.quantity.value_or(1));
        if (line.addons) {
            for (const Json &addon : *line.addons) {
                if (!addon.is_object())
                    throw JsonTypeError("add-on is not an object");
                std::optional<qint64> q;
                if (addon.contains("quantity") && !addon["quantity"].is_null()) {
                    if (!addon["quantity"].is_number_integer())
                        throw JsonTypeError("add-on quantity is not an integer");
                    q = addon["quantity"].get<qint64>();
                }
                const QString addonName = addon.contains("name") ? json::textForm(addon["name"]) : QStringLiteral("null");
                b += smart(QStringLiteral("   - ") + addonName, false, q);
            }
        }
        if (!line.remark.value_or(QString()).isEmpty())
            b += smart(QStringLiteral("   Remark: ") + *line.remark, true, std::nullopt);
        b += addGap(gap);
    }
    if (!remarks.isEmpty()) {
        b += gen.hr();
        b += smart(QStringLiteral("Remarks: ") + remarks, true, std::nullopt);
    }
    b += gen.emptyLines(calculateEmptyLines(st.billHeight));
    b += gen.reset();
    b += gen.cut();
    co_return b;
}

// --- test tickets --------------------------------------------------------------------------------------

QByteArray PrinterController::testTicketBytes() const
{
    EscPosGenerator gen(PaperSize::mm80);
    const bool wide = selectedPageSize() != 0;
    const bool is80 = selectedPageSize() == 1;
    QByteArray b;
    auto raw = [&](std::initializer_list<int> v) {
        for (int x : v)
            b.append(char(x));
    };
    raw({27, 64});
    raw({29, 76, 0, 0});
    if (is80)
        raw({29, 87, 64, 2});
    else
        raw({29, 87, 128, 1});
    raw({27, 97, 1});
    b += gen.text(QStringLiteral("Printer Connected "), PosStyles{true, PosAlign::center, wide ? 2 : 1, wide ? 2 : 1});
    b += gen.text(QStringLiteral("Happy Billing "), PosStyles{true, PosAlign::center, 1, wide ? 2 : 1});
    b += gen.text(QStringLiteral("Powered By Kiravo"), PosStyles::boldCenter());
    b += gen.cut();
    b += gen.beep(ReceiptSettings::current().printerBeepNumber);
    return b;
}

QByteArray PrinterController::testHeightTicketBytes(int level) const
{
    const bool is80 = selectedPageSize() == 1;
    EscPosGenerator gen(is80 ? PaperSize::mm80 : PaperSize::mm58);
    QByteArray b;
    const PosStyles style = getHeaderStyle(level);
    for (const QString &line : wordWrap(services().store().name.value_or(QString()), is80 ? 48 : 32)) {
        b += gen.text(line, style);
        b += gen.emptyLines(1);
    }
    b += gen.emptyLines(4);
    return b;
}

void PrinterController::testTicket(const PrinterModelThermal &device)
{
    auto *manager = printerManagerController();
    if (!manager)
        return;
    [](PrinterManagerController *m, PrinterModelThermal d, QByteArray bytes) -> QCoro::Task<> {
        try {
            co_await m->printToPrinter(d, bytes);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Test ticket:" << e.what();
        }
    }(manager, device, testTicketBytes());
}

void PrinterController::testHeightTicket(int level)
{
    if (auto *manager = printerManagerController())
        manager->sendPrintTaskToAllPrinters(testHeightTicketBytes(level));
}

// --- entry points --------------------------------------------------------------------------------------

QCoro::Task<> PrinterController::printOrder(std::optional<OrderModel> order)
{
    if (!order) {
        ToastBus::show(someWrong());
        co_return;
    }
    if (selectedPageSize() == 1 && ReceiptSettings::current().printInRegionalLanguage) {
        co_await setNextVisitDiscount(order->customerPhone.value_or(QString()),
                                      order->itemTotalBeforeBillDiscount.value_or(0));
        const QByteArray png = co_await generateBillImage(*order);
        qDebug().noquote() << "Image " << png.size() << "bytes";
        startJob(printImageToPrinter(png, printop::Order), QStringLiteral("Bill image print"));
        co_return;
    }
    if (!m_printerSize)
        m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
    if (!m_printerSize) {
        qWarning().noquote() << "⚠️ No print dispatcher yet; bill not printed";
        co_return;
    }
    startJob(m_printerSize->printerOrderMain(*order), QStringLiteral("Bill print"));
}

std::optional<OrderModel> PrinterController::orderFromScreen(const QVariant &order)
{
    try {
        const Json json = json::fromQml(order);
        if (!json.is_object() || json.empty())
            return std::nullopt;
        return OrderModel::fromJson(json);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Order from the screen is unreadable:" << e.what();
        return std::nullopt;
    }
}

void PrinterController::printBill(const QVariant &order)
{
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(printOrder(orderFromScreen(order)));
}

void PrinterController::printPickupDeliveryKot(const QVariant &order)
{
    const std::optional<OrderModel> o = orderFromScreen(order);
    if (!o) {
        ToastBus::show(someWrong());
        return;
    }
    [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(startPrintingPickupDeliveryKot(*o));
}

QByteArray PrinterController::imageJobBytes(const QImage &image, int dots)
{
    EscPosGenerator gen(PaperSize::mm80);
    QByteArray b = gen.reset();
    // At most 512 dots: inside the generator's own limit of 576.
    b += gen.image(image.scaledToWidth(dots, Qt::SmoothTransformation), PosAlign::center);
    b += gen.feed(2);
    b += gen.cut();
    return b;
}

QCoro::Task<> PrinterController::printImageToPrinter(QByteArray png, QString operation)
{
    QImage image;
    if (!image.loadFromData(png)) {
        qWarning().noquote() << "Failed to decode the image.";
        co_return;
    }
    const QPointer<PrinterController> self(this);
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher) {
        qWarning().noquote() << "⚠️ No print dispatcher yet; image not printed";
        co_return;
    }
    if (manager->savedPrinterList().isEmpty()) {
        ToastBus::show(QStringLiteral("No printers configured."));
        co_return;
    }
    // The printers the text road would use for this operation; a 58 mm one gets the image at its width.
    QList<PrinterModel> printers;
    for (const PrinterModel &p : manager->savedPrinterList()) {
        if (p.hasOperation(operation))
            printers << p;
        else
            qDebug().noquote() << "⚠️ Skipped " + p.name.value_or(QString()) + " — Not assigned for " + operation + " operation";
    }
    if (printers.isEmpty()) {
        qDebug().noquote() << "⚠️ No printer assigned " + operation + ". Image not printed.";
        co_return;
    }
    const QByteArray job80 = imageJobBytes(image, 512);
    const QByteArray job58 = imageJobBytes(image, 384);
    auto jobFor = [&](const PrinterModel &p) {
        return p.paperSize.value_or(QString()).contains(QLatin1String("58")) ? job58 : job80;
    };
    // Whether a printer can print is the printer's own answer, not a mark from the server: those not
    // known to be connected are asked, all at once.
    const QPointer<PrinterManagerController> guard(manager);
    const QPointer<PaperSizePrintController> jobs(dispatcher);
    std::vector<QCoro::Task<bool>> answers;
    for (const PrinterModel &p : printers)
        answers.push_back(manager->probePrinter(p));
    QList<PaperSizePrintController::Send> sends;
    for (size_t i = 0; i < answers.size(); ++i)
        if (co_await std::move(answers[i]))
            sends << PaperSizePrintController::Send{printers[int(i)], jobFor(printers[int(i)])};
    if (!self || !guard || !jobs)
        co_return;
    if (sends.isEmpty()) {
        // Nothing can print now: the job waits under the print failures for Retry.
        qWarning().noquote() << "⚠️ No connected printer for the image job";
        for (const PrinterModel &p : printers)
            jobs->keepFailed(PaperSizePrintController::Send{p, jobFor(p)}, QStringLiteral("Printer not connected"));
        ToastBus::show(QStringLiteral("No printer is connected. The bill is kept for Retry."));
        co_return;
    }
    co_await jobs->sendEach(sends);
}

QCoro::Task<> PrinterController::startPrintOrderbyOrderId(qint64 orderId)
{
    qDebug().noquote() << "startPrintOrderbyOrderId 1";
    try {
        const BaseResponse r = co_await OrderRepo().getOrderById(orderId);
        if (!r.ok() || !r.data.is_object())
            co_return;
        const OrderModel order = OrderModel::fromJson(r.data);
        // The order carries its store's settings (admin PIN included): only its number is logged.
        qDebug().noquote() << "orderModel" << order.id.value_or(0);
        if (!m_printerSize)
            m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
        if (m_printerSize)
            startJob(m_printerSize->printerOrderMain(order), QStringLiteral("Bill print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

QCoro::Task<> PrinterController::startPrintKOTbyId(qint64 kotId)
{
    ErrorLogger::logError(QStringLiteral("Start printing kotby id"), {}, QStringLiteral("KOT"));
    qDebug().noquote() << "startPrintKOTbyId";
    try {
        auto *manager = printerManagerController();
        auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
        if (!manager || !dispatcher)
            co_return;
        const auto shares = co_await manager->getPrinterItemsByKotId(kotId);
        // Started, not awaited: a dead kitchen printer never holds up what prints after it.
        if (shares && !shares->isEmpty())
            startJob(dispatcher->printKotToAssignedDevices(*shares, false), QStringLiteral("KOT print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

QCoro::Task<> PrinterController::startPrintKOTbyOrderId(qint64 orderId)
{
    qDebug().noquote() << "startPrintKOTbyOrderId 1";
    try {
        auto *manager = printerManagerController();
        auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
        if (!manager || !dispatcher)
            co_return;
        const auto shares = co_await manager->getPrinterItemsByOrderId(orderId);
        if (shares && !shares->isEmpty())
            startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
}

QCoro::Task<> PrinterController::startPrintingKotWithOrder(std::optional<OrderModel> order)
{
    if (!order) {
        ToastBus::show(someWrong());
        co_return;
    }
    qDebug().noquote() << "Auto print 2 " + order->customerType.value_or(QString());
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher)
        co_return;
    startJob(dispatcher->printerOrderMain(*order), QStringLiteral("Bill print"));
    const auto shares = co_await manager->getPrinterItemsByOrderId(order->id.value_or(0));
    if (shares && !shares->isEmpty())
        startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
}

// --- the kitchen ticket as one image -------------------------------------------------------------------

QCoro::Task<> PrinterController::startPrintingPickupDeliveryKot(OrderModel order)
{
    qDebug().noquote() << "startPrintingPickupDeliveryKot:" << order.id.value_or(0);
    const QDateTime now = Clock::get().now();
    const QString kotNo = order.billNo();
    const QString orderFor = order.customerType.value_or(QStringLiteral("DINE IN"));
    QList<KotImageEntry> entries;
    QHash<QString, QString> remarks;
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        const QString name = line.productFullName();
        entries << KotImageEntry{name, line.addOnItems.value_or(QList<AddOn>{}), line.quantity.value_or(0)};
        remarks.insert(name, line.remark.value_or(QString()));
    }
    if (selectedPageSize() == 1 && ReceiptSettings::current().printInRegionalLanguage) {
        qDebug().noquote() << "generateKOTBytes order for: " + orderFor;
        const QByteArray png = co_await generateKOTImage(order.createdByName.value_or(QString()), remarks, entries, kotNo,
                                                         orderFor, now, order.tableName());
        startJob(printImageToPrinter(png, printop::Kot), QStringLiteral("KOT image print"));
        co_return;
    }
    qDebug().noquote() << "generateKOTBytes order for kot string : " + order.kotNosString();
    auto *manager = printerManagerController();
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!manager || !dispatcher)
        co_return;
    const auto shares = co_await manager->getPrinterItemsByOrderId(order.id.value_or(0));
    if (shares && !shares->isEmpty())
        startJob(dispatcher->printKotToAssignedDevices(*shares, true), QStringLiteral("KOT print"));
}

QCoro::Task<QByteArray> PrinterController::generateKOTImage(QString createdByName, QHash<QString, QString> remarks,
                                                            QList<KotImageEntry> items, QString kotNo, QString orderFor,
                                                            QDateTime printedAt, QString tableName)
{
    const ReceiptSettings st = ReceiptSettings::current();
    const int W = 500;
    const QFont L = kotFont(28, 700), V = kotFont(27, 400), M = kotFont(24.3, 400, true), R = kotFont(20, 400, true);
    const qreal u = textHeight(QStringLiteral("text height"), V);
    qreal height = (st.enablePoweredByKiravo ? 10 : 9) * u;
    for (const KotImageEntry &e : items) {
        height += textHeight(e.name, V, 370);
        if (!remarks.value(e.name).isEmpty())
            height += textHeight(remarks.value(e.name), R, 370);
        height += 10;
        for (const AddOn &a : e.addOns)
            height += textHeight(QStringLiteral("- ") + a.name.value_or(QString()), V, 370) + 6;
    }
    qDebug().noquote() << "Total Height Calculated: " << height;
    QImage image(W, std::max(1, int(height)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    qreal y = 3;
    auto rule = [&](qreal at) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(QPointF(3, at), QPointF(W - 3, at));
        p.restore();
    };
    // A text drawn in a box; returns its bottom.
    auto draw = [&](const QString &text, const QFont &font, qreal x, qreal top, qreal width, Qt::Alignment align) {
        p.setFont(font);
        const QRectF box(x, top, width, 100000);
        const QRectF used = p.boundingRect(box, int(align) | Qt::TextWordWrap, text);
        p.drawText(box, int(align) | Qt::TextWordWrap, text);
        return top + used.height();
    };
    auto row = [&](const QString &label, const QString &value, qreal valueX) {
        draw(label, L, 3, y, W, Qt::AlignLeft);
        return draw(value, V, valueX, y, W, Qt::AlignRight);
    };
    y = row(st.kotNoLabel.isEmpty() ? QStringLiteral("Kot No:") : st.kotNoLabel, kotNo, -5) + 3;
    y = row(QStringLiteral("Date:"), DateTimeUtils::format(printedAt, QStringLiteral("dd-MM-yyyy h:mm a")), -5) + 3;
    QString table = tableName;
    if (table.isEmpty() || table == QLatin1String("0") || table == QLatin1String("null"))
        table.clear();
    y = row(QStringLiteral("Ordered for: "), orderFor.isEmpty() ? QStringLiteral("Dine In ") + table : orderFor, 0) + 3;
    y = row(QStringLiteral("Created By: "), createdByName, 0) + 3 + 9;
    rule(y);
    y += 9;
    draw(QStringLiteral("Item"), L, 3, y, W, Qt::AlignLeft);
    draw(QStringLiteral("Qty"), L, -5, y, W, Qt::AlignRight);
    y += 35 + 6;
    rule(y);
    y += 9;
    for (const KotImageEntry &e : items) {
        const qreal a = textHeight(e.name, V, 370);
        draw(e.name, V, 3, y, 370, Qt::AlignLeft);
        draw(QString::number(e.quantity), V, -5, y, W, Qt::AlignRight);
        y += a + 10;
        const QString remark = remarks.value(e.name);
        if (!remark.isEmpty()) {
            const QString text = QStringLiteral("Remark: ") + remark;
            draw(text, M, 23, y, 350, Qt::AlignLeft);
            y += textHeight(text, V, 370) + 5;
        }
        for (const AddOn &addOn : e.addOns) {
            const QString text = QStringLiteral("- ") + addOn.name.value_or(QString());
            draw(text, V, 18, y, 355, Qt::AlignLeft);
            y += textHeight(text, V, 370) + 6;
        }
    }
    y += 9;
    rule(y);
    y += 9;
    if (st.enablePoweredByKiravo)
        draw(QStringLiteral("Powered By Kiravo"), L, 0, y, W, Qt::AlignHCenter);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    saveBillScratch(png);
    co_return png;
}
