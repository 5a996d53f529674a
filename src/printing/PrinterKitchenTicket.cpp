// PrinterController: the kitchen ticket (KOT), as ESC/POS bytes and as one image.
#include "printing/PrinterController.h"
#include "printing/PrinterControllerHelpers.h"

#include "i18n/LocalString.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QBuffer>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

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

// --- the kitchen ticket as one image -------------------------------------------------------------------

QCoro::Task<QByteArray> PrinterController::generateKOTImage(QString createdByName, QHash<QString, QString> remarks,
                                                            QList<KotImageEntry> items, QString kotNo, QString orderFor,
                                                            QDateTime printedAt, QString tableName)
{
    const ReceiptSettings st = ReceiptSettings::current();
    const int W = 500;
    const QFont L = kotFont(28, 700), V = kotFont(27, 400), M = kotFont(24.3, 400, true), R = kotFont(20, 400, true);
    // The ticket is drawn, not sent as printer characters: its words are those of the language in force.
    auto word = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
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
    y = row(st.kotNoLabel.isEmpty() ? word("kt_kot_no") : inLanguage(st.kotNoLabel, QStringLiteral("kt_kot_no")), kotNo, -5) + 3;
    // The clock's marker in the language's words, as the screen shows it.
    y = row(word("od_date"), DateTimeUtils::shown(printedAt, QStringLiteral("dd-MM-yyyy h:mm a")), -5) + 3;
    QString table = tableName;
    if (table.isEmpty() || table == QLatin1String("0") || table == QLatin1String("null"))
        table.clear();
    // An order type the caller passes as the server's code ("DINE_IN") is named in the language's words.
    y = row(word("kt_ordered_for"), orderFor.isEmpty() ? word("kt_dine_in") + table : LocalString::instance().codeText(orderFor, orderFor), 0) + 3;
    y = row(word("kt_created_by"), createdByName, 0) + 3 + 9;
    rule(y);
    y += 9;
    draw(word("item"), L, 3, y, W, Qt::AlignLeft);
    draw(word("qty"), L, -5, y, W, Qt::AlignRight);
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
            const QString text = word("purchase_remark") + remark;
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
        draw(word("kt_powered_by"), L, 0, y, W, Qt::AlignHCenter);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    saveBillScratch(png);
    co_return png;
}
