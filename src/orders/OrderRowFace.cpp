#include "orders/OrderRowFace.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The row's fonts and their measures, made once for the application's font (a font and its metrics
// looked up afresh for every row drawn cost more than the drawing).
struct Fonts
{
    QFont base, bold, small, smaller, chip, status, mark;
    QFontMetricsF fBold, fSmall, fSmaller, fChip, fStatus;
    explicit Fonts(const QFont &app)
        : base(app), bold(sized(app, 0, true)), small(sized(app, 11, false)), smaller(sized(app, 10, false)),
          chip(sized(app, 10, false)), status(sized(app, 10, true)), mark(sized(app, 24, false)),
          fBold(bold), fSmall(small), fSmaller(smaller), fChip(chip), fStatus(status)
    {
    }
    static QFont sized(QFont f, int pixelSize, bool bold)
    {
        if (pixelSize > 0)
            f.setPixelSize(pixelSize);
        f.setBold(bold);
        return f;
    }
};

int fontsMade = 0; // how many times the fonts were made: measures taken with older ones are stale

const Fonts &fonts()
{
    static std::unique_ptr<Fonts> held;
    const QFont app = QGuiApplication::font();
    if (!held || held->base != app) {
        held = std::make_unique<Fonts>(app);
        ++fontsMade;
    }
    return *held;
}

// Pictures drawn once and copied into each row: the mark and the chips, of which a day has a few kinds
// (statuses, order types), and the texts many rows share ("2 items", a staff name, "Pickup") laid out once.
// Each is bounded: past its size it starts again.
template <class V> struct Kept
{
    QHash<QString, V> held;
    V *find(const QString &key) { auto it = held.find(key); return it == held.end() ? nullptr : &*it; }
    V &put(const QString &key, V v)
    {
        if (held.size() >= 256)
            held.clear();
        return *held.insert(key, std::move(v));
    }
};

// A rounded box of `fill` with `text` centred in it, `padding` wider than the text, drawn at the device's
// pixel ratio `dpr`.
QImage chipImage(qreal padding, qreal radius, const QColor &fill, const QFont &font, const QFontMetricsF &fm,
                 const QColor &ink, const QString &text, qreal dpr)
{
    const qreal w = std::ceil(fm.horizontalAdvance(text) + padding), h = 18;
    QImage img(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, w, h), radius, radius);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QPointF(padding / 2, (h - fm.height()) / 2 + fm.ascent()), text);
    return img;
}

// Draws the chip at (x, y); returns its width.
qreal chip(QPainter &p, qreal x, qreal y, qreal padding, qreal radius, const QColor &fill, const QFont &font,
           const QFontMetricsF &fm, const QColor &ink, const QString &text)
{
    static Kept<QImage> kept;
    const qreal dpr = p.device()->devicePixelRatioF();
    const QString key = fill.name(QColor::HexArgb) + ink.name(QColor::HexArgb) + font.key() + QString::number(padding)
                        + QString::number(dpr) + QLatin1Char('|') + text;
    const QImage *img = kept.find(key);
    if (!img)
        img = &kept.put(key, chipImage(padding, radius, fill, font, fm, ink, text, dpr));
    p.drawImage(QPointF(x, y), *img);
    return img->width() / dpr;
}

// A text many rows share ("2 items", a staff name, "Pickup", the rupee sign), laid out once.
const QStaticText &laidOut(const QFont &font, const QString &text)
{
    static Kept<QStaticText> kept;
    const QString key = font.key() + QLatin1Char('|') + text;
    if (const QStaticText *st = kept.find(key))
        return *st;
    QStaticText made(text);
    made.setTextFormat(Qt::PlainText);
    made.setPerformanceHint(QStaticText::AggressiveCaching);
    made.prepare(QTransform(), font);
    return kept.put(key, made);
}

// Draws a shared text with its top left at `at`.
void drawShared(QPainter &p, const QPointF &at, const QFont &font, const QStaticText &text)
{
    p.setFont(font);
    p.drawStaticText(at, text);
}

} // namespace

OrderRowFace::OrderRowFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::white);
    setOpaquePainting(true);
}

void OrderRowFace::set(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    changed();
}

