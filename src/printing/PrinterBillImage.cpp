// The bill painted as one image: 500 px wide, drawn block by block and cut to the height the drawing
// reached (plus the user's bill-height correction), so nothing is ever cut off.

#include "core/Clock.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "printing/BillDate.h"
#include "printing/EscPos.h"
#include "printing/PrinterController.h"
#include "store/QrCodeItem.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QStandardPaths>
#include <cmath>

namespace {
// The canvas width sets the scale for the bill: text sizes and column positions are pixels on this
// width, and the finished image is resized to the printer's dots only when the job is built.
constexpr int kWidth = 500;
constexpr int kPriceX = kWidth - 185; // the price column's left edge

// The image bill is drawn, not sent as printer characters, so its words are those of the language in force.
QString billWord(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

// The print fonts are loaded before the first family lookup. The families form a fallback order,
// so a glyph missing in one can come from the next. Sizes are in pixels, not points, so the layout
// does not depend on the image's resolution, and the lower limit of 1 exists because Qt refuses a
// pixel size of zero or less.
QFont billFont(int px, int weight)
{
    PrinterController::loadPrintFonts();
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(std::max(1, px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A cursor over a tall white canvas; each draw returns the bottom of what it drew.
class BillCanvas
{
public:
    explicit BillCanvas(int maxHeight) : m_image(kWidth, maxHeight, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        m_painter.setPen(Qt::black);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    }

    // Draws wrapped text from the top of y and returns the y below it. The tall box only gives the
    // wrapping room; the measured rectangle decides how far the cursor moves. An empty text
    // returns y unchanged, so a missing value takes no line.
    qreal text(const QString &raw, const QFont &font, qreal x, qreal y, qreal width, Qt::Alignment align)
    {
        // Emptiness is tested after the filter, so a text that it leaves empty draws nothing and
        // takes no space either.
        const QString text = PrinterController::withoutControls(raw);
        if (text.isEmpty())
            return y;
        m_painter.setFont(font);
        const QRectF box(x, y, width, 100000);
        const int flags = int(align) | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF used = m_painter.boundingRect(box, flags, text);
        m_painter.drawText(box, flags, text);
        reach(used.bottom());
        return y + used.height();
    }
    qreal left(const QString &t, const QFont &f, qreal y, qreal width = kWidth) { return text(t, f, 5, y, width - 5, Qt::AlignLeft); }
    qreal right(const QString &t, const QFont &f, qreal y) { return text(t, f, -5, y, kWidth, Qt::AlignRight); }
    qreal centre(const QString &t, const QFont &f, qreal y) { return text(t, f, 5, y, kWidth, Qt::AlignHCenter); }
    // A left and a right cell at the same y; ends at the lower of the two.
    qreal row(const QString &l, const QFont &lf, const QString &r, const QFont &rf, qreal y)
    {
        // The left cell runs from x 5 to 280 and the right cell from 175 to 495, and each wraps
        // inside its own span. Taking the larger bottom keeps the next row below whichever cell
        // wrapped further.
        const qreal a = text(l, lf, 5, y, kWidth * 0.55, Qt::AlignLeft);
        const qreal b = text(r, rf, kWidth * 0.35, y, kWidth * 0.65 - 5, Qt::AlignRight);
        return std::max(a, b);
    }
    // Antialiasing is off so that the line stays solid black without grey edges. The pen is
    // changed between save and restore, because later text must again be drawn with the thin black
    // pen.
    void rule(qreal y)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(QPen(Qt::black, 4));
        m_painter.drawLine(QPointF(5, y), QPointF(kWidth - 5, y));
        m_painter.restore();
        // A 4 px pen is centred on y, so its ink ends 2 px lower.
        reach(y + 2);
    }
    qreal image(const QImage &img, qreal x, qreal y, qreal w, qreal h)
    {
        m_painter.drawImage(QRectF(x, y, w, h), img);
        reach(y + h);
        return y + h;
    }
    // Closes the painter and cuts the canvas to the lowest ink plus extra rows. With the ink
    // ending at 812.3 and 20 extra, the height is 813 + 20 = 833. The clamp keeps the result
    // between one row and the canvas height. Nothing can be drawn after this call.
    QImage finish(int extra)
    {
        m_painter.end();
        const int h = std::clamp(int(std::ceil(m_bottom)) + extra, 1, m_image.height());
        return m_image.copy(0, 0, kWidth, h);
    }

private:
    // Only grows, so cells may be drawn in any order. It follows what was drawn and not the
    // cursor: space added to y at the end without drawing does not lengthen the image.
    void reach(qreal y) { m_bottom = std::max(m_bottom, y); }
    QImage m_image;
    // Declared after m_image so that it is destroyed first; a painter must not outlive the image
    // it paints on.
    QPainter m_painter;
    qreal m_bottom = 0;
};

// The QR caption of qrContent (printed as it is on the text bill) in the language in force.
QString shownCaption(const QString &english)
{
    // The comparison is on the exact English text that qrContent returns. Changing a caption there
    // without changing it here makes the image bill show the English words.
    if (english == QLatin1String("Scan to Pay"))
        return billWord("ib_scan_to_pay");
    if (english == QLatin1String("Scan to Visit"))
        return billWord("ib_scan_to_visit");
    if (english == QLatin1String("Scan QR for more details"))
        return billWord("ib_scan_for_details");
    return english;
}

// Formats a number of the loyalty offer for its sentence. A missing or null field becomes the word
// "null" and not an empty text, so callers that must not show it have to test the field first.
QString plainNumber(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return QStringLiteral("null");
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    if (it->is_number()) {
        const double v = it->get<double>();
        // A whole value held as a double keeps one decimal, so 50.0 gives "50.0", while the
        // integer 50 gives "50" above. Other fractions print without padding, 12.5 as "12.5".
        return v == std::floor(v) ? QString::number(v, 'f', 1) : QString::number(v, 'g', 15);
    }
    return json::textForm(*it);
}
} // namespace

// Returns the text to encode and its English caption. The source is the session's payment text,
// else the one in the receipt settings, and an enabled alternate text replaces either. The form of
// the source then decides whether it becomes a payment link with the amount, a plain web link or a
// payee for a new payment link.
QPair<QString, QString> PrinterController::qrContent(const OrderModel &order, const ReceiptSettings &st) const
{
    QString source = services().paymentText().value_or(QString());
    if (source.isEmpty())
        source = st.paymentQrText;
    if (st.enableAlternateQrString && !st.alternateQrString.isEmpty())
        source = st.alternateQrString;
    // The same figure as the grand total line of the bill, so the amount asked for by the QR
    // agrees with the printed one.
    const QString a = amount(printedGrandTotal(order));
    // Without a payment source the QR leads to the store's website, or to the product's site when
    // the store has none.
    if (source.isEmpty()) {
        QString site = services().store().websiteUrl.value_or(QString());
        if (site.isEmpty())
            site = services().productWebUrl();
        return {site, QStringLiteral("Scan QR for more details")};
    }
    // The amount is appended as a further query parameter, so this relies on the stored link
    // already having its "?" part.
    if (Utils::isUpiUrl(source))
        return {source + QStringLiteral("&am=") + a, QStringLiteral("Scan to Pay")};
    if (source.startsWith(QLatin1String("http")))
        return {source, QStringLiteral("Scan to Visit")};
    // The link helper percent-encodes its parts, so a payee name in any script stays Latin-1 safe.
    return {Utils::createUpiUrl(source, order.customerName.value_or(QString()), a), QStringLiteral("Scan to Pay")};
}

// Paints the bill and returns it as PNG bytes. Both waits, for the order and for the logo, come
// before the first stroke, so the drawing itself runs without a pause. Exceptions end in the catch
// at the bottom, and the caller then gets empty bytes.
QCoro::Task<QByteArray> PrinterController::generateBillImage(OrderModel passed)
{
    try {
        // The stored order is preferred over the passed one, which may be out of date on the
        // screen. The passed order is used when the fetch brings nothing.
        const std::optional<OrderModel> fetched = co_await services().fetchOrder(passed.id.value_or(0));
        OrderModel order = fetched ? *fetched : passed;
        const ReceiptSettings st = ReceiptSettings::current();
        const Store store = services().store();

        std::optional<QImage> logo;
        // The logo path from the print settings wins over the store's own. With the switch off or
        // both paths empty, logo stays unset and the header starts without a picture.
        if (showLogoUrl()) {
            QString path = st.printStoreLogoUrl;
            if (path.isEmpty())
                path = store.logo.value_or(QString());
            if (!path.isEmpty()) {
                QString url = services().webBaseUrl() + path;
                logo = co_await services().logo(std::move(url), selectedPageSize());
            }
        }

        const int normalPx = std::clamp(st.billNormalFontSize, 8, 40);
        // Header sizes 1 to 8 are steps of 8 px, so 3 gives 24 and 8 gives 64. Other values are
        // taken as pixels and held between 20 and 48, so 12 becomes 20 and 60 becomes 48.
        const int headerPx = st.billHeaderFontSize >= 1 && st.billHeaderFontSize <= 8 ? 8 * st.billHeaderFontSize
                                                                                         : std::clamp(st.billHeaderFontSize, 20, 48);
        const QFont N = billFont(normalPx, 400), B = billFont(normalPx, 700), H = billFont(headerPx, 700);
        // The spacing comes from a fixed 50 px font and not from the chosen sizes, so gaps stay
        // the same when the user changes the text size. S is a sixth of that height and R a ninth.
        const qreal G = QFontMetricsF(billFont(50, 400)).height();
        const qreal S = G / 6, R = G / 9;
        // Either switch is enough to drop the sign, the controller's or the one in the receipt
        // settings.
        const QString sign = hideRupeeSymbol() || st.hideRupeeSymbol ? QString() : QStringLiteral("₹");
        auto money = [&](double v) { return sign + amount(v); };

        // Estimates the canvas height before anything is drawn: three units for each product line
        // and one for each add-on, at 200 px a unit. Ten lines with two add-ons each give 50
        // units, so 3000 + 10000 = 13000 px. The surplus is cut off by finish.
        int items = 0;
        for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{}))
            items += 3 + int(l.addOnItems.value_or(QList<AddOn>{}).size());
        BillCanvas c(std::clamp(3000 + items * 200, 3000, 30000));
        qreal y = 5;

        // Header
        if (logo && !logo->isNull())
            y = c.image(EscPosGenerator::inkLevels(*logo), kWidth / 2.0 - 65, 5, 130, 130);
        // Without a logo the name starts at y 25; with one, the picture ends at 135 and the name
        // starts at 155.
        y = c.centre(store.name.value_or(QString()), H, y + 20);
        if (st.headerNotesBelowAddressEnable)
            y = c.centre(st.headerNotesBelowAddress, st.headerNoteBold ? B : N, y);
        y = c.centre(store.address.value_or(QString()), N, y);
        // A non-empty value_or result proves that the optional holds a value, so the dereference
        // below it is valid. The later blocks use the same pattern.
        if (!store.fssaiNumber.value_or(QString()).isEmpty() && !st.hideFSSAINumber)
            y = c.centre(QStringLiteral("FSSAI:- ") + *store.fssaiNumber, N, y);
        if (!store.gstNumber.value_or(QString()).isEmpty() && !st.hideGstNumber)
            y = c.centre(QStringLiteral("GSTIN- ") + *store.gstNumber, N, y);
        y += S;
        if (!st.hideMobileNumber)
            y = c.centre(!st.alternateMobile.isEmpty() ? st.alternateMobile : store.mobile.value_or(QString()), N, y);
        c.rule(y);
        y += S;

        // Order details
        if (st.enableBillNo)
            y = c.row(st.billNoLabel.isEmpty() ? billWord("od_bill_no_title") : inLanguage(st.billNoLabel, QStringLiteral("od_bill_no_title")),
                      B, order.billNo(), B, y) + R;
        if (st.enableKotNo && !order.kotNosString().isEmpty())
            y = c.row(st.kotNoLabel.isEmpty() ? billWord("ib_kot_no") : inLanguage(st.kotNoLabel, QStringLiteral("ib_kot_no")),
                      B, order.kotNosString(), B, y) + R;
        const QString name = order.customerName.value_or(QString());
        const QString phone = order.customerPhone.value_or(QString());
        const QString type = order.customerType.value_or(QString());
        // The customer block is drawn when a name or a phone is known. The customer's GSTIN and
        // address sit inside it, so an order with neither name nor phone prints neither of these.
        if (!name.isEmpty() || !phone.isEmpty()) {
            y = c.row(billWord("ib_bill_to"), B, name + (phone.isEmpty() ? QString() : QStringLiteral(", ") + phone), N, y) + R;
            if (!order.customerGst.value_or(QString()).isEmpty())
                y = c.row(QStringLiteral("GSTIN - "), B, *order.customerGst, N, y) + R;
            static const QStringList away{QStringLiteral("DELIVERY"), QStringLiteral("ZOMATO"), QStringLiteral("SWIGGY"),
                                          QStringLiteral("OTHERS")};
            // The address is printed only for the order types listed above.
            if (away.contains(type) && !order.addressLine1.value_or(QString()).isEmpty())
                y = c.row(billWord("ib_address"), B, *order.addressLine1, N, y) + R;
            c.rule(y);
            y += S;
        }
        // Table number 0 counts as no table, and the order type is shown instead. A type without a
        // translation falls back to its code with spaces, such as "TAKE_AWAY" as "TAKE AWAY".
        if (order.tableNo && *order.tableNo != 0)
            y = c.row(billWord("table"), B, order.tableName(), N, y) + R;
        else
            y = c.row(billWord("rcpt_bill_for"), B,
                      LocalString::instance().codeText(type, QString(type).replace(QLatin1Char('_'), QLatin1Char(' '))), N, y) + R;
        const QString staff = order.assignedStaffName();
        // The owner is not printed as assigned staff, but the row below names OWNER as creator
        // when the order carries no creator.
        if (!staff.isEmpty() && staff != QLatin1String("OWNER"))
            y = c.row(billWord("ib_staff_name"), B, staff, N, y) + R;
        y = c.row(billWord("created_by"), B, order.createdByName.value_or(QStringLiteral("OWNER")), N, y);
        const QString dateSource = billdate::source(order.forDate.value_or(QString()), order.createdAt.value_or(QString()));
        const QDateTime when = billDateTime(dateSource);
        // The month and the clock's marker in the language's words, as the screen shows them.
        y = c.row(billWord("mpk_date"), B, DateTimeUtils::shown(when, QStringLiteral("dd MMM yyyy")), N, y + R);
        y = c.right(DateTimeUtils::shown(when, QStringLiteral("hh:mm a")), N, y + R);
        y += R;
        c.rule(y);

        // Items
        const qreal head = y + R;
        // The header cells share one y, and only the bottom of the amount cell moves the cursor.
        c.text(services().isServiceProvider() ? billWord("ib_service") : billWord("item"), B, 5, head, kWidth / 2.0, Qt::AlignLeft);
        // The quantity column ends a gap before the price column, however wide the language's header is
        // (Bengali "পরিমাণ" in bold ran into "দাম").
        const qreal qtyX = std::min<qreal>(kWidth / 2.0 - 20, kPriceX - 14 - QFontMetricsF(B).horizontalAdvance(billWord("qty")));
        c.text(billWord("qty"), B, qtyX, head, std::min<qreal>(80, kPriceX - qtyX), Qt::AlignLeft);
        c.text(billWord("price"), B, kPriceX, head, 100, Qt::AlignLeft);
        y = c.text(billWord("ib_amount"), B, 0, head, kWidth - 5, Qt::AlignRight);
        c.rule(y + R);
        y = y + R + S;
        for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
            const double price = line.price.value_or(0);
            const double discount = line.discount.value_or(0);
            const QString dtype = line.discountType().value_or(QString());
            // The unit price after the line's own discount: 200 with 10 percent gives 180, and
            // with an amount of 10 gives 190. An unknown discount type leaves the price as it is.
            // Both the price cell and the line amount start from this value.
            double p = price;
            if (dtype == QLatin1String("amount"))
                p = price - discount;
            else if (dtype == QLatin1String("percentage"))
                p = price - price * discount / 100;
            QString note;
            const std::optional<double> mrp = line.mrp();
            // The MRP is noted when it differs from the price charged or when a discount applies.
            // With both notes present, a bar separates them.
            if (mrp && (*mrp != p || discount > 0))
                note = QStringLiteral(" (MRP: ") + amount(*mrp) + QStringLiteral(")");
            if (discount > 0) {
                note += note.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" | ");
                note += QStringLiteral("(") + (dtype == QLatin1String("percentage") ? billWord("ib_disc_pct") : billWord("od_disc")) +
                        QStringLiteral(": ") + amount(discount) + QStringLiteral(")");
            }
            // The name column ends before the quantity column: at most 220 px wide, or 201 when a
            // wide header moved the quantity to 211. A long name therefore wraps and does not run
            // into the number.
            const qreal a = c.text(line.productFullName() + line.extraFieldNames() + note.trimmed(), N, 5, y, std::min<qreal>(kWidth / 2.0 - 30, qtyX - 10), Qt::AlignLeft);
            c.text(quantityText(lineQuantity(line)), N, qtyX, y, std::min<qreal>(80, kPriceX - qtyX - 4), Qt::AlignLeft);
            const qreal b = c.text(amount(p), N, kPriceX, y, kWidth / 6.0 + 10, Qt::AlignLeft);
            c.right(QStringLiteral(" ") + money(lineAmount(line, p)), N, y);
            // The name and price cells set the row height, since the name is the cell most likely
            // to wrap.
            y = std::max(a, b) + 4;
            for (const AddOn &addOn : line.addOnItems.value_or(QList<AddOn>{})) {
                const QString text = QStringLiteral("- ") + addOn.name.value_or(QString()) + QStringLiteral(" (") +
                                     amount(addOn.price.value_or(0)) + QStringLiteral(") X ") + QString::number(addOn.selectedQuantity);
                y = c.text(text, N, 20, y, kWidth / 2.0 + 80, Qt::AlignLeft);
                // The text is drawn first because it may wrap. Going back one line height from its
                // bottom puts the amount level with the last line of the add-on.
                c.right(money(addOn.price.value_or(0) * addOn.selectedQuantity), N, y - QFontMetricsF(N).height());
            }
            if (!line.remark.value_or(QString()).isEmpty())
                y = c.text(billWord("purchase_remark") + *line.remark, N, 20, y, kWidth - 40, Qt::AlignLeft);
            y += 8;
        }

