/*
 * Encodes the text with zint when it changes and keeps the small image, so a repaint only
 * stretches it over the item.
 */
#include "bulk/BarcodeImage.h"

#include <QPainter>
#include <zint.h>

BarcodeImage::BarcodeImage(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void BarcodeImage::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Rendered before the signal, because valid is announced by textChanged too and reads this
    // image.
    m_image = render(text);
    Q_EMIT textChanged();
    update();
}

QImage BarcodeImage::render(const QString &text)
{
    const QByteArray data = text.toUtf8();
    if (data.isEmpty())
        return {};
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f; // one pixel per module
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->height = 1;
    QImage out;
    // zint's warning codes lie below ZINT_ERROR, so a symbol made with a warning is still drawn.
    if (ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0) < ZINT_ERROR
        && symbol->bitmap) {
        out = QImage(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
        for (int y = 0; y < symbol->bitmap_height; ++y)
            for (int x = 0; x < symbol->bitmap_width; ++x) {
                // Three bytes a pixel, rows back to back: with a width of 100, pixel x = 2 of row
                // 1 starts at 3 × 102 = 306.
                const unsigned char *px = symbol->bitmap + 3 * (y * symbol->bitmap_width + x);
                out.setPixel(x, y, qRgb(px[0], px[1], px[2]));
            }
    }
    // Frees the bitmap too, so the pixels must be copied out before this.
    ZBarcode_Delete(symbol);
    return out;
}

void BarcodeImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}
