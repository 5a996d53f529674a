// PrinterController: the text receipt of an order (its lines, totals, payment, offer and QR blocks).
#include "printing/PrinterController.h"
#include "printing/BillDate.h"
#include "printing/PrinterControllerHelpers.h"

#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "orders/OrderPriceSummary.h"
#include "ui/DateTimeUtils.h"

#include <QDebug>
#include <cmath>

namespace {
// Missing and null both come back as the word "null", and offerBlock passes that word on into the
// offer text. Integers are tested before the general number case, because that case also holds for
// them and would send them through a double, which cannot hold every 64-bit value exactly.
QString jsonNumberText(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return QStringLiteral("null");
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    if (it->is_number())
        return decimalText(it->get<double>());
    return json::textForm(*it);
}

// Tries the ISO parser first, then a date and time split by a space, then a bare date. The nullopt
// at the end matters to buildOrderBytes, which then prints the source text as it came.
std::optional<QDateTime> readDateTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // A time in UTC or with an offset is moved to local time, so the paper shows the clock of the
    // machine that prints.
    if (auto dt = DateTimeUtils::parseIso(text))
        return dt->timeSpec() == Qt::LocalTime ? *dt : dt->toLocalTime();
    QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt;
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (d.isValid())
        return d.startOfDay();
    return std::nullopt;
}
} // namespace

// --- receipt -------------------------------------------------------------------------------------------

double PrinterController::lineQuantity(const OrderProduct &line)
{
    // Gives the quantity a line is priced and printed by. Two pieces of 0.5 in an editable unit
    // give 1; with a unit that is not editable they stay 2. A missing measure counts as 1, and a
    // zero or negative one is ignored, so both leave the plain count.
    const double count = double(line.quantity.value_or(0));
    const double measure = line.unit.value_or(1);
    if (measure > 0 && std::fabs(measure - 1) > 1e-9 && UnitHelper::isEditableUnit(line.unitName))
        return count * measure;
    return count;
}

QString PrinterController::quantityText(double quantity)
{
    // The tolerance absorbs floating-point residue from count times measure, so 3 prints without
    // decimals even when it is held as 2.9999999999. Other values get three decimals and lose the
    // trailing zeros: 1.25 becomes "1.250" and then "1.25".
    if (std::fabs(quantity - std::round(quantity)) < 1e-9)
        return QString::number(qint64(std::round(quantity)));
    QString t = QString::number(quantity, 'f', 3);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}

double PrinterController::lineAmount(const OrderProduct &line, double unitPrice)
{
    return unitPrice * lineQuantity(line);
}

double PrinterController::itemTotalOf(const OrderModel &order)
{
    // The first total that is not zero wins: the stored one before the bill discount, then the
    // order's own item total, then a sum over the lines. Zero counts as absent here, so an order
    // stored with a total of 0 is summed from its lines as well.
    if (order.itemTotalBeforeBillDiscount.value_or(0) != 0)
        return *order.itemTotalBeforeBillDiscount;
    if (order.itemTotal() != 0)
        return order.itemTotal();
    double sum = 0;
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        const double price = line.price.value_or(0);
        const double discount = line.discount.value_or(0);
        // An "amount" discount comes off each unit and a "percentage" one is a share of the price:
        // 200 with a discount of 10 gives 190 or 180. With another type, or none, the price stays
        // whole.
        const QString type = line.discountType().value_or(QString());
        double p = price;
        if (type == QLatin1String("amount"))
            p = price - discount;
        else if (type == QLatin1String("percentage"))
            p = price - price * discount / 100;
        // Add-ons count once per piece, once for a whole measure.
        const double count = double(line.quantity.value_or(0));
        // With add-ons of 20, three plain pieces add 60. Three pieces of 0.5 in an editable unit
        // have a line quantity of 1.5, which differs from the count of 3, so the add-ons are taken
        // once and add 20.
        sum += lineAmount(line, p) + line.addOnTotal() * (lineQuantity(line) != count ? 1.0 : count);
    }
    return sum;
}

double PrinterController::printedGrandTotal(const OrderModel &order)
{
    // What the customer pays, as the order details and the invoice show it.
    return OrderPriceSummary::of(order).payable;
}

