/*
 * Turns the records of a catalogue model into the rows of a picker. A change of source or type is
 * read into the full item list, which a search narrows to the hits, and the hits are then laid out
 * as rows; each step ends by calling the next, so a change enters the chain at the earliest step
 * it touches and runs to the end. Picks, held ids and opened products are kept apart from the
 * items, by id, so they outlast a reload or a new search. The counts are worked out with the rows
 * and announced by the same signal.
 */
#include "discounts/CataloguePickerRows.h"

#include <algorithm>

namespace {
const QString kCategory = QStringLiteral("CATEGORY");
const QString kVariant = QStringLiteral("VARIANT");
const QString kDash = QStringLiteral(" — ");

QString idText(const QVariant &id) { return id.isValid() && !id.isNull() ? id.toString() : QString(); }
} // namespace

CataloguePickerRows::CataloguePickerRows(QObject *parent) : KeyedRecordModel(parent) {}

// Drops the connections of the former model before making new ones, so a replaced model can no
// longer trigger a rebuild. `again` takes no arguments, which lets one method serve four signals
// with different parameters.
void CataloguePickerRows::watch(KeyedRecordModel *model, QList<QMetaObject::Connection> &into,
                                void (CataloguePickerRows::*again)())
{
    for (const QMetaObject::Connection &c : std::as_const(into))
        disconnect(c);
    into.clear();
    if (!model)
        return;
    into << connect(model, &QAbstractItemModel::rowsInserted, this, again)
         << connect(model, &QAbstractItemModel::rowsRemoved, this, again)
         << connect(model, &QAbstractItemModel::dataChanged, this, again)
         << connect(model, &QAbstractItemModel::modelReset, this, again);
}

void CataloguePickerRows::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    Q_EMIT typeChanged();
    // Settled, because the same source is read under another filter: an empty result is then a
    // real answer, such as a product list in which nothing has variants, and the old type's rows
    // must not linger.
    takeSource(true);
}

void CataloguePickerRows::setSource(KeyedRecordModel *source)
{
    if (source == m_source)
        return;
    m_source = source;
    watch(source, m_sourceWatch, &CataloguePickerRows::sourceMoved);
    Q_EMIT sourceChanged();
    // Without a source there is nothing to wait for, so the list empties at once. A new source
    // that is still empty keeps the present items until its records arrive.
    takeSource(!source);
}

void CataloguePickerRows::setMatches(KeyedRecordModel *matches)
{
    if (matches == m_matches)
        return;
    m_matches = matches;
    watch(matches, m_matchesWatch, &CataloguePickerRows::matchesMoved);
    Q_EMIT matchesChanged();
    matchesMoved();
}

void CataloguePickerRows::setMatchesQuery(const QString &query)
{
    if (query == m_matchesQuery)
        return;
    m_matchesQuery = query;
    Q_EMIT matchesChanged();
    // Matches are held back until their query equals the typed one, so the hits may change at this
    // moment though neither model moved.
    if (!m_query.isEmpty())
        search();
}

void CataloguePickerRows::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (query.isEmpty()) {
        // Clearing the search returns to the first step: with 90 items and 60 revealed, 30 show
        // again. Products the search opened are closed too, as they share one set with those
        // opened by hand.
        m_revealed = std::min<qsizetype>(kStep, m_all.size());
        if (m_type == kVariant)
            m_open.clear();
    }
    Q_EMIT queryChanged();
    search();
}

void CataloguePickerRows::setHeld(const QStringList &held)
{
    if (held == m_held)
        return;
    m_held = held;
    Q_EMIT heldChanged();
    // Held ids change marks and counts but not which items are hits, so the search is not run
    // again.
    rebuild();
}

void CataloguePickerRows::setLoadingMore(bool loading)
{
    if (loading == m_loadingMore)
        return;
    m_loadingMore = loading;
    Q_EMIT loadingMoreChanged();
    rebuild();
}

void CataloguePickerRows::reset()
{
    m_picked.clear();
    m_labels.clear();
    m_open.clear();
    // Emptied before the source is read, so that nothing from the former session is taken for rows
    // worth keeping.
    m_all.clear();
    m_revealed = kStep;
    m_awaiting = false;
    if (m_loadingMore) {
        m_loadingMore = false;
        Q_EMIT loadingMoreChanged();
    }
    if (!m_query.isEmpty()) {
        m_query.clear();
        Q_EMIT queryChanged();
    }
    takeSource(true);
}

