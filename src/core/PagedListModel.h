#pragma once
// A list of records read a page at a time, under any list screen. A refresh starts a new generation:
// answers of an older one are dropped, so a slow first load never overwrites a later one. Pages append
// de-duplicated by id (within one answer the last record of an id wins, at the place of the first). A record
// that cannot be read, or that has no id, fails the whole answer ("Error: ..."): the list shown is never a
// part that looks whole. Overlapping loads count in a busy counter, so the loading flag stays on until the
// last one ends. The search text refreshes after a pause in typing. The next page is the page the server
// answered plus one. The rows are a keyed record model (one `record` role, `count`, `get(i)`); `items` is
// the same rows as a list.
//
// Pages come from a C++ loader; without one, the model asks QML with `pageWanted(page, request)`, answered by
// `answerPage(request, data)` (the answer's data, as `ListPage::of` reads it) or `refusePage(request, text)`.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/ListPage.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <optional>
#include <vector>

class Timer;

class PagedListModel : public KeyedRecordModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QString bodyState READ bodyState NOTIFY bodyStateChanged)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, error, setError, QString())
    KV_READONLY_PROPERTY(bool, hasMore, setHasMore, false)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString idKey READ idKey WRITE setIdKeyText NOTIFY idKeyChanged)
public:
    static constexpr int kSearchPauseMs = 350;

    // Loads one page (from 1). Raising is a failure with "Error: " and the error's text.
    using Loader = std::function<QCoro::Task<ListPage>(int page)>;
    // Turns one answered record into the stored one; raising fails the whole answer.
    using Transform = std::function<Json(const Json &)>;

    explicit PagedListModel(QObject *parent = nullptr);
    ~PagedListModel() override;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setTransform(Transform t) { m_transform = std::move(t); }
    void setIdKey(const char *key) { setIdKeyText(QString::fromUtf8(key)); }
    QString idKey() const { return QString::fromStdString(m_idKey); }
    void setIdKeyText(const QString &key);
    // A refresh empties the list at once (the list screens show the progress indicator again).
    void setClearOnRefresh(bool on) { m_clearOnRefresh = on; }

    const std::vector<Json> &rows() const { return m_rows; }
    void setRows(std::vector<Json> rows);
    QVariantList items() const { return records(); }
    int count() const { return rowCount(); }
    // "loading", "error", "empty" or "content".
    QString bodyState() const;

    // First page again; true when this answer was taken (a newer refresh drops it).
    QCoro::Task<bool> refresh();
    // The next page appended; false when there is none, one is loading, or the answer was dropped.
    QCoro::Task<bool> loadMore();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void fetchMore();
    // The answer to `pageWanted`'s request (late or unknown requests are ignored).
    Q_INVOKABLE void answerPage(int request, const QVariant &data);
    Q_INVOKABLE void refusePage(int request, const QString &message);

    QString search() const { return m_search; }
    void setSearch(const QString &text);

    // The id text of a record ("" when it has none).
    QString idOf(const Json &row) const;
    std::optional<Json> find(const QString &id) const;

Q_SIGNALS:
    void itemsChanged();
    void bodyStateChanged();
    void searchChanged();
    void idKeyChanged();
    // A load failed with this text (the owner decides whether to toast it).
    void failed(const QString &message);
    // Without a loader: page `page` is wanted; answer with answerPage/refusePage and the same request.
    void pageWanted(int page, int request);

private:
    QCoro::Task<bool> load(int page, bool append);
    QCoro::Task<ListPage> askQml(int page);
    std::vector<Json> dedupe(std::vector<Json> rows) const;
    void busy(int delta);

    Loader m_loader;
    Transform m_transform;
    std::string m_idKey = "id";
    bool m_clearOnRefresh = false;
    std::vector<Json> m_rows;
    std::vector<quint64> m_stamps;
    quint64 m_stamp = 0;
    quint64 m_generation = 0;
    int m_busy = 0;
    int m_nextPage = 1;
    bool m_appending = false;
    bool m_loadedOnce = false;
    bool m_dying = false;
    QString m_search;
    QPointer<Timer> m_searchTimer;
    // A page asked of QML: its answer once given, and the load waiting for it.
    struct Asked
    {
        std::optional<ListPage> answer;
        std::coroutine_handle<> waiting;
    };
    struct AnswerAwaiter;
    void answer(int request, ListPage page);
    int m_request = 0;
    QHash<int, Asked> m_asked;
};
