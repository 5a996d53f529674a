/*
 * Waits for a quiet period after schedule, then has the allocator give free memory back and logs
 * the resident size on both sides of the trim. The timer and direct callers share trimNow, so both
 * update the count and the last result.
 */
#include "ui/HeapTrim.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Becomes null when the application deletes its child, so a later install can create a new
// instance.
QPointer<HeapTrim> g_installed;

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: 2560 pages of 4096 bytes give 2560 * 4 = 10240 KiB.
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}
} // namespace

HeapTrim *HeapTrim::install(int settleMs)
{
    if (!g_installed && qApp)
        g_installed = new HeapTrim(settleMs, qApp);
    return g_installed;
}

HeapTrim *HeapTrim::instance() { return g_installed; }

HeapTrim::HeapTrim(int settleMs, QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        QElapsedTimer took;
        took.start();
        const Result r = trimNow();
        qInfo().noquote() << QStringLiteral("🧹 Heap trimmed: resident %1 → %2 MiB in %3 ms")
                                 .arg(double(r.residentBefore) / 1024.0, 0, 'f', 1)
                                 .arg(double(r.residentAfter) / 1024.0, 0, 'f', 1)
                                 .arg(took.elapsed());
    });
}

// Starting a running timer restarts it: with 2000 ms, calls at 0 and 1500 give one trim at 3500.
void HeapTrim::schedule() { m_settle.start(); }

HeapTrim::Result HeapTrim::trimNow()
{
    Result r;
    r.residentBefore = residentKiB();
#if defined(__GLIBC__)
    // Every arena, and the free pages inside each heap, not only the top of the main one.
    malloc_trim(0);
#endif
    r.residentAfter = residentKiB();
    ++m_trims;
    m_last = r;
    return r;
}
