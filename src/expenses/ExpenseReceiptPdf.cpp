// The one-page A4 expense receipt, drawn with QPdfWriter.
#include "expenses/ExpenseController.h"
#include "i18n/LocalString.h"
#include "ui/Utils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

namespace {
// The receipt's own words, in the session's language.
QString word(const char *english) { return LocalString::instance().text(QString::fromUtf8(english)); }

const QColor kAccent(0x0E, 0x7C, 0xF4);
// Measured in points, 1/72 inch: A4 is 595.28 by 841.89. These numbers work as painter coordinates
// only because the writer is set to 72 dots per inch below.
constexpr double kPageW = 595.28, kPageH = 841.89, kMargin = 30;

// Qt takes a glyph missing from the first family from a later one, so Hindi and Bengali text can
// still be drawn where Montserrat has no letters for it.
QFont face(double size, bool bold = false, bool italic = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Montserrat"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari"),
                   QStringLiteral("Noto Sans Bengali")});
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Fits an encoded image inside the box without distorting it. Bytes that Qt cannot decode draw
// nothing, and the rest of the receipt goes on.
void drawImage(QPainter &p, const QByteArray &bytes, const QRectF &box)
{
    QImage img;
    if (!img.loadFromData(bytes))
        return;
    QSizeF s = img.size();
    // A 200 by 100 image in a 70 by 70 box becomes 70 by 35, and the centring below leaves 17.5
    // free above and under it.
    s.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
    p.drawImage(target, img);
}
} // namespace

