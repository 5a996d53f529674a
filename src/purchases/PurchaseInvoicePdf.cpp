// The A4 purchase invoice, drawn with QPdfWriter in the Noto faces; long purchases continue on further
// pages with the store header and the table header repeated.
#include "purchases/PurchaseController.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "store/CurrentStore.h"
#include "ui/ExternalLauncher.h"
#include "ui/HttpFetch.h"
#include "ui/NumberToWord.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

using purchase::stored::PurchaseData;

namespace {
const QColor kAccent(14, 124, 244);
const QColor kRule(224, 224, 224);
// The A4 sheet in points. The writer is set to 72 dots per inch, so one drawing unit is one point
// and these values serve directly as coordinates.
constexpr double kPageW = 595.28, kPageH = 841.89, kMargin = 30;

QFont face(double size, bool bold = false, bool italic = false)
{
    QFont f;
    // The later families supply the glyphs the first one lacks, so a product or store name in
    // Devanagari or Bengali script still prints.
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali")});
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}
QString two(double v) { return QString::number(v, 'f', 2); }
} // namespace

QString PurchaseController::invoiceFileName(const std::optional<QString> &invoiceNumber, qint64 msecs)
{
    QString number = invoiceNumber ? *invoiceNumber : QStringLiteral("null");
    // Done before the general replacement so that a slash becomes "-" and not "_": "PO/24 #7" with
    // 1000 msecs gives "purchase_invoice_PO-24__7_1000.pdf". A missing number reads "null". The
    // time keeps a second print of the same invoice from taking the first one's name.
    number.replace('/', '-');
    // Only letters, digits, "-", "_" and "." reach the file system.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    number.replace(unsafe, QStringLiteral("_"));
    while (number.startsWith('.'))
        number.remove(0, 1);
    return QStringLiteral("purchase_invoice_%1_%2.pdf").arg(number).arg(msecs);
}

namespace {
// One plain GET of the web host's root address and the path; the body on status 200.
QCoro::Task<QByteArray> fetchPicture(QString path, const char *what)
{
    // Path is taken by value because the coroutine is suspended during the download and a
    // reference could outlive its string. Every failure ends in empty bytes, not an exception, so
    // the invoice can be drawn without the picture. A missing logo path is logged, a missing
    // signature path is not.
    if (path.trimmed().isEmpty()) {
        if (QByteArray(what) == "logo")
            qWarning().noquote() << "❌ Error loading store logo: no logo path";
        co_return QByteArray();
    }
    // A stored path that already starts with "http" is used as it is; any other is appended to the
    // image host's address.
    const QString url = path.startsWith(QLatin1String("http")) ? path : ApiRoutes::imageBaseUrl() + path;
    const httpfetch::Reply reply = co_await httpfetch::get(url);
    // Status 0 means there was no HTTP answer, so the error text is logged; otherwise the status
    // code tells why.
    if (reply.status == 0) {
        qWarning().noquote() << QStringLiteral("❌ Error loading store %1: ").arg(QLatin1String(what)) + reply.error;
        co_return QByteArray();
    }
    if (!reply.ok()) {
        qWarning().noquote() << QStringLiteral("❌ Error fetching %1: Status code ").arg(QLatin1String(what)) << reply.status;
        co_return QByteArray();
    }
    co_return reply.body;
}

// The picture fitted into the box and centred there; an empty box when it does not read.
void drawFitted(QPainter &p, const QByteArray &bytes, const QRectF &box)
{
    QImage img;
    if (bytes.isEmpty() || !img.loadFromData(bytes) || img.isNull())
        return;
    // Keeps the proportions and also enlarges small pictures: 200 × 100 in an 80 × 80 box becomes
    // 80 × 40 and is moved down by 20.
    const QSizeF fit = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF at(box.x() + (box.width() - fit.width()) / 2, box.y() + (box.height() - fit.height()) / 2, fit.width(), fit.height());
    p.drawImage(at, img);
}
} // namespace

QCoro::Task<QByteArray> PurchaseController::fetchStoreLogoBytes(QString logoPath)
{
    co_return co_await fetchPicture(std::move(logoPath), "logo");
}

QCoro::Task<QByteArray> PurchaseController::fetchStoreSignatureBytes(QString signaturePath)
{
    co_return co_await fetchPicture(std::move(signaturePath), "signature");
}

