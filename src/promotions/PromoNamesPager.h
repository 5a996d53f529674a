#pragma once
// The pages behind the poster's category and product sheets: categories 300 to a page, searched among those
// loaded; products 20 to a page from the server, filtered by the first chosen category and by the search
// text, sent 400 ms after the last keystroke. A further page loads when the list nears its end.

#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PromoNamesPager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "categories" or "products".
    KV_PROPERTY(QString, kind, setKind, QStringLiteral("products"))
    KV_PROPERTY(QString, storeId, setStoreId, QString())
    // The chosen categories' ids; only the first filters the products.
    KV_PROPERTY(QVariantList, categoryIds, setCategoryIds, {})
    KV_READONLY_PROPERTY(QStringList, names, setNames, {})
    KV_READONLY_PROPERTY(int, page, setPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    // Whether any record is loaded (the category sheet's empty text tells "no match" from "none").
    KV_READONLY_PROPERTY(bool, hasRecords, setHasRecords, false)
    KV_READONLY_PROPERTY(QString, searchText, setSearchText, QString())

public:
    static constexpr int kCategoryPageSize = 300;
    static constexpr int kProductPageSize = 20;
    static constexpr int kSearchDelayMs = 400;

    explicit PromoNamesPager(QObject *parent = nullptr);

    Q_INVOKABLE void start() { loadPage(1); }
    Q_INVOKABLE void loadPage(int page);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void onSearchChanged(const QString &text);
    // The sheet closed: the waiting search is dropped and late answers are ignored.
    Q_INVOKABLE void stop();

    int categoryId() const;

private:
    QCoro::Task<> fetch(int page, quint64 generation);
    void refilter();

    QStringList m_all;
    QTimer m_debounce;
    quint64 m_generation = 0;
    bool m_stopped = false;
};
