#pragma once
// The application's short sounds and the looping order alert.
//
// One-shot sounds each get a player of their own, released when the play completes. The order alert
// has one shared player: a start stops and releases the previous alert player first, so stopOrderSound()
// always silences whatever alert is ringing; every completion replays "sound/order.mp3".
// Every sound is skipped when there is no playback device or the store switched order sounds off.

#include "notify/SoundOutput.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class OrderSounds : public QObject
{
    Q_OBJECT
public:
    static inline const QString kOrderAsset = QStringLiteral("sound/order.mp3");

    // `soundDisabled` reads the store's order-sound-off setting (null: never off).
    OrderSounds(std::shared_ptr<SoundOutput> output, std::function<bool()> soundDisabled,
                QObject *parent = nullptr);
    ~OrderSounds() override;

    // Replaces the source of the store's sound-off setting (the store controller sets it once it exists).
    void setSoundDisabled(std::function<bool()> soundDisabled);

    // Whether a playback device exists; every check adds a "No of Speaker <n>" line to the error log.
    bool hasAudioOutput();
    Q_INVOKABLE void playAudioSafely(const QString &asset, double volume = 1.0);
    Q_INVOKABLE void startOrderSound(const QString &asset);
    Q_INVOKABLE void stopOrderSound();

    bool isAlertRinging() const;
    int oneShotCount() const { return int(m_oneShots.size()); }

    // The process-wide instance used by the notification settings (may be null).
    static OrderSounds *shared();
    static void setShared(OrderSounds *sounds);

private:
    void releaseAlert();

    std::shared_ptr<SoundOutput> m_output;
    std::function<bool()> m_soundDisabled;
    std::unique_ptr<SoundPlayer> m_alert;
    std::vector<std::unique_ptr<SoundPlayer>> m_oneShots;
};
