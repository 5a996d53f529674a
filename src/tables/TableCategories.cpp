/*
 * Fetches, creates, edits and deletes a store's table categories over HTTP and feeds the list and
 * the add/edit form to QML. QML calls start detached tasks; these run the controller's coroutines,
 * which call the repository and turn its replies into toasts, state changes and the saved/deleted
 * signals. A successful write is followed by a fresh fetch instead of a local change to the list.
 * The category list and the edited record are shared state, so each is changed before its signal
 * is emitted. The controller can be destroyed while a request is pending, so a guarded pointer is
 * tested after an await before members are touched again.
 */
#include "tables/TableCategories.h"
#include "i18n/LocalString.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "db/CreateOnce.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QPointer>

namespace {

// An absent text is written as JSON null, so the key stays present in the object.
Json textOrNull(const std::optional<QString> &t) { return t ? Json(json::ss(*t)) : Json(nullptr); }

// Looser than the reader used for "id": an absent key and a null both give none, and a value of
// another type goes through json::textForm instead of being rejected here.
std::optional<QString> textFormOrNone(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

// Reads "status" in several spellings. true, 1, "TRUE" and "1" give true; 0, 2, "yes" and "" give
// false. A missing key, null, a fraction such as 1.0, an array or an object gives none, which
// loadTableCategories counts as a failure.
std::optional<bool> parseBoolSafely(const Json &obj)
{
    auto it = obj.find("status");
    if (it == obj.end())
        return std::nullopt;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer())
        return it->get<qint64>() == 1;
    if (it->is_string()) {
        const QString t = json::qs(it->get<std::string>());
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
    }
    return std::nullopt;
}

// The error body's "message" when it is an object holding one, else the transport's own text.
QString failureText(const HttpError &e)
{
    const RequestFailure &f = e.failure();
    // The form is tested first, so jsonBody is searched just when the failure carries a parsed
    // object. A "message" that is not text falls through to the transport's wording.
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && it->is_string())
            return json::qs(it->get<std::string>());
    }
    return f.description.isEmpty() ? QString::fromUtf8(e.what()) : f.description;
}

// Turns a transport failure into an ordinary reply with status false, so callers handle it on the
// same path as a refusal sent in a normal envelope.
BaseResponse failedResponse(const HttpError &e)
{
    BaseResponse r;
    r.status = false;
    r.message = failureText(e);
    if (e.statusCode())
        r.httpStatus = e.statusCode(); // a refusal is told from a lost reply
    return r;
}

// With no description the key is left out altogether, unlike toJson, which writes null for a
// missing value.
Json formBody(const QString &name, const std::optional<QString> &description, const QString &storeId)
{
    Json b = Json::object();
    b["name"] = json::ss(name);
    b["storeId"] = json::ss(storeId);
    if (description)
        b["description"] = json::ss(*description);
    return b;
}

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

// ---- record -----------------------------------------------------------------------------------------

TableCategory TableCategory::fromJson(const Json &json)
{
    json::requireObject(json, "table category");
    TableCategory c;
    c.id = json::optString(json, "id");
    // A missing or null name or store id becomes an empty string here, and toJson turns an empty
    // one back into null, so null survives the round trip through QML.
    c.name = textFormOrNone(json, "name").value_or(QString());
    c.description = textFormOrNone(json, "description");
    c.storeId = textFormOrNone(json, "storeId").value_or(QString());
    c.createdAt = textFormOrNone(json, "createdAt");
    c.updatedAt = textFormOrNone(json, "updatedAt");
    return c;
}

// This is the shape QML receives for rows and for the edited record, and the one editCategory
// parses back, so the keys must match those in fromJson.
Json TableCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = textOrNull(id);
    j["name"] = name.isEmpty() ? Json(nullptr) : Json(json::ss(name));
    j["description"] = textOrNull(description);
    j["storeId"] = storeId.isEmpty() ? Json(nullptr) : Json(json::ss(storeId));
    j["createdAt"] = textOrNull(createdAt);
    j["updatedAt"] = textOrNull(updatedAt);
    return j;
}

TableCategoryResponse TableCategoryResponse::fromJson(const Json &json)
{
    TableCategoryResponse r;
    if (!json.is_object())
        return r;
    r.status = parseBoolSafely(json);
    r.message = textFormOrNone(json, "message");
    auto it = json.find("data");
    if (it != json.end() && it->is_array()) {
        // The list is built locally and assigned after the loop. If the third of three elements
        // has a numeric id, the two already read are dropped and data stays none, which the
        // controller reports as a failed load. An empty array gives an empty list, which is a
        // success. Elements that are not objects are skipped.
        QList<TableCategory> list;
        try {
            for (const Json &e : *it)
                if (e.is_object())
                    list.append(TableCategory::fromJson(e));
            r.data = list;
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Table categories unreadable: " + errorText(e);
        }
    }
    return r;
}