// Leaves the first offer of the reply in nextVisitDiscount(), where offerBlock picks it up later
// in the same build. The stored value is emptied before anything else, so a blank phone, loyalty
// switched off, an empty list or a failed call each end with no offer. The phone is taken by value
// because the coroutine still needs it after suspending.
QCoro::Task<> PrinterController::setNextVisitDiscount(QString phone, double itemTotal)
{
    // Each receipt carries only its own customer's offer.
    setNextVisitDiscountValue(Json::object());
    if (phone.trimmed().isEmpty() || !ReceiptSettings::current().enableLoyaltyDiscount)
        co_return;
    try {
        const std::optional<Json> reply = co_await services().getDiscount(phone, itemTotal);
        qDebug().noquote() << "Discount Response: " + (reply ? json::dumpText(*reply) : QStringLiteral("null"));
        if (!reply) {
            qDebug().noquote() << "nextTimeDiscount is null";
            co_return;
        }
        // A reply that is no object, or lacks the key, is treated as an empty list. The key is
        // tested first so that indexing never meets a missing one.
        const Json list = reply->is_object() && reply->contains("nextTimeDiscount") ? (*reply)["nextTimeDiscount"]
                                                                                    : Json::array();
        qDebug().noquote() << "Next Time Discounts: " + json::dumpText(list);
        if (list.is_array() && !list.empty()) {
            qDebug().noquote() << "First Discount: " + json::dumpText(list[0]);
            setNextVisitDiscountValue(list[0]);
            qDebug().noquote() << "Set Discount Value: " + json::dumpText(nextVisitDiscount());
        } else {
            qDebug().noquote() << "nextTimeDiscount array is empty";
        }
    } catch (const std::exception &e) {
        // A failed lookup costs only the offer: the exception stops here and buildOrderBytes
        // carries on with the receipt.
        qWarning().noquote() << "Error setting discount: " << e.what();
    }
}

QCoro::Task<QByteArray> PrinterController::generateOrderBytes(OrderModel passed, PaperSize paper)
{
    // The flag is dropped here, so after a failed fetch the caller still gets the short
    // reset-and-beep bytes. Callers that must tell this from a real receipt use orderReceiptBytes.
    // The variable lives in this coroutine's frame, which keeps the pointer valid while the build
    // is suspended.
    bool fetched = true;
    co_return co_await buildOrderBytes(std::move(passed), paper, &fetched);
}

QCoro::Task<std::optional<QByteArray>> PrinterController::orderReceiptBytes(OrderModel passed, PaperSize paper)
{
    // Has to start as true, because buildOrderBytes writes to it only when the fetch fails.
    bool fetched = true;
    QByteArray b = co_await buildOrderBytes(std::move(passed), paper, &fetched);
    if (!fetched)
        co_return std::nullopt;
    co_return b;
}

