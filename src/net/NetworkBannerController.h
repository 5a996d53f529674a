#pragma once
// State of the app-wide slow-network banner. The connectivity monitor is its only writer; the window's
// SlowNetworkBanner shows it above every page.

#include "core/Property.h"

#include <QObject>
#include <QString>

class NetworkBannerController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isBannerVisible, setIsBannerVisible, false)
    KV_READONLY_PROPERTY(bool, isVerySlow, setIsVerySlow, false)
    KV_READONLY_PROPERTY(QString, bannerMessage, setBannerMessage, QString())

public:
    static inline const QString kSlowMessage = QStringLiteral("Low internet network");
    static inline const QString kVerySlowMessage = QStringLiteral("Very slow internet connection");

    explicit NetworkBannerController(QObject *parent = nullptr);

    // Very slow: red with kVerySlowMessage; otherwise orange with kSlowMessage. Flag, message, then visibility.
    Q_INVOKABLE void showSlowBanner(bool isVerySlow);
    // Hides the banner; message and flag keep their values.
    Q_INVOKABLE void hideBanner();
};
