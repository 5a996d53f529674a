#pragma once
// A Code 128 barcode drawn with zint, stretched to the item's size, without its own text.
//     BarcodeImage { text: "1234567890"; width: 35 * 3.78; height: 12 * 3.78 }

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class BarcodeImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY textChanged)
public:
    explicit BarcodeImage(QQuickItem *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool valid() const { return !m_image.isNull(); }
    void paint(QPainter *painter) override;

    // The bars of `text` as a one-pixel-per-module image (null when zint refuses the text).
    static QImage render(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
    QImage m_image;
};