// Missing data is written as null and an empty list as [], keeping the two cases apart.
Json TableCategoryResponse::toJson() const
{
    Json j = Json::object();
    j["status"] = status ? Json(*status) : Json(nullptr);
    j["message"] = textOrNull(message);
    if (data) {
        Json list = Json::array();
        for (const TableCategory &c : *data)
            list.push_back(c.toJson());
        j["data"] = list;
    } else {
        j["data"] = nullptr;
    }
    return j;
}

// ---- repository -------------------------------------------------------------------------------------

QCoro::Task<TableCategoryResponse> TableCategoryRepo::getTableCategories(QString storeId)
{
    // Failures come back as a reply with status false and a message, so the caller can tell them
    // by the status instead of by an exception.
    TableCategoryResponse r;
    try {
        QVariantMap query;
        query.insert(QStringLiteral("storeId"), storeId);
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::tableCategory, true, query);
        const Json body = reply.body();
        if (body.is_object())
            co_return TableCategoryResponse::fromJson(body);
        r.status = false;
        r.message = LocalString::instance().text(QStringLiteral("Invalid response format from server"));
    } catch (const HttpError &e) {
        r.status = false;
        r.message = failureText(e);
    } catch (const std::exception &e) {
        r.status = false;
        r.message = QStringLiteral("Unexpected error: ") + errorText(e);
    }
    co_return r;
}

// HttpError becomes a failed reply, while other exceptions pass to saveForm, which catches them.
// The arguments are taken by value because the coroutine needs them after it suspends.
QCoro::Task<BaseResponse> TableCategoryRepo::createTableCategory(QString name, std::optional<QString> description,
                                                                 QString storeId)
{
    try {
        const Json body = formBody(name, description, storeId);
        const HttpResponse reply = co_await BaseService().postData(body,
                                                                   ApiRoutes::tableCategory, true);
        co_return reply.envelope();
    } catch (const HttpError &e) {
        co_return failedResponse(e);
    }
}

// The id travels in the path and is not repeated in the body, which has the same form as for a
// create.
QCoro::Task<BaseResponse> TableCategoryRepo::updateTableCategory(QString id, QString name,
                                                                 std::optional<QString> description, QString storeId)
{
    try {
        const Json body = formBody(name, description, storeId);
        const QString path = ApiRoutes::tableCategory + QLatin1Char('/') + id;
        const HttpResponse reply = co_await BaseService().putData(body,
                                                                  path);
        co_return reply.envelope();
    } catch (const HttpError &e) {
        co_return failedResponse(e);
    }
}

// The store id goes in the request body, since the path holds just the category id.
QCoro::Task<BaseResponse> TableCategoryRepo::deleteTableCategory(QString id, QString storeId)
{
    Json b = Json::object();
    b["storeId"] = json::ss(storeId);
    try {
        const QString path = ApiRoutes::tableCategory + QLatin1Char('/') + id;
        const HttpResponse reply = co_await BaseService().deleteData(path, b);
        co_return reply.envelope();
    } catch (const HttpError &e) {
        co_return failedResponse(e);
    }
}

// ---- controller -------------------------------------------------------------------------------------

TableCategoryController::TableCategoryController(bool loadOnInit, QObject *parent) : QObject(parent)
{
    // Connected before the first load, so that load's signal reaches the rows. The callback reads
    // m_categories afresh, so the list must be updated before tableCategoriesChanged is emitted.
    m_categoryRows.follow(this, &TableCategoryController::tableCategoriesChanged,
                          [this] { return tableCategoriesModel(); }, QStringLiteral("id"));
    if (loadOnInit)
        reload();
}

// The current store wins when it has an id; otherwise the session's selected store is used. An
// empty result means no store is known, and callers stop before sending a request.
QString TableCategoryController::storeId()
{
    if (auto *store = CurrentStore::find(); store && !store->id().isEmpty())
        return store->id();
    return SessionManager().getSelectedStoreId().value_or(QString());
}

QVariantList TableCategoryController::tableCategoriesModel() const
{
    QVariantList out;
    for (const TableCategory &c : m_categories)
        out.append(json::toVariant(c.toJson()));
    return out;
}

