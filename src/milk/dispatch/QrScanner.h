#pragma once
// The QR code of a dispatch read from camera frames. The camera view (QrCameraView.qml) hands its video
// sink to a `QrFrameScanner`, which decodes a frame at most every `kFrameGapMs` until one holds a code,
// then answers `decoded` once (one code per scan). Without a camera the screens read a picture file.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QVideoFrame;
class QVideoSink;

class QrFrameScanner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    static constexpr int kFrameGapMs = 200;

    explicit QrFrameScanner(QObject *parent = nullptr);

    QObject *videoSink() const;
    void setVideoSink(QObject *sink);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Whether the system has a camera (asked when a scan starts, not at start-up).
    Q_INVOKABLE static bool cameraPresent();
    // The text of a QR code in one frame; empty when there is none or the frame cannot be read.
    static QString decodeFrame(const QVideoFrame &frame);
    // Reads one frame now (the sink's frames come here, no more than one every kFrameGapMs).
    void offer(const QVideoFrame &frame);

Q_SIGNALS:
    void videoSinkChanged();
    void activeChanged();
    void decoded(const QString &text);

private:
    QPointer<QVideoSink> m_sink;
    QElapsedTimer m_lastRead;
    bool m_active = true;
};