        // Totals
        c.rule(y + S);
        y = c.row(billWord("ib_item_total"), B,
                  money(itemTotalOf(order)), B,
                  y + S + R);
        c.rule(y + R);
        y = y + R + S;
        // The sign is written as "(-)", so the absolute value is printed and a discount stored as
        // negative shows one minus only.
        if (order.discount.value_or(0) != 0)
            y = c.row(billWord("ib_discount"), N, QStringLiteral("(-) ") + money(std::fabs(*order.discount)), N, y) + S;
        // The charges appear as a total followed by indented parts. A part of zero is skipped, and
        // the whole block is left out when the total is zero.
        if (order.totalOtherCharges() != 0) {
            y = c.row(billWord("ib_extra_charges"), N, money(order.totalOtherCharges()), N, y) + S;
            for (const ExtraCharge &charge : order.getExtraCharges())
                if (charge.amount != 0)
                    y = c.row(QStringLiteral("  ") + charge.name, N, money(charge.amount), N, y) + S;
        }
        if (order.tableCharges() != 0)
            y = c.row(billWord("Table Charges:"), N, money(order.tableCharges()), N, y) + S;
        if (!st.hideCgstSgst) {
            const double cgst = order.cgstAmount.value_or(0), sgst = order.sgstAmount.value_or(0), igst = order.igstAmount.value_or(0);
            // Halves of the tax are used only when CGST and SGST are both zero: a tax of 18 prints
            // as 9 and 9. If either is set, both are taken as stored, and a zero one gets no row.
            const double tax = order.tax.value_or(0);
            // Split amounts when the order has them, else half of the tax each.
            const double cg = cgst != 0 || sgst != 0 ? cgst : tax / 2, sg = cgst != 0 || sgst != 0 ? sgst : tax / 2;
            if (cg != 0)
                y = c.row(order.getCGST(), N, money(cg), N, y) + S;
            if (sg != 0)
                y = c.row(order.getSGST(), N, money(sg), N, y) + S;
            if (igst != 0)
                y = c.row(QStringLiteral("IGST"), N, money(igst), N, y) + S;
        }
        if (order.roundOff() != 0)
            y = c.row(billWord("Round Off:"), N, money(-order.roundOff()), N, y) + S; // what rounding added
        if (order.previousDue.value_or(0) != 0)
            y = c.row(billWord("ib_previous_due"), N, money(*order.previousDue), N, y) + S;
        c.rule(y);
        y = c.row(billWord("pai_grand_total_colon"), B, money(printedGrandTotal(order)), B, y + R) + R;
        const double collected = order.amountCollected.value_or(0);
        // A part payment does not print this row; the order has to count as PAID.
        if (!st.hideAmountPaid && collected != 0 && order.paymentStatus() == QLatin1String("PAID")) {
            c.rule(y);
            y = c.row(billWord("ib_amount_paid"), B, money(collected), B, y + R) + R;
        }
        // A settlement's write-off: with what was paid it makes up the grand total.
        if (order.waivedOff.value_or(0) != 0)
            y = c.row(billWord("Waived Off:"), B, money(*order.waivedOff), B, y) + S;
        // The margin keeps a tiny remainder of floating-point sums from printing as a due amount.
        // The absolute value lets a negative balance through as well.
        if (std::fabs(order.dueAmount()) > 0.01)
            y = c.row(billWord("ib_due_amount"), B, money(order.dueAmount()), B, y) + S;
        // The server's codes (CASH, PAID, COMPLETED) in the language's words where the tables name them.
        const auto codeWords = [](const QString &code) { return LocalString::instance().codeText(code, code); };
        if (st.showPaymentStatus)
            y = c.row(billWord("ib_payment_status"), N, codeWords(order.paymentStatus()), N, y) + S;
        // This row is printed even without a method; its right cell is then empty.
        y = c.row(billWord("ib_payment_method"), N,
                  order.paymentMethod.is_null() ? QString() : codeWords(json::textForm(order.paymentMethod)), N, y) + S;
        if (st.showBillStatus)
            y = c.row(billWord("ib_bill_status"), N, codeWords(order.orderStatus()), N, y) + S;
        c.rule(y);
        y += S;
        if (!order.remarks().isEmpty())
            y = c.row(billWord("ib_remarks"), B, order.remarks(), N, y + 5) + S;

