#pragma once
// Numbers and texts of the preferences store for QML (the on-screen keyboard's position and size).

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class KeyValueStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit KeyValueStore(QObject *parent = nullptr) : QObject(parent) {}
    // The stored value, or undefined when absent.
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
};
