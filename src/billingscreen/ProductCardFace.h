#pragma once
// The drawn face of a billing grid card: its colour strip, the product's name (wrapped, at most `nameLines`
// lines, the last shortened with "…"), then the price with its pencil (or the variants' count) and the stock
// badge, as one picture. A screenful of cards is a few dozen of them: drawn as one picture each, a card is one
// node for the scene graph to walk and paint instead of a dozen items, and showing the screen again (Create
// Sale after the page was left) repaints nothing whose values did not change. The star and the product's
// marks stay items beside it (the star's press, the marks' tooltips), as does the card's one press area.
//     ProductCardFace { anchors.fill: parent; rightInset: ...; name: ...; priceText: ...; stockText: ... }
// `texts` lists what it shows, in reading order, for whoever reads the card (assistive tools, tests); a name
// shortened to fit is named whole in `cutTexts`. `priceRect` and `pencilRect` are where the price and the
// pencil are drawn (empty when not drawn), in the face's own coordinates, for the card's press.

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ProductCardFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY faceChanged)
    Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY faceChanged)
    Q_PROPERTY(bool hasVariant READ hasVariant WRITE setHasVariant NOTIFY faceChanged)
    Q_PROPERTY(QString variantsText READ variantsText WRITE setVariantsText NOTIFY faceChanged)
    Q_PROPERTY(QString stockText READ stockText WRITE setStockText NOTIFY faceChanged)
    Q_PROPERTY(bool showBadge READ showBadge WRITE setShowBadge NOTIFY faceChanged)
    Q_PROPERTY(QColor badgeText READ badgeText WRITE setBadgeText NOTIFY faceChanged)
    Q_PROPERTY(QColor badgeFill READ badgeFill WRITE setBadgeFill NOTIFY faceChanged)
    Q_PROPERTY(QColor strip READ strip WRITE setStrip NOTIFY faceChanged)
    Q_PROPERTY(int nameLines READ nameLines WRITE setNameLines NOTIFY faceChanged)
    // Room kept free at the right edge (the star and the marks); the name and the pencil end before it.
    Q_PROPERTY(qreal rightInset READ rightInset WRITE setRightInset NOTIFY faceChanged)
    // Follow the values once they have all been given (before the next frame), not at each of them.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QStringList cutTexts READ cutTexts NOTIFY textsChanged)
    Q_PROPERTY(QRectF priceRect READ priceRect NOTIFY textsChanged)
    Q_PROPERTY(QRectF pencilRect READ pencilRect NOTIFY textsChanged)
public:
    explicit ProductCardFace(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &v) { set(m_name, v); }
    QString priceText() const { return m_price; }
    void setPriceText(const QString &v) { set(m_price, v); }
    bool hasVariant() const { return m_hasVariant; }
    void setHasVariant(bool v) { set(m_hasVariant, v); }
    QString variantsText() const { return m_variants; }
    void setVariantsText(const QString &v) { set(m_variants, v); }
    QString stockText() const { return m_stock; }
    void setStockText(const QString &v) { set(m_stock, v); }
    bool showBadge() const { return m_showBadge; }
    void setShowBadge(bool v) { set(m_showBadge, v); }
    QColor badgeText() const { return m_badgeText; }
    void setBadgeText(const QColor &v) { set(m_badgeText, v); }
    QColor badgeFill() const { return m_badgeFill; }
    void setBadgeFill(const QColor &v) { set(m_badgeFill, v); }
    QColor strip() const { return m_strip; }
    void setStrip(const QColor &v) { set(m_strip, v); }
    int nameLines() const { return m_nameLines; }
    void setNameLines(int v) { set(m_nameLines, v); }
    qreal rightInset() const { return m_rightInset; }
    void setRightInset(qreal v) { set(m_rightInset, v); }
    QStringList texts() const { return m_texts; }
    QStringList cutTexts() const { return m_cut; }
    QRectF priceRect() const { return m_priceRect; }
    QRectF pencilRect() const { return m_pencilRect; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void faceChanged();
    void textsChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    template <class T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }
    void changed();
    // The card's parts placed for its present size and values.
    struct Laid
    {
        QStringList nameLines; // as drawn, the last one shortened when the name needs more
        bool nameCut = false;
        QRectF name, price, pencil, variants, badge;
    };
    Laid laidOut() const;
    std::optional<Laid> m_laid;

    QString m_name, m_price, m_variants, m_stock;
    bool m_hasVariant = false, m_showBadge = false;
    QColor m_badgeText, m_badgeFill, m_strip;
    int m_nameLines = 2;
    qreal m_rightInset = 0;
    QStringList m_texts, m_cut;
    QRectF m_priceRect, m_pencilRect;
};
