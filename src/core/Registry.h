#pragma once
// Process-wide controller registry, keyed by type.
//
//  - put<T>(instance, permanent): register-if-absent. The first registration of a type wins; a later
//    instance is dropped without its init hook, and its permanent flag has no effect.
//  - lazyPut<T>(factory, recreate): the instance is built (and its hook run) at the first lookup. A
//    re-creatable registration survives removal of its instance and builds a new one next time.
//  - Init and close hooks: `void onInit()` / `void onClose()` on T, when present.
//  - Route ownership: a non-permanent instance created while a route is current belongs to that route
//    and is closed and unregistered when the route is disposed. Start-up registrations (no route
//    current) belong to nobody.
//  - remove<T>(force): permanent entries are removed only when forced.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class RegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Registry : public QObject
{
    Q_OBJECT
    // Moves when a permanent controller is registered or removed (the live channel's is made anew after a user
    // switch): QML that holds one reads `Registry.permanentRevision` beside `Registry.get` to follow the new one.
    Q_PROPERTY(int permanentRevision READ permanentRevision NOTIFY permanentChanged)
public:
    int permanentRevision() const { return m_permanentRevision; }
    static Registry &instance();

    template <class T> T *put(std::unique_ptr<T> obj, bool permanent = false);
    template <class T> T *put(T *obj, bool permanent = false) { return put<T>(std::unique_ptr<T>(obj), permanent); }
    // Registers an instance owned elsewhere too (the registry only drops its share).
    template <class T> T *putShared(std::shared_ptr<T> obj, bool permanent = false);
    template <class T, class F> void lazyPut(F factory, bool recreate = false);

    template <class T> bool isRegistered() const { return m_entries.count(typeid(T)) != 0; }
    // Whether the type has a built instance (a lazy registration not yet looked up has none).
    template <class T> bool isPrepared() const;
    template <class T> T *find(); // throws RegistryError when not registered
    template <class T> T *tryFind() noexcept;
    template <class T> bool remove(bool force = false);

    // Looks a QObject controller up by its class name, for QML (building lazy ones).
    Q_INVOKABLE QObject *get(const QString &className);
    // The built QObject controllers, for diagnostics (lazy ones not looked up yet are left out).
    QList<QObject *> builtObjects() const;

    // Route ownership, driven by the navigator.
    int currentRoute() const { return m_currentRoute; }
    void setCurrentRoute(int routeId) { m_currentRoute = routeId; }
    void disposeRoute(int routeId);
    // The route an entry belongs to (0: none), for tests and diagnostics.
    template <class T> int ownerOf() const;

    // Drops everything (forced, close hooks run). For tests and process end.
    void reset();

private:
    struct Entry
    {
        std::shared_ptr<void> holder;
        void *ptr = nullptr;
        QObject *qobject = nullptr;
        std::function<std::shared_ptr<void>(Entry &)> factory;
        std::function<void(void *)> onClose;
        std::function<void(void *)> onInit;
        QString name;
        bool permanent = false;
        bool recreate = false;
        int owner = 0;
    };

    template <class T> static std::shared_ptr<void> adopt(std::unique_ptr<T> obj, Entry &e);
    template <class T> static void fillHooks(Entry &e);
    template <class T> static QString nameOf();
    void build(std::type_index key);
    void close(Entry &e);

    std::unordered_map<std::type_index, Entry> m_entries;
    QHash<QString, std::type_index> m_byName;
    int m_currentRoute = 0;
    int m_permanentRevision = 0;
    void permanentMoved()
    {
        ++m_permanentRevision;
        Q_EMIT permanentChanged();
    }

Q_SIGNALS:
    void permanentChanged();
};

