#pragma once
// Observable controller state: one line declares the Q_PROPERTY, the member, the getter,
// a setter that emits only on change, and the change signal.
//
//   KV_PROPERTY(bool, isLoading, setIsLoading, false)
//   KV_READONLY_PROPERTY(int, count, setCount, 0)   // setter is public in C++, read-only for QML

#include <QObject>

// The getter, the emitting setter, the signal and the member both forms share.
#define KV_PROPERTY_MEMBERS(Type, name, setter, init)                                                                  \
public:                                                                                                                \
    Type name() const { return m_##name; }                                                                             \
    void setter(const Type &value)                                                                                     \
    {                                                                                                                  \
        if (m_##name == value)                                                                                         \
            return;                                                                                                    \
        m_##name = value;                                                                                              \
        Q_EMIT name##Changed();                                                                                        \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = init;

#define KV_PROPERTY(Type, name, setter, init)                                                                          \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
    KV_PROPERTY_MEMBERS(Type, name, setter, init)

#define KV_READONLY_PROPERTY(Type, name, setter, init)                                                                 \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                                               \
    KV_PROPERTY_MEMBERS(Type, name, setter, init)
