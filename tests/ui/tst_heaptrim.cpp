// Memory freed by a burst of work goes back to the system once the window has settled: one trim for a
// burst of requests, after the settling time.

#include "ui/HeapTrim.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

class HeapTrimTest : public QObject
{
    Q_OBJECT

private slots:
    void freedHeapIsReturnedOnceSettled()
    {
        HeapTrim *trim = HeapTrim::install(100);
        QVERIFY(trim);
        QCOMPARE(HeapTrim::install(5000), trim);

        // 48 MiB in blocks the allocator keeps in its heap (below the mmap threshold), every page
        // written, then freed; the block taken last pins the heap's top, so only a trim returns them.
        constexpr int kBlocks = 48 * 1024;
        std::vector<char *> blocks;
        blocks.reserve(kBlocks);
        volatile int sink = 0;
        for (int i = 0; i < kBlocks; ++i) {
            auto *b = static_cast<char *>(std::malloc(1024));
            std::memset(b, i & 0xff, 1024);
            sink = sink + b[i % 1024];
            blocks.push_back(b);
        }
        auto *pin = static_cast<char *>(std::malloc(1024));
        for (char *b : blocks)
            std::free(b);

        const int before = trim->trims();
        trim->schedule();
        trim->schedule();
        QTest::qWait(30);
        trim->schedule();
        QCOMPARE(trim->trims(), before);
        QTRY_COMPARE(trim->trims(), before + 1);
        QTest::qWait(250);
        QCOMPARE(trim->trims(), before + 1);

        const HeapTrim::Result r = trim->last();
#if defined(__SANITIZE_ADDRESS__)
        // ASan's own allocator keeps freed blocks in quarantine: glibc's trim has nothing to return.
        std::free(pin);
        QSKIP("the trim's effect on resident memory is glibc's, not measurable under ASan");
#endif
        QVERIFY2(r.residentBefore - r.residentAfter > 32 * 1024,
                 qPrintable(QStringLiteral("resident %1 → %2 KiB").arg(r.residentBefore).arg(r.residentAfter)));
        std::free(pin);
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    HeapTrimTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_heaptrim.moc"