// Lays the page out from top to bottom with one running y, which the text, rule and tableRow
// helpers move down as they draw. Returns the path of the written file, or an empty string when it
// could not be written; sharing starts only after the file is complete.
QString ExpenseController::generateAndSharePDFReceipt(const ExpenseData &data)
{
    const QList<QStringList> rows = receiptRows(data);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    const QString path =
        QDir(folder).filePath(receiptFileName(data.storeName, QDateTime::currentMSecsSinceEpoch()));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no margins on the writer, the origin is the corner of the sheet; kMargin alone
        // keeps the content off the edges.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // One painter unit is now one point. At the writer's much finer default resolution the
        // same coordinates would shrink the receipt into a corner.
        writer.setResolution(72);
        QPainter p;
        if (!p.begin(&writer)) {
            qWarning().noquote() << "🛑 Could not write the expense receipt: " + path;
            return {};
        }
        const double left = kMargin, right = kPageW - kMargin, width = right - left;
        double y = kMargin;
        // Draws wrapped text at the running y and moves y down by the height it took. The 1000 is
        // only room to measure in, not the height used.
        auto text = [&](const QString &t, const QFont &f, Qt::Alignment align, double x, double w,
                        const QColor &c = Qt::black) {
            p.setFont(f);
            p.setPen(c);
            // Measuring uses the painter's current font, so setFont has to come first.
            const QRectF r = p.boundingRect(QRectF(x, y, w, 1000), int(align) | Qt::TextWordWrap, t);
            p.drawText(QRectF(x, y, w, r.height()), int(align) | Qt::TextWordWrap, t);
            y += r.height();
        };
        // Draws the line in the middle of the given height: a height of 12 puts it 6 below y, then
        // y moves on by 12.
        auto rule = [&](double height, double thickness, const QColor &c) {
            p.setPen(QPen(c, thickness));
            p.drawLine(QPointF(left, y + height / 2), QPointF(right, y + height / 2));
            y += height;
        };

        // Header: store details on the left, the logo on the right.
        const double logoW = data.logoBytes ? 70 : 50;
        // Remembered because the logo is placed from the top of the header after the texts have
        // already moved y.
        const double headTop = y;
        text(data.storeName, face(24, true), Qt::AlignLeft, left, width - logoW, kAccent);
        text(data.storeAddress, face(10), Qt::AlignRight, left, width - logoW - 10);
        text(word("Phone: ") + data.storeMobile, face(10), Qt::AlignRight, left, width - logoW - 10);
        y += 5;
        if (data.storeGstNumber)
            text(QStringLiteral("GSTIN: ") + *data.storeGstNumber, face(8), Qt::AlignLeft, left, width - logoW);
        if (data.storeFssaiNumber)
            text(QStringLiteral("FSSAI: ") + *data.storeFssaiNumber, face(8), Qt::AlignLeft, left, width - logoW);
        if (data.logoBytes)
            drawImage(p, *data.logoBytes, QRectF(right - 70, headTop + 15, 70, 70));
        // The logo ends 15 + 70 = 85 below the header's top. Short store details must not let the
        // next rule cut through it, while longer ones push the rule further down.
        y = std::max(y, headTop + (data.logoBytes ? 85 : 50));

        rule(12, 1.5, kAccent);
        text(word("EXPENSE RECEIPT"), face(16, true), Qt::AlignHCenter, left, width);
        y += 5;
        rule(5, 1.5, kAccent);
        y += 15;

        const double rowTop = y;
        text(word("Expense Type: ") + data.expenseName, face(12, true), Qt::AlignLeft, left, width / 2);
        // Going back to the saved top puts the date beside the expense type, each in its own half
        // of the width.
        y = rowTop;
        text(word("Date & Time: ") + data.expenseDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
             face(12, true), Qt::AlignRight, left + width / 2, width / 2);
        y += 15;

        // Table
        const QStringList header{QStringLiteral("#"), word("Item/Remark"), word("Quantity"), word("Amount (₹)")};
        // Shares of the usable width; they add up to 1, so the last cell ends exactly at the right
        // margin.
        const double cols[] = {0.1, 0.5, 0.17, 0.23};
        // Works in two passes, since the borders of a row need one common height: the first finds
        // the tallest wrapped cell, the second draws. value(i) gives an empty text for a missing
        // cell, so a short row still gets its four boxes.
        auto tableRow = [&](const QStringList &cells, bool bold) {
            double x = left;
            const double top = y;
            double h = 0;
            p.setFont(face(10, bold));
            for (int i = 0; i < 4; ++i) {
                const double w = width * cols[i];
                const QRectF r = p.boundingRect(QRectF(x + 4, top + 4, w - 8, 1000), Qt::TextWordWrap, cells.value(i));
                // Each cell keeps 4 points of padding on every side: a text 30 high makes the row
                // 38, and the drawing pass takes the 8 off again.
                h = std::max(h, r.height() + 8);
                x += w;
            }
            x = left;
            p.setPen(Qt::black);
            for (int i = 0; i < 4; ++i) {
                const double w = width * cols[i];
                p.drawRect(QRectF(x, top, w, h));
                p.drawText(QRectF(x + 4, top + 4, w - 8, h - 8), Qt::TextWordWrap, cells.value(i));
                x += w;
            }
            y = top + h;
        };
        tableRow(header, true);
        for (const QStringList &row : rows)
            tableRow(row, false);
        y += 20;

        text(word("Sub Total: ₹") + Utils::shortestNumber(data.receiptAmount), face(10), Qt::AlignHCenter, right - 250, 250);
        text(word("Total Amount: ₹") + Utils::shortestNumber(data.receiptAmount), face(10), Qt::AlignHCenter, right - 250, 250);
        y += 15;
        text(word("Amount In Words:"), face(10, true), Qt::AlignLeft, left, width);
        text(data.amountInWords, face(10, false, true), Qt::AlignLeft, left, width);

        // Footer at the bottom of the page.
        const double footH = 10 + (data.signatureBytes ? 50 : 0) + 32;
        // Pins the footer to the bottom margin, at 841.89 - 30 - 92 = 719.89 with a signature.
        // Content that already reaches lower keeps its y, so the footer follows it instead of
        // covering it.
        y = std::max(y, kPageH - kMargin - footH);
        rule(10, 1, Qt::black);
        if (data.signatureBytes) {
            drawImage(p, *data.signatureBytes, QRectF(right - 150, y, 150, 50));
            y += 50;
        }
        text(word("For %1:").arg(data.storeName), face(10), Qt::AlignRight, left, width);
        text(word("Authorized Signatory"), face(10, true), Qt::AlignRight, left, width);
        p.end();
    }
    // Checked after the block above has closed the painter and the writer, so the file is finished
    // before it is looked for and shared.
    if (!QFileInfo::exists(path))
        return {};
    shareFile(path, shareText(data));
    return path;
}
