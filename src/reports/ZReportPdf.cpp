/*
 * Lays the Z-report out as an A4 PDF and hands the bytes to sharing or printing. Flow keeps a
 * vertical cursor in points; its drawing methods first ask ensure() for room, draw at the cursor
 * and move it down, so a long report breaks into pages by itself. The Download action runs one
 * chain: read the store, await the logo, build the document, draw it, keep the bytes in m_pdf, ask
 * for the popup, then share. The popup's share and print work later on those kept bytes and do
 * nothing until a document exists. Global seams replace the share, print, store and logo steps for
 * every exporter at once.
 */
#include "reports/ZReportPdf.h"
#include "core/Seam.h"

#include "core/Registry.h"
#include "core/Toast.h"
#include "net/ApiRoutes.h"
#include "reports/SalesController.h"
#include "store/CurrentStore.h"
#include "ui/ExternalLauncher.h"
#include "ui/HttpFetch.h"
#include "ui/Utils.h"
#include "i18n/LocalString.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QColor kAccent(0x0E, 0x7C, 0xF4);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kFooterGrey(0x61, 0x61, 0x61);
constexpr double kMargin = 24;

// Draws from top to bottom on one writer. m_y is the next free position measured from the top of
// the content area, so a method that draws has to reserve its height first and advance m_y by the
// same height afterwards.
class Flow
{
public:
    // The painter must start after the page layout is set, because the size is read here once and
    // used for all later pages. With A4 (595 x 842 points) and margins of 24 the area is about 547
    // x 794.
    explicit Flow(QPdfWriter &writer) : m_writer(writer), m_painter(&writer)
    {
        const QRect r = m_painter.viewport();
        m_width = r.width();
        m_height = r.height();
    }
    // Ending the painter completes the PDF in the writer's device, so the Flow has to be gone
    // before the buffer is read.
    ~Flow() { m_painter.end(); }

    int pages() const { return m_pages; }
    double width() const { return m_width; }

    QFont font(double size, bool bold = false) const
    {
        QFont f;
        f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }
    // Metrics are taken against the writer, not the screen; otherwise heights would follow the
    // screen's resolution and the reserved space would not match the drawn text.
    double lineHeight(const QFont &f) { return QFontMetricsF(f, &m_writer).height(); }

    void ensure(double h)
    {
        // At the top of a page the block is drawn even if it is taller than the page; a new page
        // would give it no more room and would only leave a blank one. Example: at m_y 780 of 794
        // a block of 20 goes to the next page, one of 14 still fits.
        if (m_y + h <= m_height || m_y == 0)
            return;
        m_writer.newPage();
        ++m_pages;
        m_y = 0;
    }
    // Does not break the page itself: a gap may carry m_y past the bottom, and the next ensure()
    // then starts the new page at 0, where the rest of the gap is dropped.
    void gap(double h) { m_y += h; }

