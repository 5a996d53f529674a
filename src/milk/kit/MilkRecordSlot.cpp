/*
 * Keeps one record together with the id it belongs to. load() binds the id, notes the generation
 * counter and waits; bind() raises that counter whenever the id changes, so an answer that arrives
 * afterwards is recognised as stale and dropped.
 */
#include "milk/kit/MilkRecordSlot.h"

#include <QDebug>
#include <QPointer>

void MilkRecordSlot::bind(const QString &id)
{
    if (id == m_id)
        return;
    ++m_generation;
    m_id = id;
    m_record.reset();
    // A superseded load returns before it resets this flag, so the flag must be cleared here.
    setIsLoading(false);
    Q_EMIT recordChanged();
}

bool MilkRecordSlot::holds(const QString &id) const
{
    if (id.isEmpty())
        return true;
    return id == m_id && m_record.has_value();
}

QVariantMap MilkRecordSlot::recordMap() const { return m_record ? json::toVariant(*m_record).toMap() : QVariantMap(); }

void MilkRecordSlot::setRecord(const QString &id, const Json &record)
{
    bind(id);
    m_record = record;
    Q_EMIT recordChanged();
}

QCoro::Task<bool> MilkRecordSlot::load(QString id)
{
    bind(id);
    if (!m_fetch || id.isEmpty())
        co_return false;
    QPointer<MilkRecordSlot> self(this);
    // Comparing ids would not do: after 5, 6 and 5 again, the first answer would match.
    const quint64 generation = m_generation;
    setIsLoading(true);
    std::optional<Json> record;
    try {
        record = co_await m_fetch(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Record" << id << "did not load:" << e.what();
    }
    if (!self)
        co_return false;
    if (generation != m_generation)
        co_return false; // another id was asked for meanwhile
    setIsLoading(false);
    // After a failed reload of the same id the earlier record stays.
    if (!record)
        co_return false;
    m_record = std::move(record);
    Q_EMIT recordChanged();
    co_return true;
}
