#pragma once
// A shown part of an order row drawn as one picture: the details (the order's mark, bill number and type
// chip, date line, table or order type, status chip) or, with `figures`, the figures at its right (total,
// item count, staff). A long list of orders scrolls by reusing its rows; drawn as two pictures a row is two
// nodes for the scene graph to walk and paint each frame instead of a dozen, and its texts are laid out
// once per content, not per frame. Each picture is only as wide as it is given (the white between them is
// the row's own, as is its bottom line), so a reused row repaints and copies little. The row's buttons and
// tap area stay ordinary items above and below it.
//     OrderRowFace { width: 440; height: 78; billNo: "B-101"; dateLine: ...; status: ...; statusColor: ... }
//     OrderRowFace { figures: true; anchors.right: parent.right; width: 240; rightInset: menu.width + 10; total: ... }
// `texts` lists what it shows, in reading order, for whoever reads the row (assistive tools, tests). A text
// longer than its room is drawn shortened with "…" within it, never past the picture's edge; `cutTexts`
// lists those.
// Its values are given one by one (as above), or made by the face itself from an order: a row of an order
// list (`rows`, `row`: read from the list's model in C++, so a reused row costs no copy of the order through
// the script engine) or an order's shown values (`view`, what OrderScreens::viewOf gives as "view"), in the
// language in force and again when it changes:
//     OrderRowFace { rows: page.model; row: index; online: false }
// The texts unique to each order (bill number, date line, total) are laid out once per value, and measured
// and drawn from that one layout.

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class OrderRowFace : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString billNo READ billNo WRITE setBillNo NOTIFY faceChanged)
    Q_PROPERTY(QString orderType READ orderType WRITE setOrderType NOTIFY faceChanged)
    Q_PROPERTY(QString dateLine READ dateLine WRITE setDateLine NOTIFY faceChanged)
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY faceChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY faceChanged)
    Q_PROPERTY(QColor statusColor READ statusColor WRITE setStatusColor NOTIFY faceChanged)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY faceChanged)
    Q_PROPERTY(QString items READ items WRITE setItems NOTIFY faceChanged)
    Q_PROPERTY(QString staff READ staff WRITE setStaff NOTIFY faceChanged)
    // Room kept free at the right edge (the row's menu button); the right-hand figures end before it.
    Q_PROPERTY(qreal rightInset READ rightInset WRITE setRightInset NOTIFY faceChanged)
    // The figures' part (total, items, staff) rather than the details'.
    Q_PROPERTY(bool figures READ figures WRITE setFigures NOTIFY faceChanged)
    // The figures also draw the row's menu mark ("⋮"), centred in the menu button's 40 px square 4 px from
    // the right edge: the button above it is then only its tap, focus and press.
    Q_PROPERTY(bool menuMark READ menuMark WRITE setMenuMark NOTIFY faceChanged)
    // The order whose values it shows: the list model's row (an OrderRows), or else `view`.
    Q_PROPERTY(QObject *rows READ rows WRITE setRows NOTIFY sourceChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY sourceChanged)
    Q_PROPERTY(QVariantMap view READ view WRITE setView NOTIFY sourceChanged)
    // An online order's row: its number as it came, with no type chip, table or staff.
    Q_PROPERTY(bool online READ online WRITE setOnline NOTIFY sourceChanged)
    // Follows the values once they have all been given (before the next frame), not at each of them.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
    // `texts` as one line ("B-101, 03 Jan 2026 09:05 AM, COMPLETED"): the picture's accessible name.
    Q_PROPERTY(QString spoken READ spoken NOTIFY textsChanged)
    // Those of `texts` that do not fit their room and are drawn shortened with "…", whole.
    Q_PROPERTY(QStringList cutTexts READ cutTexts NOTIFY textsChanged)
public:
    explicit OrderRowFace(QQuickItem *parent = nullptr);

    QString billNo() const { return m_bill; }
    void setBillNo(const QString &v) { set(m_bill, v); }
    QString orderType() const { return m_type; }
    void setOrderType(const QString &v) { set(m_type, v); }
    QString dateLine() const { return m_date; }
    void setDateLine(const QString &v) { set(m_date, v); }
    QString place() const { return m_place; }
    void setPlace(const QString &v) { set(m_place, v); }
    QString status() const { return m_status; }
    void setStatus(const QString &v) { set(m_status, v); }
    QColor statusColor() const { return m_statusColor; }
    void setStatusColor(const QColor &v);
    QString total() const { return m_total; }
    void setTotal(const QString &v) { set(m_total, v); }
    QString items() const { return m_items; }
    void setItems(const QString &v) { set(m_items, v); }
    QString staff() const { return m_staff; }
    void setStaff(const QString &v) { set(m_staff, v); }
    qreal rightInset() const { return m_rightInset; }
    void setRightInset(qreal v);
    bool menuMark() const { return m_menuMark; }
    void setMenuMark(bool v);
    bool figures() const { return m_figures; }
    void setFigures(bool v);
    QObject *rows() const { return m_rows; }
    void setRows(QObject *v);
    int row() const { return m_row; }
    void setRow(int v);
    QVariantMap view() const { return m_view; }
    void setView(const QVariantMap &v);
    bool online() const { return m_online; }
    void setOnline(bool v);
    QStringList texts() const;
    QString spoken() const { return m_announced.join(QStringLiteral(", ")); }
    QStringList cutTexts() const { return m_cut; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void faceChanged();
    void sourceChanged();
    void textsChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void set(QString &field, const QString &value);
    void changed();
    void sourceMoved();
    // The values made from the order given (`rows` and `row`, or `view`), in the language in force.
    void takeSource();
    void paintFigures(QPainter &p);
    QStringList shownTexts() const;
    // A text laid out once in a font: measured and drawn from the same layout.
    struct Laid
    {
        QString text; // as drawn ("…" where shortened)
        std::shared_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal ascent = 0;
    };
    // `shared`: a text other rows may show too, laid out once for all of them.
    static Laid laid(const QFont &font, const QString &text, bool shared);
    static void draw(QPainter &p, const Laid &text, const QPointF &baselineStart);
    // The texts as drawn in the picture's present width: each within its room, "…" where shortened.
    struct Fitted
    {
        Laid bill, date, figure; // the texts unique to the order; the figure is the total after its sign
        QString type, place, status, total, items, staff, sign;
        QStringList cut;
        int fonts = -1; // the fonts they were measured in
    };
    Fitted fitted() const;
    // The fitted texts for the present values and width, made again only when one of them changed.
    const Fitted &fit();

    QString m_bill, m_type, m_date, m_place, m_status, m_total, m_items, m_staff;
    QColor m_statusColor = QColor(0x6C, 0x75, 0x7D);
    qreal m_rightInset = 0;
    bool m_figures = false, m_menuMark = false;
    QPointer<QObject> m_rows;
    int m_row = -1;
    QVariantMap m_view;
    bool m_hasView = false, m_online = false, m_sourceStale = false, m_fitStale = true;
    Fitted m_fit;
    QStringList m_announced, m_cut;
};
