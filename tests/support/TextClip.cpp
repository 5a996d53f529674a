#include "TextClip.h"

#include <QGuiApplication>
#include <QImage>
#include <QFontMetricsF>
#include <QPainter>
#include <QQuickItem>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kiravo::test {
namespace {

// The rows of `text` in `font` that its glyphs ink, against its line's top, and the line's ascent: the
// text laid out as one line and drawn by QPainter (design metrics, as Qt Quick lays it out).
struct Ink
{
    qreal top = 0, bottom = 0, ascent = 0;
};
std::optional<Ink> inkOf(const QString &text, const QFont &font)
{
    // Laid out and drawn at the screen's resolution, as Qt Quick's text is (a QImage's own is 72 dpi).
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QTextLayout layout(text, font, &device);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return std::nullopt;
    line.setPosition({0, 0});
    layout.endLayout();
    const int margin = int(std::ceil(line.height()));
    QImage image(int(std::ceil(line.naturalTextWidth())) + 2 * margin, int(std::ceil(line.height())) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(device.dotsPerMeterX());
    image.setDotsPerMeterY(device.dotsPerMeterY());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(margin, margin));
    }
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb p) { return qAlpha(p) > 96; })) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return std::nullopt;
    return Ink{qreal(first - margin), qreal(last + 1 - margin), line.ascent()};
}

QString nameOf(QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString name = QString::fromLatin1(item->metaObject()->className());
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (!p->objectName().isEmpty())
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

qreal number(QQuickItem *item, const char *name) { return item->property(name).toReal(); }

// What of the scene `item` may draw in.
QRectF clipOf(QQuickItem *item)
{
    QRectF clip(-1e6, -1e6, 2e6, 2e6);
    const QRectF own(0, 0, item->width(), item->height());
    // A text field and a text area draw their text inside their paddings only, whatever `clip` says.
    if (item->inherits("QQuickTextField") || item->inherits("QQuickTextArea"))
        clip &= item->mapRectToScene(own.adjusted(number(item, "leftPadding"), number(item, "topPadding"),
                                                  -number(item, "rightPadding"), -number(item, "bottomPadding")));
    if (item->clip())
        clip &= item->mapRectToScene(own);
    // Up to the nearest scrolling view: it and what holds it (a ScrollView, a page) cut what scrolls by intent.
    for (QQuickItem *a = item->parentItem(); a && !a->inherits("QQuickFlickable"); a = a->parentItem())
        if (a->clip())
            clip &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    return clip;
}

bool scrolled(QQuickItem *item)
{
    QQuickItem *parent = item->parentItem();
    return parent && parent->parentItem() && parent->parentItem()->inherits("QQuickFlickable");
}

void collect(QQuickItem *item, QList<CutText> &out, int depth)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 120)
        return;
    QString text;
    std::optional<qreal> top, baseline; // the first line's top or baseline, in the item
    qreal lastLineTop = 0;
    bool scrollsAscent = false;
    bool lastLine = false;
    if (item->inherits("QQuickTextInput")) {
        text = item->property("displayText").toString();
        QRectF line;
        QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, line), Q_ARG(int, 0));
        // The line's place leaves out the top padding, and a scrolling input draws its line where the font's
        // own ascent puts the baseline (a change of script keeps the baseline still).
        if (line.height() > 0)
            top = line.top() + number(item, "topPadding");
        scrollsAscent = item->property("autoScroll").toBool();
    } else if (item->inherits("QQuickTextEdit")) {
        if (item->property("textFormat").toInt() == 0 /* PlainText */ && !(item->inherits("QQuickTextArea") && scrolled(item))) {
            text = item->property("text").toString();
            QRectF first, final;
            QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
            QMetaObject::invokeMethod(item, "positionToRectangle", Q_RETURN_ARG(QRectF, final), Q_ARG(int, int(text.size())));
            if (first.height() > 0) {
                top = first.top();
                lastLineTop = final.top();
                lastLine = final.height() > 0;
            }
        }
    } else if (item->inherits("QQuickText")) {
        const int format = item->property("textFormat").toInt(); // 0 plain, 1 rich, 2 auto, 3 styled, 4 markdown
        text = item->property("text").toString();
        if ((format == 0 || (format == 2 && !Qt::mightBeRichText(text))) && item->property("lineCount").toInt() == 1
            && !text.contains(QLatin1Char('\n')))
            baseline = item->baselineOffset();
    }
    if (!text.trimmed().isEmpty() && (top || baseline)) {
        if (const auto ink = inkOf(text, item->property("font").value<QFont>())) {
            const QFont font = item->property("font").value<QFont>();
            const qreal lineTop = top ? *top + (scrollsAscent ? QFontMetricsF(font).ascent() - ink->ascent : 0) : *baseline - ink->ascent;
            const qreal bottomTop = lastLine ? lastLineTop : lineTop;
            const QRectF inked = item->mapRectToScene(
                QRectF(0, lineTop + ink->top, std::max<qreal>(item->width(), 1), bottomTop - lineTop + ink->bottom - ink->top));
            const QRectF clip = clipOf(item);
            const qreal slack = 1.0;
            const bool shows = !clip.isEmpty() && inked.bottom() > clip.top() && inked.top() < clip.bottom()
                               && inked.right() > clip.left() && inked.left() < clip.right();
            if (shows && (inked.top() < clip.top() - slack || inked.bottom() > clip.bottom() + slack))
                out.append({nameOf(item), text, inked, clip});
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, out, depth + 1);
}

bool shownAlong(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    return true;
}

