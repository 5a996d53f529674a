#pragma once
// Audio playback behind an interface: the application uses a QML-backed output (Qt Multimedia is
// loaded at run time), tests use a recording fake.

#include <QObject>
#include <QString>
#include <memory>

class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // `asset` is a path under the sound assets, e.g. "sound/order.mp3"; volume reaches the player unchanged.
    virtual void play(const QString &asset, double volume) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    // A play ran to its end (not emitted after stop()).
    void completed();
};

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Number of audio playback devices; a failure raises.
    virtual int deviceCount() = 0;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};
