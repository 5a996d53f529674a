#pragma once
// The catalogue screens' navigation controller: registered with the inventory controller, it holds no
// state and does nothing of its own.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class NavigationController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

public:
    explicit NavigationController(QObject *parent = nullptr) : QObject(parent) {}
};
