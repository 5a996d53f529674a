// The side documents of the print controller: the Z-report, the customer ledger and the booking slip.

#include "printing/PrinterController.h"

#include "core/QmlJson.h"
#include "i18n/LocalString.h"
#include "core/Registry.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QFontMetrics>
#include <QPainter>

#include <QRegularExpression>

namespace {
// Widths are shares of a twelve-part line: the cells of each row built below add up to 12, for
// example 6 + 2 + 4 for the product table.
PosColumn cell(const QString &text, int width, PosStyles styles = {})
{
    return PosColumn{text, width, styles};
}

// The value's text as received: integers without decimals, other numbers in their shortest form.
QString asText(const Json &v)
{
    // A null becomes an empty cell instead of the word "null" on paper.
    if (v.is_null())
        return {};
    // Integers must be caught before the floating-point case, because only they print bare: 250
    // gives "250".
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole double keeps one decimal, so 250.0 gives "250.0" and 12.5 gives "12.5". From
        // 1e15 upwards the shortest form is used, which avoids long runs of digits.
        return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(d, 'f', 1)
                                                         : QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return json::textForm(v);
}

// Numbers get two decimals, while a figure that arrives as text is passed through unformatted: the
// number 1200 gives "1200.00", the string "1200" stays "1200".
QString money(const Json &v)
{
    return v.is_number() ? PrinterController::amount(v.get<double>()) : asText(v);
}
} // namespace

QString PrinterController::sanitizeTextForPrinting(const QString &text)
{
    // The test accepts all of Latin-1, but the removal below keeps only ASCII. One character above
    // 255 therefore costs the accented letters too: "Café" comes back unchanged, while "Café ₹50"
    // becomes "Caf 50".
    if (text.isEmpty() || std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; }))
        return text;
    // Static, so the pattern is compiled on the first call that needs it and then reused.
    static const QRegularExpression nonAscii(QStringLiteral("[^\\x00-\\x7F]"));
    QString out = text;
    return out.remove(nonAscii);
}

