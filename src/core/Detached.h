#pragma once
// A task started without waiting for it: what it throws is logged under its label, never lost.

#include <QCoroTask>
#include <QString>

namespace detached {
// `label` names the task in the log line of its failure.
void start(QCoro::Task<> task, const QString &label = QStringLiteral("A task started without waiting"));
} // namespace detached
