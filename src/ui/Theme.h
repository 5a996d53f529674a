#pragma once
// The design's colours, font and size scaling, for QML ("Theme" singleton).
// Sizes given in design units are scaled from a 375 × 812 design: width ratio = window width / 375,
// height ratio = max(window height, 700) / 812; font sizes follow the width ratio.

#include <QColor>
#include <QObject>
#include <QSizeF>

class Theme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor darkText READ darkText CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(double widthRatio READ widthRatio NOTIFY scaleChanged)
    Q_PROPERTY(double heightRatio READ heightRatio NOTIFY scaleChanged)
public:
    static constexpr double kDesignWidth = 375.0;
    static constexpr double kDesignHeight = 812.0;
    static constexpr double kMinHeight = 700.0;

    static Theme &instance();
    // Loads the bundled Montserrat faces; returns the family name ("Montserrat" when none could load).
    static QString loadFonts();

    QColor primary() const { return QColor(0x0E, 0x7C, 0xF4); }
    QColor darkText() const { return QColor(0x21, 0x25, 0x29); }
    QColor background() const { return Qt::white; }
    QString fontFamily() const { return m_family; }
    // The swatch whose main shade (500) is #085DB6, for controls that need shades.
    Q_INVOKABLE QColor swatch(int shade) const;

    double widthRatio() const { return m_widthRatio; }
    double heightRatio() const { return m_heightRatio; }
    void setWindowSize(const QSizeF &size);
    // The main window's size as last reported (0 before the window is shown).
    QSizeF windowSize() const { return m_windowSize; }
    Q_INVOKABLE void updateWindowSize(double width, double height) { setWindowSize({width, height}); }
    Q_INVOKABLE double w(double units) const { return units * m_widthRatio; }
    Q_INVOKABLE double h(double units) const { return units * m_heightRatio; }
    Q_INVOKABLE double sp(double units) const { return units * m_widthRatio; }

Q_SIGNALS:
    void scaleChanged();

private:
    QString m_family = QStringLiteral("Montserrat");
    double m_widthRatio = 1.0;
    double m_heightRatio = 1.0;
    QSizeF m_windowSize;
};