// An invalid QVariant tells QML that no category is being edited.
QVariant TableCategoryController::editingCategoryModel() const
{
    return m_editing ? json::toVariant(m_editing->toJson()) : QVariant();
}

// Ids are compared as text, so a numeric 7 from QML matches the id "7". A null, invalid or unknown
// id gives an empty name.
QString TableCategoryController::categoryName(const QVariant &id) const
{
    if (!id.isValid() || id.isNull())
        return {};
    for (const TableCategory &c : m_categories)
        if (c.id && *c.id == id.toString())
            return c.name;
    return {};
}

QCoro::Task<> TableCategoryController::loadTableCategories()
{
    QPointer<TableCategoryController> self(this);
    setIsLoading(true);
    const QString store = storeId();
    // Without a store the existing list is kept and no change is signalled, unlike a failed
    // request, which empties it.
    if (store.isEmpty()) {
        ToastBus::show(QStringLiteral("Invalid store ID"));
        setIsLoading(false);
        co_return;
    }
    try {
        const TableCategoryResponse r = co_await m_repo.getTableCategories(store);
        if (!self)
            co_return;
        // Both parts are needed: {"status":1,"data":[]} installs an empty list without a toast,
        // whereas {"status":"true"} without data takes the failure branch.
        if (r.status.value_or(false) && r.data) {
            m_categories = *r.data;
        } else {
            ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to load table categories")));
            m_categories.clear();
        }
    } catch (const std::exception &e) {
        // The exception may arrive after the controller is gone, so the pointer is checked here as
        // well as after a normal reply.
        if (!self)
            co_return;
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error loading table categories: ")) + errorText(e));
        m_categories.clear();
    }
    // Reached after success and failure alike, so the rows also follow a cleared list.
    Q_EMIT tableCategoriesChanged();
    setIsLoading(false);
}

// Shared by create and update: an id present selects update. The result is true once the server
// side has succeeded, even if the reload that follows fails, because loadTableCategories reports
// its own errors.
QCoro::Task<bool> TableCategoryController::saveForm(std::optional<QString> id)
{
    QPointer<TableCategoryController> self(this);
    const bool editing = id.has_value();
    setIsSaving(true);
    bool ok = false;
    try {
        const QString name = nameController().trimmed();
        const QString description = descriptionController().trimmed();
        const QString store = storeId();
        if (name.isEmpty()) {
            ToastBus::show(LocalString::instance().text(QStringLiteral("addons_category_name_is_required")));
        } else if (store.isEmpty()) {
            ToastBus::show(QStringLiteral("Invalid store ID"));
        } else {
            // Text of spaces alone is empty after trimming and becomes none, so formBody sends no
            // description key.
            const std::optional<QString> desc = description.isEmpty() ? std::nullopt : std::optional<QString>(description);
            BaseResponse r;
            QString foundText;
            if (editing) {
                r = co_await m_repo.updateTableCategory(*id, name, desc, store);
            } else {
                // A new category goes exactly once: a lost reply is looked up before anything is sent again.
                auto *repo = &m_repo;
                // Built before the await: GCC 12 mishandles braced temporaries inside a co_await.
                Json sent = Json::object();
                // This record carries the name and store id; the description is sent by the post
                // itself.
                sent["name"] = json::ss(name);
                sent["storeId"] = json::ss(store);
                // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
                std::function<QCoro::Task<BaseResponse>()> post = [repo, name, desc, store]() { return repo->createTableCategory(name, desc, store); };
                const createonce::Result once = co_await createonce::send(
                    "createTableCategory", sent, std::move(post));
                if (!self)
                    co_return false;
                r = once.answer;
                // The status is taken from the overall outcome, not from the last answer alone.
                r.status = once.saved();
                // Three cases for the toast: a category found by the lookup gets its own success
                // text, a refusal keeps the server's message, and any other unsaved outcome has
                // its message replaced.
                if (once.outcome == createonce::Outcome::Found)
                    foundText = createonce::windowText("createTableCategory", once, "");
                else if (!once.saved() && once.outcome != createonce::Outcome::Refused)
                    r.message = createonce::windowText("createTableCategory", once, "");
            }
            // Covers the update branch, whose await has not been checked yet.
            if (!self)
                co_return false;
            if (r.ok()) {
                ToastBus::show(!foundText.isEmpty() ? foundText
                               : editing            ? QStringLiteral("Table category updated successfully")
                                                    : QStringLiteral("Table category created successfully"));
                // This also resets m_editing, so the wording above depends on the local editing
                // flag, taken before the request.
                clearForm();
                // Awaited, so isSaving stays true until the list is refreshed and saved(true)
                // arrives after it.
                co_await loadTableCategories();
                ok = true;
            } else {
                // The form is left filled in, so the user can correct it and save again.
                ToastBus::showAsSent(r.message.value_or(editing ? QStringLiteral("Failed to update table category")
                                                          : QStringLiteral("Failed to create table category")));
            }
        }
    } catch (const std::exception &e) {
        ToastBus::show((editing ? QStringLiteral("Error updating table category: ")
                                : QStringLiteral("Error creating table category: ")) + errorText(e));
    }
    // Validation failures come through here too, so the flag raised at the start is lowered for
    // them as well.
    if (self)
        setIsSaving(false);
    co_return ok;
}

