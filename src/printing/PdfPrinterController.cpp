/*
 * Draws an order as an A4 PDF ticket, saves it in the documents folder and opens a print dialog on
 * the saved file. The screen's call turns its value into an order and starts a coroutine, which
 * fetches the store and logo, builds the bytes in memory, writes them to disk and only then prints
 * from that path. Store, logo, folder and dialog are reached through a replaceable set of
 * functions shared by the whole process. A busy flag lets one ticket run at a time per controller,
 * and failures end in a log line and a toast.
 */
#include "printing/PdfPrinterController.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "printing/PrinterController.h"
#include "store/CurrentStore.h"
#include "ui/LogoCache.h"
#include "ui/Utils.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// The A4 ticket is drawn, not sent as printer characters: its words are those of the language in force.
QString pdfWord(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

PdfPrinterController::Services defaultServices()
{
    PdfPrinterController::Services s;
    s.store = [] {
        auto *store = CurrentStore::find();
        return store ? store->record() : Store{};
    };
    s.logo = [](Store store) -> QCoro::Task<std::optional<QByteArray>> {
        // A missing and an empty logo are treated alike, and the check also guarantees that the
        // dereference below has a value.
        if (store.logo.value_or(QString()).isEmpty())
            co_return std::nullopt;
        QString storeId = store.idText();
        co_return co_await LogoCache::storeLogo(std::move(storeId), *store.logo);
    };
    s.documentsDir = [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); };
    s.printDialog = [](QString path, QString name) {
        QPdfDocument doc;
        // The dialog works from the saved file, so the path must already hold a complete PDF when
        // this runs.
        if (doc.load(path) != QPdfDocument::Error::None)
            return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(name);
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(name);
        // Cancelling counts as success: the file is already saved, and false would be reported to
        // the user as a failed print.
        if (dialog.exec() != QDialog::Accepted)
            return true;
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        for (int i = 0; i < doc.pageCount(); ++i) {
            // Beginning the painter already opens the first sheet, so a new one is needed only
            // from the second page on; asking each time would put a blank sheet in front.
            if (i > 0)
                printer.newPage();
            const QRect target = painter.viewport();
            // The page is fitted inside the printable area without distortion and rendered at that
            // exact pixel size, so drawing it needs no further scaling.
            const QSize size = doc.pagePointSize(i).scaled(target.size(), Qt::KeepAspectRatio).toSize();
            painter.drawImage(QRect(target.topLeft(), size), doc.render(i, size));
        }
        painter.end();
        return true;
    };
    return s;
}

QString fontFamilies()
{
    // The font is registered once, on first use, and the family name is kept for later calls. If
    // loading fails, the plain name is used, which still matches an installed copy.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/resources/fonts/Montserrat_400Regular.ttf"));
        const QStringList f = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return f.isEmpty() ? QStringLiteral("Montserrat") : f.first();
    }();
    return family;
}

// Points to the writer's device units.
struct Page
{
    // Held by reference, so the painter must outlive this object.
    QPainter &p;
    qreal unit; // device units per point
    qreal left, right, top, bottom;

    QFont font(qreal pt, bool bold) const
    {
        PrinterController::loadPrintFonts();
        QFont f;
        // Montserrat first; Devanagari and Bengali fall back to the Noto faces.
        f.setFamilies({fontFamilies(), QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans Bengali"),
                       QStringLiteral("Noto Sans")});
        // Sized in device pixels, to share one scale with the layout: 10 points at 4 units per
        // point gives 40. The lower bound is there because Qt rejects a pixel size of zero.
        f.setPixelSize(std::max(1, int(pt * unit)));
        f.setBold(bold);
        return f;
    }
    // Draws text in a box [x, x+w] from y; returns the bottom.
    qreal text(const QString &t, qreal pt, bool bold, qreal x, qreal y, qreal w, int align = Qt::AlignLeft)
    {
        p.setFont(font(pt, bold));
        const QRectF box(x, y, w, 100000);
        const QRectF used = p.boundingRect(box, align | Qt::AlignTop | Qt::TextWordWrap, t);
        p.drawText(box, align | Qt::AlignTop | Qt::TextWordWrap, t);
        return y + (t.isEmpty() ? QFontMetricsF(p.font()).height() : used.height());
    }
    void divider(qreal y)
    {
        p.save();
        p.setPen(QPen(Qt::gray, 1 * unit));
        p.drawLine(QPointF(left, y), QPointF(right, y));
        p.restore();
    }
};
} // namespace

// Returns the live set, so an assignment through the reference changes what every controller uses
// until the defaults are put back.
PdfPrinterController::Services &PdfPrinterController::services()
{
    static Services s = defaultServices();
    return s;
}

void PdfPrinterController::resetServices()
{
    services() = defaultServices();
}

PdfPrinterController::PdfPrinterController(QObject *parent) : QObject(parent) {}

void PdfPrinterController::setBusy(bool b)
{
    if (m_busy == b)
        return;
    m_busy = b;
    Q_EMIT busyChanged();
}

