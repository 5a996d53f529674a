#pragma once
// The daily report schedule the server runs: the record, its two requests and the controller of the
// "Report Setting" tab (recipients, channels, report kinds, time, validation and saving).

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "net/BaseResponse.h"
#include "reports/SalesRecords.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct DailyReportSettings
{
    std::optional<QString> storeId;
    bool enabled = false;
    QString time = QStringLiteral("09:00");
    QStringList reportTypes;
    QStringList channels;
    QStringList emails;
    QStringList mobileNumbers;
    bool reportAutoDailyIncludeExcel = false;

    // Lenient: never raises for an object; a non-object gives the defaults.
    static DailyReportSettings fromJson(const Json &json);
    Json toJson() const;
};

class DailyReportSettingsRepo
{
public:
    QCoro::Task<BaseResponse> getDailyReportSettings(QString storeId);
    // "reportAutoDailyIncludeExcel" is added as false when the body lacks it.
    QCoro::Task<BaseResponse> upsertDailyReportSettings(Json body);
};

class DailyReportSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // The report types the server offers, kept by their tile key.
    Q_PROPERTY(KeyedRecordModel *reportTypes READ reportTypeRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, reportTypes, setReportTypes, {})
    KV_PROPERTY(bool, enabled, setEnabled, false)
    KV_READONLY_PROPERTY(QString, time, setTimeValue, QStringLiteral("09:00"))
    KV_READONLY_PROPERTY(QStringList, selectedReportTypes, setSelectedReportTypes, {})
    KV_READONLY_PROPERTY(QStringList, selectedChannels, setSelectedChannels, {})
    KV_READONLY_PROPERTY(QStringList, emails, setEmails, {})
    KV_READONLY_PROPERTY(QStringList, mobileNumbers, setMobileNumbers, {})
    KV_PROPERTY(bool, includeExcel, setIncludeExcel, false)
    KV_READONLY_PROPERTY(QString, reportTypeError, setReportTypeError, {})
    KV_READONLY_PROPERTY(QString, channelError, setChannelError, {})
    KV_READONLY_PROPERTY(QString, emailError, setEmailError, {})
    KV_READONLY_PROPERTY(QString, mobileError, setMobileError, {})

public:
    explicit DailyReportSettingsController(QObject *parent = nullptr);

    void onInit();
    static QString storeId();

    QCoro::Task<> loadInitialData();
    QCoro::Task<> loadReportTypes();
    QCoro::Task<> loadDailyReportSettings();
    QCoro::Task<BaseResponse> saveSettingsTask();
    Q_INVOKABLE void getDailyReportSettings();
    Q_INVOKABLE void saveSettings();

    Q_INVOKABLE bool addEmail(const QString &text);
    Q_INVOKABLE bool addMobileNumber(const QString &text);
    Q_INVOKABLE void removeEmail(const QString &text);
    Q_INVOKABLE void removeMobileNumber(const QString &text);
    Q_INVOKABLE void toggleChannel(const QString &channel);
    Q_INVOKABLE void toggleReportType(const QString &key);
    Q_INVOKABLE void setTime(const QString &text) { setTimeValue(text); }
    Q_INVOKABLE bool validateBeforeSave();
    // The time picker's start: {hour, minute} read from `time` (9 and 0 when unreadable).
    Q_INVOKABLE QVariantMap pickerStart() const;
    Q_INVOKABLE static QString timeText(int hour, int minute);
    // A tile's label and key: the trimmed name or value, each standing in for the other when empty.
    Q_INVOKABLE static QString tileLabel(const QVariantMap &type);
    Q_INVOKABLE static QString tileKey(const QVariantMap &type);

    DailyReportSettings currentSettings() const;
    void applyReportTypes(const QList<ReportTypes> &types);
    void normalizeSelectedReportTypesToValues();
    KeyedRecordModel *reportTypeRows() { return &m_reportTypeRows; }

private:
    bool addRecipient(const QString &text, QStringList list, const QRegularExpression &pattern,
                      const char *maxKey, const char *invalidKey, bool email);
    QList<ReportTypes> m_types;
    KeyedRecordModel m_reportTypeRows;
    DailyReportSettingsRepo m_repo;
};
