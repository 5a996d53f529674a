#include "milk/stock/MilkProductMatches.h"

MilkProductMatches::MilkProductMatches(QObject *parent) : KeyedRecordModel(parent) {}

void MilkProductMatches::setSource(const QVariant &source)
{
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_source = source;
    m_model = qobject_cast<KeyedRecordModel *>(source.value<QObject *>());
    if (m_model) {
        const auto again = [this] { narrow(); };
        m_watch << connect(m_model, &QAbstractItemModel::rowsInserted, this, again)
                << connect(m_model, &QAbstractItemModel::rowsRemoved, this, again)
                << connect(m_model, &QAbstractItemModel::dataChanged, this, again)
                << connect(m_model, &QAbstractItemModel::modelReset, this, again);
    }
    narrow();
    Q_EMIT sourceChanged();
}

void MilkProductMatches::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    narrow();
    Q_EMIT textChanged();
}

void MilkProductMatches::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    narrow();
    Q_EMIT limitChanged();
}

QVariantList MilkProductMatches::sourceRecords() const
{
    if (m_model)
        return m_model->records();
    return m_source.toList();
}

QVariantMap MilkProductMatches::find(const QVariant &id) const
{
    const QString key = id.toString();
    for (const QVariant &p : sourceRecords())
        if (!key.isEmpty() && p.toMap().value(QStringLiteral("id")).toString() == key)
            return p.toMap();
    return {};
}

void MilkProductMatches::narrow()
{
    const QString q = m_text.trimmed();
    QVariantList shown;
    for (const QVariant &p : sourceRecords()) {
        if (shown.size() >= m_limit)
            break;
        if (q.isEmpty() || p.toMap().value(QStringLiteral("name")).toString().contains(q, Qt::CaseInsensitive))
            shown << p;
    }
    setRecords(shown, QStringLiteral("id"));
}