// `fetched` (the caller's, alive until this returns) says whether the order could be read back.
QCoro::Task<QByteArray> PrinterController::buildOrderBytes(OrderModel passed, PaperSize paper, bool *fetchedOut)
{
    // The paper index as it stands when the build starts; a job started meanwhile cannot change it.
    const int pageIndex = selectedPageSize();
    // Of the order passed in, only the id is used; everything printed comes from the copy read
    // back here. An order without an id asks for 0.
    const std::optional<OrderModel> fetched = co_await services().fetchOrder(passed.id.value_or(0));
    // One copy taken after the fetch and handed to each block, so a settings change during the
    // later awaits cannot leave the header and the totals following different settings.
    const ReceiptSettings st = ReceiptSettings::current();
    const bool is58 = paper == PaperSize::mm58;
    // The image width and the characters per line belong together: 384 over 32 and 576 over 48
    // both make 12 per character. itemLines repeats these figures, so a change here has to be made
    // there too.
    const int maxW = is58 ? 384 : 576;
    const int chars = is58 ? 32 : 48;
    EscPosGenerator gen(paper);
    QByteArray b = gen.reset();
    b += gen.setStyles(PosStyles{});
    b += gen.setCharSize(is58 ? 2 : 3, is58 ? 2 : 3);
    if (!fetched) {
        *fetchedOut = false;
        ToastBus::show(someWrong());
        b += gen.beep(st.printerBeepNumber);
        co_return b;
    }
    // A mutable copy held in this frame, since itemLines and getGstPriceSummaryBytes take the
    // order by non-const reference and it must survive the awaits.
    OrderModel order = *fetched;
    const Store store = services().store();
    // Renders text as an image no wider than the paper. The branches below use it for text that is
    // not pure ASCII, and plain printer text for the rest.
    auto drawn = [&](const QString &text, int weight, Qt::Alignment align, int size, PosAlign place) {
        return printImageTextWithNewlines(gen, text, maxW, weight, align, size, place);
    };

    // Header
    // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString visitPhone = order.customerPhone.value_or(QString());
    // Must finish before offerBlock runs, as that block prints whatever offer this call leaves
    // behind.
    co_await setNextVisitDiscount(std::move(visitPhone), order.itemTotalBeforeBillDiscount.value_or(0));
    if (showLogoUrl()) {
        // A logo path from the settings wins over the store's own. With neither path, or when the
        // image cannot be had, the receipt simply goes on without a logo.
        QString path = st.printStoreLogoUrl;
        if (path.isEmpty())
            path = store.logo.value_or(QString());
        if (!path.isEmpty()) {
            const QString url = services().webBaseUrl() + path;
            const std::optional<QImage> logo = co_await services().logo(url, selectedPageSize());
            if (logo && !logo->isNull())
                b += gen.image(*logo, PosAlign::center);
        }
    }
    const QString storeName = store.name.value_or(QString());
    if (isPureAscii(storeName)) {
        // The wrap width is asked for this style, because larger header characters leave room for
        // fewer of them on a line.
        const PosStyles hs = getHeaderStyle(st.billHeaderFontSize);
        b += printTextWithNewlines(gen, storeName, hs, gen.charsPerLine(hs));
    } else {
        b += drawn(storeName, 700, Qt::AlignHCenter, is58 ? 25 : 35, PosAlign::center);
    }
    if (st.headerNotesBelowAddressEnable) {
        const QString note = st.headerNotesBelowAddress;
        if (isPureAscii(note))
            b += printTextWithNewlines(gen, note, PosStyles{true, PosAlign::center, 1, st.headerNoteBold ? 2 : 1});
        else
            b += drawn(note, 700, Qt::AlignHCenter, is58 ? 20 : 30, PosAlign::center);
    }
    const QString address = store.address.value_or(QString());
    if (isPureAscii(address))
        b += printTextWithNewlines(gen, address, PosStyles::boldCenter(), chars);
    else
        b += drawn(address, 700, Qt::AlignHCenter, 28, PosAlign::center);
    if (!st.hideMobileNumber) {
        const QString mobile = !st.alternateMobile.isEmpty() ? st.alternateMobile : store.mobile.value_or(QString());
        if (!mobile.isEmpty())
            b += printTextWithNewlines(gen, mobile, PosStyles::plainCenter());
    }
    // Testing value_or for emptiness covers an unset number as well, so the dereference in the
    // body is reached only with a value. The GSTIN tests below work the same way.
    if (!store.fssaiNumber.value_or(QString()).isEmpty() && !st.hideFSSAINumber)
        b += printTextWithNewlines(gen, QStringLiteral("FSSAI- ") + *store.fssaiNumber, PosStyles::plainCenter());
    if (!store.gstNumber.value_or(QString()).isEmpty() && !st.hideGstNumber)
        b += printTextWithNewlines(gen, QStringLiteral("GSTIN - ") + *store.gstNumber, PosStyles::plainCenter());
    b += gen.hr();

    // Order details
    const PosStyles bl = PosStyles::boldLeft();
    // Column widths are twelfths of the paper and the widths of a row add up to 12, here 4 and 8.
    // Widening one column means narrowing its neighbour.
    if (st.enableBillNo)
        b += safeRow(gen, {col(st.billNoLabel.isEmpty() ? QStringLiteral("Bill No.") : st.billNoLabel, 4, bl),
                           col(order.billNo(), 8, PosStyles::boldRight())});
    if (st.enableKotNo && !order.kotNosString().isEmpty())
        b += safeRow(gen, {col(st.kotNoLabel.isEmpty() ? QStringLiteral("KOT NO.") : st.kotNoLabel, 4, bl),
                           col(order.kotNosString(), 8, PosStyles::boldRight())});
    const QString name = order.customerName.value_or(QString());
    const QString phone = order.customerPhone.value_or(QString());
    // The customer's GSTIN and address are printed inside this block too, so an order with neither
    // name nor phone shows neither of them, even when it carries them.
    if (!name.isEmpty() || !phone.isEmpty()) {
        const QString who = name + (phone.isEmpty() ? QString() : QStringLiteral(", ") + phone);
        if (isPureAscii(who)) {
            // On 58 mm three twelfths are 8 characters and the label's ":" went to a line of its own: the
            // label takes four there, and a customer too long for the rest goes on the next line whole.
            if (!is58) {
                b += safeRow(gen, {col(QStringLiteral("Bill To : "), 3, bl), col(who, 9, PosStyles::plainRight())});
            } else if (who.size() <= chars - 11) {
                // Up to 21 characters (32 less 11) share the row with the label, as eight twelfths
                // of 32 are 21.3.
                b += safeRow(gen, {col(QStringLiteral("Bill To : "), 4, bl), col(who, 8, PosStyles::plainRight())});
            } else {
                b += safeRow(gen, {col(QStringLiteral("Bill To : "), 12, bl)});
                b += safeRow(gen, {col(who, 12, PosStyles::plainRight())});
            }
        } else {
            // A row's cells hold text, not images, so the label goes out with an empty right cell
            // and the drawn name follows beneath it.
            b += safeRow(gen, {col(QStringLiteral("Bill To : "), 8, bl), col(QString(), 4, PosStyles::plainRight())});
            b += drawn(who, 700, Qt::AlignRight, 22, PosAlign::right);
        }
        if (!order.customerGst.value_or(QString()).isEmpty())
            b += safeRow(gen, {col(QStringLiteral("GSTIN"), 3, bl), col(*order.customerGst, 9, PosStyles::plainRight())});
        const QString addr = order.addressLine1.value_or(QString());
        if (!addr.isEmpty()) {
            if (isPureAscii(addr)) {
                b += gen.row({col(QStringLiteral("Address"), 3, bl), col(addr, 9, PosStyles::plainRight())});
            } else {
                b += gen.row({col(QStringLiteral("Address"), 12, bl)});
                b += gen.image(textToImage(addr, 700, Qt::AlignRight, maxW, 22), PosAlign::right);
            }
        }
    }
    // Underscores become spaces, so a type such as DINE_IN prints as DINE IN.
    const QString customerType = order.customerType.value_or(QString()).replace(QLatin1Char('_'), QLatin1Char(' '));
    // Table number 0 means no table, the same as an unset one; the customer type then gets a row
    // of its own.
    if (order.tableNo && *order.tableNo != 0)
        b += safeRow(gen, {col(QStringLiteral("Table"), 3, bl),
                           col(order.tableName() + QStringLiteral(", ") + customerType, 9, PosStyles::boldRight())});
    else
        b += safeRow(gen, {col(QStringLiteral("Bill for"), 4, bl), col(customerType.trimmed(), 8, PosStyles::plainRight())});
    const QString staff = order.assignedStaffName();
    const QString creator = order.createdByName.value_or(QStringLiteral("OWNER"));
    // The staff row is left out when it would only repeat the "Created By" row below. Names are
    // compared in normalized form, and an empty key never counts as a match. A staff name of
    // exactly "OWNER" is dropped as well.
    const QString staffKey = normalizeForComparison(staff);
    const bool isCreator = !staffKey.isEmpty() && staffKey == normalizeForComparison(creator);
    if (!staff.isEmpty() && staff != QLatin1String("OWNER") && !isCreator) {
        if (isPureAscii(staff)) {
            b += safeRow(gen, {col(QStringLiteral("Staff Name"), 4, bl), col(staff, 8, PosStyles::plainRight())});
        } else {
            b += safeRow(gen, {col(QStringLiteral("Staff Name"), 4, bl), col(QString(), 8, PosStyles::plainRight())});
            b += drawn(staff, 400, Qt::AlignRight, 22, PosAlign::right);
        }
    }
    if (isPureAscii(creator)) {
        b += safeRow(gen, {col(QStringLiteral("Created By"), 4, bl), col(creator, 8, PosStyles::plainRight())});
    } else {
        b += safeRow(gen, {col(QStringLiteral("Created By"), 4, bl), col(QString(), 8, PosStyles::plainRight())});
        b += drawn(creator, 400, Qt::AlignRight, 22, PosAlign::right);
    }
    const QString dateSource = billdate::source(order.forDate.value_or(QString()),
                                                order.createdAt.value_or(QString()));
    // There are three outcomes: no source date prints the current time, a readable one prints
    // formatted, and an unreadable one prints as the raw text, so the row is never blank.
    const std::optional<QDateTime> when = dateSource.isEmpty() ? std::optional<QDateTime>(Clock::get().now())
                                                               : readDateTime(dateSource);
    // The paper keeps its English month names.
    const QString dateText = when ? DateTimeUtils::format(*when, QStringLiteral("dd MMM yyyy, hh:mm a")) : dateSource;
    b += safeRow(gen, {col(QStringLiteral("Date"), 3, bl), col(dateText, 9, PosStyles::plainRight())});
    b += gen.hr();
    const bool services_ = services().isServiceProvider();
    // The headings take their order and widths from the same sequence, columnWidth and page index
    // that itemLines uses, which keeps each heading above its figures.
    QList<PosColumn> header;
    for (const QString &field : st.thermalItemFieldSequence) {
        const bool numeric = field == QLatin1String("Qty") || field == QLatin1String("Price") ||
                             field == QLatin1String("Amount");
        // Only the printed word changes for a service provider; the width is still looked up under
        // the field's own name.
        const QString shown = field == QLatin1String("Items") && services_ ? QStringLiteral("Services") : field;
        header << col(shown, columnWidth(field, pageIndex), PosStyles{true, numeric ? PosAlign::right : PosAlign::left});
    }
    b += safeRow(gen, header);
    b += gen.hr();

    // Items
    b += co_await itemLines(gen, order, paper, st, pageIndex);

    // Totals and status
    b += getGstPriceSummaryBytes(order, gen, !is58, st);
    if (st.showPaymentMethod) {
        // A null method leaves the value cell empty.
        const QString method = order.paymentMethod.is_null() ? QString() : json::textForm(order.paymentMethod);
        b += safeRow(gen, {col(QStringLiteral("Payment Method:"), 7, bl), col(method, 5, PosStyles::plainRight())});
    }
    if (st.showPaymentStatus)
        b += safeRow(gen, {col(QStringLiteral("Payment Status:"), 6, bl), col(order.paymentStatus(), 6, PosStyles::plainRight())});
    if (st.showBillStatus)
        b += safeRow(gen, {col(QStringLiteral("Bill Status:"), 6, bl), col(order.orderStatus(), 6, PosStyles::plainRight())});
    const QString remarks = order.remarks();
    if (!remarks.isEmpty()) {
        if (isPureAscii(remarks)) {
            b += safeRow(gen, {col(QStringLiteral("Remarks:"), 12, bl)});
            b += safeRow(gen, {col(remarks, 12)});
        } else {
            b += drawn(remarks, 400, Qt::AlignLeft, 22, PosAlign::left);
        }
    }
    b += offerBlock(gen, order, st);
    b += qrBlock(gen, order, st);

    // Footer
    try {
        // A footer that throws is logged and skipped, so that the feed, cut and beep still reach
        // the printer.
        if (!st.footerText.isEmpty()) {
            if (isPureAscii(st.footerText))
                b += printTextWithNewlines(gen, st.footerText, PosStyles{true, PosAlign::center, is58 ? 1 : 2, is58 ? 1 : 2});
            else
                b += drawn(st.footerText, 700, Qt::AlignHCenter, is58 ? 20 : 25, PosAlign::center);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Footer:" << e.what();
    }
    if (st.belowFooterNotesEnable) {
        const QString notes = st.belowFooterNotes;
        if (isPureAscii(notes))
            b += printTextWithNewlines(gen, notes, PosStyles{st.belowFooterNotesBold, PosAlign::center}, chars);
        else
            b += drawn(notes, 700, Qt::AlignHCenter, is58 ? 20 : 25, PosAlign::center);
    }
    if (st.enablePoweredByKiravo)
        b += printTextWithNewlines(gen, QStringLiteral("Powered by Kiravo"), PosStyles::boldCenter());
    // The blank lines come before the cut so that the last text is fed past the blade; the beep
    // comes last, once the receipt is complete.
    b += gen.emptyLines(calculateEmptyLines(st.billHeight));
    b += gen.cut();
    b += gen.beep(st.printerBeepNumber);
    co_return b;
}

// For each order line this prints the figures, then the add-ons, then the remark. The reference
// parameters must stay alive across suspension, which holds because buildOrderBytes awaits the
// task at once with objects from its own frame.
QCoro::Task<QByteArray> PrinterController::itemLines(EscPosGenerator &gen, OrderModel &order, PaperSize paper,
                                                     const ReceiptSettings &st, int pageIndex)
{
    const bool is58 = paper == PaperSize::mm58;
    const int maxW = is58 ? 384 : 576;
    QByteArray b;
    const QStringList seq = st.thermalItemFieldSequence;
    const int itemsWidth = columnWidth(QStringLiteral("Items"), pageIndex);
    auto isItems = [](const QString &f) { return f == QLatin1String("Items") || f == QLatin1String("Services"); };
    // Builds one row in the field order of the settings. A field it does not know gets a blank
    // cell of its usual width, so the columns after it stay under their headings.
    auto cells = [&](const QString &item, const QString &qty, const QString &price, const QString &amt) {
        QList<PosColumn> row;
        for (const QString &f : seq) {
            const int w = columnWidth(f, pageIndex);
            if (isItems(f))
                row << col(item, w);
            else if (f == QLatin1String("Qty"))
                row << col(qty, w, PosStyles::plainRight());
            else if (f == QLatin1String("Price"))
                row << col(price, w, PosStyles::plainRight());
            else if (f == QLatin1String("Amount"))
                row << col(amt, w, PosStyles::plainRight());
            else
                row << col(QString(), w);
        }
        return row;
    };
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        const double price = line.price.value_or(0);
        const double discount = line.discount.value_or(0);
        // The same discount rule as in itemTotalOf. Change both together, or the unit prices
        // printed here stop matching a total summed from the lines.
        const QString type = line.discountType().value_or(QString());
        double p = price;
        if (type == QLatin1String("amount"))
            p = price - discount;
        else if (type == QLatin1String("percentage"))
            p = price - price * discount / 100;
        // A line the server has priced carries its amount; otherwise it is price × quantity as the sale had it.
        const double t = line.totalAfterTax ? *line.totalAfterTax - line.taxValue.value_or(0) : lineAmount(line, p);
        const QString qtyText = quantityText(lineQuantity(line));
        const QString n = line.productFullName() + line.extraFieldNames();
        QString info;
        const std::optional<double> mrp = line.mrp();
        // The MRP is worth a mention only if it differs from the charged price or a discount
        // applies. An MRP and price of 120 with an "amount" discount of 20 charge 100, and the
        // info then holds the MRP and the discount with a bar between them.
        if (mrp && (*mrp != p || discount > 0))
            info = QStringLiteral("MRP: ") + amount(*mrp);
        if (discount > 0) {
            if (!info.isEmpty())
                info += QStringLiteral(" | ");
            info += QStringLiteral("(") +
                    (type.isEmpty() || type != QLatin1String("percentage") ? QStringLiteral("Disc") : QStringLiteral("Disc (%)")) +
                    QStringLiteral(": ") + amount(discount) + QStringLiteral(")");
        }
        // 58 mm's item column is narrower than "MRP:" and its figure: there the info takes a row of its own
        // across the paper, under the line's figures.
        const QString ownRow = is58 ? info.trimmed() : QString();
        // From here on at most one of info and ownRow holds text: ownRow on 58 mm, info on 80 mm.
        // The branches below can therefore test both without printing the details twice.
        if (is58)
            info.clear();
        if (!isPureAscii(n)) {
            b += printImageTextWithNewlines(gen, n, maxW, 400, Qt::AlignLeft, 22, PosAlign::left);
            // The name already stands above as an image across the paper, so the item cell is free
            // for the info.
            b += safeRow(gen, cells(info, qtyText, amount(p), amount(t)));
            if (!ownRow.isEmpty())
                b += safeRow(gen, {col(ownRow, 12)});
            b += gen.emptyLines(1);
        } else if (st.enableWordWrap) {
            const int c = is58 ? 32 : 48;
            // The item column in characters, less five percent. With a width of 6 twelfths, 80 mm
            // gives 24, then 22.8, rounded to 23; 58 mm gives 16, then 15.2, rounded to 15.
            const int w = int(std::round(std::round(c * itemsWidth / 12.0) * 0.95));
            const QStringList wrapped = wordWrap(n, w);
            // Only the first piece of a wrapped name carries the figures; the following pieces
            // fill the item cell alone, so quantity and amount appear once.
            for (int i = 0; i < wrapped.size(); ++i)
                b += safeRow(gen, i == 0 ? cells(wrapped[i].trimmed(), qtyText, amount(p), amount(t))
                                         : cells(wrapped[i].trimmed(), {}, {}, {}));
            // Keeps the info inside the item column under the wrapped name, with an empty cell to
            // fill the row up to 12.
            if (!info.trimmed().isEmpty())
                b += safeRow(gen, {col(info.trimmed(), itemsWidth), col(QString(), 12 - itemsWidth)});
            if (!ownRow.isEmpty())
                b += safeRow(gen, {col(ownRow, 12)});
        } else {
            const QString item = info.isEmpty() ? n : n + QLatin1Char(' ') + info.trimmed();
            b += safeRow(gen, cells(item, qtyText, amount(p), amount(lineAmount(line, p))));
            if (!ownRow.isEmpty())
                b += safeRow(gen, {col(ownRow, 12)});
        }
        // Add-ons and the remark run across the paper, outside the columns. An add-on shows its
        // price and the selected count, not their product.
        for (const AddOn &a : line.addOnItems.value_or(QList<AddOn>{})) {
            const QString text = QStringLiteral("-  ") + a.name.value_or(QString()) + QStringLiteral("(") +
                                 amount(a.price.value_or(0)) + QStringLiteral(") X ") + QString::number(a.selectedQuantity);
            if (isPureAscii(text))
                b += printTextWithNewlines(gen, text, PosStyles{});
            else
                b += printImageTextWithNewlines(gen, text, maxW, 400, Qt::AlignLeft, 22, PosAlign::left);
        }
        const QString remark = line.remark.value_or(QString());
        if (!remark.isEmpty()) {
            const QString text = QStringLiteral("Remark-") + remark;
            if (isPureAscii(text))
                b += printTextWithNewlines(gen, text, PosStyles{});
            else
                b += printImageTextWithNewlines(gen, text, maxW, 400, Qt::AlignLeft, 22, PosAlign::left);
        }
    }
    co_return b;
}

