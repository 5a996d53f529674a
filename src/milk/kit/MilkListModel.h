#pragma once
// The list under every milk list screen. A refresh starts a new generation: answers of an older one
// are dropped, so a slow first load never overwrites a later one. Pages append de-duplicated by id
// (within one answer the last record of an id wins, at the place of the first). A record that cannot be
// read, or that has no id, fails the whole answer ("Error: ..."): the list shown is never a part that
// looks whole. Overlapping loads
// count in a busy counter, so the loading flag stays on until the last one ends. The search text
// refreshes after a pause in typing. The next page is the page the server answered plus one.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class Timer;

namespace milk {

// One answer of a list load.
struct Page
{
    bool ok = false;
    QString message;
    std::vector<Json> rows;
    std::optional<int> currentPage; // none: the list does not page
    std::optional<int> totalPages;
};

// The rows of a list answer: data's "data" entry when data is a map, else data itself when it is a
// list (JsonTypeError otherwise); with the map's "currentPage" and "totalPages".
Page pageOf(const Json &data);

} // namespace milk

class MilkListModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QString bodyState READ bodyState NOTIFY bodyStateChanged)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, error, setError, QString())
    KV_READONLY_PROPERTY(bool, hasMore, setHasMore, false)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
public:
    static constexpr int kSearchPauseMs = 350;

    // Loads one page (from 1). Raising is a failure with "Error: " and the error's text.
    using Loader = std::function<QCoro::Task<milk::Page>(int page)>;
    // Turns one answered record into the stored one; raising fails the whole answer.
    using Transform = std::function<Json(const Json &)>;

    explicit MilkListModel(QObject *parent = nullptr);

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setTransform(Transform t) { m_transform = std::move(t); }
    void setIdKey(const char *key) { m_idKey = key; }
    // A refresh empties the list at once (the list screens show the progress indicator again).
    void setClearOnRefresh(bool on) { m_clearOnRefresh = on; }

    const std::vector<Json> &rows() const { return m_rows; }
    void setRows(std::vector<Json> rows);
    QVariantList items() const;
    int count() const { return int(m_rows.size()); }
    // "loading", "error", "empty" or "content".
    QString bodyState() const;

    // First page again; true when this answer was taken (a newer refresh drops it).
    QCoro::Task<bool> refresh();
    // The next page appended; false when there is none, one is loading, or the answer was dropped.
    QCoro::Task<bool> loadMore();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void fetchMore();

    QString search() const { return m_search; }
    void setSearch(const QString &text);

    // The id text of a record ("" when it has none).
    QString idOf(const Json &row) const;
    std::optional<Json> find(const QString &id) const;

Q_SIGNALS:
    void itemsChanged();
    void bodyStateChanged();
    void searchChanged();
    // A load failed with this text (the controller decides whether to toast it).
    void failed(const QString &message);

private:
    QCoro::Task<bool> load(int page, bool append);
    std::vector<Json> dedupe(std::vector<Json> rows) const;
    void busy(int delta);

    Loader m_loader;
    Transform m_transform;
    const char *m_idKey = "id";
    bool m_clearOnRefresh = false;
    std::vector<Json> m_rows;
    quint64 m_generation = 0;
    int m_busy = 0;
    int m_nextPage = 1;
    bool m_appending = false;
    bool m_loadedOnce = false;
    QString m_search;
    QPointer<Timer> m_searchTimer;
};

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
