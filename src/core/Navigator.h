#pragma once
// Named-route navigation: the model behind the window's page stack.
//
// Routes are matched by exact name (one trailing "/" tolerated). Pushing the route already on top does
// nothing. Guards run in order before the route is created; the first that names another route
// replaces the request (without arguments). A route's binding runs before its screen is built; the
// controllers created while a route is current belong to it and are disposed when it is popped.
// Dialogs count as routes for that ownership.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class NavigationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class RouteGuard
{
public:
    virtual ~RouteGuard() = default;
    // Another route name to go to instead, or nothing to let the route through.
    virtual std::optional<QString> redirect(const QString &route) = 0;
};

struct RouteEntry
{
    QString name;
    QUrl screen; // QML component; empty builds the zero-size placeholder
    std::function<void()> binding;
    std::vector<std::shared_ptr<RouteGuard>> guards;
};

class Navigator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(QVariant arguments READ arguments NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    static inline const QString kPermissionDenied = QStringLiteral("/permissionDenied");

    static Navigator &instance();
    explicit Navigator(QObject *parent = nullptr);

    // The navigator keeps the first table it is given for the life of the process.
    void setRoutes(std::vector<RouteEntry> routes);
    bool hasRoutes() const { return !m_routes.empty(); }
    // Exact match with one trailing "/" tolerated; nullptr when no entry carries the name.
    const RouteEntry *match(const QString &name) const;
    // The screen a route opens (empty for a name no entry carries): the window loads its type ahead.
    Q_INVOKABLE QUrl screenOf(const QString &name) const;

    // Opens a route on top. Returns false when it was already on top (nothing happens).
    // Throws NavigationError for a name no entry carries.
    // `runBinding` false opens the screen directly, without the route's binding.
    bool pushNamed(const QString &name, const QVariant &arguments = {}, bool runBinding = true);
    // Clears the stack and opens a route (no on-top check).
    void offAllNamed(const QString &name, const QVariant &arguments = {});
    // Replaces the top route.
    void replaceNamed(const QString &name, const QVariant &arguments = {});
    // Closes the top route (page or dialog); returns false when only one page is left.
    Q_INVOKABLE bool pop(const QVariant &result = {});
    Q_INVOKABLE void popUntil(const QString &name);

    // Dialogs and bottom sheets: ownership scope only (the view shows them itself).
    Q_INVOKABLE int openDialogRoute(const QString &name = {});
    Q_INVOKABLE void closeDialogRoute(int routeId);

    // QML entry points: failures are reported as a false result and a console warning.
    Q_INVOKABLE bool toNamed(const QString &name, const QVariant &arguments = {}, bool runBinding = true);
    Q_INVOKABLE bool offAll(const QString &name, const QVariant &arguments = {});
    // A screen pushed by the screen on top, as a page of its own: the route's screen opens without its
    // guards or its binding (the user was let into the screen that pushes it, whose controllers serve it).
    // False for a name no entry carries, or when that route is on top already.
    Q_INVOKABLE bool push(const QString &name, const QVariant &arguments = {});

    QString currentRoute() const;
    QVariant arguments() const;
    int currentRouteId() const;
    int depth() const { return int(m_stack.size()); }
    QStringList stackNames() const;
    QVariant lastResult() const { return m_lastResult; }

    // Builds every page of the stack again (the language changed); bindings do not run again.
    Q_INVOKABLE void rebuildPages();

    // Drops stack and table (tests).
    void reset();

Q_SIGNALS:
    // The view builds `screen` for route `routeId` on top (after `clearFirst`, when set).
    void pageRequested(int routeId, const QString &name, const QUrl &screen, bool clearFirst, bool replaceTop);
    // The view removes the top `count` pages.
    void popRequested(int count);
    void stackChanged();

private:
    struct Route
    {
        int id;
        QString name;
        QVariant arguments;
        bool dialog = false;
    };
    const RouteEntry &resolve(QString name, QVariant &arguments);
    int open(const RouteEntry &entry, const QVariant &arguments, bool clearFirst, bool replaceTop,
             bool runBinding = true);
    void dispose(const Route &route);
    void syncRegistryRoute();

    std::vector<RouteEntry> m_routes;
    std::vector<Route> m_stack;
    int m_nextId = 1;
    QVariant m_lastResult;
};
