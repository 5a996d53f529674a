#include "net/NetworkBannerController.h"

#include <QQmlEngine>

NetworkBannerController::NetworkBannerController(QObject *parent) : QObject(parent)
{
    // QML reaches it through Registry.get(); the registry owns it, never the QML engine.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

void NetworkBannerController::showSlowBanner(bool isVerySlow)
{
    setIsVerySlow(isVerySlow);
    setBannerMessage(isVerySlow ? kVerySlowMessage : kSlowMessage);
    setIsBannerVisible(true);
}

void NetworkBannerController::hideBanner()
{
    setIsBannerVisible(false);
}
