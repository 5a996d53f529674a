#include "core/Detached.h"

#include <QCoreApplication>
#include <QDebug>

void detached::start(QCoro::Task<> task, const QString &label)
{
    auto guarded = [](QCoro::Task<> t, QString what) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ " + what + ": " + QString::fromUtf8(e.what());
        } catch (...) {
            qWarning().noquote() << "❌ " + what + ": unknown error";
        }
    };
    QCoro::connect(guarded(std::move(task), label), QCoreApplication::instance(), [] {});
}