// A plain type-keyed locator without hooks or route ownership (preferences store, session manager).
class ServiceLocator
{
public:
    static ServiceLocator &instance();
    template <class T> bool has() const { return m_items.count(typeid(T)) != 0; }
    template <class T> T *get() const
    {
        auto it = m_items.find(typeid(T));
        return it == m_items.end() ? nullptr : static_cast<T *>(it->second.get());
    }
    template <class T> T *putIfAbsent(std::shared_ptr<T> obj)
    {
        auto [it, inserted] = m_items.emplace(typeid(T), obj);
        return static_cast<T *>(it->second.get());
    }
    void reset() { m_items.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_items;
};

// ---- implementation ---------------------------------------------------------------------------

template <class T> QString Registry::nameOf()
{
    if constexpr (std::is_base_of_v<QObject, T>)
        return QString::fromLatin1(T::staticMetaObject.className());
    else
        return QString::fromLatin1(typeid(T).name());
}

template <class T> void Registry::fillHooks(Entry &e)
{
    e.name = nameOf<T>();
    if constexpr (requires(T &t) { t.onInit(); })
        e.onInit = [](void *p) { static_cast<T *>(p)->onInit(); };
    if constexpr (requires(T &t) { t.onClose(); })
        e.onClose = [](void *p) { static_cast<T *>(p)->onClose(); };
}

template <class T> std::shared_ptr<void> Registry::adopt(std::unique_ptr<T> obj, Entry &e)
{
    T *raw = obj.release();
    e.ptr = raw;
    if constexpr (std::is_base_of_v<QObject, T>) {
        e.qobject = raw;
        // A QObject may be mid-signal when its route closes: delete it from the event loop.
        return std::shared_ptr<void>(raw, [](void *p) { static_cast<T *>(p)->deleteLater(); });
    } else {
        return std::shared_ptr<void>(raw, [](void *p) { delete static_cast<T *>(p); });
    }
}

template <class T> T *Registry::put(std::unique_ptr<T> obj, bool permanent)
{
    auto it = m_entries.find(typeid(T));
    if (it != m_entries.end()) {
        // First registration wins; the new instance is dropped without its hook.
        if constexpr (std::is_base_of_v<QObject, T>) {
            if (obj)
                obj.release()->deleteLater();
        }
        return find<T>();
    }
    Entry e;
    fillHooks<T>(e);
    e.permanent = permanent;
    e.owner = permanent ? 0 : m_currentRoute;
    e.holder = adopt<T>(std::move(obj), e);
    auto [pos, inserted] = m_entries.emplace(typeid(T), std::move(e));
    m_byName.insert(pos->second.name, typeid(T));
    if (pos->second.onInit)
        pos->second.onInit(pos->second.ptr);
    T *made = static_cast<T *>(pos->second.ptr);
    if (permanent)
        permanentMoved();
    return made;
}

template <class T> T *Registry::putShared(std::shared_ptr<T> obj, bool permanent)
{
    if (m_entries.count(typeid(T)))
        return find<T>();
    Entry e;
    fillHooks<T>(e);
    e.permanent = permanent;
    e.owner = permanent ? 0 : m_currentRoute;
    e.ptr = obj.get();
    if constexpr (std::is_base_of_v<QObject, T>)
        e.qobject = obj.get();
    e.holder = std::move(obj);
    auto [pos, inserted] = m_entries.emplace(typeid(T), std::move(e));
    m_byName.insert(pos->second.name, typeid(T));
    if (pos->second.onInit)
        pos->second.onInit(pos->second.ptr);
    return static_cast<T *>(pos->second.ptr);
}

template <class T, class F> void Registry::lazyPut(F factory, bool recreate)
{
    if (m_entries.count(typeid(T)))
        return;
    Entry e;
    fillHooks<T>(e);
    e.recreate = recreate;
    e.factory = [factory = std::move(factory)](Entry &entry) -> std::shared_ptr<void> {
        std::unique_ptr<T> made(factory());
        return adopt<T>(std::move(made), entry);
    };
    auto [pos, inserted] = m_entries.emplace(typeid(T), std::move(e));
    m_byName.insert(pos->second.name, typeid(T));
}

template <class T> bool Registry::isPrepared() const
{
    auto it = m_entries.find(typeid(T));
    return it != m_entries.end() && it->second.ptr;
}

template <class T> T *Registry::tryFind() noexcept
{
    auto it = m_entries.find(typeid(T));
    if (it == m_entries.end())
        return nullptr;
    if (!it->second.ptr) {
        try {
            build(typeid(T));
        } catch (...) {
            return nullptr;
        }
        it = m_entries.find(typeid(T));
        if (it == m_entries.end())
            return nullptr;
    }
    return static_cast<T *>(it->second.ptr);
}

template <class T> T *Registry::find()
{
    auto it = m_entries.find(typeid(T));
    if (it == m_entries.end())
        throw RegistryError("\"" + nameOf<T>().toStdString() + "\" not found. Register it first.");
    if (!it->second.ptr) {
        build(typeid(T));
        it = m_entries.find(typeid(T)); // the factory may have registered other types
        if (it == m_entries.end() || !it->second.ptr)
            throw RegistryError("\"" + nameOf<T>().toStdString() + "\" could not be built.");
    }
    return static_cast<T *>(it->second.ptr);
}

template <class T> bool Registry::remove(bool force)
{
    auto it = m_entries.find(typeid(T));
    if (it == m_entries.end())
        return false;
    if (it->second.permanent && !force)
        return false;
    Entry e = std::move(it->second);
    if (e.recreate && e.factory) {
        it->second = Entry{};
        it->second.factory = e.factory;
        it->second.onInit = e.onInit;
        it->second.onClose = e.onClose;
        it->second.name = e.name;
        it->second.recreate = true;
    } else {
        m_entries.erase(it);
        m_byName.remove(e.name);
    }
    close(e);
    if (e.permanent)
        permanentMoved();
    return true;
}

template <class T> int Registry::ownerOf() const
{
    auto it = m_entries.find(typeid(T));
    return it == m_entries.end() ? 0 : it->second.owner;
}
