/*
 * Keeps a short list of product rows in step with its inputs, rebuilding the whole list each time
 * one of them changes. The setters store the new value, call narrow() and then emit, so a handler
 * already sees the new rows. When an input is a record model, watch() also ties that model's row
 * signals to narrow(). The result is published through setRecords(), keyed by id.
 */
#include "milk/stock/MilkProductMatches.h"

#include <QSet>

MilkProductMatches::MilkProductMatches(QObject *parent) : KeyedRecordModel(parent) {}

namespace {
// Follows a keyed record model's rows (a plain list is read as it is given).
KeyedRecordModel *watch(MilkProductMatches *self, const QVariant &records, QList<QMetaObject::Connection> &watching,
                        const std::function<void()> &again)
{
    // The old connections go first, or a model that was replaced would still trigger rebuilds.
    for (const QMetaObject::Connection &c : std::as_const(watching))
        QObject::disconnect(c);
    watching.clear();
    // A plain list casts to null and gets no connections, so a changed list has to be set again to
    // be noticed.
    auto *model = qobject_cast<KeyedRecordModel *>(records.value<QObject *>());
    if (model)
        watching << QObject::connect(model, &QAbstractItemModel::rowsInserted, self, again)
                 << QObject::connect(model, &QAbstractItemModel::rowsRemoved, self, again)
                 << QObject::connect(model, &QAbstractItemModel::dataChanged, self, again)
                 << QObject::connect(model, &QAbstractItemModel::modelReset, self, again);
    return model;
}
} // namespace

void MilkProductMatches::setSource(const QVariant &source)
{
    m_source = source;
    m_model = watch(this, source, m_watch, [this] { narrow(); });
    narrow();
    Q_EMIT sourceChanged();
}

void MilkProductMatches::setFound(const QVariant &found)
{
    m_found = found;
    m_foundModel = watch(this, found, m_foundWatch, [this] { narrow(); });
    narrow();
    Q_EMIT foundChanged();
}

void MilkProductMatches::setFoundText(const QString &text)
{
    if (text == m_foundText)
        return;
    m_foundText = text;
    narrow();
    Q_EMIT foundChanged();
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

QVariantList MilkProductMatches::foundRecords() const
{
    if (m_foundModel)
        return m_foundModel->records();
    return m_found.toList();
}

// Looks through all source rows first and the found rows after them, ignoring the typed text, the
// limit and whether foundText still fits.
QVariantMap MilkProductMatches::find(const QVariant &id) const
{
    const QString key = id.toString();
    if (key.isEmpty())
        return {};
    for (const QVariantList &records : {sourceRecords(), foundRecords()})
        for (const QVariant &p : records)
            if (p.toMap().value(QStringLiteral("id")).toString() == key)
                return p.toMap();
    return {};
}

void MilkProductMatches::narrow()
{
    const QString q = m_text.trimmed();
    QVariantList shown;
    QSet<QString> ids;
    const auto take = [&](const QVariantList &records) {
        for (const QVariant &p : records) {
            // Both passes fill the same list: with a limit of 50 and 48 source matches, the found
            // rows can add at most 2.
            if (shown.size() >= m_limit)
                return;
            const QVariantMap m = p.toMap();
            const QString id = m.value(QStringLiteral("id")).toString();
            // A product in both lists is taken from the source, which is read first.
            if ((q.isEmpty() || m.value(QStringLiteral("name")).toString().contains(q, Qt::CaseInsensitive)) &&
                !ids.contains(id)) {
                ids.insert(id);
                shown << p;
            }
        }
    };
    take(sourceRecords());
    // The catalogue's matches of an older text (its answer still on its way) are not this text's.
    if (!q.isEmpty() && m_foundText.trimmed().compare(q, Qt::CaseInsensitive) == 0)
        take(foundRecords());
    setRecords(shown, QStringLiteral("id"));
}
