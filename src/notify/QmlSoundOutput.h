#pragma once
// SoundOutput on Qt Multimedia, loaded at run time through QML (the library does not link it).
// Without the QtMultimedia QML module the output reports no device, so every sound is skipped.

#include "notify/SoundOutput.h"

#include <QPointer>
#include <QUrl>

class QQmlEngine;

class QmlSoundOutput : public SoundOutput
{
public:
    explicit QmlSoundOutput(QQmlEngine *engine);
    int deviceCount() override;
    std::unique_ptr<SoundPlayer> createPlayer() override;

    // "sound/order.mp3" → "qrc:/resources/sounds/order.mp3".
    static QUrl assetUrl(const QString &asset);

private:
    QPointer<QQmlEngine> m_engine;
};