// Draws the whole invoice in one pass and returns the file's path, or an empty string when the
// file cannot be opened for drawing. The variable y is the pen's height on the current page,
// shared by the lambdas below; whoever draws moves it on.
QString PurchaseController::writeInvoicePdf(const PurchaseData &pd, const QString &dir, const QByteArray &logo,
                                            const QByteArray &signature)
{
    QVariantMap store;
    if (auto *s = CurrentStore::find())
        store = s->map();
    // The writer does not create folders, so the target folder has to exist before it opens the
    // file.
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(invoiceFileName(pd.purchaseInvoiceNumber, QDateTime::currentMSecsSinceEpoch()));

    struct Row { QString no, name, qty, unit, rate, total; };
    QList<Row> rows;
    int n = 0;
    for (const auto &i : pd.items) {
        ++n;
        // The item's own unitPrice and lineTotal come first, then purchasePrice and totalPrice,
        // then 0.
        const double unit = i.unitPrice.value_or(i.purchasePrice.value_or(0));
        const double total = i.lineTotal.value_or(i.totalPrice.value_or(0));
        rows.append({QString::number(n), i.productName.value_or(QStringLiteral("N/A")), QString::number(i.quantity),
                     two(unit), two(i.taxRate) + "%", QStringLiteral("₹") + two(total)});
    }
    if (rows.isEmpty())
        rows.append({"1", "No items found in purchase", "0", "0.00", "0.00%", QStringLiteral("₹0.00")});
    const double sub = pd.itemTotal, discount = pd.discount.value_or(0), tax = pd.totalTax;
    double charges = 0;
    for (const auto &c : pd.otherCharges)
        charges += c.amount.value_or(0);
    // A stored amount wins over the sum. Without one, 500 with tax 25, discount 50 and charges 10
    // gives 485.
    const double grand = pd.amount ? *pd.amount : sub + tax - discount + charges;

    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // No margins on the writer, so the origin is the sheet's corner and kMargin alone sets the
    // border. Page layout and resolution are set before the painter begins, because that opens the
    // first page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Purchase Invoice"));
    QPainter p;
    if (!p.begin(&writer)) {
        qWarning().noquote() << "Error generating PDF:" << path;
        return {};
    }
    const double left = kMargin, right = kPageW - kMargin, width = right - left;
    double y = kMargin;
    // Draws wrapped text at the current y and returns its height without moving y, so the caller
    // adds the height and its own gap. The 2000 is only room for measuring, enough that long text
    // is not cut short before its real height is known.
    auto text = [&](const QString &t, const QFont &f, double x, double w, Qt::Alignment a = Qt::AlignLeft,
                    const QColor &c = Qt::black) {
        p.setFont(f);
        p.setPen(c);
        const QRectF r = p.boundingRect(QRectF(x, y, w, 2000), int(a) | Qt::TextWordWrap, t);
        p.drawText(QRectF(x, y, w, r.height()), int(a) | Qt::TextWordWrap, t);
        return r.height();
    };
    // Starts a page: it puts y back at the top margin, so it must follow newPage and come before
    // anything else on that page.
    auto header = [&] {
        y = kMargin;
        // The logo at the right fitted into 80 × 80 (an empty 60 × 60 box without one); the texts beside it.
        const double logoBox = logo.isEmpty() ? 60 : 80, textW = width - logoBox - 20;
        drawFitted(p, logo, QRectF(right - logoBox, y, logoBox, logoBox));
        const double top = y;
        y += text(store.value("name").toString(), face(22, true), left, textW, Qt::AlignLeft, kAccent) + 5;
        y += text(store.value("address").toString(), face(10), left, textW) + 5;
        y += text(QStringLiteral("Phone: ") + store.value("mobile").toString(), face(10), left, textW) + 8;
        y += text(QStringLiteral("GSTIN: ") + store.value("gstNumber").toString() + QStringLiteral("    FSSAI: ")
                      + store.value("fssaiNumber").toString(),
                  face(9), left, textW);
        // The bar goes below the taller of logo and texts, so a long address cannot run into it.
        y = std::max(y, top + logoBox) + 20;
        p.fillRect(QRectF(left, y, width, 34), kAccent);
        y += 8;
        text(QStringLiteral("PURCHASE INVOICE"), face(16, true), left, width, Qt::AlignHCenter, Qt::white);
        // Together with the 8 above, 26 completes the bar's height of 34; the 20 is the gap below
        // it.
        y += 26 + 20;
    };
    // Shares of the table width, adding up to 1. Headings and cells both use them, so a new column
    // needs an entry here, in heads and in cells, and a higher bound in both loops.
    const double cols[] = {0.06, 0.38, 0.1, 0.16, 0.12, 0.18};
    auto tableHeader = [&] {
        const QStringList heads{"#", "Product Name", "Qty", "Unit Price (₹)", "Tax Rate", "Line Total (₹)"};
        double x = left;
        p.fillRect(QRectF(left, y, width, 28), kAccent);
        for (int c = 0; c < 6; ++c) {
            const double w = cols[c] * width;
            p.setFont(face(10, true));
            p.setPen(Qt::white);
            p.drawText(QRectF(x + 6, y, w - 12, 28), Qt::AlignVCenter | Qt::AlignLeft, heads[c]);
            x += w;
        }
        y += 28;
    };
    header();
    // Supplier and invoice boxes.
    {
        const double half = (width - 20) / 2, top = y;
        // The two boxes grow independently, each with its own height counter.
        double ly = top + 10, ry = top + 10;
        auto detail = [&](double &yy, double x, const QString &label, const QString &value, bool bold) {
            // The text lambda draws at the shared y, so y is lent to this column and put back
            // afterwards. The taller of label and value sets the step. The 105 taken from the
            // width is 85 for the label plus 10 of padding on either side.
            const double saved = y;
            y = yy;
            const double h = std::max(text(label, face(10, true), x, 85), text(value, face(10, bold), x + 85, half - 105));
            yy = y + h + 5;
            y = saved;
        };
        y = ly;
        ly += text(QStringLiteral("SUPPLIER DETAILS:"), face(11, true), left + 10, half - 20) + 8;
        const auto &s = pd.supplier;
        detail(ly, left + 10, "Name:", s && s->name ? *s->name : QStringLiteral("N/A"), true);
        if (s && s->companyName) detail(ly, left + 10, "Company:", *s->companyName, false);
        if (s && s->billAddress) detail(ly, left + 10, "Address:", *s->billAddress, false);
        if (s && s->gst) detail(ly, left + 10, "GSTIN:", *s->gst, false);
        if (s && s->mobile) detail(ly, left + 10, "Mobile:", *s->mobile, false);
        const double rx = left + half + 20;
        y = ry;
        ry += text(QStringLiteral("INVOICE DETAILS:"), face(11, true), rx + 10, half - 20) + 8;
        detail(ry, rx + 10, "Purchase No:", pd.purchaseInvoiceNumber.value_or("N/A"), true);
        detail(ry, rx + 10, "Original No:", pd.originalInvoiceNumber.value_or("N/A"), false);
        detail(ry, rx + 10, "Date:", pd.purchaseDate.value_or("N/A"), false);
        if (pd.referenceNo) detail(ry, rx + 10, "Ref No:", *pd.referenceNo, false);
        detail(ry, rx + 10, "Payment Mode:", pd.paymentMode.value_or("N/A"), false);
        // Both frames take the height of the longer column. They are drawn last, when that height
        // is known, and without a fill so that they do not cover the text.
        const double bottom = std::max(ly, ry) + 5;
        p.setPen(QPen(kRule, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(left, top, half, bottom - top), 4, 4);
        p.drawRoundedRect(QRectF(rx, top, half, bottom - top), 4, 4);
        y = bottom + 25;
    }
    tableHeader();
    for (const Row &r : rows) {
        const QStringList cells{r.no, r.name, r.qty, r.unit, r.rate, r.total};
        // Set before measuring, because boundingRect uses the painter's current font and
        // tableHeader leaves a bold one.
        p.setFont(face(10));
        // Only the name decides the row height; the 12 is padding of 6 above and below. A name 30
        // high gives a row of 42, a short one the minimum of 22.
        const double h = std::max(22.0, p.boundingRect(QRectF(0, 0, cols[1] * width - 12, 2000), Qt::TextWordWrap, r.name).height() + 12);
        // Checked before anything of the row is drawn, so a row is never split between pages. The
        // limit is 841.89 - 30 - 20 = 791.89.
        if (y + h > kPageH - kMargin - 20) {
            writer.newPage();
            header();
            tableHeader();
        }
        double x = left;
        for (int c = 0; c < 6; ++c) {
            const double w = cols[c] * width;
            p.setPen(QPen(kRule, 1));
            p.drawRect(QRectF(x, y, w, h));
            // Pen and font are set again for each cell, since the frame changes the pen and a page
            // break changes both.
            p.setPen(Qt::black);
            p.setFont(face(10));
            // Name at the upper left, unit price and line total to the right, the other three
            // centred.
            const Qt::Alignment a = c == 1 ? (Qt::AlignLeft | Qt::AlignTop) : (c >= 3 && c != 4 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
            p.drawText(QRectF(x + 6, y + 6, w - 12, h - 12), int(a) | Qt::TextWordWrap, cells[c]);
            x += w;
        }
        y += h;
    }
    y += 20;
    // Totals and words; the words are of the total printed.
    const QStringList labels{"Sub Total:", "Discount (" + pd.discountType.value_or(QString()) + "):", "Total Tax:",
                             "Other Charges:", "GRAND TOTAL:", "Amount Paid:"};
    const QStringList values{"₹" + two(sub), "-₹" + two(discount), "+₹" + two(tax), "+₹" + two(charges),
                             "₹" + two(grand), "₹" + two(pd.amountPaid.value_or(0))};
    // Six labels give a box of 130. With the 90 kept free, a new page starts once y passes 591.89,
    // so the box ends at 721.89 at the latest, above the signature block at 736.89. The new page
    // gets no table header, as no rows follow.
    const double boxH = labels.size() * 20 + 10;
    if (y + std::max(boxH, 120.0) + 90 > kPageH - kMargin) {
        writer.newPage();
        header();
    }
    const double leftW = (width - 10) * 0.6, boxX = left + leftW + 10, boxW = width - leftW - 10;
    const double top = y;
    p.setPen(QPen(kRule, 1));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(boxX, top, boxW, boxH), 4, 4);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < labels.size(); ++i) {
        // Each line's height is counted from the top of the box, not from the text above it. Label
        // and value share one rectangle, one set left and the other right; index 4, the grand
        // total, is bold.
        y = top + 5 + i * 20;
        text(labels[i], face(11, i == 4), boxX + 10, boxW - 20);
        text(values[i], face(11, i == 4), boxX + 10, boxW - 20, Qt::AlignRight);
    }
    // Back to the top of the box: remark, charges and words run down the left side, beside the
    // totals.
    y = top;
    if (pd.remark && !pd.remark->isEmpty())
        y += text(LocalString::instance().text(QStringLiteral("purchase_remark")) + *pd.remark, face(10, false, true), left, leftW) + 8;
    if (!pd.otherCharges.isEmpty()) {
        y += text(QStringLiteral("Other Charges:"), face(10, true), left, leftW);
        for (const auto &c : pd.otherCharges)
            y += text(" - " + c.name.value_or("Charge") + ": ₹" + two(c.amount.value_or(0)), face(10), left, leftW);
    }
    y += 15;
    y += text(QStringLiteral("Amount In Words:"), face(10, true), left, leftW);
    y += text(NumberToWord::convertNumberToWords(grand), face(10), left, leftW);
    // The signature block has a fixed place at the foot of the page, however far the text above
    // reaches. Without a picture the space stays blank above the line.
    y = kPageH - kMargin - 75;
    drawFitted(p, signature, QRectF(right - 150, y, 150, 50));
    p.setPen(QPen(kRule, 1));
    p.drawLine(QPointF(right - 150, y + 52), QPointF(right, y + 52));
    y += 56;
    y += text(QStringLiteral("Authorized Signatory"), face(10, true), right - 150, 150, Qt::AlignHCenter) + 2;
    text(QStringLiteral("For ") + store.value("name").toString(), face(10), right - 150, 150, Qt::AlignHCenter);
    // Ending the painter completes the PDF, so the file can be opened as soon as the path is
    // returned.
    p.end();
    return path;
}