bool CataloguePickerRows::revealMore()
{
    if (m_revealed >= m_all.size())
        return false;
    // With 70 items the limit goes 30, 60, 70, and the next call returns false.
    m_revealed = std::min<qsizetype>(m_revealed + kStep, m_all.size());
    search();
    return true;
}

void CataloguePickerRows::toggle(const QString &id, const QString &label)
{
    if (m_held.contains(id))
        return;
    if (m_picked.removeOne(id)) {
        // The label goes with its id, so the labels name exactly the picked ids, also when their
        // rows are no longer shown.
        m_labels.remove(id);
    } else {
        m_picked << id;
        m_labels.insert(id, label);
    }
    rebuild();
}

void CataloguePickerRows::toggleAll()
{
    // Without a query this is the full loaded list, including items not revealed yet, and not just
    // the rows on screen.
    const QList<Item> &from = m_query.isEmpty() ? m_all : m_hits;
    // Read from the counts of the last rebuild, before any pick changes. With five items, one held
    // and two picked, the pool is 4 and the first call picks the other two; the next call finds 4
    // of 4 and unpicks them.
    const bool unpick = m_poolCount > 0 && m_poolPicked == m_poolCount;
    for (const Item &it : from) {
        if (m_held.contains(it.id))
            continue;
        if (unpick) {
            m_picked.removeOne(it.id);
            m_labels.remove(it.id);
        } else if (!m_picked.contains(it.id)) {
            m_picked << it.id;
            m_labels.insert(it.id, it.name);
        }
    }
    rebuild();
}

void CataloguePickerRows::toggleOpen(const QString &id)
{
    if (!m_open.remove(id))
        m_open.insert(id);
    rebuild();
}

void CataloguePickerRows::settle() { takeSource(true); }

QList<CataloguePickerRows::Item> CataloguePickerRows::itemsOf(const QVariantList &records) const
{
    QList<Item> out;
    QSet<QString> have;
    for (const QVariant &r : records) {
        const QVariantMap e = r.toMap();
        const QString id = idText(e.value(QStringLiteral("id")));
        if (m_type == kCategory) {
            // The "select a category" placeholder has no id or id 0.
            bool number = false;
            // Compared as a number, so "0" and "0.0" are both left out, while an id that is not a
            // number is kept.
            const double n = id.trimmed().toDouble(&number);
            if (id.trimmed().isEmpty() || (number && n == 0))
                continue;
        } else if (m_type == kVariant) {
            // Only a real boolean true counts; a 1 or the text "true" leaves the product out.
            const QVariant v = e.value(QStringLiteral("haveVariant"));
            if (v.typeId() != QMetaType::Bool || !v.toBool())
                continue;
        }
        // The first record with an id wins. Row keys are made from the id, so a repeat would give
        // two rows the same key.
        if (have.contains(id))
            continue;
        have.insert(id);
        const QString name = e.value(QStringLiteral("name")).toString();
        out.push_back({id, name, name});
    }
    return out;
}

QList<CataloguePickerRows::Item> CataloguePickerRows::variantsOf(const QVariantMap &product) const
{
    QList<Item> out;
    const QString owner = product.value(QStringLiteral("name")).toString();
    for (const QVariant &v : product.value(QStringLiteral("variants")).toList()) {
        const QVariantMap m = v.toMap();
        const QString id = idText(m.value(QStringLiteral("id")));
        QString own = m.value(QStringLiteral("name")).toString();
        if (own.isEmpty())
            own = QStringLiteral("Variant ") + id;
        // The long name serves searches and pick labels; the short one is for the row, which
        // stands under its product's header.
        out.push_back({id, owner + kDash + own, own});
    }
    return out;
}

void CataloguePickerRows::indexProducts()
{
    m_products.clear();
    if (m_type != kVariant)
        return;
    // Matches go in first and the source second, since a later insert replaces an earlier one: a
    // product found in both keeps the source's record.
    for (KeyedRecordModel *model : {m_matches.data(), m_source.data()})
        if (model)
            for (const QVariant &r : model->records()) {
                const QVariantMap p = r.toMap();
                m_products.insert(idText(p.value(QStringLiteral("id"))), p);
            }
}

void CataloguePickerRows::takeSource(bool settled)
{
    const QList<Item> fresh = m_source ? itemsOf(m_source->records()) : QList<Item>();
    indexProducts();
    // An unsettled empty read is taken as a reload in progress: items and hits stay, and
    // `awaiting` tells the view so.
    if (fresh.isEmpty() && !m_all.isEmpty() && !settled) {
        m_awaiting = true;
        rebuild();
        return;
    }
    // The growth must be taken while the old list and the loading flag still stand. With 50 items
    // all revealed and a page of 50 more, `grown` is 50 and 100 show; without the flag the limit
    // stays at 50.
    const qsizetype grown = m_loadingMore ? std::max<qsizetype>(0, fresh.size() - m_all.size()) : 0;
    m_all = fresh;
    m_revealed = std::min<qsizetype>(std::max<qsizetype>(kStep, m_revealed + grown), m_all.size());
    m_awaiting = false;
    if (m_loadingMore) {
        m_loadingMore = false;
        Q_EMIT loadingMoreChanged();
    }
    search();
}

