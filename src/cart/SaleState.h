#pragma once
// A sale's state starts afresh as a value: every writable property of a service takes the value a service
// just made holds, but the few a counter keeps from one sale to the next (each service names them).

#include <QByteArray>
#include <QList>
#include <QMetaProperty>
#include <QObject>

namespace salestate {

// Writes each writable property `fresh` declares (its own class's, not QObject's) onto `target`, but those
// named in `kept`. `target` and `fresh` are of the same class.
inline void takeFrom(const QObject &fresh, QObject &target, const QList<QByteArray> &kept)
{
    const QMetaObject *m = fresh.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < m->propertyCount(); ++i) {
        const QMetaProperty p = m->property(i);
        if (!p.isWritable() || kept.contains(QByteArray(p.name())))
            continue;
        p.write(&target, p.read(&fresh));
    }
}

} // namespace salestate
