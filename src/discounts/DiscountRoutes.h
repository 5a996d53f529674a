#pragma once
// The discount center page: the route "/discountCenter" (its argument is the first tab) and the shell
// page; QML reaches the screen's controller through DiscountScreens.

#include "core/Navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class DiscountCenterController;

class DiscountRoutes
{
public:
    static inline const QString kDiscountCenter = QStringLiteral("/discountCenter");
    static std::vector<RouteEntry> routes();
    // The registered controller, registered when there is none; it stays until the screen releases it.
    static DiscountCenterController *controller();
};

class DiscountScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static DiscountScreens *create(class QQmlEngine *, class QJSEngine *);
    // The screen's controller; the screen gives it back with release() when it closes.
    Q_INVOKABLE QObject *acquire() const;
    Q_INVOKABLE void release(QObject *controller) const;
    // The first tab from a route argument, clamped to 0..2.
    Q_INVOKABLE static int initialTab(const QVariant &argument);

private:
    DiscountScreens() = default;
};
