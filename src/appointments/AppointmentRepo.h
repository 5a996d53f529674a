#pragma once
// REST access of the appointments: lists by status, one booking by reference, status changes, edits,
// deletes and the two dashboard queries. Creating a booking goes through OrderRepo::createBooking.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppointmentRepo
{
public:
    QCoro::Task<BaseResponse> getBookingByRefId(QString referenceId);
    QCoro::Task<BaseResponse> getAllBooking(std::optional<QString> endDate, std::optional<QString> keyword,
                                            std::optional<QString> startDate, QString status, QString storeId);
    QCoro::Task<BaseResponse> getAppointmentStats(std::optional<QString> endDate, std::optional<QString> startDate,
                                                  QString storeId);
    QCoro::Task<BaseResponse> getAppointmentAnalytics(std::optional<QString> endDate,
                                                      std::optional<QString> startDate, QString storeId);
    // The writes: a reply whose body says "status": false is a refusal, as any transport error.
    QCoro::Task<BaseResponse> changeStatus(QString status, QString appointmentId);
    QCoro::Task<BaseResponse> editBooking(Json body, QString identifier);
    QCoro::Task<BaseResponse> deleteBooking(QString appointmentId);

    // The envelope of a decoded reply body: "status" (false when missing), "message", "data".
    static BaseResponse readEnvelope(const Json &body);
    // A write's envelope: accepted unless the body says "status": false.
    static BaseResponse readWrite(const Json &body);
};