    void line(const QString &text, double size, bool bold = false, const QColor &color = Qt::black,
              Qt::Alignment align = Qt::AlignLeft, double x = 0, double w = -1)
    {
        const QFont f = font(size, bold);
        // A negative w means the rest of the line from x to the right edge.
        const double width = w < 0 ? m_width - x : w;
        const QRectF box = QFontMetricsF(f, &m_writer)
                               .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | align, text);
        // Empty text measures no height, so one line of the font is the minimum and a blank value
        // still takes its row. Wrapped text is moved to the next page as one block, not split
        // between lines.
        const double h = std::max(box.height(), lineHeight(f));
        ensure(h);
        m_painter.setFont(f);
        m_painter.setPen(color);
        m_painter.drawText(QRectF(x, m_y, width, h), Qt::TextWordWrap | align, text);
        m_y += h;
    }

    void rule(const QColor &color = Qt::black)
    {
        ensure(1);
        m_painter.setPen(QPen(color, 1));
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
        m_y += 1;
    }

    void header(const zreport::Document &d, const QByteArray &logo)
    {
        // The texts get the page width less the logo's 60 points and a space of 10, about 477
        // points, whether or not there is a logo. They therefore wrap the same way in both cases.
        const double logoSide = 60;
        const double textWidth = m_width - logoSide - 10;
        const double top = m_y;
        line(d.storeName, 22, true, kAccent, Qt::AlignLeft, 0, textWidth);
        line(d.address.isEmpty() ? QStringLiteral(" ") : d.address, 10, false, Qt::black, Qt::AlignLeft, 0, textWidth);
        line(d.phoneLine, 10, false, Qt::black, Qt::AlignLeft, 0, textWidth);
        gap(5);
        if (!d.gstLine.isEmpty())
            line(d.gstLine, 9, false, Qt::black, Qt::AlignLeft, 0, textWidth);
        if (!d.fssaiLine.isEmpty())
            line(d.fssaiLine, 9, false, Qt::black, Qt::AlignLeft, 0, textWidth);
        // Empty or undecodable bytes give a null image, and the header is printed without a logo
        // instead of failing the report.
        const QImage image = logo.isEmpty() ? QImage() : QImage::fromData(logo);
        if (!image.isNull()) {
            QSizeF s = image.size();
            // The logo is fitted into the square and centred there: an image of 200 x 100 becomes
            // 60 x 30 and is drawn 15 points below the top of the square.
            s.scale(logoSide, logoSide, Qt::KeepAspectRatio);
            const QRectF area(m_width - logoSide, top, logoSide, logoSide);
            m_painter.drawImage(QRectF(area.center().x() - s.width() / 2, area.center().y() - s.height() / 2,
                                       s.width(), s.height()),
                                image);
        }
        // With few text lines the logo reaches lower than the text, so the cursor moves below
        // whichever ends last and the following rule does not cross the image.
        m_y = std::max(m_y, top + logoSide);
    }

    void sectionTitle(const QString &title)
    {
        gap(10);
        line(title, 14, true, kAccent);
        gap(4);
    }

    void keyValue(const zreport::Document::Row &row)
    {
        if (row.ruleBefore)
            rule();
        const QFont labelFont = font(10, true);
        // Two points of space above and below the text; the rectangles below start at m_y + 2 and
        // are h - 4 high to match. The row is one line high, as label and value are drawn without
        // wrapping, each in its half of the width.
        const double h = lineHeight(labelFont) + 4;
        ensure(h);
        m_painter.setPen(Qt::black);
        m_painter.setFont(labelFont);
        m_painter.drawText(QRectF(0, m_y + 2, m_width / 2, h - 4), Qt::AlignLeft | Qt::AlignVCenter, row.label);
        m_painter.setFont(font(10, row.bold));
        m_painter.drawText(QRectF(m_width / 2, m_y + 2, m_width / 2, h - 4), Qt::AlignRight | Qt::AlignVCenter,
                           row.value);
        m_y += h;
    }

    void table(const zreport::Document::Table &t)
    {
        QList<double> widths = t.widths;
        // Widths are used only when there is one for each header; otherwise the columns share the
        // page equally, for example four headers at about 137 points each. Without headers there
        // are no columns and the loop does not divide.
        if (widths.size() != t.headers.size()) {
            widths.clear();
            for (int i = 0; i < t.headers.size(); ++i)
                widths << m_width / t.headers.size();
        }
        // Measures the whole row before drawing it, so that its cells share the height of the
        // tallest one and the row stays on one page. The column count comes from widths: surplus
        // cells are left out and missing ones are drawn as empty boxes.
        auto drawRow = [&](const QStringList &cells, const QFont &f, const QColor &color, bool totalLine) {
            const QFontMetricsF fm(f, &m_writer);
            double h = fm.height();
            // Measured at the column width less 10, the same width the text gets from the inset of
            // 5 on both sides when drawn. If the two differed, text could wrap into more lines
            // than the row has room for.
            for (int i = 0; i < cells.size() && i < widths.size(); ++i)
                h = std::max(h, fm.boundingRect(QRectF(0, 0, widths[i] - 10, 1e6),
                                                Qt::TextWordWrap | Qt::AlignCenter, cells[i])
                                    .height());
            // The vertical part of that inset: text 22 points high makes a row of 32.
            h += 10;
            ensure(h);
            double x = 0;
            m_painter.setFont(f);
            for (int i = 0; i < widths.size(); ++i) {
                const QRectF cell(x, m_y, widths[i], h);
                m_painter.setPen(QPen(Qt::black, 1));
                m_painter.drawRect(cell);
                // Drawn after the cell's box so that the grey covers the black top edge.
                if (totalLine) {
                    m_painter.setPen(QPen(kGrey, 1));
                    m_painter.drawLine(cell.topLeft(), cell.topRight());
                }
                m_painter.setPen(color);
                m_painter.drawText(cell.adjusted(5, 5, -5, -5), Qt::TextWordWrap | Qt::AlignCenter, cells.value(i));
                x += widths[i];
            }
            m_y += h;
        };
        drawRow(t.headers, font(t.headerFontSize, true), kAccent, false);
        // The total style goes to the last row alone, and only when the table asks for it; a table
        // without rows shows just its headers.
        for (int r = 0; r < t.rows.size(); ++r)
            drawRow(t.rows[r], font(9), Qt::black, t.lastRowIsTotal && r == t.rows.size() - 1);
    }

