#pragma once
// Returns the heap a screen freed while it was built to the system once the window has settled.
// glibc keeps freed memory in its arenas for reuse; after start-up and after each screen change that
// is several MiB of resident memory nothing uses until the next large build.

#include <QObject>
#include <QTimer>

class HeapTrim : public QObject
{
    Q_OBJECT

public:
    // One instance on the application (a second call returns it); a trim runs `settleMs` after the last
    // `schedule()`.
    static HeapTrim *install(int settleMs = 2000);
    static HeapTrim *instance();

    void schedule();
    // Trims now; the process's resident memory before and after, in KiB (0 where it cannot be read).
    struct Result { qint64 residentBefore = 0; qint64 residentAfter = 0; };
    Result trimNow();
    int trims() const { return m_trims; }
    Result last() const { return m_last; }

private:
    explicit HeapTrim(int settleMs, QObject *parent);

    QTimer m_settle;
    int m_trims = 0;
    Result m_last;
};
