#pragma once
// A task started without waiting for it: what it throws is logged under its label, never lost.

#include <QCoroTask>
#include <QString>

namespace detached {
void start(QCoro::Task<> task, const QString &label);
} // namespace detached
