#pragma once
// How the billing screen's files start a task without waiting for it.

#include "sync/SyncSupport.h"

#include <QCoroTask>

namespace cartscreentasks {

inline void detach(QCoro::Task<> task, const char *label) { kvsync::startDetached(std::move(task), QLatin1String(label)); }
// As detach, the task's result dropped.
template <class T> void detachValue(QCoro::Task<T> task, const char *label)
{
    detach([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)), label);
}

} // namespace cartscreentasks