void CataloguePickerRows::matchesMoved()
{
    indexProducts();
    if (!m_query.isEmpty())
        search();
}

void CataloguePickerRows::search()
{
    m_hits.clear();
    if (m_query.isEmpty()) {
        m_hits = m_all.mid(0, m_revealed);
        rebuild();
        return;
    }
    const bool variants = m_type == kVariant;
    QSet<QString> have;
    for (const Item &it : std::as_const(m_all)) {
        bool hit = it.name.contains(m_query, Qt::CaseInsensitive);
        if (variants) {
            // A variant's name starts with its product's, so a search for "tea" finds each variant
            // of Tea, and "large" finds just those called so.
            for (const Item &v : variantsOf(m_products.value(it.id)))
                hit = hit || v.name.contains(m_query, Qt::CaseInsensitive);
            // Opened so that the matching variants can be seen. A product closed by hand stays
            // closed until the next search runs.
            if (hit)
                m_open.insert(it.id);
        }
        if (hit) {
            m_hits << it;
            have.insert(it.id);
        }
    }
    // The store catalogue's matches that are not loaded yet, once they answer this query.
    const QString asked = m_query.trimmed();
    if (m_type != kCategory && m_matches && !asked.isEmpty()
        && m_matchesQuery.trimmed().compare(asked, Qt::CaseInsensitive) == 0)
        for (const Item &it : itemsOf(m_matches->records()))
            if (!have.contains(it.id)) {
                have.insert(it.id);
                m_hits << it;
                if (variants)
                    m_open.insert(it.id);
            }
    rebuild();
}

void CataloguePickerRows::rebuild()
{
    const QSet<QString> held(m_held.cbegin(), m_held.cend());
    const QSet<QString> picked(m_picked.cbegin(), m_picked.cend());
    m_poolCount = 0;
    m_poolPicked = 0;
    // The pool ignores how many items are revealed and leaves out held ones, so it can equal the
    // picked count even when some rows cannot be picked.
    for (const Item &it : m_query.isEmpty() ? std::as_const(m_all) : std::as_const(m_hits))
        if (!held.contains(it.id)) {
            ++m_poolCount;
            m_poolPicked += picked.contains(it.id) ? 1 : 0;
        }

    const auto row = [&](const QString &kind, const Item &it) {
        // The kind is part of the key because a product and a variant may have the same id:
        // "header:12" and "variant:12" are different rows.
        return QVariantMap{{QStringLiteral("key"), kind + QLatin1Char(':') + it.id},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("id"), it.id},
                           {QStringLiteral("name"), it.name},
                           {QStringLiteral("text"), it.text},
                           {QStringLiteral("picked"), picked.contains(it.id)},
                           {QStringLiteral("held"), held.contains(it.id)}};
    };
    QVariantList rows;
    for (const Item &it : std::as_const(m_hits)) {
        if (m_type != kVariant) {
            rows << row(QStringLiteral("item"), it);
            continue;
        }
        const QList<Item> vs = variantsOf(m_products.value(it.id));
        const bool open = m_open.contains(it.id);
        QVariantMap header = row(QStringLiteral("header"), it);
        // Counted over the product's full variant list, also when a query hides some of them:
        // three variants with one picked and one held give 2 of 3.
        header.insert(QStringLiteral("count"), int(std::count_if(vs.cbegin(), vs.cend(), [&](const Item &v) {
                          return picked.contains(v.id) || held.contains(v.id);
                      })));
        header.insert(QStringLiteral("total"), int(vs.size()));
        header.insert(QStringLiteral("open"), open);
        rows << header;
        if (open)
            for (const Item &v : vs)
                if (m_query.isEmpty() || v.name.contains(m_query, Qt::CaseInsensitive))
                    rows << row(QStringLiteral("variant"), v);
    }
    if (m_loadingMore)
        rows << QVariantMap{{QStringLiteral("key"), QStringLiteral("spinner")}, {QStringLiteral("kind"), QStringLiteral("spinner")}};
    setRecords(rows, QStringLiteral("key"));
    Q_EMIT shownChanged();
}