// Builds the whole report in memory and awaits nothing. The lambdas at the top share the generator
// and the figures: getData turns a path into text, pair and heading turn text into printer bytes,
// and the body appends them in paper order. The paper follows the shared page index, where 0 means
// 58 mm and every other value is treated as 80 mm.
QCoro::Task<QByteArray> PrinterController::generateZReportBytes(Json figures)
{
    const bool is58 = selectedPageSize() == 0;
    const int beeps = ReceiptSettings::current().printerBeepNumber;
    const QString storeName = services().store().name.value_or(QString());
    EscPosGenerator gen(is58 ? PaperSize::mm58 : PaperSize::mm80);
    // With anything but an object the report still prints, its labels beside blank figures, since
    // the lookups below need an object to search.
    if (!figures.is_object())
        figures = Json::object();
    // Follows the keys down from the root, so {"billingSuccess", "cgst"} reads the cgst inside
    // billingSuccess. A missing key, a non-object on the way or a null at the end gives an empty
    // string. The currency flag affects numbers only: 45.5 prints as "45.50", and text stays as
    // sent.
    auto getData = [&](std::initializer_list<const char *> path, bool isCurrency = false) -> QString {
        const Json *at = &figures;
        for (const char *key : path) {
            // The key has to be checked first: indexing a const JSON object with a key it lacks is
            // undefined, not an empty result.
            if (!at->is_object() || !at->contains(key))
                return {};
            at = &(*at)[key];
        }
        if (at->is_null())
            return {};
        return isCurrency && at->is_number() ? amount(at->get<double>()) : asText(*at);
    };
    const PosStyles plain, right{false, PosAlign::right}, bold{true}, boldRight{true, PosAlign::right},
        centred{false, PosAlign::center}, boldCentred{true, PosAlign::center}, title{true, PosAlign::center, 2, 2},
        tall{true, PosAlign::left, 2, 1}, tallRight{true, PosAlign::right, 2, 1};
    // The labels in the session's language; a label or a name outside the printer's code table (a Hindi
    // product, a Bengali heading) is drawn, as the ledger and the store name are, never left out.
    const bool english = LocalString::instance().locale() == LocalString::kFallbackLocale;
    auto word = [](const char *key) { return LocalString::instance().text(QString::fromUtf8(key)); };
    auto named = [&](const QString &code) { return english ? code : LocalString::instance().codeText(code, code); };
    // Width limit in dots for drawn text. It matches the character widths used for wrapping, at 12
    // dots each: 384 / 32 on 58 mm and 576 / 48 on 80 mm.
    const int maxW = is58 ? 384 : 576;
    // ASCII goes out as printer text. Anything else becomes an image that imitates the requested
    // style: bold turns into weight 700, a height above 1 into size 32 instead of 24, and the
    // alignment is applied both inside the image and to its place on the paper.
    auto say = [&](const QString &text, const PosStyles &styles) {
        if (isPureAscii(text))
            return gen.text(text, styles);
        const Qt::Alignment align = styles.align == PosAlign::center ? Qt::AlignHCenter
                                    : styles.align == PosAlign::right ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
        return gen.image(textToImage(text, styles.bold ? 700 : 400, align, maxW, styles.height > 1 ? 32 : 24), styles.align);
    };
    // The label takes w1 of the twelve parts and the value the rest, so 4 leaves 8 for the value.
    // Going through anyScriptRow lets a translated label or a name in any script share the row
    // with its figure.
    auto pair = [&](const QString &label, const QString &value, int w1, PosStyles s1, PosStyles s2) {
        return anyScriptRow(gen, {cell(label, w1, s1), cell(value, 12 - w1, s2)});
    };
    auto heading = [&](const QString &text) { return gen.hr() + say(text, boldCentred) + gen.hr(); };

    QByteArray b = gen.reset();
    b += say(word("Z-Report"), title) + gen.emptyLines(1);
    b += gen.setStyles(plain) + gen.emptyLines(1);
    // A name with even one character outside ASCII is drawn as a whole; it is not split between
    // text and image.
    if (!isPureAscii(storeName)) {
        b += gen.image(textToImage(storeName, 700, Qt::AlignHCenter, maxW, 25), PosAlign::center);
    } else {
        for (const QString &piece : wordWrap(storeName, is58 ? 32 : 48))
            b += gen.text(piece, title);
    }
    b += gen.emptyLines(1);
    // These three rows give the label only 4 parts, because a time stamp, a period or an invoice
    // range needs more room than the amounts below, which mostly split 6 and 6.
    b += pair(word("Generated:"), Utils::localStamp(getData({"reportGeneratedAt"})), 4, plain, right);
    // The period's days as the bill writes its date (the month in the session's language); a text that is no
    // ISO day prints as sent.
    auto dayText = [](const QString &text) {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        // Qt's ISO parser also accepts a day followed by a time, so validity alone is not enough.
        // Requiring exactly 10 characters leaves such a stamp as sent instead of silently dropping
        // its time.
        return d.isValid() && text.trimmed().size() == 10 ? DateTimeUtils::shown(d, QStringLiteral("dd MMM yyyy")) : text;
    };
    b += pair(word("Period:"), dayText(getData({"reportStartDate"})) + word(" to ") + dayText(getData({"reportEndDate"})), 4, plain, right);
    b += pair(word("Invoices:"), getData({"billingSuccess", "invoiceRange"}), 4, plain, right);
    b += gen.emptyLines(1) + heading(word("Sales Summary"));
    b += pair(word("Bill Count:"), getData({"billingSuccess", "orderCount"}), 6, plain, right);
    b += pair(word("Gross Sales:"), getData({"billingSuccess", "grossSales"}, true), 6, plain, right);
    // The minus is plain text put before the figure, so the discount is expected as a positive
    // number: 50 prints as "-50.00".
    b += pair(word("Items Discount:"), QStringLiteral("-") + getData({"billingSuccess", "itemsDiscount"}, true), 6, plain,
              right);
    b += pair(word("Orders Discount:"), QStringLiteral("-") + getData({"billingSuccess", "ordersDiscount"}, true), 6, plain,
              right);
    b += pair(word("Net Sales:"), getData({"billingSuccess", "netSales"}, true), 6, bold, boldRight);
    b += gen.hr('.');
    b += pair(word("CGST:"), getData({"billingSuccess", "cgst"}, true), 6, plain, right);
    b += pair(word("SGST:"), getData({"billingSuccess", "sgst"}, true), 6, plain, right);
    b += pair(word("Table Charges:"), getData({"billingSuccess", "tableCharges"}, true), 6, plain, right);
    b += pair(word("Other Charges:"), getData({"billingSuccess", "otherCharges"}, true), 6, plain, right);
    // What the day's settlements wrote off, taken off like a discount: without it the paper's rows did not make
    // up its grand total.
    const Json day = figures.is_object() ? figures.value("billingSuccess", Json::object()) : Json::object();
    // Unlike the discounts, this row appears only for a non-zero number. The object check comes
    // first because value() throws on JSON that is not an object.
    if (const Json waived = day.is_object() ? day.value("waivedOff", Json()) : Json(); waived.is_number() && waived.get<double>() != 0)
        b += pair(word("Waived Off:"), QStringLiteral("-") + getData({"billingSuccess", "waivedOff"}, true), 6, plain, right);
    b += gen.hr();
    b += pair(word("Grand Total:"), getData({"billingSuccess", "grandTotal"}, true), 6, tall, tallRight);
    b += pair(word("Amount Collected:"), getData({"billingSuccess", "amountCollected"}, true), 6, bold, boldRight);
    b += pair(word("Due Collected:"), getData({"billingSuccess", "previousDueCollected"}, true), 6, plain, right);
    b += gen.emptyLines(1);
    // Both breakdowns share one loop: the first of each pair is the key in the figures, the second
    // the key of the printed heading.
    for (const auto &[key, name] : {std::pair{"orderType", "Order Types"}, std::pair{"paymentMode", "Payment Modes"}}) {
        // One branch yields a temporary, so the section is a copy that the reference keeps alive
        // for the loop body. The contains() check also matters because indexing a non-const object
        // with an absent key would insert a null entry.
        const Json &section = figures.contains(key) ? figures[key] : Json();
        // An absent or empty breakdown drops its heading as well, so no title stands over nothing.
        if (!section.is_object() || section.empty())
            continue;
        b += heading(word(name));
        for (auto it = section.begin(); it != section.end(); ++it)
            b += pair(named(QString::fromStdString(it.key())), money(it.value()), 6, plain, right);
        b += gen.emptyLines(1);
    }
    // The order of the tests matters: contains() must pass before the key is indexed, and only a
    // non-empty list earns the heading and column titles.
    if (figures.contains("productWiseSale") && figures["productWiseSale"].is_array() && !figures["productWiseSale"].empty()) {
        b += heading(word("Product Sales"));
        b += anyScriptRow(gen, {cell(word("item"), 6, bold), cell(word("qty"), 2, boldCentred), cell(word("Total"), 4, boldRight)});
        b += gen.hr('.');
        for (const Json &p : figures["productWiseSale"]) {
            if (!p.is_object())
                continue;
            // An absent field still gets its cell, left blank, so the other columns keep their
            // place. Quantities print as received, for example 3 or 2.5, while sales get two
            // decimals.
            b += anyScriptRow(gen, {cell(p.contains("name") ? asText(p["name"]) : QString(), 6, plain),
                                    cell(p.contains("quantitySold") ? asText(p["quantitySold"]) : QString(), 2, centred),
                                    cell(p.contains("totalSales") ? money(p["totalSales"]) : QString(), 4, right)});
        }
        b += gen.emptyLines(1);
    }
    b += heading(word("Other Details"));
    // Joins a count and its amount: 3 orders worth 450 give "3(450.00)". A missing amount is
    // written as 0.00, so an absent section prints "(0.00)". The count's key is a parameter
    // because the cancelled section calls it orderCount and the other two call it count.
    auto counted = [&](const char *section, const char *countKey) {
        const QString count = getData({section, countKey});
        const QString amt = getData({section, "amount"}, true);
        return count + QStringLiteral("(") + (amt.isEmpty() ? QStringLiteral("0.00") : amt) + QStringLiteral(")");
    };
    b += pair(word("Cancelled Orders:"), counted("billingCancel", "orderCount"), 8, plain, right);
    b += pair(word("Complimentary:"), counted("complimentaryOrders", "count"), 8, plain, right);
    b += pair(word("Sales Returns:"), counted("salesReturnOrders", "count"), 8, plain, right);
    b += gen.emptyLines(2);
    b += say(word("kt_powered_by"), centred);
    b += gen.cut();
    b += gen.beep(beeps);
    co_return b;
}

