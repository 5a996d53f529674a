/*
 * Keeps a list of guarded pointers and deletes what is left of it, newest first, in a post routine
 * of the application.
 */
#include "core/AppLifetime.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace kiravo {
namespace {
std::vector<QPointer<QObject>> &pending()
{
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

void deletePending()
{
    auto objects = std::move(pending());
    pending().clear();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        delete it->data();
}
} // namespace

void deleteBeforeAppExit(QObject *object)
{
    // An empty list means no routine is waiting, so one is registered per batch.
    if (pending().empty())
        qAddPostRoutine(deletePending);
    pending().emplace_back(object);
}
} // namespace kiravo
