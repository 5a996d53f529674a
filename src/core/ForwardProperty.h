#pragma once
// A facade's property whose state lives in a service: the facade declares it with KV_FORWARD_PROPERTY
// (same READ/WRITE/NOTIFY as the service's), defines the pair with KV_FORWARD_DEFINE and re-emits the
// service's change signal with KV_FORWARD_CONNECT.
//
//   KV_FORWARD_PROPERTY(QString, name, setName)                        // in the facade's class
//   KV_FORWARD_DEFINE(Facade, (*m_service), QString, name, setName)    // in its .cpp
//   KV_FORWARD_CONNECT(m_service.get(), Service, this, Facade, name)   // in its constructor

#include <QObject>

#define KV_FORWARD_PROPERTY(Type, name, setter)                                                                        \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    Type name() const;                                                                                                 \
    void setter(const Type &value);                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:

#define KV_FORWARD_DEFINE(Class, target, Type, name, setter)                                                           \
    Type Class::name() const { return target.name(); }                                                                 \
    void Class::setter(const Type &value) { target.setter(value); }

#define KV_FORWARD_CONNECT(source, Source, receiver, Receiver, name)                                                   \
    QObject::connect(source, &Source::name##Changed, receiver, &Receiver::name##Changed);
