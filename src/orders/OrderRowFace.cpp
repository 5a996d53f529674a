#include "orders/OrderRowFace.h"

#include "i18n/LocalString.h"
#include "orders/OrderRows.h"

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
    QFont base, bold, small, smaller, chip, status, mark, menu;
    QFontMetricsF fBold, fSmall, fSmaller, fChip, fStatus;
    explicit Fonts(const QFont &app)
        : base(app), bold(sized(app, 0, true)), small(sized(app, 11, false)), smaller(sized(app, 10, false)),
          chip(sized(app, 10, false)), status(sized(app, 10, true)), mark(sized(app, 24, false)), menu(sized(app, 18, false)),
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
// Each is keyed by the row's font it was made in (one of `fonts()`'s, by its place: a key made from a font's
// description cost more than the look-up) and starts again when the fonts are made again.
struct Key
{
    const void *font; // one of the held fonts or their metrics
    QString text;
    QRgb fill = 0, ink = 0;
    qreal padding = 0, dpr = 0;
    bool operator==(const Key &o) const
    {
        return font == o.font && fill == o.fill && ink == o.ink && padding == o.padding && dpr == o.dpr && text == o.text;
    }
};
size_t qHash(const Key &k, size_t seed = 0) { return qHashMulti(seed, quintptr(k.font), k.text, k.fill, k.ink, k.padding, k.dpr); }

template <class V> struct Kept
{
    QHash<Key, V> held;
    int madeWith = 0;
    V *find(const Key &key)
    {
        if (madeWith != fontsMade) {
            held.clear();
            madeWith = fontsMade;
        }
        auto it = held.find(key);
        return it == held.end() ? nullptr : &*it;
    }
    V &put(const Key &key, V v)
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
    const Key key{&font, text, fill.rgba(), ink.rgba(), padding, dpr};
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
    const Key key{&font, text};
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
    // Texts made from an order follow the language.
    connect(&LocalString::instance(), &LocalString::languageChanged, this, [this] {
        if (m_rows || m_hasView)
            sourceMoved();
    });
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
    m_fitStale = true;
    Q_EMIT faceChanged();
    update();
    // The list of texts is announced once for all the values a reused row is given in one go.
    polish();
}

void OrderRowFace::setRows(QObject *v)
{
    if (m_rows == v)
        return;
    if (m_rows)
        disconnect(m_rows, nullptr, this, nullptr);
    m_rows = v;
    // The model's rows changed under the same index (a list loaded again keeps its rows and their indexes).
    if (auto *model = qobject_cast<QAbstractItemModel *>(v)) {
        connect(model, &QAbstractItemModel::modelReset, this, &OrderRowFace::sourceMoved);
        connect(model, &QAbstractItemModel::layoutChanged, this, &OrderRowFace::sourceMoved);
        connect(model, &QAbstractItemModel::dataChanged, this, &OrderRowFace::sourceMoved);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &OrderRowFace::sourceMoved);
        connect(model, &QAbstractItemModel::rowsMoved, this, &OrderRowFace::sourceMoved);
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
            if (first <= m_row)
                sourceMoved();
        });
    }
    sourceMoved();
}

void OrderRowFace::setRow(int v)
{
    if (m_row == v)
        return;
    m_row = v;
    sourceMoved();
}

void OrderRowFace::setView(const QVariantMap &v)
{
    m_view = v;
    m_hasView = true;
    sourceMoved();
}

void OrderRowFace::setOnline(bool v)
{
    if (m_online == v)
        return;
    m_online = v;
    sourceMoved();
}

void OrderRowFace::sourceMoved()
{
    // Read once the row's new values have all been given (a reused row is given its row, a new one its
    // model and row), before the next frame.
    m_sourceStale = true;
    Q_EMIT sourceChanged();
    polish();
}

