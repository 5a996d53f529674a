#pragma once
#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

// One record shown by a detail or form screen, bound to the id it was asked for: an answer for
// another id is dropped, and actions refuse while another id is held.
class MilkRecordSlot : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId NOTIFY recordChanged)
    Q_PROPERTY(QVariantMap record READ recordMap NOTIFY recordChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY recordChanged)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
public:
    using Fetch = std::function<QCoro::Task<std::optional<Json>>(QString id)>;
    explicit MilkRecordSlot(QObject *parent = nullptr) : QObject(parent) {}

    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    // Holds `id` from now on; the record of another id is forgotten.
    void bind(const QString &id);
    // Loads the bound id's record; false when it failed or another id was bound meanwhile.
    QCoro::Task<bool> load(QString id);
    // Whether an action on `id` may run: the slot holds that id's loaded record (an empty id: a new one).
    bool holds(const QString &id) const;

    QString recordId() const { return m_id; }
    bool loaded() const { return m_record.has_value(); }
    const std::optional<Json> &record() const { return m_record; }
    QVariantMap recordMap() const;
    void setRecord(const QString &id, const Json &record);

Q_SIGNALS:
    void recordChanged();

private:
    Fetch m_fetch;
    QString m_id;
    std::optional<Json> m_record;
    quint64 m_generation = 0;
};
