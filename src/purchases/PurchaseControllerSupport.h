// Helpers shared by the files of PurchaseController (PurchaseController*.cpp).
#pragma once

#include "core/Detached.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace purchase::controller_detail {
template <class T> void detachValue(QCoro::Task<T> task)
{
    QCoro::connect(std::move(task), QCoreApplication::instance(), [](const T &) {});
}
inline QString two(double v) { return QString::number(v, 'f', 2); }
// Shown in the language in force (a text without a table entry shows as it is).
inline void toast(const QString &t) { ToastBus::show(LocalString::instance().text(t)); }
inline std::optional<QString> nonEmpty(const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); }
} // namespace purchase::controller_detail