        // Payment QR, footer, offer
        if (showInvoiceQr() && st.showInvoiceQr) {
            const auto [qrText, caption] = qrContent(order, st);
            if (!qrText.isEmpty()) {
                const QImage qr = QrCodeItem::render(qrText, 200);
                if (!qr.isNull()) {
                    // The caption goes above the code. The cursor then moves 220 px, a gap of 20
                    // and the code's 200. When the code could not be rendered, neither is drawn
                    // and the cursor stays.
                    const qreal cap = c.centre(shownCaption(caption), N, y + R);
                    c.image(qr, kWidth / 2.0 - 100, cap + 20, 200, 200);
                    y = cap + 220;
                }
            }
        }
        y += 10;
        if (!st.footerText.isEmpty())
            y = c.centre(inLanguage(st.footerText, QStringLiteral("thanks")), B, y);
        if (st.belowFooterNotesEnable && !st.belowFooterNotes.toUpper().isEmpty())
            y = c.centre(st.belowFooterNotes.toUpper(), st.belowFooterNotesBold ? B : N, y);
        if (st.enablePoweredByKiravo)
            y = c.centre(billWord("pow_by"), B, y);
        // The offer is only read here; printOrder sets it before it asks for the image. It is
        // printed when the setting is on, the customer has a phone and the offer holds a discount
        // value.
        const Json &offer = nextVisitDiscount();
        if (st.enableLoyaltyDiscount && !order.customerPhone.value_or(QString()).isEmpty() && offer.is_object() &&
            offer.contains("discountValue") && !offer["discountValue"].is_null()) {
            c.rule(y + 20);
            y = c.left(billWord("ib_discount_tc"), B, y + 24);
            const QString value = plainNumber(offer, "discountValue");
            const QString discount = json::lenient::toString(offer, "discountType") == QLatin1String("PERCENT")
                                         ? value + QStringLiteral("%")
                                         : QStringLiteral("Rs. ") + value;
            y = c.left(TavoConfig::generateDiscountOffer(discount, plainNumber(offer, "maximumDiscountAmount"),
                                                          plainNumber(offer, "minimumAmountForDiscount"),
                                                          plainNumber(offer, "repeatCycle")),
                       N, y);
        }
        // A bill height of 60 adds nothing, and 100 adds 40 blank rows. Lower values never shorten
        // the bill.
        const QImage bill = c.finish(std::max(0, st.billHeight - 60));
        qDebug().noquote() << "Total Bill Image Height: " << bill.height();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The throw lands in the catch below, so a failed encoding also gives the caller empty
        // bytes.
        if (!bill.save(&buffer, "PNG"))
            throw std::runtime_error("the bill image could not be encoded");
        saveBillScratch(png);
        co_return png;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error generating bill image: " << e.what();
        co_return QByteArray();
    }
}