private:
    QPdfWriter &m_writer;
    QPainter m_painter;
    double m_width = 0;
    double m_height = 0;
    double m_y = 0;
    int m_pages = 1;
};

// Desktop stand-ins when empty (tests replace them): share saves and opens the file, print shows the
// system dialog, the store comes from the store controller, the logo from the web host.
Seam<bool(const QByteArray &, const QString &)> g_shareFn("ZReportExporter.share", SeamBase::Optional);
Seam<bool(const QByteArray &, const QString &)> g_printFn("ZReportExporter.print", SeamBase::Optional);
Seam<zreport::Store()> g_storeFn("ZReportExporter.store", SeamBase::Optional);
Seam<QCoro::Task<std::optional<QByteArray>>(zreport::Store)> g_logoFn("ZReportExporter.logo", SeamBase::Optional);
Seam<bool(const QByteArray &, const QString &)> &shareFn() { return g_shareFn; }
Seam<bool(const QByteArray &, const QString &)> &printFn() { return g_printFn; }
Seam<zreport::Store()> &storeFn() { return g_storeFn; }
Seam<QCoro::Task<std::optional<QByteArray>>(zreport::Store)> &logoFn() { return g_logoFn; }

// The desktop has no share sheet: keep the file in the user's folder and open it once.
bool desktopShare(const QByteArray &pdf, const QString &fileName)
{
    // The result depends on the save alone: once the file is written the share counts as done,
    // whatever opening it brings.
    const QString path = ZReportExporter::saveToUserFolder(pdf, fileName);
    if (path.isEmpty())
        return false;
    ExternalLauncher::openLocalFile(path);
    ToastBus::show(LocalString::instance().text(QStringLiteral("Saved to %1")).arg(QDir::toNativeSeparators(path)));
    return true;
}

bool desktopPrint(const QByteArray &pdf, const QString &jobName)
{
    // The document reads its pages from this buffer while rendering, so the buffer is declared
    // first and outlives it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    // Bytes that do not load as a PDF end here, before the user sees a dialog. A cancelled dialog
    // gives the same false.
    if (doc.status() != QPdfDocument::Status::Ready)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter(&printer);
    for (int i = 0; i < doc.pageCount(); ++i) {
        // The printer starts on its first page already, so a document of three pages needs two
        // page changes. Each page is rendered as an image at the size of the printer's drawing
        // area.
        if (i > 0)
            printer.newPage();
        const QRect target = painter.viewport();
        const QImage page = doc.render(i, target.size());
        painter.drawImage(target, page);
    }
    return true;
}
} // namespace

