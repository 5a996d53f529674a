#pragma once
// Small helpers shared by the files of `TableBoard` (TableBoard.cpp, TableKotView.cpp, TableForms.cpp).

#include "orders/BulkTableResponse.h"
#include "sync/SyncSupport.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QCoroTask>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace tablefiles {

// Starts a task without waiting; a failure is logged under `label`.
inline void detach(QCoro::Task<> task, const char *label) { kvsync::startDetached(std::move(task), QString::fromLatin1(label)); }
// The task with its result dropped.
template <class T> QCoro::Task<> drop(QCoro::Task<T> task) { co_await std::move(task); }
inline bool can(const char *module, const char *action)
{
    return Utils::checkForPermission(QString::fromLatin1(module), QString::fromLatin1(action));
}

inline std::optional<double> number(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

inline QString money(double v) { return QString::number(v, 'f', 2); }

// An ISO time read as it stands (no conversion to local time).
inline std::optional<QDateTime> readTime(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(*text, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// "h:mm" and the AM/PM marker in the session's language.
inline QString jm(const QTime &t) { return DateTimeUtils::shown(QDateTime(QDate(2000, 1, 1), t), QStringLiteral("h:mm a")); }

// The running total of a table, as the cart works it out.
double runningTotal(const BulkTables &table); // TableBoard.cpp
} // namespace tablefiles

using tablefiles::can;
using tablefiles::jm;
using tablefiles::money;
using tablefiles::number;
using tablefiles::readTime;
using tablefiles::runningTotal;
using tablefiles::detach;
using tablefiles::drop;
