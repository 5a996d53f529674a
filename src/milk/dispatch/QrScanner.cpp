/*
 * Turns camera frames into QR text: the sink's signal passes a time gate, `offer` checks that a
 * scan is active, and `decodeFrame` shrinks a large image before `milk::pickup::decodeQr` reads
 * it. A found code switches `m_active` off, and frames are then ignored until `setActive(true)`.
 * Calling `offer` directly skips the time gate but not the active check.
 */
#include "milk/dispatch/QrScanner.h"

#include "milk/core/UserAccess.h"
#include "milk/dispatch/Pickup.h"

#include <QImage>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

QrFrameScanner::QrFrameScanner(QObject *parent) : QObject(parent) {}

QObject *QrFrameScanner::videoSink() const { return m_sink.data(); }

void QrFrameScanner::setVideoSink(QObject *sink)
{
    auto *s = qobject_cast<QVideoSink *>(sink);
    if (s == m_sink)
        return;
    // Without this the old sink's frames would go on arriving beside the new one's.
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = s;
    if (m_sink)
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (m_lastRead.isValid() && m_lastRead.elapsed() < kFrameGapMs)
                return;
            offer(frame);
        });
    Q_EMIT videoSinkChanged();
}

void QrFrameScanner::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Forgetting the last read lets the first frame of a new scan through without waiting out the
    // gap.
    m_lastRead.invalidate();
    Q_EMIT activeChanged();
}

bool QrFrameScanner::cameraPresent() { return !QMediaDevices::videoInputs().isEmpty(); }

QString QrFrameScanner::decodeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return {};
    QImage image = frame.toImage();
    if (image.isNull())
        return {};
    // A camera's full frame is more than the code needs; a smaller one reads faster.
    if (image.width() > 1280 || image.height() > 1280)
        image = image.scaled(1280, 1280, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return milk::pickup::decodeQr(image);
}

void QrFrameScanner::offer(const QVideoFrame &frame)
{
    if (!m_active)
        return;
    m_lastRead.start();
    const QString text = decodeFrame(frame);
    if (text.isEmpty())
        return;
    // One code per scan: the next frame is read only when the scan is started again.
    m_active = false;
    Q_EMIT activeChanged();
    // Emitted last, with `m_active` already false, so a slot that starts a new scan is not undone.
    Q_EMIT decoded(text);
}