void OrderRowFace::changed()
{
    Q_EMIT faceChanged();
    update();
    // The list of texts is announced once for all the values a reused row is given in one go.
    polish();
}

void OrderRowFace::updatePolish()
{
    const QStringList now = shownTexts();
    const QStringList cut = fitted().cut;
    if (now != m_announced || cut != m_cut) {
        m_announced = now;
        m_cut = cut;
        Q_EMIT textsChanged();
    }
}

void OrderRowFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Another width gives the texts another room.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

namespace {
constexpr qreal kLeft = 70;   // where the details' column starts, after the mark
constexpr qreal kMargin = 6;  // kept free at a picture's edge
constexpr qreal kTypePad = 10, kStatusPad = 12;
} // namespace

namespace {
// A text's width in a font, measured once: a reused row is given texts many rows share, and measuring
// lays a text out.
qreal advance(const QFontMetricsF &fm, const QString &text)
{
    static Kept<qreal> kept;
    static int madeWith = 0;
    if (madeWith != fontsMade) {
        kept.held.clear();
        madeWith = fontsMade;
    }
    const QString key = QString::number(quintptr(&fm)) + QLatin1Char('|') + text;
    if (const qreal *w = kept.find(key))
        return *w;
    return kept.put(key, fm.horizontalAdvance(text));
}
} // namespace

OrderRowFace::Fitted OrderRowFace::fitted() const
{
    const Fonts &f = fonts();
    Fitted out;
    const auto fit = [&](const QFontMetricsF &fm, const QString &text, qreal room) {
        if (text.isEmpty() || advance(fm, text) <= room)
            return text;
        if (width() > 0)
            out.cut << text;
        return fm.elidedText(text, Qt::ElideRight, std::max<qreal>(room, 0));
    };
    if (m_figures) {
        const qreal room = width() - m_rightInset - kMargin;
        out.total = fit(f.fBold, m_total, room);
        out.items = fit(f.fSmall, m_items, room);
        out.staff = fit(f.fSmaller, m_staff, room);
        return out;
    }
    const qreal room = width() - kLeft - kMargin;
    // The bill number and the type chip share the first line: the number gives way down to half of it.
    const qreal typeNeed = m_type.isEmpty() ? 0 : advance(f.fChip, m_type) + kTypePad + 6;
    out.bill = fit(f.fBold, m_bill, std::max(room - typeNeed, room / 2));
    if (!m_type.isEmpty())
        out.type = fit(f.fChip, m_type, room - advance(f.fBold, out.bill) - 6 - kTypePad);
    out.date = fit(f.fSmall, m_date, room);
    out.place = fit(f.fSmall, m_place, room);
    out.status = fit(f.fStatus, m_status, room - kStatusPad);
    return out;
}

void OrderRowFace::setStatusColor(const QColor &v)
{
    if (m_statusColor == v)
        return;
    m_statusColor = v;
    changed();
}

void OrderRowFace::setRightInset(qreal v)
{
    if (qFuzzyCompare(m_rightInset + 1, v + 1))
        return;
    m_rightInset = v;
    changed();
}

QStringList OrderRowFace::texts() const { return m_announced; }

QStringList OrderRowFace::shownTexts() const
{
    QStringList out;
    const QStringList shown = m_figures ? QStringList{m_total, m_items, m_staff}
                                        : QStringList{m_bill, m_type, m_date, m_place, m_status};
    for (const QString &t : shown)
        if (!t.isEmpty())
            out << t;
    return out;
}

void OrderRowFace::setFigures(bool v)
{
    if (m_figures == v)
        return;
    m_figures = v;
    changed();
}

