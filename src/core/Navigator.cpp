/*
 * Keeps the route table and a stack of open pages and dialogs, and tells the view through signals
 * which pages to build or remove. A request for a page goes through match and, except in push,
 * through resolve, where guards may send it elsewhere; open then changes the stack, disposes what
 * was replaced, runs the binding and asks for the screen. Each stack entry has its own id, which
 * tells the Registry what is current and what to dispose. toNamed and offAll turn a
 * NavigationError into a log line and false.
 */
#include "core/Navigator.h"
#include "core/RouteAdmits.h"

#include "core/Registry.h"

#include <QDebug>

Navigator &Navigator::instance()
{
    static Navigator navigator;
    return navigator;
}

Navigator::Navigator(QObject *parent) : QObject(parent) {}

void Navigator::setRoutes(std::vector<RouteEntry> routes)
{
    // match and resolve hand out pointers and references into this table, so replacing it would
    // leave them dangling.
    if (m_routes.empty())
        m_routes = std::move(routes);
}

const RouteEntry *Navigator::match(const QString &name) const
{
    auto find = [this](const QString &n) -> const RouteEntry * {
        for (const RouteEntry &e : m_routes)
            if (e.name == n)
                return &e;
        return nullptr;
    };
    if (const RouteEntry *e = find(name))
        return e;
    if (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        return find(name.left(name.size() - 1));
    return nullptr;
}

QUrl Navigator::screenOf(const QString &name) const
{
    const RouteEntry *entry = match(name);
    return entry ? entry->screen : QUrl();
}

// Asks the guards without opening anything: one redirect is a refusal, and its target is not
// followed up. An unknown route is refused too.
bool navigation::admits(const QString &route)
{
    const RouteEntry *entry = Navigator::instance().match(route);
    if (!entry)
        return false;
    for (const auto &guard : entry->guards)
        if (guard && guard->redirect(route))
            return false;
    return true;
}

const RouteEntry &Navigator::resolve(QString name, QVariant &arguments)
{
    // Guards may redirect; "/permissionDenied" carries none, so a chain ends there. Bound the walk anyway.
    for (int hops = 0; hops < 8; ++hops) {
        const RouteEntry *entry = match(name);
        if (!entry) {
            qWarning().noquote() << "⚠️ No route named" << name;
            throw NavigationError("Could not find a route named \"" + name.toStdString() + "\"");
        }
        std::optional<QString> redirect;
        for (const auto &guard : entry->guards) {
            if (guard && (redirect = guard->redirect(entry->name)))
                break;
        }
        if (!redirect)
            return *entry;
        // The new name is matched and guarded from the start, without the arguments meant for the
        // first route.
        name = *redirect;
        arguments = QVariant();
    }
    throw NavigationError("Route guards redirect in a loop at \"" + name.toStdString() + "\"");
}

int Navigator::open(const RouteEntry &entry, const QVariant &arguments, bool clearFirst, bool replaceTop,
                    bool runBinding)
{
    std::vector<Route> gone;
    if (clearFirst) {
        // The swap empties the stack but keeps the old routes, so they can be disposed top first
        // once the new one is in place.
        gone.swap(m_stack);
    } else if (replaceTop && !m_stack.empty()) {
        gone.push_back(m_stack.back());
        m_stack.pop_back();
    }
    const Route route{m_nextId++, entry.name, arguments, false};
    m_stack.push_back(route);
    syncRegistryRoute();
    // Old routes go before the new one is bound, so their controllers free their places.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        dispose(*it);
    // Set once more after the disposals, so the binding runs with the new route current even if a
    // teardown changed it.
    Registry::instance().setCurrentRoute(route.id);
    if (entry.binding && runBinding)
        entry.binding();
    Q_EMIT pageRequested(route.id, entry.name, entry.screen, clearFirst, replaceTop && !clearFirst);
    Q_EMIT stackChanged();
    return route.id;
}

bool Navigator::pushNamed(const QString &name, const QVariant &arguments, bool runBinding)
{
    // Compared before the guards run, so opening the page already on top costs no guard call.
    if (!m_stack.empty()) {
        const RouteEntry *top = match(name);
        if (top && top->name == m_stack.back().name)
            return false;
    }
    QVariant args = arguments;
    const RouteEntry &entry = resolve(name, args);
    // A redirect can land on the page on top: with "/permissionDenied" showing, a guarded request
    // sent there again opens no second copy.
    if (!m_stack.empty() && entry.name == m_stack.back().name && !m_stack.back().dialog)
        return false;
    open(entry, args, false, false, runBinding);
    return true;
}

void Navigator::offAllNamed(const QString &name, const QVariant &arguments)
{
    QVariant args = arguments;
    const RouteEntry &entry = resolve(name, args);
    open(entry, args, true, false);
}

void Navigator::replaceNamed(const QString &name, const QVariant &arguments)
{
    QVariant args = arguments;
    const RouteEntry &entry = resolve(name, args);
    open(entry, args, false, true);
}

bool Navigator::pop(const QVariant &result)
{
    if (m_stack.size() <= 1)
        return false;
    const Route top = m_stack.back();
    m_stack.pop_back();
    m_lastResult = result;
    syncRegistryRoute();
    // A dialog never had a page in the view, so only pages are asked to be removed, and before
    // their controllers are disposed.
    if (!top.dialog)
        Q_EMIT popRequested(1);
    dispose(top);
    Q_EMIT stackChanged();
    return true;
}

// Stops at the topmost entry of that name; if there is none, everything above the bottom entry
// goes, so "/a", "/b", "/c" with an unknown name leaves "/a".
void Navigator::popUntil(const QString &name)
{
    const RouteEntry *entry = match(name);
    const QString wanted = entry ? entry->name : name;
    while (m_stack.size() > 1 && m_stack.back().name != wanted)
        pop();
}

int Navigator::openDialogRoute(const QString &name)
{
    const Route route{m_nextId++, name, {}, true};
    m_stack.push_back(route);
    syncRegistryRoute();
    Q_EMIT stackChanged();
    return route.id;
}

void Navigator::closeDialogRoute(int routeId)
{
    for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
        if (it->id == routeId && it->dialog) {
            // Copied first, because erase invalidates the iterator and dispose still needs the
            // route; the dialog may lie below other entries.
            const Route r = *it;
            m_stack.erase(it);
            syncRegistryRoute();
            dispose(r);
            Q_EMIT stackChanged();
            return;
        }
    }
}

