// The QR scan from camera frames: the frame decoder on frames made from a generated code (colour, grey
// and a large frame with the code in its middle), the scanner behind a video sink (one code per scan,
// started again on demand), and the camera view itself fed frames through its preview's sink, as a
// camera would feed them. This machine has no camera: the view is the one the scan dialog loads when
// one is present.

#include "Screens.h"
#include "TestEnv.h"
#include "milk/dispatch/QrScanner.h"
#include "store/QrCodeItem.h"

#include <QGuiApplication>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

using namespace kiravo::test;

namespace {
// A frame of the pixel format holding the picture (8-bit grey or 32-bit colour).
QVideoFrame frameOf(const QImage &picture, QVideoFrameFormat::PixelFormat format)
{
    const QImage image = format == QVideoFrameFormat::Format_Y8 ? picture.convertToFormat(QImage::Format_Grayscale8)
                                                               : picture.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(image.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < image.height(); ++y)
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y), size_t(qMin<qsizetype>(frame.bytesPerLine(0), image.bytesPerLine())));
    frame.unmap();
    return frame;
}
QImage inMiddleOf(const QImage &code, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(QColor(0x70, 0x60, 0x50));
    QPainter p(&out);
    p.drawImage((size.width() - code.width()) / 2, (size.height() - code.height()) / 2, code);
    return out;
}
} // namespace

class QrScanTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void frameDecoding_data()
    {
        QTest::addColumn<QVideoFrame>("frame");
        QTest::addColumn<QString>("text");
        const QString id = QStringLiteral("DSP-0042 ");
        const QImage code = QrCodeItem::render(id, 320);
        QTest::newRow("colour") << frameOf(code, QVideoFrameFormat::Format_BGRA8888) << id;
        QTest::newRow("grey") << frameOf(code, QVideoFrameFormat::Format_Y8) << id;
        QTest::newRow("full HD, code in the middle") << frameOf(inMiddleOf(code, {1920, 1080}), QVideoFrameFormat::Format_BGRA8888) << id;
        QImage blank(640, 480, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("no code") << frameOf(blank, QVideoFrameFormat::Format_BGRA8888) << QString();
        QTest::newRow("no frame") << QVideoFrame() << QString();
    }
    void frameDecoding()
    {
        QFETCH(QVideoFrame, frame);
        QFETCH(QString, text);
        QCOMPARE(QrFrameScanner::decodeFrame(frame), text);
    }

    // Frames arrive through the sink; the first that holds a code answers once, later frames are not
    // read until the scan starts again.
    void scannerOnASink()
    {
        QVideoSink sink;
        QrFrameScanner scanner;
        scanner.setVideoSink(&sink);
        QSignalSpy read(&scanner, &QrFrameScanner::decoded);
        QImage blank(640, 480, QImage::Format_RGB32);
        blank.fill(Qt::white);
        sink.setVideoFrame(frameOf(blank, QVideoFrameFormat::Format_BGRA8888));
        QCOMPARE(read.size(), 0);
        // A frame within the gap after the last read is not decoded.
        // Each camera frame is a new one (a sink passes on only a frame that differs from its last).
        const QImage picture = QrCodeItem::render(QStringLiteral("D-7"), 300);
        auto code = [&] { return frameOf(picture, QVideoFrameFormat::Format_BGRA8888); };
        sink.setVideoFrame(code());
        QCOMPARE(read.size(), 0);
        // Frames keep coming, as from a camera, until one is read.
        QVERIFY(QTest::qWaitFor([&] { sink.setVideoFrame(code()); return read.size() == 1; }, 3000));
        QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("D-7"));
        QVERIFY(!scanner.active());
        QTest::qWait(QrFrameScanner::kFrameGapMs + 50);
        sink.setVideoFrame(code());
        QCOMPARE(read.size(), 1);
        scanner.setActive(true);
        sink.setVideoFrame(code());
        QCOMPARE(read.size(), 2);
        // No camera on this machine: the scan dialog reads a picture file.
        QCOMPARE(QrFrameScanner::cameraPresent(), !QMediaDevices::videoInputs().isEmpty());
    }

    // The camera view of the scan dialog: its preview's frames reach its scanner, which answers the code.
    void cameraView()
    {
        auto view = showScreen(QUrl(QStringLiteral("qrc:/Kiravo/milk/dispatch/qml/QrCameraView.qml")), {360, 270});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QVERIFY(findItem(root, QStringLiteral("qrScanLine")));
        QVERIFY(findItem(root, QStringLiteral("qrFlash")));
        QSignalSpy read(root, SIGNAL(decoded(QString)));
        auto *output = root->property("output").value<QObject *>();
        QVERIFY(output);
        auto *sink = output->property("videoSink").value<QVideoSink *>();
        QVERIFY(sink);
        const QImage picture = QrCodeItem::render(QStringLiteral("DSP-9"), 300);
        QVERIFY(QTest::qWaitFor([&] { sink->setVideoFrame(frameOf(picture, QVideoFrameFormat::Format_BGRA8888)); return read.size() == 1; }, 3000));
        QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("DSP-9"));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    isolateHome();
    QrScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qrscan.moc"