QString PdfPrinterController::fileNameFor(const OrderModel &order, qint64 epochMs)
{
    // Characters that are path separators or reserved in file names, and control characters,
    // become underscores: numbers reading "12/13" give "kot_12_13_" plus the milliseconds and
    // ".pdf".
    QString kots = order.kotNosString();
    // The name is one file in the documents folder whatever the numbers hold.
    kots.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1F]")), QStringLiteral("_"));
    return QStringLiteral("kot_") + kots + QStringLiteral("_") + QString::number(epochMs) + QStringLiteral(".pdf");
}

QByteArray PdfPrinterController::kotPdfBytes(const OrderModel &order, const Store &store, const QByteArray &logoBytes,
                                             const QDateTime &printedAt)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(30, 30, 30, 30), QPageLayout::Point));
    // At 288 dots per inch one point is 4 device units. A4 less the 30 point margins leaves about
    // 535 by 782 points, with the origin at the inner corner.
    writer.setResolution(288);
    writer.setTitle(QStringLiteral("KOT ") + order.kotNosString());
    QPainter painter(&writer);
    const qreal unit = writer.resolution() / 72.0;
    const QRect area = painter.viewport();
    Page pg{painter, unit, 0, qreal(area.width()), 0, qreal(area.height())};
    const qreal W = pg.right;
    const qreal pt = unit;

    // Header: store text on the left, the logo (or an empty box) on the right.
    QImage logo;
    // Bytes that do not decode leave the image null, and the header is then laid out as if there
    // were no logo.
    if (!logoBytes.isEmpty())
        logo.loadFromData(logoBytes);
    const qreal box = logo.isNull() ? 50 * pt : 70 * pt;
    const qreal textW = W - box - 10 * pt;
    qreal y = pg.text(store.name.value_or(QString()), 24, true, 0, 0, textW);
    y += 5 * pt;
    if (store.address)
        y = pg.text(*store.address, 10, false, 0, y, textW);
    if (store.mobile)
        y = pg.text(pdfWord("sup_phone") + *store.mobile, 10, false, 0, y, textW);
    y += 8 * pt;
    if (!store.gstNumber.value_or(QString()).isEmpty())
        y = pg.text(QStringLiteral("GSTIN: ") + *store.gstNumber, 8, false, 0, y, textW);
    if (!store.fssaiNumber.value_or(QString()).isEmpty())
        y = pg.text(QStringLiteral("FSSAI: ") + *store.fssaiNumber, 8, false, 0, y, textW);
    if (!logo.isNull()) {
        const QSize fitted = logo.size().scaled(QSize(int(box), int(box)), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(W - fitted.width(), 0, fitted.width(), fitted.height()), logo);
    }
    // The divider goes below whichever is taller, the store text or the logo box, so it cannot cut
    // through the logo.
    y = std::max(y, box) + 8 * pt;
    pg.divider(y);
    y = pg.text(pdfWord("kp_title"), 16, true, 0, y + 8 * pt, W, Qt::AlignHCenter) + 8 * pt;
    pg.divider(y);
    y += 15 * pt;

    const QString orderType = order.customerType ? QString(*order.customerType).replace(QLatin1Char('_'), QLatin1Char(' '))
                                                 : pdfWord("N/A");
    // Table 0 is printed as not available, the same as an absent number.
    const QString table = order.tableNo && *order.tableNo != 0 ? QString::number(*order.tableNo) : pdfWord("N/A");
    const QString staff = order.createdByName.value_or(QString()).trimmed().isEmpty() ? pdfWord("N/A") : *order.createdByName;
    // Both halves start at the same y, and the next line starts below the taller one, so a wrapped
    // value on one side does not overlap what follows.
    auto pair = [&](const QString &l, const QString &r) {
        const qreal a = pg.text(l, 12, true, 0, y, W / 2);
        const qreal b = pg.text(r, 12, true, W / 2, y, W / 2, Qt::AlignRight);
        y = std::max(a, b) + 5 * pt;
    };
    pair(pdfWord("kp_kot_no") + order.kotNosString(), pdfWord("kp_order_type") + orderType);
    pair(pdfWord("kp_table_no") + table, pdfWord("kp_staff") + staff);
    y = pg.text(pdfWord("kp_print_time") + printedAt.toString(QStringLiteral("dd-MM-yyyy HH:mm")), 12, false, 0, y, W) + 15 * pt;
    y = pg.text(pdfWord("kp_order_remarks"), 12, true, 0, y, W);
    const QString remarks = order.remarks().trimmed().isEmpty() ? pdfWord("none_lbl") : order.remarks();
    y = pg.text(remarks, 10, false, 0, y, W) + 15 * pt;

    // Item table.
    const qreal pad = 5 * pt;
    const qreal c0 = W * 0.5, c1 = W * 0.2, c2 = W - c0 - c1;
    const qreal xs[] = {0, c0, c0 + c1};
    const qreal ws[] = {c0, c1, c2};
    // Works in two passes: the first measures the three cells to find the tallest, the second
    // draws them and their borders at that shared height. Both must use the same font, alignment
    // and padded width, or text would not fit its frame.
    auto tableRow = [&](const QStringList &cells, qreal size, bool head) {
        qreal h = 0;
        for (int i = 0; i < 3; ++i) {
            painter.setFont(pg.font(size, head));
            const int align = (i == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
            h = std::max(h, painter.boundingRect(QRectF(0, 0, ws[i] - 2 * pad, 100000), align, cells[i]).height());
        }
        h += 2 * pad;
        if (head)
            painter.fillRect(QRectF(0, y, W, h), QColor(0x37, 0x47, 0x4F));
        for (int i = 0; i < 3; ++i) {
            painter.save();
            // The text helper sets no pen, so the heading's white is set here and restored before
            // the border is drawn.
            painter.setPen(head ? Qt::white : Qt::black);
            pg.text(cells[i], size, head, xs[i] + pad, y + pad, ws[i] - 2 * pad, i == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
            painter.restore();
            painter.save();
            painter.setPen(QPen(Qt::gray, 0.5 * pt));
            painter.drawRect(QRectF(xs[i], y, ws[i], h));
            painter.restore();
        }
        y += h;
    };
    tableRow({pdfWord("Item Name"), pdfWord("lkg_quantity"), pdfWord("kp_item_remark")}, 9, true);
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        // With a bottom near 782 points, a row starting below about 722 moves to a new page. The
        // heading row is not drawn again there.
        if (y > pg.bottom - 60 * pt) {
            // Items that do not fit continue on a further page.
            writer.newPage();
            y = 0;
        }
        tableRow({line.productFullName(), QString::number(line.quantity.value_or(0)), line.remark.value_or(QString())}, 10, false);
    }
    // The footer sits 20 points above the bottom on a short ticket, or 10 points below the last
    // row when the table reaches further down.
    const qreal foot = std::max(y + 10 * pt, pg.bottom - 20 * pt);
    pg.divider(foot);
    pg.text(pdfWord("pow_by"), 8, true, 0, foot + 4 * pt, W, Qt::AlignHCenter);
    // Ending the painter writes out the rest of the document, so it must come before the buffer is
    // closed and the bytes are returned.
    painter.end();
    buffer.close();
    return pdf;
}