ZReportPdf generateZReportPdf(const zreport::Document &d, const QByteArray &logo)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Taken out of the inner block because the page count lives in the Flow, which ends with that
    // block.
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, so font sizes, column widths and the
        // fixed gaps share one unit. Another resolution would scale the fonts but not the
        // distances.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        writer.setTitle(QStringLiteral("Z-Report"));
        writer.setCreator(QStringLiteral("Kiravo"));
        // Declared after the writer and therefore destroyed before it: the painter ends first, and
        // the bytes in the buffer are complete when the block is left.
        Flow flow(writer);
        flow.header(d, logo);
        flow.gap(10);
        flow.rule();
        flow.line(LocalString::instance().text(QStringLiteral("Z-Report")), 18, true, kAccent, Qt::AlignHCenter);
        flow.gap(4);
        flow.line(d.periodLine, 12, false, Qt::black, Qt::AlignHCenter);
        flow.line(d.generatedLine, 10, false, kGrey, Qt::AlignHCenter);
        flow.rule();
        for (const auto &section : d.sections) {
            flow.sectionTitle(section.title);
            for (const auto &row : section.rows)
                flow.keyValue(row);
            if (section.table)
                flow.table(*section.table);
            // The dot is part of the test, so sections "1." and "2." get extra space below them
            // while a title starting with "10." does not.
            if (section.title.startsWith(QLatin1String("1.")) || section.title.startsWith(QLatin1String("2.")))
                flow.gap(10);
        }
        flow.gap(20);
        flow.rule();
        flow.line(d.footer, 9, false, kFooterGrey, Qt::AlignHCenter);
        pages = flow.pages();
    }
    return {buffer.data(), pages};
}

// ---- the Download action ----------------------------------------------------------------------

ZReportExporter::ZReportExporter(QObject *parent) : QObject(parent) {}

void ZReportExporter::setShareFunction(ShareFn fn) { shareFn() = std::move(fn); }
void ZReportExporter::setPrintFunction(PrintFn fn) { printFn() = std::move(fn); }
void ZReportExporter::setStoreProvider(StoreFn fn) { storeFn() = std::move(fn); }
void ZReportExporter::setLogoFetcher(LogoFn fn) { logoFn() = std::move(fn); }

zreport::Store ZReportExporter::selectedStore()
{
    // A provider that has been set replaces the lookup completely; its result is not merged with
    // the current store's record.
    if (storeFn())
        return storeFn()();
    zreport::Store s;
    // Without a current store the fields stay empty strings, and the report is still made. The
    // unqualified Store below is the controller's record type, not zreport::Store.
    if (auto *stores = CurrentStore::find()) {
        const Store &r = stores->record();
        s.name = r.name.value_or(QString());
        s.logo = r.logo.value_or(QString());
        s.mobile = r.mobile.value_or(QString());
        s.address = r.address.value_or(QString());
        s.gstNumber = r.gstNumber.value_or(QString());
        s.fssaiNumber = r.fssaiNumber.value_or(QString());
    }
    return s;
}

QString ZReportExporter::userFolder()
{
    // The order is the preference. mkpath also succeeds for a folder that already exists, so
    // Documents is tried only when Downloads has no path or cannot be created.
    for (const auto where : {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        const QString dir = QStandardPaths::writableLocation(where);
        if (!dir.isEmpty() && QDir().mkpath(dir))
            return dir;
    }
    return {};
}

QString ZReportExporter::saveToUserFolder(const QByteArray &pdf, const QString &fileName)
{
    const QString dir = userFolder();
    if (dir.isEmpty())
        return {};
    // Only the name is used and any folder in it is dropped. The suffix is what follows the last
    // dot: "a.b.pdf" gives "a.b" and "pdf", and a name without a suffix is saved as pdf.
    const QFileInfo proposed(fileName);
    const QString base = proposed.completeBaseName().isEmpty() ? QStringLiteral("Z-Report") : proposed.completeBaseName();
    const QString suffix = proposed.suffix().isEmpty() ? QStringLiteral("pdf") : proposed.suffix();
    // A file of that name is never overwritten: "name (2).pdf", "name (3).pdf", ...
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base + u'.' + suffix : QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix);
        QFile f(QDir(dir).filePath(name));
        // NewOnly tests and creates in one step, so a file that appears in between is not
        // overwritten either. Any other failure to open also moves on to the next number, and
        // after 999 tries the result is empty.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        // A short write, such as on a full disk, removes the file so that no partial PDF stays
        // behind under a valid name.
        if (f.write(pdf) != pdf.size()) {
            f.remove();
            return {};
        }
        f.close();
        return f.fileName();
    }
    return {};
}

