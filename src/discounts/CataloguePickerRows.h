#pragma once
// The rows the offer form's catalogue picker shows, as a keyed model of its own (the kit's model, its rows
// made here: the picker narrows, reveals, groups variants under their product and marks the picked rows).
// `type` is PRODUCT, VARIANT or CATEGORY; `source` is the catalogue hub's products or categories, `matches`
// the store catalogue's products for a search, taken once `matchesQuery` answers `query`. Without a query
// the first `revealed` items show (30 more at a time); with one, every hit. VARIANT rows are a header per
// product with a variant, its variants under an opened header. The picked ids (in picking order) and their
// labels are held here; `held` ids show ticked and cannot be picked. An emptied source keeps the rows shown
// until it has rows again or `settle()` is called (a reloaded list empties before its first page arrives).
//
// A row's record: key, kind ("item", "header", "variant" or "spinner"), id, name (a variant's with its
// product's: "Tea — Large"), text (what the row shows), picked, held; a header's count (its variants picked
// or held), total and open.

#include "core/KeyedRecordModel.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class CataloguePickerRows : public KeyedRecordModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(KeyedRecordModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(KeyedRecordModel *matches READ matches WRITE setMatches NOTIFY matchesChanged)
    Q_PROPERTY(QString matchesQuery READ matchesQuery WRITE setMatchesQuery NOTIFY matchesChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QStringList held READ held WRITE setHeld NOTIFY heldChanged)
    // A next page is asked for: a spinner row ends the list, and the page's items are revealed when it comes.
    Q_PROPERTY(bool loadingMore READ loadingMore WRITE setLoadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(int revealed READ revealed NOTIFY shownChanged)
    Q_PROPERTY(int total READ total NOTIFY shownChanged)
    // Items (a header counts once) the rows show: the revealed ones, or a query's hits.
    Q_PROPERTY(int shownItems READ shownItems NOTIFY shownChanged)
    // What select-all takes: the query's hits, or without one every item, less the held ones.
    Q_PROPERTY(int poolCount READ poolCount NOTIFY shownChanged)
    Q_PROPERTY(int poolPicked READ poolPicked NOTIFY shownChanged)
    Q_PROPERTY(QStringList pickedIds READ pickedIds NOTIFY shownChanged)
    Q_PROPERTY(QVariantMap pickedLabels READ pickedLabels NOTIFY shownChanged)
    Q_PROPERTY(bool awaiting READ awaiting NOTIFY shownChanged)
public:
    static constexpr int kStep = 30;

    explicit CataloguePickerRows(QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type);
    KeyedRecordModel *source() const { return m_source; }
    void setSource(KeyedRecordModel *source);
    KeyedRecordModel *matches() const { return m_matches; }
    void setMatches(KeyedRecordModel *matches);
    QString matchesQuery() const { return m_matchesQuery; }
    void setMatchesQuery(const QString &query);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QStringList held() const { return m_held; }
    void setHeld(const QStringList &held);
    bool loadingMore() const { return m_loadingMore; }
    void setLoadingMore(bool loading);

    int revealed() const { return int(m_revealed); }
    int total() const { return int(m_all.size()); }
    int shownItems() const { return int(m_hits.size()); }
    int poolCount() const { return m_poolCount; }
    int poolPicked() const { return m_poolPicked; }
    QStringList pickedIds() const { return m_picked; }
    QVariantMap pickedLabels() const { return m_labels; }
    bool awaiting() const { return m_awaiting; }

    // A fresh start: nothing picked, opened or searched, the first items revealed.
    Q_INVOKABLE void reset();
    // Reveals the next items; false when every item is already revealed.
    Q_INVOKABLE bool revealMore();
    // Picks or unpicks an item or a variant (a held one stays as it is).
    Q_INVOKABLE void toggle(const QString &id, const QString &label);
    // Picks the whole pool, or unpicks it when all of it is picked.
    Q_INVOKABLE void toggleAll();
    // Opens or closes a product's variants.
    Q_INVOKABLE void toggleOpen(const QString &id);
    // Takes the source as it is, empty or not.
    Q_INVOKABLE void settle();

Q_SIGNALS:
    void typeChanged();
    void sourceChanged();
    void matchesChanged();
    void queryChanged();
    void heldChanged();
    void loadingMoreChanged();
    void shownChanged();

private:
    struct Item
    {
        QString id;
        QString name;
        QString text; // what its row shows (a variant's own name)
    };
    QList<Item> itemsOf(const QVariantList &records) const;
    QList<Item> variantsOf(const QVariantMap &product) const;
    void watch(KeyedRecordModel *model, QList<QMetaObject::Connection> &into, void (CataloguePickerRows::*again)());
    void indexProducts();
    void takeSource(bool settled);
    void sourceMoved() { takeSource(false); }
    void matchesMoved();
    // The hits again (and, for variants, the hit products opened), then the rows.
    void search();
    void rebuild();

    QString m_type = QStringLiteral("PRODUCT");
    QPointer<KeyedRecordModel> m_source;
    QPointer<KeyedRecordModel> m_matches;
    QList<QMetaObject::Connection> m_sourceWatch;
    QList<QMetaObject::Connection> m_matchesWatch;
    QString m_matchesQuery;
    QString m_query;
    QStringList m_held;
    bool m_loadingMore = false;
    bool m_awaiting = false;

    QList<Item> m_all;
    QList<Item> m_hits;
    QHash<QString, QVariantMap> m_products; // the source's and the matches' products by id (variants' owners)
    QSet<QString> m_open;
    qsizetype m_revealed = kStep;
    QStringList m_picked;
    QVariantMap m_labels;
    int m_poolCount = 0;
    int m_poolPicked = 0;
};
