#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

// The expense screens' last answers, kept per store in the app's preferences, for the screens to show (marked
// as kept, with their time) while the server cannot be read.
void keepExpenseRead(const QString &store, const QString &what, const Json &data);
// The kept answer and its time; none when nothing readable is kept.
std::optional<std::pair<Json, QDateTime>> keptExpenseRead(const QString &store, const QString &what);
