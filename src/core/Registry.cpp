/*
 * Builds, looks up by name and closes the controllers that the header's templates register.
 * Factories and hooks may call back into the registry, so entries are looked up again after a
 * factory has run and are taken out of the map before their close hooks run.
 */
#include "core/Registry.h"

#include <QQmlEngine>

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

ServiceLocator &ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

// If the factory throws, the entry is left unbuilt and the next lookup tries again.
void Registry::build(std::type_index key)
{
    // The factory may register other types (and so rehash the map): work on a copy of the factory.
    auto found = m_entries.find(key);
    if (found == m_entries.end() || !found->second.factory)
        return;
    auto factory = found->second.factory;
    // The factory fills the pointers of this stand-by entry, so the real one changes only once the
    // build has succeeded.
    Entry scratch;
    std::shared_ptr<void> holder = factory(scratch);
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return; // removed while it was being built
    Entry &entry = it->second;
    if (entry.ptr)
        return; // built re-entrantly; keep that one
    entry.holder = std::move(holder);
    entry.ptr = scratch.ptr;
    entry.qobject = scratch.qobject;
    // Ownership goes to the route current at the first lookup, not at registration.
    entry.owner = entry.permanent ? 0 : m_currentRoute;
    if (entry.onInit)
        entry.onInit(entry.ptr);
}

// The hook needs a live object, so it runs before the registry's share is dropped.
void Registry::close(Entry &e)
{
    if (e.ptr && e.onClose)
        e.onClose(e.ptr);
    e.holder.reset();
    e.ptr = nullptr;
    e.qobject = nullptr;
}

QList<QObject *> Registry::builtObjects() const
{
    QList<QObject *> out;
    for (const auto &[key, e] : m_entries)
        if (e.ptr && e.qobject)
            out.append(e.qobject);
    return out;
}

// Returns null for an unknown name, a failed build or a type that is not a QObject.
QObject *Registry::get(const QString &className)
{
    auto it = m_byName.find(className);
    if (it == m_byName.end())
        return nullptr;
    auto e = m_entries.find(it.value());
    if (e == m_entries.end())
        return nullptr;
    if (!e->second.ptr) {
        try {
            build(it.value());
        } catch (...) {
            return nullptr;
        }
        e = m_entries.find(it.value());
        if (e == m_entries.end())
            return nullptr;
    }
    // QML must never take ownership (and garbage-collect) a registered controller.
    if (e->second.qobject)
        QQmlEngine::setObjectOwnership(e->second.qobject, QQmlEngine::CppOwnership);
    return e->second.qobject;
}

void Registry::disposeRoute(int routeId)
{
    // Owner 0 means no route, so start-up entries must not be disposed here.
    if (routeId == 0)
        return;
    // Detach first so that registrations made while closing take the freed places.
    std::vector<Entry> closing;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &e = it->second;
        if (e.ptr && !e.permanent && e.owner == routeId) {
            // The replacement has no instance and owner 0. If route 3 built the old one and route
            // 5 looks the type up next, the new one belongs to 5.
            if (e.recreate && e.factory) {
                Entry copy;
                copy.factory = e.factory;
                copy.onInit = e.onInit;
                copy.onClose = e.onClose;
                copy.name = e.name;
                copy.recreate = true;
                closing.push_back(std::move(e));
                it->second = std::move(copy);
                ++it;
            } else {
                m_byName.remove(e.name);
                closing.push_back(std::move(e));
                it = m_entries.erase(it);
            }
        } else {
            ++it;
        }
    }
    for (Entry &e : closing)
        close(e);
}

// The map is emptied before any hook runs, so what a close hook registers lands in the fresh
// registry and stays there.
void Registry::reset()
{
    std::vector<Entry> all;
    for (auto &[k, e] : m_entries)
        all.push_back(std::move(e));
    m_entries.clear();
    m_byName.clear();
    m_currentRoute = 0;
    for (Entry &e : all)
        close(e);
}
