#pragma once
// A QR code drawn with libqrencode, optionally with an image in its centre (error correction H then).
//     QrCodeItem { text: store.storeUrl; centerImage: "qrc:/..."; width: 200; height: 200 }

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString centerImage READ centerImage WRITE setCenterImage NOTIFY centerImageChanged)
    Q_PROPERTY(double centerImageSize READ centerImageSize WRITE setCenterImageSize NOTIFY centerImageChanged)
public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString centerImage() const { return m_centerImage; }
    void setCenterImage(const QString &source);
    double centerImageSize() const { return m_centerSize; }
    void setCenterImageSize(double size);

    void paint(QPainter *painter) override;

    // The QR modules of `text` (true = dark), or an empty matrix when it cannot be encoded.
    static QVector<QVector<bool>> encode(const QString &text, bool highCorrection);
    // The code rendered to an image of `size` pixels square (white quiet zone included).
    static QImage render(const QString &text, int size, const QImage &center = {}, double centerSize = 0);

Q_SIGNALS:
    void textChanged();
    void centerImageChanged();

private:
    QString m_text;
    QString m_centerImage;
    double m_centerSize = 0;
    QImage m_center;
};
