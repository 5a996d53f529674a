#pragma once
// What the composition root (src/app/Composition.cpp) assembles: the named routes, the pages the shells
// show by name, and the start-up controller registrations in their order. A second route or page with
// a name already taken is an assembly error, kept with the feature that asked for it; start-up reports
// every error together with the seams nothing filled (core/Seam.h).

#include "core/Navigator.h"

#include <QHash>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

class Assembly
{
public:
    static Assembly &instance();

    void addRoutes(const char *feature, std::vector<RouteEntry> routes);
    void addShellPage(const char *feature, const QString &name, const QUrl &url);
    // Start-up registrations run by `runStartupSteps` in the order they were added.
    void addStartupStep(const char *feature, std::function<void()> step);
    void runStartupSteps() const;

    const std::vector<RouteEntry> &routes() const { return m_routes; }
    QUrl shellPage(const QString &name) const { return m_pages.value(name).url; }
    QStringList shellPageNames() const;
    QStringList errors() const { return m_errors; }
    void addError(const QString &error) { m_errors.append(error); }

    // Forgets everything (tests that assemble twice).
    void clear();

private:
    struct Page
    {
        QUrl url;
        QString feature;
    };
    struct Step
    {
        QString feature;
        std::function<void()> run;
    };
    std::vector<RouteEntry> m_routes;
    QHash<QString, QString> m_routeOwners;
    QHash<QString, Page> m_pages;
    std::vector<Step> m_steps;
    QStringList m_errors;
};
