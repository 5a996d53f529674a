/*
 * Collects what each feature contributes, then hands it out or runs it on request. The first
 * feature to claim a route or page name keeps it; later claims are recorded as errors and assembly
 * goes on, so one pass gathers every clash. Nothing is locked.
 */
#include "core/Assembly.h"

#include <QDebug>

Assembly &Assembly::instance()
{
    static Assembly a;
    return a;
}

void Assembly::addRoutes(const char *feature, std::vector<RouteEntry> routes)
{
    const QString who = QString::fromLatin1(feature);
    for (RouteEntry &r : routes) {
        if (const auto it = m_routeOwners.constFind(r.name); it != m_routeOwners.cend()) {
            m_errors.append(QStringLiteral("route \"%1\" of %2 is already registered by %3").arg(r.name, who, *it));
            // Only the clashing route is dropped; the rest of the feature's routes are still
            // added.
            continue;
        }
        m_routeOwners.insert(r.name, who);
        m_routes.push_back(std::move(r));
    }
}

void Assembly::addShellPage(const char *feature, const QString &name, const QUrl &url)
{
    const QString who = QString::fromLatin1(feature);
    if (const auto it = m_pages.constFind(name); it != m_pages.cend()) {
        m_errors.append(QStringLiteral("shell page \"%1\" of %2 is already registered by %3").arg(name, who, it->feature));
        return;
    }
    m_pages.insert(name, Page{url, who});
}

void Assembly::addStartupStep(const char *feature, std::function<void()> step)
{
    m_steps.push_back(Step{QString::fromLatin1(feature), std::move(step)});
}

void Assembly::runStartupSteps() const
{
    // Each step has its own try, so a std::exception from one is logged with its feature and the
    // later steps still run.
    for (const Step &s : m_steps) {
        try {
            s.run();
        } catch (const std::exception &e) {
            qCritical().noquote() << "❌ Start-up registration of" << s.feature << "failed:" << e.what();
        }
    }
}

QStringList Assembly::shellPageNames() const
{
    QStringList names = m_pages.keys();
    // QHash has no stable order; sorting makes the result repeatable.
    names.sort();
    return names;
}

void Assembly::clear()
{
    m_routes.clear();
    m_routeOwners.clear();
    m_pages.clear();
    m_steps.clear();
    m_errors.clear();
}