// Prints the money block from the item total down to the due amount. All shares are worked out
// first and then printed in the order a reader adds them up; rows with a value of zero vanish, and
// most rules depend on what was printed before them.
QByteArray PrinterController::getGstPriceSummaryBytes(OrderModel &o, EscPosGenerator &gen, bool is80,
                                                      const ReceiptSettings &st) const
{
    // The narrow paper gives the label one twelfth more, 7 to 5, where 80 mm splits evenly.
    const int w1 = is80 ? 6 : 7;
    const int w2 = 12 - w1;
    QByteArray b;
    // Prints nothing for zero and returns whether it printed, which the callers use to decide on
    // detail rows and rules. A discount shows "(-)" with the absolute value, so a figure stored as
    // negative does not get a second sign.
    auto row = [&](const QString &label, double value, bool bold, bool asDiscount = false) {
        if (value == 0)
            return false;
        const QString text = asDiscount ? QStringLiteral("(-) ") + amount(std::fabs(value)) : amount(value);
        b += safeRow(gen, {col(label, w1, PosStyles{bold}), col(text, w2, PosStyles{bold, PosAlign::right})});
        return true;
    };
    const double itemTotal = itemTotalOf(o);
    const double d = o.discount.value_or(0);
    const double oc = o.totalOtherCharges();
    // Used only to weigh the discount between items and charges. It prefers the order's own item
    // total, whereas the printed itemTotal prefers the one stored before the bill discount.
    const double items = o.itemTotal() != 0 ? o.itemTotal() : itemTotal;
    // The bill discount is shared in proportion: items of 900 and charges of 100 with a discount
    // of 50 give shares of 45 and 5, hence nets of 855 and 95. When the base is not positive both
    // shares are 0, which also avoids a division by zero.
    const double base = items + oc;
    const double itemsDisc = base > 0 ? items / base * d : 0;
    const double otherDisc = base > 0 ? oc / base * d : 0;
    const double itemsNet = itemTotal - itemsDisc;
    // The single charge rows further down are scaled by otherNet over oc: charges of 60 and 40
    // with a net of 95 print as 57 and 38.
    const double otherNet = oc - otherDisc;
    const double cgst = o.cgstAmount.value_or(0), sgst = o.sgstAmount.value_or(0), igst = o.igstAmount.value_or(0);
    const double totalTax = cgst + sgst + igst;
    // Table charges count as taxable in full or not at all, depending on their rate; when this is
    // 0 they go into nonTaxable instead.
    const double taxedTable = o.tableChargesTaxRate() > 0 ? o.tableCharges() : 0;
    // A charge carrying tax is taxable even when the order has no taxableOtherCharges (the cart's
    // order), as the order screens read it; the split prints only when the order says which items are taxed.
    const double taxableOther =
        o.taxableOtherCharges() > 0 ? o.taxableOtherCharges() : (o.totalOtherChargesTax() > 0 ? otherNet : 0);
    const bool itemsSplit = o.taxableItemTotal.value_or(0) > 0 || o.nonTaxableItemTotal.value_or(0) > 0;
    // With taxable items of 800, other items of 100, taxed charges netting 95 and an untaxed table
    // charge of 50, and no taxable charge total on the order, taxable is 895 and nonTaxable is
    // 150.
    const double taxable = itemsSplit ? o.taxableItemTotal.value_or(0) + taxableOther + taxedTable : 0;
    const double nonTaxable = itemsSplit ? o.nonTaxableItemTotal.value_or(0) + (taxedTable == 0 ? o.tableCharges() : 0) +
                                               (taxableOther == 0 ? otherNet : 0)
                                         : 0;
    // Comes from the order's price summary and is not added up from the rows printed here.
    const double grand = printedGrandTotal(o);
    const double due = o.dueAmount();

    b += gen.hr();
    row(QStringLiteral("Item Total:"), itemTotal, true);
    if (d != 0) {
        row(QStringLiteral("Discount:"), d, true, true);
        // True when both shares are set or neither is. If the discount falls on one side alone, a
        // split would only repeat the Discount row; if both shares are 0, row() prints nothing
        // anyway.
        if (!((itemsDisc != 0) != (otherDisc != 0))) {
            row(QStringLiteral("  Items Disc."), itemsDisc, false, true);
            row(QStringLiteral("  Other Disc."), otherDisc, false, true);
        }
        b += gen.hr();
    }
    // Compares the printed texts, not the doubles, so a difference too small to show does not
    // bring a second row with the same figure.
    const bool netDue = amount(itemsNet) != amount(itemTotal);
    if (netDue)
        row(QStringLiteral("Items Net:"), itemsNet, true);
    // Each charge under the total, with its share of the bill discount, so the rows add up to it.
    if (row(QStringLiteral("Other Charges:"), otherNet, false))
        for (const ExtraCharge &c : o.getExtraCharges())
            row(QStringLiteral("  ") + c.name, oc != 0 ? c.amount * otherNet / oc : c.amount, false);
    row(QStringLiteral("Table Charges:"), o.tableCharges(), false);
    if (netDue || otherNet > 0 || o.tableCharges() > 0)
        b += gen.hr();
    if (totalTax > 0) {
        // Collects the answers of row(), so the rule is drawn only when a row came before it. The
        // split sits inside the tax test, which means a bill without tax shows neither row.
        bool any = false;
        if (taxable > 0)
            any |= row(QStringLiteral("Taxable Value:"), taxable, true);
        if (nonTaxable > 0)
            any |= row(QStringLiteral("Non-Taxable:"), nonTaxable, false);
        if (any)
            b += gen.hr();
    }
    // The one setting hides IGST along with CGST and SGST. The Total Tax row below is outside it
    // and still prints.
    if (!st.hideCgstSgst) {
        bool any = false;
        if (cgst > 0)
            any |= row(QStringLiteral("Total CGST:"), cgst, false);
        if (sgst > 0)
            any |= row(QStringLiteral("Total SGST:"), sgst, false);
        if (igst > 0)
            any |= row(QStringLiteral("Total IGST:"), igst, false);
        if (any)
            b += gen.hr();
    }
    row(QStringLiteral("Total Tax:"), totalTax, true);
    // What rounding added to the bill (or, with a minus, took off): the order keeps the unrounded total less
    // the rounded one, so the paper's rows add up to its grand total.
    row(QStringLiteral("Round Off:"), -o.roundOff(), false);
    row(QStringLiteral("Previous Due:"), o.previousDue.value_or(0), true);
    b += gen.hr();
    row(QStringLiteral("GRAND TOTAL:"), grand, true);
    const double collected = o.amountCollected.value_or(0);
    // Needs the exact status PAID, so a part-paid order gets no row for what was collected so far.
    if (!st.hideAmountPaid && collected != 0 && o.paymentStatus() == QLatin1String("PAID")) {
        b += gen.hr();
        row(QStringLiteral("Amount Paid:"), collected, true);
    }
    // A settlement's write-off: with what was paid it makes up the grand total.
    row(QStringLiteral("Waived Off:"), o.waivedOff.value_or(0), true);
    // Amounts below one unit are not shown as due: 0.40 prints nothing and 1 does. The limit lies
    // just under 1 so that floating-point residue cannot hide a due of exactly 1, and fabs lets a
    // negative due through as well.
    if (std::fabs(due) > 0.99999)
        row(QStringLiteral("Due Amount:"), due, true);
    b += gen.hr();
    // The blocks after this one start from a reset printer and must set the styles they need
    // themselves.
    b += gen.reset();
    return b;
}