// The store is passed by value so that it lives in the coroutine while the request is pending.
QCoro::Task<std::optional<QByteArray>> ZReportExporter::fetchStoreLogoBytes(zreport::Store store)
{
    if (logoFn())
        co_return co_await logoFn()(store);
    if (store.logo.isEmpty()) {
        qWarning().noquote() << QStringLiteral("❌ Error loading store logo: no logo path");
        co_return std::nullopt;
    }
    // Host and path are joined as they are, with no slash added between them.
    QString logoUrl = ApiRoutes::hostUrl() + store.logo;
    const httpfetch::Reply reply = co_await httpfetch::get(std::move(logoUrl));
    // Status 0 stands for a request that got no HTTP answer; the reason is then in reply.error.
    if (reply.status == 0) {
        qWarning().noquote() << QStringLiteral("❌ Error loading store logo: ") + reply.error;
        co_return std::nullopt;
    }
    if (reply.status != 200) {
        qWarning().noquote() << QStringLiteral("❌ Error fetching logo: Status code ") + QString::number(reply.status);
        co_return std::nullopt;
    }
    co_return reply.body;
}

QCoro::Task<> ZReportExporter::createSharePrintZReport(Json data)
{
    // The exporter may be destroyed while the logo loads. Members are touched only after this
    // pointer has been checked, and the handler at the end uses none.
    QPointer<ZReportExporter> self(this);
    try {
        const zreport::Store store = selectedStore();
        const std::optional<QByteArray> logo = co_await fetchStoreLogoBytes(store);
        if (!self)
            co_return;
        // A missing logo is no error: the empty bytes make the header leave it out. If building
        // the document raises, m_pdf still holds the previous report.
        const ZReportPdf pdf = generateZReportPdf(zreport::document(data, store), logo.value_or(QByteArray()));
        // Stored before sharing, so the popup can share or print the report again even when the
        // first share fails.
        m_pdf = pdf.bytes;
        setHasDocument(true);
        setPopupLines(zreport::popupLines(data, store));
        Q_EMIT popupRequested();
        const QString name = zreport::reportFileName(data, store);
        const bool shared = shareFn() ? shareFn()(pdf.bytes, name) : desktopShare(pdf.bytes, name);
        // A refused share is raised as an exception so that it ends in the same log entry and
        // toast as the other failures.
        if (!shared)
            throw std::runtime_error("the report could not be shared");
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error creating Z-Report PDF: ") + QString::fromUtf8(e.what());
        Utils::showToast(LocalString::instance().text(QStringLiteral("Error creating Z-Report PDF: ")) + QString::fromUtf8(e.what()));
    }
}

void ZReportExporter::download()
{
    auto *sales = Registry::instance().tryFind<SalesController>();
    // The coroutine reports its own errors, so nothing is left for the callback. Without a sales
    // controller the report is made from an empty object.
    QCoro::connect(createSharePrintZReport(sales ? sales->zReportJson() : Json::object()), this, [] {});
}

void ZReportExporter::sharePdf()
{
    if (m_pdf.isEmpty())
        return;
    // The name carries the current time, unlike the one used by the download, so repeated shares
    // get different names.
    const QString name = zreport::shareFileName(QDateTime::currentDateTime());
    const bool shared = shareFn() ? shareFn()(m_pdf, name) : desktopShare(m_pdf, name);
    if (!shared)
        Utils::showToast(QStringLiteral("Error creating Z-Report PDF: the report could not be shared"));
    // The popup closes after a failed share too, but not when there was no document to share.
    Q_EMIT popupClosed();
}

// The outcome is not reported, and the popup stays open whether the user prints or cancels.
void ZReportExporter::printPdf()
{
    if (m_pdf.isEmpty())
        return;
    if (printFn())
        printFn()(m_pdf, QStringLiteral("Document"));
    else
        desktopPrint(m_pdf, QStringLiteral("Document"));
}
