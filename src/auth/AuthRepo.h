#pragma once
// The sign-in requests: one-time password, its validation and the stores linked to a number.
// Transport failures come back as a failed envelope; an answer that is not an envelope raises.

#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>

class AuthRepo
{
public:
    static inline const QString kMobileRequired = QStringLiteral("Mobile number is required");

    // POST "auth/sendOtp" {"mobile", "signature_id": ""}; first request and every resend alike.
    QCoro::Task<BaseResponse> sendOTP(QString mobile);
    // POST "auth/validateOtp" {"mobile", "otp", "deviceToken"}.
    QCoro::Task<BaseResponse> validateOtp(QString deviceToken, QString mobile, QString otp);
    // POST "auth/getRelatedStores" {"mobile"}; a blank number is refused without a request.
    QCoro::Task<BaseResponse> getRelatedStore(QString mobile);

private:
    static QCoro::Task<BaseResponse> post(Json body, QString path);
};
