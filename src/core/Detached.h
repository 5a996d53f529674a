#pragma once
// A task started without waiting for it: what it throws is logged under its label, never lost.

#include <QCoroTask>
#include <QString>

namespace detached {
// `label` names the task in the log line of its failure.
void start(QCoro::Task<> task, const QString &label = QStringLiteral("A task started without waiting"));
// The same for a task whose result nobody reads.
template <class T> void start(QCoro::Task<T> task, const QString &label = QStringLiteral("A task started without waiting"))
{
    start([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)), label);
}
} // namespace detached