// Reads an order's time text as local time by trying the most complete form first: ISO, then a
// plain date with time, then a date alone, which becomes the start of that day. An empty or
// unreadable text gives the current time, so the bill shows some date in every case.
QDateTime PrinterController::billDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Clock::get().now();
    // A stamp in UTC or with an offset is converted, so the bill shows the local time of the till.
    if (auto dt = DateTimeUtils::parseIso(t))
        return dt->timeSpec() == Qt::LocalTime ? *dt : dt->toLocalTime();
    const QDateTime plain = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (plain.isValid())
        return plain;
    const QDate d = QDate::fromString(t, Qt::ISODate);
    return d.isValid() ? d.startOfDay() : Clock::get().now();
}

// Chooses the text the bill's date is read from. A day alone has no time, so it borrows the clock
// time of creation: an order made at 18:40:10 for another day gives that day with 18:40:10. The
// result has the plain form that billDateTime reads.
QString billdate::source(const QString &forDate, const QString &createdAt)
{
    const QString day = forDate.trimmed();
    if (day.isEmpty())
        return createdAt;
    const QDate date = QDate::fromString(day, Qt::ISODate);
    // A value longer than ten characters carries more than a day and is returned as it came, as is
    // an invalid one or one without a creation time to borrow from.
    if (!date.isValid() || day.size() != 10 || createdAt.trimmed().isEmpty())
        return forDate;
    const QDateTime created = PrinterController::billDateTime(createdAt);
    return date.toString(Qt::ISODate) + QLatin1Char(' ') + created.time().toString(QStringLiteral("HH:mm:ss"));
}

// Keeps the last painted bill under one fixed name, so each bill overwrites the one before. A file
// that cannot be opened does not stop the print, because the bytes are returned regardless.
void PrinterController::saveBillScratch(const QByteArray &png)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/bill_image.png");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(png);
    qDebug().noquote() << "✅ Image saved at: " + path;
}
