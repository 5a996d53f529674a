#pragma once
// Start-up wiring of sounds and notification settings.

#include "core/Json.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LiveServices;
class QQmlEngine;

// Creates the shared OrderSounds on Qt Multimedia (through `engine`) and registers
// NotificationSettingsController lazily (built the first time it is looked up, e.g. by its screen).
// `orderSoundDisabled` reads the store's sound-off setting; `printing` (may be null) prints by id.
void installNotifications(QQmlEngine *engine, std::function<bool()> orderSoundDisabled,
                          std::shared_ptr<LiveServices> printing);

// What a LiveServices implementation forwards to: the shared order alert and the registered
// controller's settings (none when it is not built).
void notifyStartOrderSound(const QString &asset);
// A one-shot sound ("sound/tap.mp3", "sound/printer_sound.wav", ...) on the shared player set; skipped
// before the sounds are installed, without a playback device, or while the store switched sounds off.
void playAudioSafely(const QString &asset, double volume = 1.0);
void notifyStopOrderSound();
std::optional<Json> registeredNotificationSettings();