QCoro::Task<bool> TableCategoryController::createTableCategory() { return saveForm(std::nullopt); }

// The id becomes a filled optional, which is what selects the update branch.
QCoro::Task<bool> TableCategoryController::updateTableCategory(QString id) { return saveForm(std::move(id)); }

QCoro::Task<bool> TableCategoryController::deleteTableCategory(QString id)
{
    QPointer<TableCategoryController> self(this);
    const QString store = storeId();
    if (store.isEmpty()) {
        ToastBus::show(QStringLiteral("Invalid store ID"));
        co_return false;
    }
    try {
        const BaseResponse r = co_await m_repo.deleteTableCategory(id, store);
        if (!self)
            co_return false;
        // A refused delete leaves the list untouched and skips the reload.
        if (!r.ok()) {
            ToastBus::showAsSent(r.message.value_or(QStringLiteral("Failed to delete table category")));
            co_return false;
        }
        ToastBus::show(LocalString::instance().text(QStringLiteral("Table category deleted successfully")));
        // The row disappears through this fetch; nothing is removed from m_categories by hand. The
        // delete still counts as done if the fetch fails.
        co_await loadTableCategories();
        co_return true;
    } catch (const std::exception &e) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("Error deleting table category: ")) + errorText(e));
        co_return false;
    }
}

void TableCategoryController::clearForm()
{
    m_editing.reset();
    Q_EMIT editingCategoryChanged();
    setNameController(QString());
    setDescriptionController(QString());
}

// A missing description shows as empty text, which saveForm turns back into none.
void TableCategoryController::setFormForEditing(const TableCategory &category)
{
    m_editing = category;
    Q_EMIT editingCategoryChanged();
    setNameController(category.name);
    setDescriptionController(category.description.value_or(QString()));
}

void TableCategoryController::editCategory(const QVariant &category)
{
    try {
        // Parsing finishes before the form is touched, so a value that cannot be read, such as one
        // with a numeric id, leaves the current form as it was.
        setFormForEditing(TableCategory::fromJson(json::fromQml(category)));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Category not editable: " + errorText(e);
    }
}

void TableCategoryController::reload() { kvsync::startDetached(loadTableCategories(), QStringLiteral("Table categories")); }

QCoro::Task<> TableCategoryController::saveTask()
{
    QPointer<TableCategoryController> self(this);
    // A second save during a running one ends here without emitting saved. The flag itself is
    // raised in saveForm, before its first await.
    if (isSaving())
        co_return;
    // Copied out because clearForm resets m_editing while the save is still running.
    const std::optional<QString> id = m_editing ? m_editing->id : std::nullopt;
    bool ok = false;
    if (m_editing) {
        // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString categoryId = id.value_or(QString());
        ok = co_await updateTableCategory(std::move(categoryId));
    } else
        ok = co_await createTableCategory();
    // Emitted after saveForm has lowered isSaving, so a handler can start another save.
    if (self)
        Q_EMIT saved(ok);
}

void TableCategoryController::save() { kvsync::startDetached(saveTask(), QStringLiteral("Table category save")); }

// The deleted signal reports each outcome, including a missing store id, as long as the controller
// still exists.
QCoro::Task<> TableCategoryController::removeTask(QString id)
{
    QPointer<TableCategoryController> self(this);
    const bool ok = co_await deleteTableCategory(std::move(id));
    if (self)
        Q_EMIT deleted(ok);
}

void TableCategoryController::remove(const QString &id)
{
    // removeTask takes the id by value, so the coroutine keeps its own copy after the caller's
    // reference has ended.
    kvsync::startDetached(removeTask(id), QStringLiteral("Table category delete"));
}
