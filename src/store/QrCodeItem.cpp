/*
 * Encodes a text with libqrencode and paints its modules as black squares on white, with an
 * optional picture over the middle. The setters keep the text and the loaded picture and ask for a
 * repaint; paint then calls render, which encodes anew each time. A text that cannot be encoded,
 * the empty one included, comes out as a plain white square.
 */
#include "store/QrCodeItem.h"

#include <QPainter>
#include <QUrl>
#include <qrencode.h>

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void QrCodeItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::setCenterImage(const QString &source)
{
    if (m_centerImage == source)
        return;
    m_centerImage = source;
    QString path = source;
    // QImage wants resource paths with a leading colon, so "qrc:/a.png" becomes ":/a.png".
    if (path.startsWith(QLatin1String("qrc:")))
        path = path.mid(3);
    else if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    m_center = path.isEmpty() ? QImage() : QImage(path);
    Q_EMIT centerImageChanged();
    update();
}

void QrCodeItem::setCenterImageSize(double size)
{
    if (m_centerSize == size)
        return;
    m_centerSize = size;
    Q_EMIT centerImageChanged();
    update();
}

QVector<QVector<bool>> QrCodeItem::encode(const QString &text, bool highCorrection)
{
    const QByteArray data = text.toUtf8();
    QRcode *code = QRcode_encodeData(data.size(), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                     highCorrection ? QR_ECLEVEL_H : QR_ECLEVEL_M);
    QVector<QVector<bool>> modules;
    if (!code)
        return modules;
    modules.resize(code->width);
    for (int y = 0; y < code->width; ++y) {
        modules[y].resize(code->width);
        // Rows lie one after another, and bit 0 of each byte tells dark from light; the higher
        // bits are the library's own flags.
        for (int x = 0; x < code->width; ++x)
            modules[y][x] = code->data[y * code->width + x] & 1;
    }
    QRcode_free(code);
    return modules;
}

QImage QrCodeItem::render(const QString &text, int size, const QImage &center, double centerSize)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const auto modules = encode(text, !center.isNull());
    if (modules.isEmpty())
        return image;
    QPainter p(&image);
    const int count = int(modules.size()) + 8; // four modules of quiet zone on each side
    // The smallest code has 21 modules, 29 with the margin, so at 200 pixels a cell is about 6.9
    // wide. The extra 0.2 below makes neighbours overlap, against seams at fractional edges.
    const double cell = double(size) / count;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < modules.size(); ++y)
        for (int x = 0; x < modules.size(); ++x)
            if (modules[y][x])
                p.drawRect(QRectF((x + 4) * cell, (y + 4) * cell, cell + 0.2, cell + 0.2));
    if (!center.isNull() && centerSize > 0) {
        // The picture hides modules that error correction must recover, hence the cap: at size 200
        // a request for 80 gives 60, placed from 70 to 130.
        const double s = std::min(centerSize, size * 0.3);
        const QRectF box((size - s) / 2, (size - s) / 2, s, s);
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(-2, -2, 2, 2));
        p.drawImage(box, center);
    }
    return image;
}

void QrCodeItem::paint(QPainter *painter)
{
    const int side = int(std::min(width(), height()));
    if (side <= 0)
        return;
    const double scale = side / 200.0;
    painter->drawImage(QPointF(0, 0), render(m_text, side, m_center, m_centerSize * (scale > 0 ? 1 : 0)));
}
