#pragma once
// The two sales-figure requests. A 2xx answer gives status true with the body's "message" and "data"; a
// failed request gives status false with the error answer's message (or the client's text); any other
// failure, such as a 2xx body that is not a JSON object, gives status false without a message.

#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class SalesRepo
{
public:
    QCoro::Task<BaseResponse> getSalesTotalSummary(QString startDate, QString endDate, QString period,
                                                   QVariantMap filters = {});
    // The Z-report payload of the period.
    QCoro::Task<BaseResponse> getSalesDataByWeekDays(QString startDate, QString endDate);
};