void OrderRowFace::paint(QPainter *painter)
{
    QPainter &p = *painter;
    p.setRenderHint(QPainter::Antialiasing);
    const Fonts &f = fonts();
    const qreal h = height();
    const QColor ink(Qt::black);
    if (m_figures) {
        paintFigures(p);
        return;
    }

    // The order's mark.
    {
        static QImage mark;
        const qreal dpr = p.device()->devicePixelRatioF();
        if (mark.isNull() || !qFuzzyCompare(mark.devicePixelRatio(), dpr)) {
            mark = QImage(QSize(int(std::ceil(50 * dpr)), int(std::ceil(50 * dpr))), QImage::Format_ARGB32_Premultiplied);
            mark.setDevicePixelRatio(dpr);
            mark.fill(Qt::transparent);
            QPainter m(&mark);
            m.setRenderHint(QPainter::Antialiasing);
            m.setPen(Qt::NoPen);
            m.setBrush(QColor(0x43, 0xA0, 0x47, 0x1A));
            m.drawRoundedRect(QRectF(0, 0, 50, 50), 8, 8);
            m.setFont(f.mark);
            m.setPen(QColor(0x43, 0xA0, 0x47));
            m.drawText(QRectF(0, 0, 50, 50), Qt::AlignCenter, QStringLiteral("↘"));
        }
        p.drawImage(QPointF(8, std::round((h - 50) / 2)), mark);
    }

    // The left column: bill number (and type chip), date line, place, status chip; centred as a whole.
    const qreal line1 = std::max(f.fBold.height(), m_type.isEmpty() ? 0.0 : 18.0);
    const qreal smallH = f.fSmall.height();
    const int gaps = m_place.isEmpty() ? 2 : 3;
    const qreal columnH = line1 + smallH + (m_place.isEmpty() ? 0 : smallH) + 18 + 2 * gaps;
    qreal y = std::round((h - columnH) / 2);
    const qreal x = kLeft;
    const Fitted shown = fitted();
    p.setFont(f.bold);
    p.setPen(ink);
    p.drawText(QPointF(x, y + (line1 - f.fBold.height()) / 2 + f.fBold.ascent()), shown.bill);
    if (!shown.type.isEmpty())
        chip(p, x + f.fBold.horizontalAdvance(shown.bill) + 6, y + (line1 - 18) / 2, kTypePad, 4, QColor(0x0E, 0x7C, 0xF4, 0x1A),
             f.chip, f.fChip, QColor(0x0E, 0x7C, 0xF4), shown.type);
    y += line1 + 2;
    p.setFont(f.small);
    p.setPen(QColor(0x6C, 0x75, 0x7D));
    p.drawText(QPointF(x, y + f.fSmall.ascent()), shown.date);
    y += smallH + 2;
    if (!m_place.isEmpty()) {
        p.setPen(ink);
        drawShared(p, QPointF(x, y), f.small, laidOut(f.small, shown.place));
        y += smallH + 2;
    }
    chip(p, x, y, kStatusPad, 6, m_statusColor, f.status, f.fStatus, Qt::white, shown.status);
}

void OrderRowFace::paintFigures(QPainter &p)
{
    // Total, item count and staff, right-aligned before the inset; centred as a whole.
    const Fonts &f = fonts();
    const QColor ink(Qt::black);
    const qreal h = height(), right = width() - m_rightInset;
    const qreal rightH = f.fBold.height() + f.fSmall.height() + (m_staff.isEmpty() ? 0 : f.fSmaller.height());
    qreal ry = std::round((h - rightH) / 2);
    // The total's figure apart from its currency sign before it ("₹ 45.00"): the sign, drawn in a
    // fallback font, is laid out once.
    const Fitted shown = fitted();
    p.setPen(QColor(0x43, 0xA0, 0x47));
    // A shortened total is drawn as one text.
    const qsizetype space = shown.total == m_total ? m_total.indexOf(QLatin1Char(' ')) : -1;
    const QString figure = space > 0 ? m_total.mid(space) : shown.total;
    const qreal figureW = f.fBold.horizontalAdvance(figure);
    p.setFont(f.bold);
    p.drawText(QPointF(right - figureW, ry + f.fBold.ascent()), figure);
    if (space > 0) {
        const QStaticText &sign = laidOut(f.bold, m_total.left(space));
        drawShared(p, QPointF(right - figureW - sign.size().width(), ry), f.bold, sign);
    }
    ry += f.fBold.height();
    p.setPen(ink);
    const QStaticText &items = laidOut(f.small, shown.items);
    drawShared(p, QPointF(right - items.size().width(), ry), f.small, items);
    ry += f.fSmall.height();
    if (!m_staff.isEmpty()) {
        const QStaticText &staff = laidOut(f.smaller, shown.staff);
        drawShared(p, QPointF(right - staff.size().width(), ry), f.smaller, staff);
    }
}
