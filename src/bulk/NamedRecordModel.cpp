/*
 * Maps each field name to a role numbered just after RecordRole, and reads its value from the
 * row's record on demand.
 */
#include "bulk/NamedRecordModel.h"

NamedRecordModel::NamedRecordModel(QByteArrayList fields, QObject *parent)
    : KeyedRecordModel(parent), m_fields(std::move(fields))
{
    // The kit reports a changed row by its record role; the named roles change with it.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                // The repeated signal carries an empty role list, meaning every role; it no longer
                // equals this list, so the handler does not call itself endlessly.
                if (roles == QList<int>{RecordRole})
                    Q_EMIT dataChanged(from, to, {});
            });
}

QVariant NamedRecordModel::data(const QModelIndex &index, int role) const
{
    // With fields id and name, RecordRole + 2 gives 1, hence name.
    const int field = role - RecordRole - 1;
    if (field < 0 || field >= m_fields.size())
        return KeyedRecordModel::data(index, role);
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return get(index.row()).value(QString::fromLatin1(m_fields[field]));
}

QHash<int, QByteArray> NamedRecordModel::roleNames() const
{
    QHash<int, QByteArray> roles = KeyedRecordModel::roleNames();
    for (int i = 0; i < m_fields.size(); ++i)
        roles.insert(RecordRole + 1 + i, m_fields[i]);
    return roles;
}
