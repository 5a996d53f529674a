// The marketplace order's bill and kitchen ticket as ESC/POS bytes, and their print entry points.

#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
PosColumn vcol(const QString &text, int width, PosStyles styles = {})
{
    return PosColumn{text, width, styles};
}

// Shortest decimal form with at least one digit after the point: 10 -> "10.0", 12.5 -> "12.5".
QString shortDecimal(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString twoDecimals(double v)
{
    return std::isnan(v) ? QStringLiteral("NaN") : QString::number(v, 'f', 2);
}

// Text drawn as an image when the printer's code table cannot hold it.
QByteArray line(EscPosGenerator &gen, const QString &text, const PosStyles &styles, int linesAfter = 0)
{
    if (PrinterController::isPureAscii(text))
        return gen.text(text, styles, linesAfter);
    const Qt::Alignment align = styles.align == PosAlign::center  ? Qt::AlignHCenter
                                : styles.align == PosAlign::right ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
    QByteArray out = PrinterController::printImageTextWithNewlines(gen, text, gen.widthDots(), styles.bold ? 700 : 400,
                                                                   align, gen.paper() == PaperSize::mm58 ? 22 : 26,
                                                                   styles.align);
    if (linesAfter > 0)
        out += gen.emptyLines(linesAfter);
    return out;
}

QString capitaliseWords(const QString &piece)
{
    if (piece.trimmed().isEmpty())
        return piece;
    QStringList words = piece.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.trimmed().isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QStringList wrapItem(const QString &name, int limit)
{
    QStringList pieces;
    QString rest = name;
    while (rest.size() > limit) {
        int cut = rest.lastIndexOf(QLatin1Char(' '), limit);
        if (cut < 0)
            cut = limit;
        pieces << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    pieces << rest;
    return pieces;
}
} // namespace

QStringList PrinterController::printAddress(const QString &address)
{
    if (address.isEmpty())
        return {};
    QStringList lines;
    QString current;
    for (const QString &word : address.split(QLatin1Char(' '))) {
        if ((current + QLatin1Char(' ') + word).size() >= 40) {
            lines << current;
            current = word;
        } else {
            current = current + QLatin1Char(' ') + word;
        }
    }
    lines << current;
    return lines;
}

QString PrinterController::vendaloDateText(const QString &createdAt)
{
    // The date and time as written, without conversion to local time.
    QString t = createdAt.trimmed();
    static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
    t.remove(zone);
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return createdAt;
    return QLocale::c().toString(dt, QStringLiteral("dd/MM/yyyy h:mm AP"));
}

QCoro::Task<QByteArray> PrinterController::generateOrderBytesForVendalo(VendaloItem order, PaperSize paper)
{
    const bool is58 = paper == PaperSize::mm58;
    const ReceiptSettings st = ReceiptSettings::current();
    const Store store = services().store();
    EscPosGenerator gen(paper);
    QByteArray b = gen.reset();
    b += gen.setCharSize(is58 ? 2 : 3, is58 ? 2 : 3);
    b += addGap(4);
    if (showLogoUrl()) {
        QString path = st.printStoreLogoUrl;
        if (path.isEmpty())
            path = store.logo.value_or(QString());
        if (!path.isEmpty()) {
            // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
            const QString url = services().webBaseUrl() + path;
            const int pageSize = is58 ? 0 : 1;
            const std::optional<QImage> logo = co_await services().logo(url, pageSize);
            if (logo && !logo->isNull())
                b += gen.image(*logo, PosAlign::center);
        }
    }
    const PosStyles bl{true}, br{true, PosAlign::right}, plain, right{false, PosAlign::right};
    b += gen.text(QStringLiteral("-- Vendalo Order --"), PosStyles{true, PosAlign::center, 1, is58 ? 1 : 2}, 2);
    b += line(gen, store.name.value_or(QString()), PosStyles{true, PosAlign::center, is58 ? 1 : 2, is58 ? 1 : 2});
    b += addGap(4);
    for (const QString &l : printAddress(store.address.value_or(QString()))) {
        b += line(gen, l, PosStyles::plainCenter(), 1);
        b += addGap(4);
    }
    if (st.headerNotesBelowAddressEnable) {
        b += line(gen, st.headerNotesBelowAddress, PosStyles{st.headerNoteBold, PosAlign::center});
        b += addGap(4);
    }
    if (!st.hideMobileNumber) {
        const QString mobile = !st.alternateMobile.isEmpty() ? st.alternateMobile : store.mobile.value_or(QString());
        if (!mobile.isEmpty())
            b += line(gen, mobile, PosStyles::plainCenter());
    }
    b += addGap(4);
    if (!st.hideFSSAINumber && !store.fssaiNumber.value_or(QString()).isEmpty())
        b += gen.text(QStringLiteral("FSSAI- ") + *store.fssaiNumber, PosStyles::plainCenter());
    b += addGap(4);
    if (!st.hideGstNumber && !store.gstNumber.value_or(QString()).isEmpty())
        b += gen.text(QStringLiteral("GSTIN- ") + *store.gstNumber, PosStyles::plainCenter());
    b += gen.hr();
    if (st.enableBillNo)
        b += anyScriptRow(gen, {vcol(QStringLiteral("Vendalo Order Id"), 6, bl), vcol(QString::number(order.orderId), 6, br)});
    if (!order.customerName.isEmpty()) {
        b += addGap(4);
        b += anyScriptRow(gen, {vcol(QStringLiteral("Cdetl."), 3, bl), vcol(order.customerName, 9, right)});
    }
    b += anyScriptRow(gen, {vcol(QStringLiteral("Date Time"), 3, bl), vcol(vendaloDateText(order.createdAt), 9, right)});
    b += gen.hr();
    const int nameW = is58 ? 5 : 7, numW = is58 ? 3 : 2;
    b += gen.row({vcol(QStringLiteral("Items"), nameW, bl), vcol(QStringLiteral("QT"), 1, br), vcol(QStringLiteral("Price"), numW, br),
                  vcol(QStringLiteral("Total"), numW, br)});
    b += gen.hr();
    for (const VendaloOrderLine &l : order.orderProducts)
        b += anyScriptRow(gen, {vcol(l.name, nameW), vcol(QString::number(l.quantity), 1, right),
                                vcol(twoDecimals(l.price), numW, right), vcol(twoDecimals(l.price * double(l.quantity)), numW, right)});
    b += gen.hr();
    b += gen.row({vcol(QStringLiteral("Total :"), 6, bl), vcol(twoDecimals(order.orderValue), 6, br)});
    if (order.discountAmount != 0 || std::isnan(order.discountAmount))
        b += gen.row({vcol(QStringLiteral("Discount:"), 6, bl), vcol(twoDecimals(order.discountAmount), 6, br)});
    if (order.packagingChrgs > 0)
        b += gen.row({vcol(QStringLiteral("Packaging:"), 6, bl), vcol(shortDecimal(order.packagingChrgs), 6, br)});
    b += gen.hr();
    b += gen.row({vcol(QStringLiteral("Grand Total:"), 6, bl),
                  vcol(twoDecimals(order.orderValue + order.packagingChrgs - order.discountAmount), 6, br)});
    b += gen.emptyLines(1);
    QStringList notes;
    if (!order.orderInstructions.isEmpty())
        notes << QStringLiteral("Instructions: ") + order.orderInstructions;
    if (!order.orderNoGarlicTxt.isEmpty())
        notes << QStringLiteral("No Garlic: ") + order.orderNoGarlicTxt;
    if (!order.orderNoOnionTxt.isEmpty())
        notes << QStringLiteral("No Onion: ") + order.orderNoOnionTxt;
    if (!notes.isEmpty()) {
        b += addGap(4);
        b += gen.text(QStringLiteral("Special Notes:"), bl, 1);
        for (const QString &n : notes)
            b += line(gen, QStringLiteral("  - ") + n, plain, 1);
    }
    b += gen.hr();
    if (showInvoiceQr() && st.showInvoiceQr) {
        QString site = store.websiteUrl.value_or(QString());
        if (site.isEmpty())
            site = services().productWebUrl();
        b += gen.text(QStringLiteral("Scan QR for Online Orders"), PosStyles::boldCenter());
        b += gen.hr();
        b += gen.qrcode(site, PosAlign::center, is58 ? 4 : 5);
        b += gen.emptyLines(1);
    }
    b += gen.emptyLines(1);
    b += addGap(4);
    if (!st.footerText.isEmpty())
        b += line(gen, st.footerText, PosStyles::boldCenter());
    b += gen.emptyLines(1);
    if (st.enablePoweredByKiravo)
        b += gen.text(QStringLiteral("Powered by Kiravo"), PosStyles::boldCenter());
    b += gen.emptyLines(1);
    b += gen.emptyLines(2);
    b += gen.cut();
    b += gen.beep(st.printerBeepNumber);
    co_return b;
}

QCoro::Task<QByteArray> PrinterController::generateSampleBytesForVendaloKOT(qint64 orderId, QString date, QString customerName,
                                                                            QList<QPair<QString, qint64>> items,
                                                                            QStringList instructions, PaperSize paper)
{
    const bool is58 = paper == PaperSize::mm58;
    const ReceiptSettings st = ReceiptSettings::current();
    EscPosGenerator gen(paper);
    const PosStyles bl{true}, br{true, PosAlign::right}, right{false, PosAlign::right};
    QByteArray b = gen.reset();
    b += gen.setStyles(PosStyles{});
    b += gen.setCharSize(is58 ? 2 : 3, is58 ? 2 : 3);
    b += gen.emptyLines(1);
    b += addGap(4);
    b += gen.row({vcol(QStringLiteral("Vendalo Id"), 6, bl), vcol(QString::number(orderId), 6, right)});
    b += addGap(4);
    b += anyScriptRow(gen, {vcol(QStringLiteral("Date:"), 4, bl), vcol(date, 8, right)});
    b += addGap(4);
    b += anyScriptRow(gen, {vcol(QStringLiteral("Cust. Name"), 3, bl), vcol(customerName, 9, right)});
    b += addGap(4);
    b += gen.hr();
    b += gen.row({vcol(services().isServiceProvider() ? QStringLiteral("Services") : QStringLiteral("Items"), 7, bl),
                  vcol(QStringLiteral("QT"), 5, br)});
    b += addGap(4) + gen.hr() + addGap(4);
    for (const auto &[name, qty] : items) {
        const QStringList pieces = wrapItem(name, is58 ? 20 : 30);
        for (int i = 0; i < pieces.size(); ++i)
            b += anyScriptRow(gen, {vcol(capitaliseWords(pieces[i]), 10, bl),
                                    i == 0 ? vcol(QString::number(qty), 2, br) : vcol(QString(), 2)});
    }
    b += gen.emptyLines(1);
    if (!instructions.isEmpty()) {
        b += gen.hr();
        b += gen.text(QStringLiteral(" Special Instructions:"), bl);
        for (const QString &i : instructions)
            b += line(gen, QStringLiteral("- ") + i, PosStyles{}, 1);
        b += gen.hr();
        b += gen.emptyLines(1);
    }
    b += addGap(4);
    if (st.enablePoweredByKiravo)
        b += gen.text(QStringLiteral("Powered by Kiravo"), PosStyles::boldCenter());
    b += gen.emptyLines(1);
    b += gen.cut();
    b += gen.beep(st.printerBeepNumber);
    co_return b;
}

QCoro::Task<> PrinterController::startPrintingVendaloBill(VendaloItem order)
{
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!dispatcher) {
        qWarning().noquote() << "Error no print dispatcher";
        ToastBus::show(LocalString::instance().tr(QStringLiteral("some_wrong")));
        co_return;
    }
    co_await dispatcher->printVendaloBillMain(order);
}

QCoro::Task<> PrinterController::startPrintingVendaloKot(qint64 orderId, QString date, QString customerName,
                                                         QList<QPair<QString, qint64>> items, QStringList instructions)
{
    auto *dispatcher = m_printerSize ? m_printerSize.data() : Registry::instance().tryFind<PaperSizePrintController>();
    if (!dispatcher)
        throw std::runtime_error("Printing is not set up");
    co_await dispatcher->printVendaloKotMain(customerName, orderId, items, instructions, date);
}
