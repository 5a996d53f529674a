/*
 * Plays one-shot sounds side by side and keeps at most one order alert, which repeats until it is
 * released. Both kinds of sound first pass the device check and then the store's sound-off
 * setting. One-shot players remove themselves from the list on completion, while the alert's
 * completion starts the next round on the same player.
 */
#include "notify/OrderSounds.h"

#include "net/ErrorLogger.h"

#include <QDebug>
#include <QPointer>
#include <exception>

namespace {
// Becomes null by itself when the instance is destroyed, so shared() doesn't return a dangling
// pointer.
QPointer<OrderSounds> g_shared;
}

OrderSounds::OrderSounds(std::shared_ptr<SoundOutput> output, std::function<bool()> soundDisabled, QObject *parent)
    : QObject(parent), m_output(std::move(output)), m_soundDisabled(std::move(soundDisabled))
{
}

OrderSounds::~OrderSounds() = default;

void OrderSounds::setSoundDisabled(std::function<bool()> soundDisabled) { m_soundDisabled = std::move(soundDisabled); }

OrderSounds *OrderSounds::shared() { return g_shared; }
void OrderSounds::setShared(OrderSounds *sounds) { g_shared = sounds; }

bool OrderSounds::hasAudioOutput()
{
    try {
        // A null output counts as zero devices, so callers that passed this check can use m_output
        // without testing it.
        const int count = m_output ? m_output->deviceCount() : 0;
        qDebug().noquote() << "Number of speakers:" << count;
        ErrorLogger::logError(QStringLiteral("No of Speaker %1").arg(count), {}, QStringLiteral("Speakers"));
        return count > 0;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to check audio devices:" << e.what();
        return false;
    }
}

void OrderSounds::playAudioSafely(const QString &asset, double volume)
{
    if (!hasAudioOutput()) {
        qInfo() << "No audio output found. Skipping playback.";
        return;
    }
    if (m_soundDisabled && m_soundDisabled()) {
        qInfo() << "Audio playback is disabled in settings. Skipping playback.";
        return;
    }
    try {
        auto player = m_output->createPlayer();
        SoundPlayer *raw = player.get();
        // Queued, because erasing the entry deletes the player, which must not happen while it is
        // still emitting completed().
        connect(raw, &SoundPlayer::completed, this, [this, raw] {
            std::erase_if(m_oneShots, [raw](const auto &p) { return p.get() == raw; });
        }, Qt::QueuedConnection);
        m_oneShots.push_back(std::move(player));
        raw->play(asset, volume);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Failed to play audio:" << e.what();
    }
}

void OrderSounds::releaseAlert()
{
    if (!m_alert)
        return;
    // Disconnecting first keeps a late completion from restarting the sound. Deletion waits for
    // the event loop, so releasing is possible even from within one of the player's own signals.
    m_alert->disconnect(this);
    m_alert->stop();
    m_alert.release()->deleteLater();
}

void OrderSounds::startOrderSound(const QString &asset)
{
    if (!hasAudioOutput())
        return;
    if (m_soundDisabled && m_soundDisabled()) {
        qInfo() << "Audio playback is disabled in settings. Skipping playback.";
        return;
    }
    // Reached only after both checks, so a refused start leaves an alert that is already ringing
    // untouched.
    releaseAlert();
    m_alert = m_output->createPlayer();
    SoundPlayer *player = m_alert.get();
    // Only the first round plays the given asset: a start with "sound/tap.mp3" plays that once,
    // then kOrderAsset on every repeat.
    connect(player, &SoundPlayer::completed, this, [this, player] {
        if (m_alert.get() != player)
            return;
        qDebug() << "onPlayerComplete";
        player->stop();
        player->play(kOrderAsset, 100);
    });
    player->play(asset, 100);
}

void OrderSounds::stopOrderSound()
{
    if (!m_alert)
        return;
    qDebug() << "stopOrderSound";
    releaseAlert();
}

bool OrderSounds::isAlertRinging() const { return m_alert && m_alert->isPlaying(); }
