#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace kiravo::test {
// A shown text whose glyphs the window draws cut: their ink reaches past the clip that holds them, above
// or below, while part of them shows.
struct CutText
{
    QString item;  // the item's objectName, or its class and the nearest named ancestor
    QString text;
    QRectF ink;    // the glyphs' ink, in the scene
    QRectF clip;   // what of the scene the item may draw in
};
// The texts under `root` drawn cut. Each text item's ink is its text drawn by QPainter with its font (the
// pixels that draw, not the line's box) at its line's place; the clip is what Qt Quick clips it to: a text
// field's or text area's paddings, the item's own clip and each clipping ancestor below the nearest
// scrolling view (a list or page scrolled part-way cuts its rows by intent). Only the height is compared:
// a text elided or scrolled sideways is cut by intent too.
QList<CutText> cutTexts(QQuickItem *root);
QString describe(const CutText &cut);

// The texts under `root` drawn over one another or cut at their side, each described once: two shown texts
// whose drawn lines cross (a label run under its figure, a word wider than its column), a text elided or held
// to fewer lines than it needs (a button's name "KOT প্রি…"), and a one-line text wider than its box that a
// clip cuts at its side (one a marquee sweeps whole into view is cut only where what holds the marquee cuts
// the marquee's own box), and each text a drawn picture of texts names in its `cutTexts` (shortened to fit). A
// text's drawn box is its content's, placed by its alignment, within its clip.
QStringList crowdedTexts(QQuickItem *root);
} // namespace kiravo::test
