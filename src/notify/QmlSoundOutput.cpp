/*
 * Builds audio objects from inline QML and drives them by name through the meta-object system, so
 * this code needs no Qt Multimedia headers. deviceCount() and createPlayer() both go through
 * create(), which returns null on failure; that becomes a count of zero or a player that does
 * nothing.
 */
#include "notify/QmlSoundOutput.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

namespace {
// playAsset limits the volume to 0..1, so the order alert's 100 plays as 1, full volume.
// completed() fires on EndOfMedia only, so stopAll doesn't set off a repeat.
const char *kPlayerQml = R"(
import QtQml
import QtMultimedia
QtObject {
    id: root
    signal completed()
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    property MediaPlayer player: MediaPlayer {
        audioOutput: AudioOutput {}
        onMediaStatusChanged: if (mediaStatus === MediaPlayer.EndOfMedia) root.completed()
    }
    function playAsset(url, volume) {
        player.audioOutput.volume = Math.min(1, Math.max(0, volume))
        player.source = url
        player.play()
    }
    function stopAll() { player.stop(); player.source = "" }
}
)";

const char *kDevicesQml = R"(
import QtQml
import QtMultimedia
QtObject {
    property MediaDevices devices: MediaDevices {}
    readonly property int count: devices.audioOutputs.length
}
)";

// The result has no parent and belongs to the caller. A null engine, including one already
// destroyed behind m_engine, gives null without a warning.
QObject *create(QQmlEngine *engine, const char *source)
{
    if (!engine)
        return nullptr;
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/notify/inline.qml")));
    QObject *obj = component.create();
    if (!obj)
        qWarning().noquote() << "Audio unavailable:" << component.errorString();
    return obj;
}

class QmlSoundPlayer : public SoundPlayer
{
public:
    explicit QmlSoundPlayer(QObject *item) : m_item(item)
    {
        m_item->setParent(this);
        // String-based connect is needed because the item's completed() is declared in QML and has
        // no C++ member to point to.
        connect(m_item, SIGNAL(completed()), this, SIGNAL(completed()));
    }
    void play(const QString &asset, double volume) override
    {
        QMetaObject::invokeMethod(m_item, "playAsset", Q_ARG(QVariant, QmlSoundOutput::assetUrl(asset)),
                                  Q_ARG(QVariant, volume));
    }
    void stop() override { QMetaObject::invokeMethod(m_item, "stopAll"); }
    bool isPlaying() const override { return m_item->property("playing").toBool(); }

private:
    QObject *m_item;
};

class SilentPlayer : public SoundPlayer
{
public:
    void play(const QString &, double) override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
};
} // namespace

QmlSoundOutput::QmlSoundOutput(QQmlEngine *engine) : m_engine(engine) {}

// Only a leading "sound/" is rewritten: "sound/tap.mp3" loses six characters and becomes
// "qrc:/resources/sounds/tap.mp3", while other names are appended to the resource root unchanged.
QUrl QmlSoundOutput::assetUrl(const QString &asset)
{
    QString name = asset;
    if (name.startsWith(QLatin1String("sound/")))
        name = QStringLiteral("sounds/") + name.mid(6);
    return QUrl(QStringLiteral("qrc:/resources/") + name);
}

int QmlSoundOutput::deviceCount()
{
    // Created anew for each call and deleted on return, so the count is read afresh each time.
    std::unique_ptr<QObject> devices(create(m_engine, kDevicesQml));
    return devices ? devices->property("count").toInt() : 0;
}

std::unique_ptr<SoundPlayer> QmlSoundOutput::createPlayer()
{
    if (QObject *item = create(m_engine, kPlayerQml))
        return std::make_unique<QmlSoundPlayer>(item);
    return std::make_unique<SilentPlayer>();
}
