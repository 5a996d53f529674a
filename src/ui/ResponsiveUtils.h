#pragma once
// Size classes and the measures taken once from the first window.
//
//  - getPlatform(width): "mobile" below 600, "tablet" below 1024, "web" from 1024.
//  - textScale(width): 0.85 for mobile, 0.95 for tablet, 1 for web.
//  - measure(...): the first call stores the window's measures; later calls keep them. When the usable
//    area is wider than a phone (height / width below 1.6), the stored width is that of a phone-shaped
//    area of the same height (height ÷ 13/6 plus the side padding).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class ResponsiveUtils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double screenWidth READ screenWidth NOTIFY measured)
    Q_PROPERTY(double screenHeight READ screenHeight NOTIFY measured)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding NOTIFY measured)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY measured)
    Q_PROPERTY(bool isMeasured READ isMeasured NOTIFY measured)
public:
    static constexpr double kMinHeightRatio = 1.6;
    static constexpr double kPhoneHeightRatio = 13.0 / 6.0;

    static ResponsiveUtils &instance();
    static ResponsiveUtils *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString getPlatform(double windowWidth);
    Q_INVOKABLE static bool isMobile(double windowWidth);
    Q_INVOKABLE static double getButtonWidth(double windowWidth) { return windowWidth; }
    Q_INVOKABLE static double textScale(double windowWidth);
    // The width stored for these measures.
    static double adjustedWidth(double width, double height, double horizontalPadding, double verticalPadding);

    // Stores the measures on the first call only; returns whether this call stored them.
    Q_INVOKABLE bool measure(double width, double height, double horizontalPadding = 0, double verticalPadding = 0);

    double screenWidth() const { return m_width; }
    double screenHeight() const { return m_height; }
    double horizontalPadding() const { return m_hPad; }
    double verticalPadding() const { return m_vPad; }
    bool isMeasured() const { return m_measured; }
    void resetForTesting();

Q_SIGNALS:
    void measured();

private:
    ResponsiveUtils() = default;
    double m_width = 0, m_height = 0, m_hPad = 0, m_vPad = 0;
    bool m_measured = false;
};
