/*
 * Keeps a detail screen's record and the actions it offers in step. The slot holds the record; its
 * recordChanged is passed on and also has the action rows worked out again from the status and the
 * table. A record must be loaded before run accepts an action on it. run then calls the function
 * given to setAction, reloads if the slot is still bound to that id, and reports through
 * actionFinished.
 */
#include "milk/kit/MilkDetailModel.h"

#include "core/Detached.h"
#include "core/QmlJson.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <algorithm>

MilkDetailModel::MilkDetailModel(QObject *parent) : QObject(parent), m_slot(new MilkRecordSlot(this))
{
    connect(m_slot, &MilkRecordSlot::recordChanged, this, &MilkDetailModel::recordChanged);
    m_actionRows.follow(this, &MilkDetailModel::recordChanged, [this] { return actions(); }, QStringLiteral("name"));
}

QString MilkDetailModel::status() const
{
    const auto &r = m_slot->record();
    if (!r || !r->is_object() || !r->contains(m_statusKey.toStdString()))
        return {};
    // A status that is not a string gives "", and actions() then offers just the "*" entries.
    const Json &v = (*r)[m_statusKey.toStdString()];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()).toUpper() : QString();
}

namespace {
QVariantMap actionEntry(const QVariant &v)
{
    // A bare name is enough in the table: "approve" becomes an entry with name and label "approve"
    // and the default tone.
    QVariantMap m = v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap{{QStringLiteral("name"), v.toString()}};
    if (m.value(QStringLiteral("label")).toString().isEmpty())
        m.insert(QStringLiteral("label"), m.value(QStringLiteral("name")));
    if (m.value(QStringLiteral("tone")).toString().isEmpty())
        m.insert(QStringLiteral("tone"), QStringLiteral("#0E7CF4"));
    return m;
}
} // namespace

QVariantList MilkDetailModel::actions() const
{
    QVariantList out;
    if (!m_slot->loaded())
        return out;
    const QString s = status();
    // With status PENDING, the PENDING entries come first and the "*" entries after them.
    for (const QString &key : {s, QStringLiteral("*")}) {
        if (key.isEmpty() || !m_table.contains(key))
            continue;
        for (const QVariant &v : m_table.value(key).toList())
            out << actionEntry(v);
    }
    return out;
}

bool MilkDetailModel::offers(const QString &action) const
{
    const QVariantList list = actions();
    return std::any_of(list.begin(), list.end(),
                       [&](const QVariant &v) { return v.toMap().value(QStringLiteral("name")).toString() == action; });
}

void MilkDetailModel::setActionTable(const QVariantMap &table)
{
    QVariantMap upper;
    // status() answers in capitals, so the keys must be in capitals too, or the lookup in
    // actions() would miss. Keys that differ in case alone fold into one.
    for (auto it = table.begin(); it != table.end(); ++it)
        upper.insert(it.key().toUpper(), it.value());
    if (upper == m_table)
        return;
    m_table = upper;
    Q_EMIT actionTableChanged();
    // The action rows follow recordChanged, not actionTableChanged; without this signal they would
    // keep the old table's actions.
    Q_EMIT recordChanged();
}

void MilkDetailModel::setStatusKey(const QString &key)
{
    if (key == m_statusKey)
        return;
    m_statusKey = key;
    Q_EMIT recordChanged();
}

QCoro::Task<bool> MilkDetailModel::load(QString id) { return m_slot->load(std::move(id)); }

QCoro::Task<bool> MilkDetailModel::run(QString id, QString action, Json input)
{
    // The empty id is tested by itself because the slot's holds() answers true for it.
    if (id.isEmpty() || !m_slot->holds(id) || isRunning() || !offers(action) || !m_action) {
        qWarning().noquote() << "❌ Action" << action << "refused for" << id << "(holding" << m_slot->recordId() << ")";
        ToastBus::show(QString::fromUtf8(kRefusal));
        Q_EMIT refused(action);
        co_return false;
    }
    QPointer<MilkDetailModel> self(this);
    setIsRunning(true);
    bool ok = false;
    // A throw leaves ok false but still reaches the reload below, since the server may have
    // changed the record before the error.
    try {
        ok = co_await m_action(id, action, std::move(input));
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return ok;
    setIsRunning(false);
    // The server decides what the record looks like after an action: read it again.
    if (m_slot->recordId() == id)
        co_await m_slot->load(id);
    // The reload may have suspended again, so the earlier check no longer proves that the model
    // exists.
    if (!self)
        co_return ok;
    // Sent after the reload, so handlers see the new record if that reload succeeded.
    Q_EMIT actionFinished(action, ok);
    co_return ok;
}

void MilkDetailModel::open(const QString &id) { detached::start(load(id)); }

void MilkDetailModel::reload()
{
    if (!m_slot->recordId().isEmpty())
        detached::start(load(m_slot->recordId()));
}

void MilkDetailModel::runAction(const QString &id, const QString &action, const QVariantMap &input)
{
    detached::start(run(id, action, json::fromQml(QVariant(input))));
}