QCoro::Task<std::optional<QString>> PdfPrinterController::generateKotPdf(OrderModel order)
{
    if (m_busy)
        co_return std::nullopt;
    // Set before the first suspension, so a second call made while the logo is loading finds the
    // flag and returns nothing.
    setBusy(true);
    Utils::showLoading();
    std::optional<QString> saved;
    try {
        const Store store = services().store();
        QByteArray logo;
        // The inner try keeps a logo failure from stopping the ticket, which is then drawn without
        // it.
        try {
            if (const auto bytes = co_await services().logo(store))
                logo = *bytes;
        } catch (const std::exception &e) {
            qWarning().noquote() << "KOT PDF logo not loaded:" << e.what();
        }
        // One reading of the clock serves both the printed time and the file name, so the two
        // agree.
        const QDateTime now = Clock::get().now();
        const QByteArray pdf = kotPdfBytes(order, store, logo, now);
        const QString name = fileNameFor(order, now.toMSecsSinceEpoch());
        const QString dir = services().documentsDir();
        if (dir.isEmpty() || !QDir().mkpath(dir))
            throw std::runtime_error("the documents folder is not writable");
        const QString path = QDir(dir).filePath(name);
        QSaveFile file(path);
        // The save file writes to a temporary and takes the final name only on commit, so an
        // incomplete write leaves no partial PDF at the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
            throw std::runtime_error("the PDF could not be saved");
        if (!services().printDialog(path, name))
            throw std::runtime_error("the print dialog failed");
        ToastBus::show(QStringLiteral("KOT generated and print dialog opened."));
        // Set last: if the dialog fails the result is empty, even though the file stays on disk.
        saved = path;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error generating/sharing KOT PDF: " << e.what();
        ToastBus::show(QStringLiteral("Failed to print KOT"));
    }
    // Reached after success and after a caught failure alike, so the flag and the loading
    // indicator are cleared on both paths.
    setBusy(false);
    Utils::hideLoading();
    co_return saved;
}

void PdfPrinterController::generateAndShareKotPDF(const QVariant &order)
{
    // Checked here too, so a repeated tap is ignored before the order is converted and shows no
    // toast.
    if (m_busy)
        return;
    const std::optional<OrderModel> o = PrinterController::orderFromScreen(order);
    if (!o) {
        ToastBus::show(QStringLiteral("Failed to print KOT"));
        return;
    }
    // The small coroutine owns the task in its own frame until it finishes, so this function can
    // return to the screen while the work goes on.
    [](QCoro::Task<std::optional<QString>> t) -> QCoro::Task<> { co_await std::move(t); }(generateKotPdf(*o));
}
