#pragma once
// What the milk screens reach from QML: their controllers (after the feature's binding), the number
// formats and the status colours.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class MilkScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static MilkScreens *create(QQmlEngine *, QJSEngine *);

    // Runs the binding (registering what is missing) and returns the registered controller of that class.
    Q_INVOKABLE QObject *controller(const QString &binding, const QString &className) const;
    Q_INVOKABLE QObject *access() const;
    Q_INVOKABLE QObject *notifications() const;

    // "₹" and two decimals; "1,500 L" rounded litres; "12.3 km"; "45 min"; "12.5%".
    Q_INVOKABLE static QString money(const QVariant &amount);
    Q_INVOKABLE static QString litres(const QVariant &amount);
    Q_INVOKABLE static QString km(const QVariant &distance);
    Q_INVOKABLE static QString minutes(const QVariant &value);
    Q_INVOKABLE static QString percent(const QVariant &value);
    // The colour of a status (green ACTIVE/AVAILABLE, blue IN_USE, orange MAINTENANCE, red INACTIVE/BLOCKED, …).
    Q_INVOKABLE static QString statusColor(const QString &status);
    // A number typed into a field, or none (an empty text).
    Q_INVOKABLE static bool isNumber(const QString &text);
    // The shortest text of a real number, always with a decimal point (500 gives "500.0").
    Q_INVOKABLE static QString realText(double value);
    // The first three letters of a day name.
    Q_INVOKABLE static QString dayShort(const QString &day) { return day.left(3); }

private:
    MilkScreens() = default;
};
