#pragma once
// The model under a milk detail screen: one record bound to the id the screen was opened for, the
// actions its status allows (a status → actions table), and a reload after each action. An action for
// an id the model does not hold (another screen asked for another record meanwhile, or the record has
// not loaded) is refused and nothing is sent.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/kit/MilkRecordSlot.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class MilkDetailModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *slot READ slot CONSTANT)
    Q_PROPERTY(QString recordId READ recordId NOTIFY recordChanged)
    Q_PROPERTY(QVariantMap record READ record NOTIFY recordChanged)
    Q_PROPERTY(QString status READ status NOTIFY recordChanged)
    // The actions the status offers, keyed by name: a reload that keeps an action keeps its button.
    Q_PROPERTY(KeyedRecordModel *actions READ actionRows CONSTANT)
    Q_PROPERTY(QVariantMap actionTable READ actionTable WRITE setActionTable NOTIFY actionTableChanged)
    Q_PROPERTY(QString statusKey READ statusKey WRITE setStatusKey NOTIFY recordChanged)
    KV_READONLY_PROPERTY(bool, isRunning, setIsRunning, false)
public:
    static constexpr const char *kRefusal = "This record is no longer open; open it again";

    // Runs one action on a record; true when the server took it.
    using Action = std::function<QCoro::Task<bool>(QString id, QString action, Json input)>;

    explicit MilkDetailModel(QObject *parent = nullptr);

    MilkRecordSlot *slot() const { return m_slot; }
    void setFetch(MilkRecordSlot::Fetch fetch) { m_slot->setFetch(std::move(fetch)); }
    void setAction(Action action) { m_action = std::move(action); }

    QString recordId() const { return m_slot->recordId(); }
    QVariantMap record() const { return m_slot->recordMap(); }
    // The record's status in capitals ("" before it loads).
    QString status() const;
    // The actions of the current status: [{name, label, tone}], in the table's order.
    QVariantList actions() const;
    KeyedRecordModel *actionRows() { return &m_actionRows; }
    // Status (upper case) → list of action names, or of maps {name, label, tone}; "*" applies to every status.
    QVariantMap actionTable() const { return m_table; }
    void setActionTable(const QVariantMap &table);
    QString statusKey() const { return m_statusKey; }
    void setStatusKey(const QString &key);

    // Binds the id and loads its record.
    QCoro::Task<bool> load(QString id);
    // Runs `action` on record `id`; refused (false, a toast, nothing sent) while the model holds another
    // id, before the record loaded, while another action runs, or when the status does not offer it. The
    // record is reloaded after the action, whatever its answer.
    QCoro::Task<bool> run(QString id, QString action, Json input = Json::object());

    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void runAction(const QString &id, const QString &action, const QVariantMap &input = {});
    Q_INVOKABLE bool offers(const QString &action) const;

Q_SIGNALS:
    void recordChanged();
    void actionTableChanged();
    void actionFinished(const QString &action, bool ok);
    void refused(const QString &action);

private:
    MilkRecordSlot *m_slot;
    Action m_action;
    QVariantMap m_table;
    QString m_statusKey = QStringLiteral("status");
    KeyedRecordModel m_actionRows;
};
