/*
 * Lays out and paints a product card's face: coloured strip, wrapped name, then either the
 * variants text or the price with its pencil disc, and an optional stock badge. A change drops the
 * cached layout and asks for a polish and a repaint; the polish computes the rectangles and
 * announces the shown texts, and painting draws from the same cached layout. Layout and painting
 * must take their fonts from the same shared set, since baselines and line steps are worked out
 * again from its metrics while drawing.
 */
#include "billingscreen/ProductCardFace.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr qreal kTextLeft = 12;
constexpr qreal kNameTop = 4;
constexpr qreal kPencil = 20;
const QColor kBlue(0x0E, 0x7C, 0xF4);
const QColor kGrey(0x80, 0x80, 0x80);

// The card's fonts and their measures, made once for the application's font (a font and its metrics looked
// up afresh for every card drawn cost more than the drawing).
struct Fonts
{
    // The metrics are built from the fonts, and members initialise in declaration order, so the
    // fonts must stay declared first. The base font is kept unaltered, for comparison with the
    // application's current one.
    QFont base, name, price, small, pencil;
    QFontMetricsF fName, fPrice, fSmall;
    explicit Fonts(const QFont &app)
        : base(app), name(sized(app, 13, true)), price(sized(app, 0, true)), small(sized(app, 11, true)),
          pencil(sized(app, 11, false)), fName(name), fPrice(price), fSmall(small)
    {
    }
    static QFont sized(QFont f, int pixelSize, bool bold)
    {
        // A size of 0 keeps the application font's own size, as the price does.
        if (pixelSize > 0)
            f.setPixelSize(pixelSize);
        f.setBold(bold);
        return f;
    }
};

// The reference holds only until a call that finds another application font, which replaces the
// whole set; fetch it afresh in each function and don't store it.
const Fonts &fonts()
{
    static std::unique_ptr<Fonts> held;
    const QFont app = QGuiApplication::font();
    if (!held || held->base != app)
        held = std::make_unique<Fonts>(app);
    return *held;
}

} // namespace

ProductCardFace::ProductCardFace(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProductCardFace::changed()
{
    m_laid.reset();
    polish();
    update();
}

void ProductCardFace::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the layout, as all its rectangles are relative to the item.
    if (newGeometry.size() != oldGeometry.size())
        changed();
}

ProductCardFace::Laid ProductCardFace::laidOut() const
{
    const Fonts &f = fonts();
    Laid l;
    const qreal right = width() - m_rightInset;
    // At least 1, so that an item still without width doesn't give the text layout a negative line
    // width. With width 160 and inset 8, right is 152 and the room 140.
    const qreal room = std::max<qreal>(1, right - kTextLeft);
    // The name wrapped at words (or anywhere in a word longer than the room), at most `nameLines` lines.
    QTextLayout layout(m_name, f.name);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    const int most = std::max(1, m_nameLines);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room);
        // With a limit of 2, the first line is taken as wrapped and the second gets all the
        // remaining text, elided. With a limit of 1 this applies to the first line at once.
        if (l.nameLines.size() == most - 1) {
            // The last line it may have: the rest of the name, shortened when it does not fit.
            const QString rest = m_name.mid(line.textStart());
            const QString shown = f.fName.elidedText(rest, Qt::ElideRight, room);
            l.nameCut = shown != rest;
            l.nameLines << shown;
            break;
        }
        l.nameLines << m_name.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (l.nameLines.isEmpty())
        l.nameLines << QString();
    const qreal nameHeight = l.nameLines.size() * f.fName.height();
    l.name = QRectF(kTextLeft, kNameTop, room, nameHeight);
    const qreal rowY = kNameTop + nameHeight + 2;
    // The price row is as high as the taller of text and disc, and both are centred in it: a text
    // 16 high starts 2 below the row's top, the 20 high disc at its top.
    const qreal rowHeight = m_hasVariant ? f.fSmall.height() : std::max<qreal>(f.fPrice.height(), kPencil);
    if (m_hasVariant) {
        l.variants = QRectF(kTextLeft, rowY, f.fSmall.horizontalAdvance(m_variants), f.fSmall.height());
    } else {
        l.price = QRectF(kTextLeft, rowY + (rowHeight - f.fPrice.height()) / 2, f.fPrice.horizontalAdvance(m_price),
                         f.fPrice.height());
        l.pencil = QRectF(right - kPencil, rowY + (rowHeight - kPencil) / 2, kPencil, kPencil);
    }
    if (m_showBadge)
        l.badge = QRectF(kTextLeft, rowY + rowHeight + 2, f.fSmall.horizontalAdvance(m_stock) + 10, f.fSmall.height() + 4);
    return l;
}

void ProductCardFace::updatePolish()
{
    m_laid = laidOut();
    const Laid &l = *m_laid;
    QStringList texts;
    for (const QString &t : {m_name, m_hasVariant ? m_variants : m_price, m_showBadge ? m_stock : QString()})
        if (!t.isEmpty())
            texts << t;
    const QStringList cut = l.nameCut ? QStringList{m_name} : QStringList{};
    // The cut name is compared too, because a narrower card can shorten the name while the texts
    // stay equal. Colours play no part here: they need a repaint but no signal.
    if (texts == m_texts && cut == m_cut && l.price == m_priceRect && l.pencil == m_pencilRect)
        return;
    m_texts = texts;
    m_cut = cut;
    m_priceRect = l.price;
    m_pencilRect = l.pencil;
    // Sent last, so that handlers read the new values. The local layout reference must not be used
    // after it, as a handler that leads to a change empties the cache.
    Q_EMIT textsChanged();
}

void ProductCardFace::paint(QPainter *p)
{
    const Fonts &f = fonts();
    // Laid out by the polish before this frame (a change asks for both).
    if (!m_laid)
        m_laid = laidOut();
    const Laid &l = *m_laid;
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    if (m_strip.isValid() && m_strip.alpha() > 0) {
        p->setBrush(m_strip);
        p->drawRoundedRect(QRectF(0, 0, 6, height()), 3, 3);
    }

    p->setFont(f.name);
    p->setPen(Qt::black);
    qreal y = l.name.top();
    for (const QString &line : l.nameLines) {
        // Drawing at a point places the baseline there, hence the ascent added to the line's top.
        p->drawText(QPointF(kTextLeft, y + f.fName.ascent()), line);
        y += f.fName.height();
    }
    if (m_hasVariant) {
        p->setFont(f.small);
        p->setPen(kGrey);
        p->drawText(QPointF(l.variants.left(), l.variants.top() + f.fSmall.ascent()), m_variants);
    } else {
        p->setFont(f.price);
        p->setPen(kBlue);
        p->drawText(QPointF(l.price.left(), l.price.top() + f.fPrice.ascent()), m_price);
        p->setPen(Qt::NoPen);
        p->setBrush(kBlue);
        p->drawEllipse(l.pencil);
        p->setFont(f.pencil);
        p->setPen(Qt::white);
        p->drawText(l.pencil, Qt::AlignCenter, QStringLiteral("✎"));
    }
    if (m_showBadge) {
        QColor edge = m_badgeText;
        edge.setAlphaF(0.5);
        p->setPen(QPen(edge, 1));
        p->setBrush(m_badgeFill);
        // Moved in by half the pen's width, so that the 1 wide outline stays inside the badge's
        // rectangle.
        p->drawRoundedRect(l.badge.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p->setFont(f.small);
        p->setPen(m_badgeText);
        p->drawText(l.badge, Qt::AlignCenter, m_stock);
    }
}