// Builds the ledger from top to bottom, pausing for the logo and again for every entry that
// belongs to an order. The JSON arguments are taken by value so they live in the coroutine and
// stay valid across those pauses; turning them into references would tie them to the caller's
// lifetime.
QCoro::Task<QByteArray> PrinterController::generateLedgerData(Json entries, Json customer, PaperSize paper)
{
    const bool is58 = paper == PaperSize::mm58;
    const int maxW = is58 ? 384 : 576;
    // The receipt settings and the store are copied before the first await, so a change made while
    // orders are being fetched cannot alter these values halfway down the slip.
    const ReceiptSettings st = ReceiptSettings::current();
    const Store store = services().store();
    if (!customer.is_object())
        customer = Json::object();
    // Entries that are not a list leave the table without rows; the header, the total and the
    // footer still print.
    if (!entries.is_array())
        entries = Json::array();
    EscPosGenerator gen(paper);
    // Text outside printable ASCII is drawn, so a name in any script still prints.
    auto line = [&](const QString &text, const PosStyles &styles) {
        if (isPureAscii(text))
            return gen.text(text, styles);
        return gen.image(textToImage(text, styles.bold ? 700 : 400, Qt::AlignHCenter, maxW, 24), styles.align);
    };
    QByteArray b = gen.reset();
    // ESC ! 0 selects the printer's default print mode. The length is given explicitly because the
    // last byte is zero and a plain C string would end before it.
    b.append("\x1b\x21\x00", 3);
    // Needs both the switch and a logo path; the emptiness test also guarantees that the optional
    // dereferenced below holds a value.
    if (showLogoUrl() && !store.logo.value_or(QString()).isEmpty()) {
        const QString url = services().webBaseUrl() + *store.logo;
        const std::optional<QImage> logo = co_await services().logo(url, selectedPageSize());
        // A logo that cannot be loaded is left out and the ledger goes on without it.
        if (logo && !logo->isNull())
            b += gen.image(*logo, PosAlign::center);
    }
    // ESC 3 sets the line spacing, here to 2 units, for the text that follows the logo.
    b.append("\x1b\x33\x02", 3);
    b += line(store.name.value_or(QString()), PosStyles{true, PosAlign::center, is58 ? 1 : 2, is58 ? 1 : 2});
    b += line(store.address.value_or(QString()), PosStyles::plainCenter());
    if (!st.hideMobileNumber)
        b += line(store.mobile.value_or(QString()), PosStyles::plainCenter());
    // The number must exist and must not be hidden by the settings. Testing for emptiness first is
    // what makes the dereference below valid; the GST line follows the same pattern.
    if (!store.fssaiNumber.value_or(QString()).isEmpty() && !st.hideFSSAINumber)
        b += line(QStringLiteral("FSSAI- ") + *store.fssaiNumber, PosStyles::plainCenter());
    if (!store.gstNumber.value_or(QString()).isEmpty() && !st.hideGstNumber)
        b += line(QStringLiteral("GST- ") + *store.gstNumber, PosStyles::plainCenter());
    b += gen.hr();
    const QString name = json::lenient::toString(customer, "name");
    const QString mobile = json::lenient::toString(customer, "mobile");
    const QString address = json::lenient::toString(customer, "addressLine1");
    // A name or a mobile number is required for this block; an address alone does not open it.
    if (!name.isEmpty() || !mobile.isEmpty()) {
        QString detail = name;
        if (!mobile.isEmpty())
            detail += QStringLiteral(", ") + mobile;
        if (!address.isEmpty())
            detail += QStringLiteral(", ") + address;
        // A plain row can carry only printer text, so a detail in another script gets its label on
        // a row of its own and is drawn underneath across the full width.
        if (isPureAscii(detail)) {
            b += gen.row({cell(QStringLiteral("C.Dtl: "), 2, PosStyles{true}), cell(detail, 10, PosStyles::plainRight())});
        } else {
            b += gen.row({cell(QStringLiteral("C.Dtl: "), 12, PosStyles{true})});
            b += gen.image(textToImage(detail, 400, Qt::AlignRight, maxW, 22), PosAlign::right);
        }
    }
    b += gen.hr();
    b += gen.row({cell(QStringLiteral("Date"), 2, PosStyles{true}), cell(QStringLiteral("Remarks"), 8, PosStyles::boldCenter()),
                  cell(QStringLiteral("Due Amt"), 2, PosStyles::boldRight())});
    b += gen.hr();
    for (const Json &entry : entries) {
        if (!entry.is_object())
            continue;
        const QString created = json::lenient::toString(entry, "createdAt");
        // Keeps what stands before the "T" of the time stamp, with no time zone conversion. A text
        // without a "T" is kept whole.
        const QString date = created.section(QLatin1Char('T'), 0, 0);
        const QString note = json::lenient::toString(entry, "note");
        const std::optional<qint64> orderId = json::lenient::toOptInt(entry, "orderId");
        QString remark;
        PosAlign align = PosAlign::center;
        // An entry without an order is labelled by its own id: note "Cash" with id 17 gives "Cash
        // Txn#17", and an empty note gives "Txn#17". These remarks are centred, those of orders
        // are left-aligned.
        if (!orderId) {
            remark = note + (note.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("Txn#") +
                     QString::number(json::lenient::toInt(entry, "id"));
        } else {
            align = PosAlign::left;
            const qint64 id = *orderId;
            // Orders are fetched one after another, so the rows keep the order of the entries and
            // the time taken grows with the number of order entries.
            const std::optional<OrderModel> order = co_await services().fetchOrder(id);
            if (order) {
                remark = order->billNo();
                for (const OrderProduct &l : order->orderProducts.value_or(QList<OrderProduct>{})) {
                    QString product = l.productName();
                    // Indexing the first character of an empty string is invalid, hence the test.
                    // Each line adds name, quantity and price: "tea", 2 and a price held as the
                    // double 20 give "Tea 2x20.0 ".
                    if (!product.isEmpty())
                        product[0] = product[0].toUpper();
                    remark += product + QLatin1Char(' ') + QString::number(l.quantity.value_or(0)) + QLatin1Char('x') +
                              asText(Json(l.price.value_or(0.0))) + QLatin1Char(' ');
                }
            } else {
                // When the order cannot be fetched the entry keeps its row, with its note in place
                // of the product list.
                remark = note;
            }
        }
        // The remark may hold product names in any script, so the row goes through anyScriptRow
        // and not through the plain row used for the column titles.
        b += anyScriptRow(gen, {cell(date, 4), cell(remark, 5, PosStyles{false, align}),
                                cell(amount(json::lenient::toDouble(entry, "amount")), 3, PosStyles::plainRight())});
        b += gen.emptyLines(1);
    }
    b += gen.hr();
    // The total is the balance carried by the customer record, not a sum of the rows above, so a
    // partial list of entries does not change it.
    const double due = json::lenient::toDouble(customer, "dueAmount");
    b += gen.row({cell(QStringLiteral("Total Due"), 6, PosStyles{true}),
                  cell(asText(Json(due)), 6, PosStyles::boldRight())});
    b += gen.emptyLines(1);
    // Both the controller's switch and the stored receipt setting must be on.
    if (showInvoiceQr() && st.showInvoiceQr) {
        // The code's content is chosen in steps: the saved payment text, then the payment text of
        // the receipt settings. Only when both are empty does it lead to the store's website, or
        // to the public product address if the store has none.
        QString text = services().paymentText().value_or(QString());
        if (text.isEmpty())
            text = st.paymentQrText;
        QString qr;
        if (text.isEmpty()) {
            qr = store.websiteUrl.value_or(QString());
            if (qr.isEmpty())
                qr = services().productWebUrl();
        } else {
            qr = Utils::createUpiUrl(text, name, QStringLiteral("0"));
        }
        b += gen.qrcode(qr, PosAlign::center, 4);
    }
    b += gen.emptyLines(1);
    const bool footerLatin1 = std::all_of(st.footerText.begin(), st.footerText.end(), [](QChar c) { return c.unicode() < 256; });
    if (footerLatin1)
        b += gen.text(st.footerText, PosStyles::boldCenter());
    b += gen.emptyLines(2);
    if (st.enablePoweredByKiravo)
        b += gen.text(QStringLiteral("Powered by Kiravo"), PosStyles::boldCenter());
    b += gen.emptyLines(1);
    b += gen.hr();
    b += gen.beep(st.printerBeepNumber);
    b += gen.cut();
    co_return b;
}

// Draws the name as a picture with a small raised TM after its last line. The text is wrapped at
// 20 characters and measured first, because the image size depends on the widest line and the
// number of lines.
QImage PrinterController::createMultiLineLogo(const QString &text)
{
    QFont big(QStringLiteral("Arial"));
    // Sizes are set in pixels, not points, so the picture does not change with the screen's
    // resolution.
    big.setPixelSize(48);
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(24);
    const QFontMetrics bm(big), sm(small);
    const QStringList lines = wordWrap(text, 20);
    int maxWidth = 0;
    for (const QString &l : lines)
        maxWidth = std::max(maxWidth, bm.horizontalAdvance(l));
    const int markWidth = sm.horizontalAdvance(QStringLiteral("TM"));
    const int width = maxWidth + markWidth + 12;
    // Leaves 10 pixels above and below the text: two lines of height 55 give 130.
    const int height = int(lines.size()) * bm.height() + 20;
    QImage image(width, height, QImage::Format_RGB888);
    // A new QImage holds uninitialised pixels, so it must be filled before anything is painted.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    // Remember where the last line ended up, since the mark is placed relative to it after the
    // loop.
    int lastX = 0, lastY = 10, lastWidth = 0;
    for (int j = 0; j < lines.size(); ++j) {
        const int lw = bm.horizontalAdvance(lines[j]);
        const int y = 10 + j * bm.height();
        const int x = (width - lw) / 2;
        p.setFont(big);
        // Each line is drawn twice, one pixel apart, to thicken its strokes. drawText expects the
        // baseline, so the ascent is added to the top of the line.
        p.drawText(x + 1, y + bm.ascent(), lines[j]);
        p.drawText(x, y + bm.ascent(), lines[j]);
        lastX = x;
        lastY = y;
        lastWidth = lw;
    }
    // Without lines there is nothing to attach the mark to.
    if (!lines.isEmpty()) {
        p.setFont(small);
        // Raises the mark by a third of its own height, like a superscript: with the line at 10
        // and a height of 27 it starts at 1.
        const int y = lastY - sm.height() / 3;
        p.drawText(lastX + lastWidth + 9, y + sm.ascent(), QStringLiteral("TM"));
        p.drawText(lastX + lastWidth + 8, y + sm.ascent(), QStringLiteral("TM"));
    }
    // Painting ends before the image is returned, so no painter is still active on it when it is
    // handed over.
    p.end();
    return image;
}

// Builds the slip from the appointment JSON without awaiting anything: store name, booking data,
// customer, services with their add-ons, then the amounts. The total is gathered while the service
// lines are printed, so that loop must run before the amounts block.
QCoro::Task<QByteArray> PrinterController::generateBookingConfirmationPrint(Json appointment, PaperSize paper)
{
    const bool is58 = paper == PaperSize::mm58;
    const int maxW = is58 ? 384 : 576;
    const ReceiptSettings st = ReceiptSettings::current();
    QString storeName = services().store().name.value_or(QString());
    if (!appointment.is_object())
        appointment = Json::object();
    auto text = [&](const char *key) { return json::lenient::toString(appointment, key); };
    EscPosGenerator gen(paper);
    const PosStyles plain, right{false, PosAlign::right}, bold{true}, boldRight{true, PosAlign::right};
    auto pair = [&](const QString &label, const QString &value, int w1, PosStyles s1, PosStyles s2) {
        return anyScriptRow(gen, {cell(label, w1, s1), cell(value, 12 - w1, s2)});
    };
    QByteArray b = gen.reset();
    // A name with the trade mark sign also fails the ASCII test, so this case has to come first.
    // The sign is removed because createMultiLineLogo draws its own TM.
    if (storeName.contains(QChar(0x2122))) {
        storeName.remove(QChar(0x2122));
        b += gen.image(createMultiLineLogo(storeName), PosAlign::center);
    } else if (!isPureAscii(storeName)) {
        // The printer's code table has no Indic letters: the name is drawn, as on the bill.
        b += printImageTextWithNewlines(gen, storeName, maxW, 700, Qt::AlignHCenter, is58 ? 25 : 35, PosAlign::center);
    } else {
        const PosStyles hs = getHeaderStyle(st.billHeaderFontSize);
        for (const QString &piece : wordWrap(storeName, selectedPageSize() == 0 ? 32 : 48))
            b += gen.text(piece, hs);
    }
    b += gen.text(QStringLiteral("BOOKING CONFIRMATION"), PosStyles::boldCenter(), 1);
    b += pair(QStringLiteral("Ref No:"), text("referenceId").toUpper(), 4, bold, plain);
    b += pair(QStringLiteral("Status:"), text("status").toUpper(), 4, bold, plain);
    b += pair(QStringLiteral("Date:"), text("appointmentDate"), 4, bold, plain);
    b += pair(QStringLiteral("Time:"), text("appointmentStartTime"), 4, bold, plain);
    b += gen.hr();
    // A missing or malformed customer becomes an empty object, so the section keeps its labels and
    // the lookups below still work.
    const Json customer = appointment.contains("walkin_customer") && appointment["walkin_customer"].is_object()
                              ? appointment["walkin_customer"]
                              : Json::object();
    b += gen.text(QStringLiteral("Customer Details"), bold);
    b += pair(QStringLiteral("Name:"), json::lenient::toString(customer, "name"), 4, plain, plain);
    b += pair(QStringLiteral("Mobile:"), json::lenient::toString(customer, "mobile"), 4, plain, plain);
    const QString gst = json::lenient::toString(customer, "gstNumber");
    if (!gst.isEmpty())
        b += pair(QStringLiteral("GST:"), gst, 4, plain, plain);
    b += gen.hr();
    b += pair(QStringLiteral("Staff:"), text("assignedStaffName"), 4, bold, plain);
    b += gen.hr();
    b += pair(QStringLiteral("Services"), QStringLiteral("Qty"), 9, bold, boldRight);
    Json items = appointment.contains("productItems") ? appointment["productItems"] : Json::array();
    // The services may come as a list or as JSON text holding one. Text is parsed first, and
    // whatever is still not a list then counts as no services.
    if (items.is_string())
        items = json::parse(QString::fromStdString(items.get<std::string>()));
    if (!items.is_array())
        items = Json::array();
    double total = 0;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString name = json::lenient::toString(item, "name");
        const double qty = json::lenient::toDouble(item, "quantity", 1);
        // Tax is added once per line and is not multiplied by the quantity: price 100, quantity 2
        // and tax 10 add 210. A line without a quantity counts as one.
        total += json::lenient::toDouble(item, "price") * qty + json::lenient::toDouble(item, "tax");
        const QString qtyText = asText(Json(qty));
        // A drawn name takes the place of the two-column row, so the quantity is joined to it
        // after an " X ".
        if (isPureAscii(name))
            b += pair(name, qtyText, 9, plain, right);
        else
            b += printImageTextWithNewlines(gen, name + QStringLiteral(" X ") + qtyText, maxW, 700, Qt::AlignLeft, 26,
                                            PosAlign::left);
        if (item.contains("addons") && item["addons"].is_array()) {
            for (const Json &raw : item["addons"]) {
                qDebug().noquote() << "Add-on: " + json::dumpText(raw);
                const AddOn a = AddOn::fromJson(raw);
                // Gives for example "-  Cheese(20.00) X 1"; an add-on without a price shows 0.00.
                const QString line = QStringLiteral("-  ") + a.name.value_or(QString()) + QStringLiteral("(") +
                                     amount(a.price.value_or(0)) + QStringLiteral(") X ") + QString::number(a.selectedQuantity);
                if (isPureAscii(line))
                    b += gen.text(line, plain);
                else
                    b += printImageTextWithNewlines(gen, line, maxW, 400, Qt::AlignLeft, 22, PosAlign::left);
            }
        }
    }
    const double paid = json::lenient::toDouble(appointment, "bookingAmount");
    b += gen.hr();
    b += pair(QStringLiteral("Total Amount:"), amount(total), 6, bold, boldRight);
    b += pair(QStringLiteral("Booking Paid:"), amount(paid), 6, bold, boldRight);
    // The difference is not limited at zero: a total of 210 with 50 paid leaves 160.00, and a
    // payment above the total prints a negative amount.
    b += pair(QStringLiteral("Amount Left:"), amount(total - paid), 6, plain, right);
    b += pair(QStringLiteral("Payment:"), text("paymentMode").toUpper(), 6, plain, right);
    b += gen.hr();
    const QString description = text("description");
    // The closing rule belongs to this block, so a booking without a description does not print
    // two rules in a row.
    if (!description.isEmpty()) {
        b += pair(QStringLiteral("Discription:"), description.toUpper(), 6, plain, right);
        b += gen.hr();
    }
    b += gen.text(QStringLiteral("Thank you for your booking!"), PosStyles::boldCenter());
    b += gen.text(QStringLiteral("Please arrive on time."), PosStyles::plainCenter());
    // The cut goes out before the beeps, as in the Z-report; the ledger sends them the other way
    // round.
    b += gen.cut();
    b += gen.beep(st.printerBeepNumber);
    co_return b;
}

// Called from the screens. It only converts the map to JSON and passes it to the paper size
// controller, which takes the job from there.
void PrinterController::printBookingConformation(const QVariantMap &appointment)
{
    // The pointer is a QPointer and turns null when the controller is destroyed, so the registry
    // is asked on first use and again after such a loss.
    if (!m_printerSize)
        m_printerSize = Registry::instance().tryFind<PaperSizePrintController>();
    // If no controller is registered the call ends without printing or reporting anything.
    if (m_printerSize)
        m_printerSize->printBookingConfirmationMain(json::fromQml(appointment));
}
