#pragma once
// The server's promotion poster builder: options for the current selection, prompt suggestions, the
// generation job (start, then its status) and the day's ready-made ideas. Stateless: every call sends its
// own request and returns the envelope. A failed request, a 2xx reply that is not a JSON object, and a
// reply whose body says "status": false all come back as status false with a readable message.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

class PromoBuilderRepo
{
public:
    QCoro::Task<BaseResponse> getOptions(QString productCategoryName, QString sizePresetId, QString storeCategory,
                                         QString storeId, QString theme);
    QCoro::Task<BaseResponse> getPromptSuggestions(Json selection);
    // The selection with "clientRequestId" appended when the id is not blank.
    QCoro::Task<BaseResponse> generateBackground(Json selection, QString clientRequestId);
    QCoro::Task<BaseResponse> getJobStatus(QString jobId);
    QCoro::Task<BaseResponse> getDailySuggestions(QString storeId);

    // The options query: "storeId" always, then each other value trimmed when it is not blank.
    static QVariantMap optionsQuery(const QString &productCategoryName, const QString &sizePresetId,
                                    const QString &storeCategory, const QString &storeId, const QString &theme);
    // "promoBuilder/generate-background/<job id as one encoded segment>".
    static QString jobPath(const QString &jobId);
    // The envelope of a 2xx body (also for tests).
    static BaseResponse envelopeOf(const Json &body);
};