QByteArray PrinterController::offerBlock(EscPosGenerator &gen, const OrderModel &order, const ReceiptSettings &st) const
{
    const Json offer = nextVisitDiscount();
    // The emptied value that setNextVisitDiscount starts from is an object without discountValue,
    // so having no offer ends here. The key has to be tested before it is indexed, because
    // indexing a const Json object requires the key to exist.
    if (!st.enableLoyaltyDiscount || order.customerPhone.value_or(QString()).isEmpty() || !offer.is_object() ||
        !offer.contains("discountValue") || offer["discountValue"].is_null())
        return {};
    QByteArray b = printTextWithNewlines(gen, QStringLiteral("Discount T&C"), PosStyles::boldLeft());
    b += gen.hr();
    const Json &raw = offer["discountValue"];
    const QString value = raw.is_number() ? decimalText(raw.get<double>()) : json::textForm(raw);
    // A value text of 10 reads "10%" for the type PERCENT and "Rs. 10" for another type.
    const QString discount = json::lenient::toString(offer, "discountType") == QLatin1String("PERCENT")
                                 ? value + QStringLiteral("%")
                                 : QStringLiteral("Rs. ") + value;
    b += printTextWithNewlines(gen, TavoConfig::generateDiscountOffer(discount, jsonNumberText(offer, "maximumDiscountAmount"),
                                                                      jsonNumberText(offer, "minimumAmountForDiscount"),
                                                                      jsonNumberText(offer, "repeatCycle")),
                               PosStyles{});
    b += gen.hr();
    return b;
}

QByteArray PrinterController::qrBlock(EscPosGenerator &gen, const OrderModel &order, const ReceiptSettings &st) const
{
    // Both switches must be on: the controller's own and the one in the receipt settings.
    if (!showInvoiceQr() || !st.showInvoiceQr)
        return {};
    const auto [qr, caption] = qrContent(order, st);
    // The caption is printed above the code, and the space after it keeps the footer clear of the
    // QR image.
    QByteArray b = gen.text(caption, PosStyles::boldCenter());
    b += gen.qrcode(qr, PosAlign::center, getQrSize(st.qrSize));
    b += gen.emptyLines(1);
    b += addGap(4);
    return b;
}