void PurchaseController::sharePurchase(const QVariantMap &purchase)
{
    setPopupPurchase({});
    PurchaseData pd;
    // Only the conversion is guarded: a purchase that cannot be read ends in a toast before the
    // loading sign appears.
    try {
        pd = PurchaseData::fromJson(json::fromQml(purchase));
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error generating PDF: ")) + QString::fromUtf8(e.what()));
        return;
    }
    // Tied to the application object and not to this controller, as the work may outlast it; the
    // resulting path is not needed here.
    QCoro::connect(shareInvoice(std::move(pd)), QCoreApplication::instance(), [](const QString &) {});
}

// Takes the purchase by value, since the caller has returned long before the downloads finish. The
// result is the path of the written file, or an empty string.
QCoro::Task<QString> PurchaseController::shareInvoice(PurchaseData pd)
{
    QPointer<PurchaseController> self(this);
    Utils::showLoading();
    QString logoPath, signaturePath;
    if (auto *s = CurrentStore::find())
        logoPath = s->map().value("logo").toString();
    // Without that controller the path stays empty, the fetch gives no bytes and the invoice is
    // drawn unsigned.
    if (QObject *invoice = Registry::instance().get(QStringLiteral("InvoiceController")))
        signaturePath = invoice->property("signatureImage").toString();
    const QByteArray logo = co_await fetchStoreLogoBytes(logoPath);
    const QByteArray signature = co_await fetchStoreSignatureBytes(signaturePath);
    // The controller may be gone after the downloads. Nothing is written then, but the loading
    // sign still has to be taken down, as on every way out of here.
    if (!self) {
        Utils::hideLoading();
        co_return QString();
    }
    const QString path = writeInvoicePdf(pd, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), logo, signature);
    Utils::hideLoading();
    if (path.isEmpty()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error generating PDF: the file could not be written")));
        co_return QString();
    }
    // A file that does not open is still saved, so the toast names its place and the path is
    // returned all the same.
    if (!ExternalLauncher::openLocalFile(path))
        ToastBus::show(LocalString::instance().text(QStringLiteral("Invoice saved at: ")) + path);
    else
        ToastBus::show(LocalString::instance().text(QStringLiteral("Purchase Invoice saved and opened successfully")));
    co_return path;
}
