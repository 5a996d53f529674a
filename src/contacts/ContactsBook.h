#pragma once
// What the contact screens need from outside QML: the shared customer and supplier controllers
// (registered when absent, the first registration wins) and the "/contacts" route.

#include "contacts/CustomerController.h"
#include "contacts/SupplierController.h"
#include "core/Navigator.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlEngine;
class QJSEngine;

class ContactsBook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static inline const QString kContactsRoute = QStringLiteral("/contacts");

    static ContactsBook &instance();
    static ContactsBook *create(QQmlEngine *, QJSEngine *);

    // The process's customer controller (permanent), registering one when none is.
    Q_INVOKABLE static CustomerController *customers();
    // The process's supplier controller, registering one when none is.
    Q_INVOKABLE static SupplierController *suppliers();
    // The shared period controller (permanent), registering one when none is.
    Q_INVOKABLE static QObject *dateRange();

    static std::vector<RouteEntry> routes();

private:
    ContactsBook() = default;
};
