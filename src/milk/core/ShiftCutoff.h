#pragma once
// The morning and evening demand cut-off times of the selected store, kept in the "metadata" of its
// milk distribution configuration. A save sends the metadata last loaded with the two times merged in,
// so the other settings the configuration holds (the POS sync flag) survive it.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class ShiftCutoffController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_PROPERTY(QTime, morningCutoff, setMorningCutoff, QTime(3, 30))
    KV_PROPERTY(QTime, eveningCutoff, setEveningCutoff, QTime(15, 0))
    Q_PROPERTY(QString morningText READ morningText NOTIFY morningCutoffChanged)
    Q_PROPERTY(QString eveningText READ eveningText NOTIFY eveningCutoffChanged)
    Q_PROPERTY(bool canConfigure READ canConfigure NOTIFY canConfigureChanged)
    // The times shown were read from this store's configuration: until then Save is refused, so a failed load
    // never sends the default times over the store's own.
    KV_READONLY_PROPERTY(bool, timesRead, setTimesRead, false)
public:
    ShiftCutoffController();
    explicit ShiftCutoffController(std::shared_ptr<MilkDistributionRepo> repo);

    void onInit();
    QCoro::Task<> loadFromBackend();
    QCoro::Task<bool> saveToBackend();
    bool canConfigure() const;

    // Hour and minute read from "H:M" (each falling back to `fallback`'s), clamped to 0-23 and 0-59.
    static QTime parseTime(const QString &text, const QTime &fallback);
    static QString formatTime(const QTime &time);
    // The metadata a save sends: the loaded one with "shiftCutoffs" replaced.
    static Json mergedMetadata(const Json &loaded, const QTime &morning, const QTime &evening);

    QString morningText() const { return formatTime(morningCutoff()); }
    QString eveningText() const { return formatTime(eveningCutoff()); }
    Q_INVOKABLE void setTimes(const QString &shift, int hour, int minute);
    Q_INVOKABLE void save();
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void canConfigureChanged();

private:
    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;
    Json m_metadata = Json::object(); // the last loaded configuration's metadata
    QString m_metadataStore;           // the store it belongs to
};
