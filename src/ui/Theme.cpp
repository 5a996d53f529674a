/*
 * Serves the design's colours and font and turns window sizes into scale ratios. loadFonts()
 * registers the bundled fonts and sets the family the single instance reports; setWindowSize()
 * recomputes the ratios and signals only when one of them moved.
 */
#include "ui/Theme.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <algorithm>

Theme &Theme::instance()
{
    static Theme theme;
    return theme;
}

// Call this before QML reads fontFamily: the property is CONSTANT, so bindings are not told of a
// later change.
QString Theme::loadFonts()
{
    QString family;
    QDirIterator it(QStringLiteral(":/resources/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(it.next());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The first file that yields a family names it; a font that fails to load yields an empty
        // list.
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    if (!family.isEmpty())
        instance().m_family = family;
    // The icon font: the pictographs of the screens draw from it where no other font has them.
    QDirIterator icons(QStringLiteral(":/resources/fonts/icons"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (icons.hasNext())
        QFontDatabase::addApplicationFont(icons.next());
    return instance().m_family;
}

QColor Theme::swatch(int shade) const
{
    switch (shade) {
    case 50: return QColor(0xE1, 0xEC, 0xF6);
    case 100: return QColor(0xB5, 0xCE, 0xE9);
    case 200: return QColor(0x84, 0xAE, 0xDB);
    case 300: return QColor(0x52, 0x8E, 0xCC);
    case 400: return QColor(0x2D, 0x75, 0xC1);
    case 600: return QColor(0x07, 0x55, 0xAF);
    case 700: return QColor(0x06, 0x4B, 0xA6);
    case 800: return QColor(0x04, 0x41, 0x9E);
    case 900: return QColor(0x02, 0x30, 0x8E);
    default: return QColor(0x08, 0x5D, 0xB6);
    }
}

void Theme::setWindowSize(const QSizeF &size)
{
    // Stored before the early return, because the size can change while the ratios stay: heights
    // 600 and 650 both count as 700, ratio 0.862.
    m_windowSize = size;
    const double wr = size.width() / kDesignWidth;
    const double hr = std::max(size.height(), kMinHeight) / kDesignHeight;
    if (qFuzzyCompare(wr, m_widthRatio) && qFuzzyCompare(hr, m_heightRatio))
        return;
    m_widthRatio = wr;
    m_heightRatio = hr;
    Q_EMIT scaleChanged();
}