void OrderRowFace::takeSource()
{
    m_sourceStale = false;
    OrderRowTexts t;
    if (const auto *model = qobject_cast<const OrderRows *>(m_rows.data())) {
        if (m_row < 0 || m_row >= model->rowCount())
            return;
        t = model->textsAt(m_row, m_online);
    } else if (m_hasView) {
        t = OrderRows::textsOf(m_view, m_online);
    } else {
        return;
    }
    const QColor colour = t.statusColor.isValid() ? t.statusColor : QColor(0x6C, 0x75, 0x7D); // the chip's grey
    const bool same = t.bill == m_bill && t.type == m_type && t.date == m_date && t.place == m_place && t.status == m_status
                      && t.total == m_total && t.items == m_items && t.staff == m_staff && colour == m_statusColor;
    if (same)
        return;
    m_bill = t.bill;
    m_type = t.type;
    m_date = t.date;
    m_place = t.place;
    m_status = t.status;
    m_total = t.total;
    m_items = t.items;
    m_staff = t.staff;
    m_statusColor = colour;
    changed();
}

void OrderRowFace::updatePolish()
{
    if (m_sourceStale)
        takeSource();
    const QStringList now = shownTexts();
    const QStringList cut = fit().cut;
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
    if (newGeometry.width() != oldGeometry.width()) {
        m_fitStale = true;
        polish();
    }
}

namespace {
constexpr qreal kLeft = 70;   // where the details' column starts, after the mark
constexpr qreal kMargin = 6;  // kept free at a picture's edge
constexpr qreal kTypePad = 10, kStatusPad = 12;
constexpr qreal kMenuSide = 40, kMenuRight = 4; // the menu button's square and its room from the right edge
} // namespace

namespace {
// A text's width in a font, measured once: a reused row is given texts many rows share, and measuring
// lays a text out.
qreal advance(const QFontMetricsF &fm, const QString &text)
{
    static Kept<qreal> kept;
    const Key key{&fm, text};
    if (const qreal *w = kept.find(key))
        return *w;
    return kept.put(key, fm.horizontalAdvance(text));
}
} // namespace

OrderRowFace::Laid OrderRowFace::laid(const QFont &font, const QString &text, bool shared)
{
    // A text rows may share (a date line to the minute, a total) is laid out once for all of them.
    static Kept<Laid> kept;
    if (shared && !text.isEmpty()) {
        const Key key{&font, text};
        if (const Laid *held = kept.find(key))
            return *held;
        return kept.put(key, laid(font, text, false));
    }
    Laid out;
    out.text = text;
    if (text.isEmpty())
        return out;
    out.layout = std::make_shared<QTextLayout>(text, font);
    out.layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    out.layout->setTextOption(option);
    out.layout->beginLayout();
    QTextLine line = out.layout->createLine();
    line.setLineWidth(1e6);
    out.layout->endLayout();
    out.width = line.naturalTextWidth();
    out.ascent = line.ascent();
    return out;
}

void OrderRowFace::draw(QPainter &p, const Laid &text, const QPointF &baselineStart)
{
    if (text.layout)
        text.layout->draw(&p, QPointF(baselineStart.x(), baselineStart.y() - text.ascent));
}

