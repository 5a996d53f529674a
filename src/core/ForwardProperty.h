#pragma once
// A facade's property whose state lives in a service the facade's header only declares (the out-of-line
// form of core/Property.h's KV_FORWARD_PROPERTY, which needs the owner's full type in the header): the facade
// declares it with KV_FORWARD_OUTLINE_PROPERTY (same READ/WRITE/NOTIFY as the service's), defines the pair
// with KV_FORWARD_OUTLINE_DEFINE and re-emits the service's change signal with KV_FORWARD_CONNECT.
//
//   KV_FORWARD_OUTLINE_PROPERTY(QString, name, setName)                        // in the facade's class
//   KV_FORWARD_OUTLINE_DEFINE(Facade, (*m_service), QString, name, setName)    // in its .cpp
//   KV_FORWARD_CONNECT(m_service.get(), Service, this, Facade, name)   // in its constructor

#include <QObject>

#define KV_FORWARD_OUTLINE_PROPERTY(Type, name, setter)                                                                \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    Type name() const;                                                                                                 \
    void setter(const Type &value);                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:

#define KV_FORWARD_OUTLINE_READONLY_PROPERTY(Type, name, setter)                                                       \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                                               \
public:                                                                                                                \
    Type name() const;                                                                                                 \
    void setter(const Type &value);                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:

#define KV_FORWARD_OUTLINE_DEFINE(Class, target, Type, name, setter)                                                   \
    Type Class::name() const { return target.name(); }                                                                 \
    void Class::setter(const Type &value) { target.setter(value); }

#define KV_FORWARD_CONNECT(source, Source, receiver, Receiver, name)                                                   \
    QObject::connect(source, &Source::name##Changed, receiver, &Receiver::name##Changed);