bool Navigator::toNamed(const QString &name, const QVariant &arguments, bool runBinding)
{
    try {
        return pushNamed(name, arguments, runBinding);
    } catch (const NavigationError &e) {
        qWarning().noquote() << "⚠️ Navigation failed:" << e.what();
        return false;
    }
}

bool Navigator::push(const QString &name, const QVariant &arguments)
{
    const RouteEntry *entry = match(name);
    if (!entry) {
        qWarning().noquote() << "⚠️ Navigation failed: no route named" << name;
        return false;
    }
    if (!m_stack.empty() && entry->name == m_stack.back().name && !m_stack.back().dialog)
        return false;
    open(*entry, arguments, false, false, false);
    return true;
}

bool Navigator::offAll(const QString &name, const QVariant &arguments)
{
    try {
        offAllNamed(name, arguments);
        return true;
    } catch (const NavigationError &e) {
        qWarning().noquote() << "⚠️ Navigation failed:" << e.what();
        return false;
    }
}

QString Navigator::currentRoute() const
{
    // Dialogs are skipped, so the page under an open dialog still counts as current here, while
    // currentRouteId gives the dialog's own id.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (!it->dialog)
            return it->name;
    return {};
}

QVariant Navigator::arguments() const
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (!it->dialog)
            return it->arguments;
    return {};
}

// Ids start at 1, so 0 can stand for no open route.
int Navigator::currentRouteId() const { return m_stack.empty() ? 0 : m_stack.back().id; }

QStringList Navigator::stackNames() const
{
    QStringList names;
    for (const Route &r : m_stack)
        names << r.name;
    return names;
}

void Navigator::dispose(const Route &route) { Registry::instance().disposeRoute(route.id); }

void Navigator::syncRegistryRoute() { Registry::instance().setCurrentRoute(currentRouteId()); }

void Navigator::rebuildPages()
{
    bool first = true;
    for (const Route &r : m_stack) {
        if (r.dialog)
            continue;
        const RouteEntry *entry = match(r.name);
        // Only the first page asks the view to clear, so the rest stack on top of it in their old
        // order and under their old ids.
        Q_EMIT pageRequested(r.id, r.name, entry ? entry->screen : QUrl(), first, false);
        first = false;
    }
}

void Navigator::reset()
{
    const auto stack = m_stack;
    m_stack.clear();
    for (const Route &r : stack)
        dispose(r);
    m_routes.clear();
    syncRegistryRoute();
}
