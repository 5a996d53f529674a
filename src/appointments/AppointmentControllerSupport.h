// Helpers shared by the files of AppointmentController (AppointmentController*.cpp), defined in
// AppointmentController.cpp.
#pragma once

#include "catalog/Product.h"
#include "core/Detached.h"
#include "core/Seam.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class AttachmentController;

namespace appointment::controller_detail {
QString localText(const char *key);
// The five status lists, in tab order.
extern const QStringList kStatuses;
// The product of a booked line (the store database by default; tests replace it).
Seam<QCoro::Task<std::optional<Product>>(qint64)> &productLookup();
// The registered attachment controller, made on first use.
AttachmentController *attachments();
// 500 → "500.0", 12.5 → "12.5".
QString decimalText(double v);
QDate appointmentDay(const QString &text);
} // namespace appointment::controller_detail