OrderRowFace::Fitted OrderRowFace::fitted() const
{
    const Fonts &f = fonts();
    Fitted out;
    out.fonts = fontsMade;
    const auto fit = [&](const QFontMetricsF &fm, const QString &text, qreal room) {
        if (text.isEmpty() || advance(fm, text) <= room)
            return text;
        if (width() > 0)
            out.cut << text;
        return fm.elidedText(text, Qt::ElideRight, std::max<qreal>(room, 0));
    };
    // A text unique to the order: laid out once, shortened (and laid out again) only when it does not fit.
    const auto fitLaid = [&](const QFont &font, const QFontMetricsF &fm, const QString &text, qreal room, bool shared) {
        Laid whole = laid(font, text, shared);
        if (text.isEmpty() || whole.width <= room)
            return whole;
        if (width() > 0)
            out.cut << text;
        return laid(font, fm.elidedText(text, Qt::ElideRight, std::max<qreal>(room, 0)), false);
    };
    if (m_figures) {
        const qreal room = width() - m_rightInset - kMargin;
        // The total's figure apart from its currency sign before it ("₹ 45.00"): the sign, drawn in a
        // fallback font, is a text many rows share; a shortened total is drawn as one text.
        const qsizetype space = m_total.indexOf(QLatin1Char(' '));
        if (space > 0) {
            out.sign = m_total.left(space);
            out.figure = laid(f.bold, m_total.mid(space), true);
            if (advance(f.fBold, out.sign) + out.figure.width > room) {
                out.sign.clear();
                out.figure = fitLaid(f.bold, f.fBold, m_total, room, true);
            }
        } else {
            out.figure = fitLaid(f.bold, f.fBold, m_total, room, true);
        }
        out.total = out.sign + out.figure.text;
        out.items = fit(f.fSmall, m_items, room);
        out.staff = fit(f.fSmaller, m_staff, room);
        return out;
    }
    const qreal room = width() - kLeft - kMargin;
    // The bill number and the type chip share the first line: the number gives way down to half of it.
    const qreal typeNeed = m_type.isEmpty() ? 0 : advance(f.fChip, m_type) + kTypePad + 6;
    out.bill = fitLaid(f.bold, f.fBold, m_bill, std::max(room - typeNeed, room / 2), false);
    if (!m_type.isEmpty())
        out.type = fit(f.fChip, m_type, room - out.bill.width - 6 - kTypePad);
    out.date = fitLaid(f.small, f.fSmall, m_date, room, true);
    out.place = fit(f.fSmall, m_place, room);
    out.status = fit(f.fStatus, m_status, room - kStatusPad);
    return out;
}

const OrderRowFace::Fitted &OrderRowFace::fit()
{
    if (m_fitStale || m_fit.fonts != fontsMade) {
        m_fit = fitted();
        m_fitStale = false;
    }
    return m_fit;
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

void OrderRowFace::setMenuMark(bool v)
{
    if (m_menuMark == v)
        return;
    m_menuMark = v;
    changed();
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
    const Fitted &shown = fit();
    p.setPen(ink);
    draw(p, shown.bill, QPointF(x, y + (line1 - f.fBold.height()) / 2 + f.fBold.ascent()));
    if (!shown.type.isEmpty())
        chip(p, x + shown.bill.width + 6, y + (line1 - 18) / 2, kTypePad, 4, QColor(0x0E, 0x7C, 0xF4, 0x1A),
             f.chip, f.fChip, QColor(0x0E, 0x7C, 0xF4), shown.type);
    y += line1 + 2;
    p.setPen(QColor(0x6C, 0x75, 0x7D));
    draw(p, shown.date, QPointF(x, y + f.fSmall.ascent()));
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
    // The total's figure after its currency sign ("₹ 45.00"): the sign, drawn in a fallback font, is laid
    // out once for all rows.
    const Fitted &shown = fit();
    p.setPen(QColor(0x43, 0xA0, 0x47));
    const qreal figureW = shown.figure.width;
    draw(p, shown.figure, QPointF(right - figureW, ry + f.fBold.ascent()));
    if (!shown.sign.isEmpty()) {
        const QStaticText &sign = laidOut(f.bold, shown.sign);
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
    if (m_menuMark) {
        // Centred in the menu button's square at the right edge (the button draws its press and focus).
        const QStaticText &mark = laidOut(f.menu, QStringLiteral("⋮"));
        const QSizeF size = mark.size();
        p.setPen(ink);
        drawShared(p, QPointF(std::round(width() - kMenuRight - (kMenuSide + size.width()) / 2), std::round((h - size.height()) / 2)),
                   f.menu, mark);
    }
}
