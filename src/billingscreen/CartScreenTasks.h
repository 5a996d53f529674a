#pragma once
// How the billing screen's files start a task without waiting for it.

#include "sync/SyncSupport.h"

#include <QCoroTask>

namespace cartscreentasks {

inline void detach(QCoro::Task<> task, const char *label) { kvsync::startDetached(std::move(task), QLatin1String(label)); }

} // namespace cartscreentasks