// A line held in a sideways scroller that sweeps to its content's end and back (a marquee) shows whole in
// turn: the scroller's box stands for it, cut only where what holds the scroller cuts that box. `drawn` is the
// line's box in the scene; the scroller's box and what of the scene holds it are given back.
bool sweptIntoView(QQuickItem *item, const QRectF &drawn, QRectF &box, QRectF &clip)
{
    for (QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
        if (a->metaObject()->indexOfProperty("sweptWidth") < 0)
            continue;
        if (!a->property("sweeping").toBool())
            return false;
        const QRectF inView = a->mapRectFromScene(drawn);
        const qreal offset = a->property("offset").toReal(), swept = a->property("sweptWidth").toReal();
        if (inView.left() + offset < -1 || inView.right() + offset > swept + 1)
            return false;
        box = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
        clip = QRectF(-1e6, -1e6, 2e6, 2e6);
        for (QQuickItem *b = a->parentItem(); b; b = b->parentItem())
            if (b->clip())
                clip &= b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
        return true;
    }
    return false;
}

struct Drawn
{
    QQuickItem *item;
    QString text;
    QRectF box; // in the scene, within its clip
};

void drawnTexts(QQuickItem *item, QList<Drawn> &out, QStringList &cut, int depth)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 120)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && item->width() > 1 && item->height() > 1) {
            const qreal w = item->property("contentWidth").toReal(), h = item->property("contentHeight").toReal();
            const int align = item->property("horizontalAlignment").toInt();
            const int valign = item->property("verticalAlignment").toInt();
            const qreal x = align & Qt::AlignRight ? item->width() - w : align & Qt::AlignHCenter ? (item->width() - w) / 2 : 0;
            const qreal y = valign & Qt::AlignBottom ? item->height() - h : valign & Qt::AlignVCenter ? (item->height() - h) / 2 : 0;
            // What shows of it: every clipping ancestor's, a scrolling view's too (a section scrolled under the
            // panel's bar is not drawn there).
            QRectF clip = clipOf(item);
            for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
                if (a->clip())
                    clip &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
            const QRectF drawn = item->mapRectToScene(QRectF(x, y, w, h));
            const QRectF box = drawn & clip;
            if (!box.isEmpty()) {
                out.append({item, text, box});
                const bool oneLine = item->property("wrapMode").toInt() == 0 && !text.contains(QLatin1Char('\n'));
                if (item->property("truncated").toBool())
                    cut << QStringLiteral("\"%1\" (%2) is cut short: it needs more room than its %3 x %4")
                               .arg(text, nameOf(item)).arg(item->width(), 0, 'f', 0).arg(item->height(), 0, 'f', 0);
                else if (oneLine) {
                    QRectF side = drawn, sideClip = clip;
                    if (drawn.left() < clip.left() - 1 || drawn.right() > clip.right() + 1)
                        (void)sweptIntoView(item, drawn, side, sideClip);
                    if (side.left() < sideClip.left() - 1 || side.right() > sideClip.right() + 1)
                        cut << QStringLiteral("\"%1\" (%2) is cut at its side: drawn %3 to %4, shown %5 to %6")
                                   .arg(text, nameOf(item))
                                   .arg(drawn.left(), 0, 'f', 0).arg(drawn.right(), 0, 'f', 0)
                                   .arg(sideClip.left(), 0, 'f', 0).arg(sideClip.right(), 0, 'f', 0);
                }
            }
        }
    }
    // A drawn picture of texts (a list's row) names those it shortened to fit.
    if (item->width() > 1 && item->height() > 1)
        for (const QString &text : item->property("cutTexts").toStringList())
            cut << QStringLiteral("\"%1\" (%2) is cut short: it needs more room than its %3 x %4")
                       .arg(text, nameOf(item)).arg(item->width(), 0, 'f', 0).arg(item->height(), 0, 'f', 0);
    for (QQuickItem *child : item->childItems())
        drawnTexts(child, out, cut, depth + 1);
}

} // namespace

QStringList crowdedTexts(QQuickItem *root)
{
    QList<Drawn> drawn;
    QStringList found;
    if (!root || !shownAlong(root))
        return found;
    drawnTexts(root, drawn, found, 0);
    for (int a = 0; a < drawn.size(); ++a)
        for (int b = a + 1; b < drawn.size(); ++b) {
            const QRectF both = drawn[a].box & drawn[b].box;
            if (both.width() > 2 && both.height() > 2 && !drawn[a].item->isAncestorOf(drawn[b].item)
                && !drawn[b].item->isAncestorOf(drawn[a].item))
                found << QStringLiteral("\"%1\" (%2) is drawn over \"%3\" (%4), %5 x %6 px")
                             .arg(drawn[a].text, nameOf(drawn[a].item), drawn[b].text, nameOf(drawn[b].item))
                             .arg(both.width(), 0, 'f', 0)
                             .arg(both.height(), 0, 'f', 0);
        }
    return found;
}

QList<CutText> cutTexts(QQuickItem *root)
{
    QList<CutText> out;
    collect(root, out, 0);
    return out;
}

QString describe(const CutText &cut)
{
    return QStringLiteral("\"%1\" (%2) is drawn cut: its glyphs ink %3 to %4, drawn %5 to %6")
        .arg(cut.text, cut.item)
        .arg(cut.ink.top(), 0, 'f', 1)
        .arg(cut.ink.bottom(), 0, 'f', 1)
        .arg(cut.clip.top(), 0, 'f', 1)
        .arg(cut.clip.bottom(), 0, 'f', 1);
}

} // namespace kiravo::test
