/*
 * Turns catalogue operations into HTTP requests and their outcomes into response objects. Most
 * methods build a JSON body or query map and pass the pending request to run() with a Conduct,
 * optionally adding a function that reads the reply and one that words a failure. Methods with
 * special needs catch HttpError themselves, and those that add a product or send a product payload
 * rethrow network errors. The product list load also keeps a debounce timer and a cancel token in
 * state shared by all instances, so a newer load ends an older one of the same kind.
 */
#include "catalog/InventoryRepo.h"

#include "catalog/ProductPage.h"
#include "core/Seam.h"

#include "catalog/CatalogJson.h"
#include "core/Clock.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/FileUploadRepo.h"
#include "net/NetworkErrors.h"
#include "net/RequestConduct.h"
#include "net/SessionManager.h"
#include "ui/DateTimeUtils.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <utility>

using namespace catalogjson;
using namespace requestconduct;

namespace {

// May stay unset: selectedStoreId() then reads the session instead.
Seam<std::optional<QString>()> g_storeIdProvider("InventoryRepo.storeIdProvider", SeamBase::Optional);
Seam<std::optional<QString>()> &storeIdProvider() { return g_storeIdProvider; }

QString idText(qint64 id)
{
    return QString::number(id);
}

// Hands on "data" as the server sent it, without building a model from it. The reply has to be an
// object, which is checked before any field is read.
BaseResponse fromReplyWithData(const HttpResponse &r)
{
    const Json body = r.body();
    json::requireObject(body, "reply");
    return BaseResponse::fromJsonWithData(body, raw(body, "data"));
}

// Conflict text of the delete and edit replays.
BaseResponse conflictText(const RequestFailure &f)
{
    // The text is picked in order: the reply's message, the failure's own text, a fixed sentence.
    // A 409 whose reply says "Stale" gives "Conflict: Stale". Other failures get no prefix and use
    // only their own text.
    if (f.hasResponse && f.statusCode == 409) {
        QString detail = replyMessage(f).value_or(ownText(f).value_or(QStringLiteral("Resource modified elsewhere")));
        return failed(QStringLiteral("Conflict: ") + detail);
    }
    return failed(ownText(f).value_or(QStringLiteral("Unknown error")));
}

// A multipart PUT answers with the error reply (or nothing) instead of raising; this turns it back into the
// failure the JSON requests raise, so every request of an operation follows the same conduct.
QCoro::Task<HttpResponse> raisingMultipartPut(Json fields, QString path, FormFiles files)
{
    // Path, fields and files are parameters taken by value, so they stay alive in the coroutine
    // while it waits, whatever becomes of the caller's variables.
    const std::optional<HttpResponse> reply = co_await BaseService().putMultiPartData(fields, path, files);
    RequestFailure f;
    // No reply at all means the server was not reached, so the failure is marked as a connection
    // one and carries no status.
    if (!reply) {
        f.kind = RequestFailure::Kind::Connection;
        f.description = describeFailure(RequestFailure::Kind::Connection);
        throw HttpError(f);
    }
    if (reply->statusCode >= 200 && reply->statusCode < 300)
        co_return *reply;
    // The whole reply is copied into the failure because later handlers read from it: conflictText
    // needs the status and the body's message, and a 409 lost here would read as an unknown error.
    f.kind = RequestFailure::Kind::BadStatus;
    f.hasResponse = true;
    f.statusCode = reply->statusCode;
    f.headers = reply->headers;
    f.bodyForm = reply->bodyForm;
    f.jsonBody = reply->json;
    f.textBody = reply->text;
    f.description = describeFailure(f.kind, f.statusCode);
    throw HttpError(normalizedFailure(f));
}

// Query items; absent values are left out. (No initializer lists: GCC cannot keep them in coroutine frames.)
class Query
{
public:
    // Returns itself so that calls can be chained. Query()("page", "1")("barcode", none) holds
    // only "page"; a present but empty text is still inserted, and a repeated key replaces the
    // earlier value.
    Query &operator()(const char *key, std::optional<QString> value)
    {
        if (value)
            m_items.insert(QString::fromLatin1(key), *value);
        return *this;
    }
    // Copies the map out, so the result outlives the temporary builder at the end of a chain.
    operator QVariantMap() const { return m_items; }

private:
    QVariantMap m_items;
};

FormFiles oneFile(QString field, QString path)
{
    FormFiles files;
    files.append({field, path});
    return files;
}

// For requests that carry storeId even when no store is selected; the field is then an empty text
// rather than missing or null.
QString storeIdOrEmpty()
{
    return InventoryRepo::selectedStoreId().value_or(QString());
}

// Shared preparation of the replays: temporary id, image path, gallery uploads.
struct PreparedPayload
{
    Json body;
    // The local image file named by the payload, or empty. It is kept even when the file does not
    // exist, so whoever sends it must test for the file.
    QString imagePath;
};

// Works on its own copy of the payload and may upload gallery files on the way, so it has to
// finish before the product request is built. An exception from an upload is not caught here and
// reaches the calling method.
QCoro::Task<PreparedPayload> prepareProductPayload(Json payload, bool dropTemporaryId)
{
    PreparedPayload out;
    out.body = std::move(payload);
    // A negative integer id marks a record the server has not numbered: -3 is removed, 42 stays.
    // Testing the type first keeps get() from raising on a text id.
    if (dropTemporaryId && out.body.contains("id") && out.body["id"].is_number_integer() &&
        out.body["id"].get<qint64>() < 0)
        out.body.erase("id");
    // The key is meant for this program only, so it is removed even when its value is not a text
    // and cannot be used as a path.
    if (out.body.contains("_productImagePath")) {
        Json p = out.body["_productImagePath"];
        if (p.is_string())
            out.imagePath = json::qs(p.get<std::string>());
        out.body.erase("_productImagePath");
    }
    // The image fields give way only to a file that is really there. With the file missing they
    // stay, and the request still carries the image text it had.
    if (!out.imagePath.isEmpty() && QFileInfo::exists(out.imagePath)) {
        out.body.erase("productImage");
        out.body.erase("product_image");
    }
    if (out.body.contains("additionalImages[]") && out.body["additionalImages[]"].is_array()) {
        // The list is rebuilt in its old order. Web addresses stay, local files are replaced by
        // the address their upload returns, and other text is kept. Empty entries, missing files
        // and uploads that return no address drop out.
        Json images = Json::array();
        for (Json entry : out.body["additionalImages[]"]) {
            const QString text = entry.is_null() ? QString() : json::textForm(entry);
            if (text.isEmpty())
                continue;
            if (text.startsWith(QLatin1String("http"))) {
                images.push_back(text.toStdString());
            } else if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("file://"))) {
                const QString path = text.startsWith(QLatin1String("file://")) ? text.mid(7) : text;
                if (!QFileInfo::exists(path))
                    continue;
                // Each upload is awaited before the next entry is looked at, which keeps the
                // addresses in the order of the entries.
                const QString address = co_await FileUploadRepo().uploadFile(path);
                if (!address.isEmpty())
                    images.push_back(address.toStdString());
            } else {
                images.push_back(text.toStdString());
            }
        }
        out.body["additionalImages[]"] = images;
    }
    co_return out;
}

// The first "message": "..." in an error's text, else a general message.
QString addProductErrorText(QString text)
{
    qInfo().noquote() << "Error in addProduct: " + text;
    static const QRegularExpression re(QStringLiteral("\"message\"\\s*:\\s*\"([^\"]+)\""));
    // An error text containing {"message": "Name taken"} gives "Name taken". The pattern wants at
    // least one character, so an empty message falls to the general one.
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("Error adding product");
}

QString mapTypeName(Json body)
{
    if (body.is_string())
        return QStringLiteral("String");
    if (body.is_array())
        return QStringLiteral("List");
    if (body.is_null())
        return QStringLiteral("Null");
    if (body.is_boolean())
        return QStringLiteral("bool");
    // Integers must be tested before numbers in general, since is_number() is true for them as
    // well and would name them "double".
    if (body.is_number_integer())
        return QStringLiteral("int");
    if (body.is_number())
        return QStringLiteral("double");
    // What is left after the tests above is an object, the only kind addProduct accepts as a
    // reply.
    return QStringLiteral("Map");
}

// The debounce state of the product list, shared by every instance.
class ListDebounce : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // True when the timer ran out and the request should go; false when a newer call has taken
    // over and this one must end as cancelled.
    void done(bool fire);
};

struct ListState
{
    // All three are guarded pointers because the objects are released with deleteLater by
    // whichever call finishes with them; they read as null from then on, and a later call can test
    // them.
    QPointer<Timer> timer;
    QPointer<ListDebounce> waiting;
    // Belongs to the newest request of its kind; the next call cancels it before putting its own
    // here.
    QPointer<CancelToken> token;
};

// One state for the screens' list loads, another for the catalogue pull's pages.
ListState &listState(bool pullPage)
{
    // Made on first use and kept until the program ends, so a reference to either stays valid
    // across waits. Two states keep a search on a screen from cancelling a page of the pull, and
    // the other way round.
    static ListState lists, pull;
    return pullPage ? pull : lists;
}

} // namespace

void InventoryRepo::setSelectedStoreIdProvider(std::function<std::optional<QString>()> provider)
{
    storeIdProvider() = std::move(provider);
}

std::optional<QString> InventoryRepo::selectedStoreId()
{
    // A provider that is set has the last word: when it answers with nothing, no store is selected
    // and the session is not consulted.
    if (storeIdProvider())
        return storeIdProvider()();
    return SessionManager().getSelectedStoreId();
}

// Answers "online" when there is no check or the check fails, so that a broken check does not hold
// back requests.
QCoro::Task<bool> InventoryRepo::offlineBy(std::function<QCoro::Task<bool>()> isOffline)
{
    if (!isOffline)
        co_return false;
    // The wait has to be inside the try block, because a failure of the check is raised at
    // co_await and not when the task is made.
    try {
        co_return co_await isOffline();
    } catch (const std::exception &) {
        co_return false;
    }
}

// ---- products and variants -------------------------------------------------------------------

void InventoryRepo::cancelPullPage()
{
    // The guarded pointer is null before the first page and after the last page's token was
    // deleted, and the call then does nothing.
    if (QPointer<CancelToken> token = listState(true).token)
        token->cancel();
}

// A new call first ends the older one of its kind, whether that is still waiting or already in its
// request. It then sits out the debounce (screen loads only), sends the query and reads the reply.
// Failures of the request or of reading it come back as a ProductResponse, not as exceptions; the
// cancelled flag tells a superseded load from a real failure.
QCoro::Task<ProductResponse> InventoryRepo::getProductList(QString storeId, int page, int pageSize,
                                                           ProductListOptions options)
{
    const bool pullPage = options.pullPage;
    ListState &state = listState(pullPage);
    // Stopped before the old wait is answered, so that its timeout cannot answer the same wait a
    // second time.
    if (state.timer) {
        state.timer->stop();
        state.timer->deleteLater();
    }
    // Each wait is answered once: a second answer queued behind the first would reach a finished wait.
    if (QPointer<ListDebounce> superseded = std::exchange(state.waiting, nullptr))
        Q_EMIT superseded->done(false);
    // An older call that is past its debounce is inside its request; this makes that request end
    // as a cancelled HttpError, which its own handler below turns into a cancelled response.
    if (state.token)
        state.token->cancel();

    QObject *app = QCoreApplication::instance();
    // The application owns the token as a fallback for shutdown. In normal running this call
    // releases it itself, on either way out.
    QPointer<CancelToken> token = new CancelToken(app);
    state.token = token;
    // The pull asks for its pages one after another, so a wait would coalesce nothing: its page goes at once.
    if (!pullPage) {
        auto *waiting = new ListDebounce(app);
        Timer *timer = Clock::get().createTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &Timer::timeout, waiting, [waiting] {
            // A newer call may already have put its own wait here, so the shared pointer is
            // cleared only while it still names this one. The state of the screen loads is the
            // right one, as a pull page does not come this way.
            if (listState(false).waiting == waiting)
                listState(false).waiting = nullptr;
            Q_EMIT waiting->done(true);
        });
        state.waiting = waiting;
        state.timer = timer;
        timer->start(kProductListDebounceMs);

        const bool fire = co_await qCoro(waiting, &ListDebounce::done);
        waiting->deleteLater();
        // The call that took over has already stopped this timer and scheduled its deletion, so
        // only the token is left to release on this path.
        if (!fire) {
            if (token)
                token->deleteLater();
            ProductResponse superseded = ProductResponse::failed(QStringLiteral("Cancelled"));
            superseded.cancelled = true;
            co_return superseded;
        }
        timer->deleteLater();
    }

    // Built after the wait, so the date is the moment of sending and not that of the call. Options
    // without a value, such as a missing barcode, leave their key out of the query.
    QVariantMap q = Query()("page", QString::number(page))("pageSize", QString::number(pageSize))("storeId", storeId)(
        "date", Clock::get().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))("productCategoryId",
                                                                                        options.productCategoryId)(
        "selectedMenu", QString::number(options.selectedMenu))("keyword", options.keyWord)("barcode", options.barcode)(
        "isForce", options.isForce ? QStringLiteral("true") : QStringLiteral("false"));
    ProductResponse result;
    try {
        HttpResponse reply = co_await BaseService().getProductPageWithCancel(token.data(), q);
        // The records read straight from the body's bytes; a body of another shape is decoded as any answer's
        // and read through its tree (body() gives a copy of the whole tree).
        if (std::optional<ProductResponse> direct = productpage::readDirect(reply.raw, pageSize, options.into)) {
            result = std::move(*direct);
        } else {
            reply.decodeRaw();
            result = reply.isJson() ? ProductResponse::fromJson(reply.json) : ProductResponse::fromJson(reply.body());
        }
    } catch (const HttpError &e) {
        // A cancelled request is a newer call taking over, not a fault of the server, so it skips
        // the error wording and sets the flag instead.
        if (e.isCancelled()) {
            result = ProductResponse::failed(QStringLiteral("Cancelled"));
            result.cancelled = true;
        } else {
            result = ProductResponse::failed(messageRule(e.failure()));
        }
    } catch (const std::exception &e) {
        // A reply that cannot be read still completes the call, as a failure that says so.
        result = ProductResponse::failed(QStringLiteral("The server's catalogue could not be read: ") +
                                         QString::fromUtf8(e.what()));
    }
    if (token)
        token->deleteLater();
    co_return result;
}

// Catches request failures and unreadable replies alike, so callers get a failed response with a
// text to show in both cases.
QCoro::Task<BaseResponse> InventoryRepo::getProductById(qint64 productId)
{
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::getProductById, idText(productId));
        const HttpResponse reply = co_await BaseService().getData(path, true);
        qInfo().noquote() << json::dumpText(reply.body());
        if (reply.bodyForm == RequestFailure::BodyForm::Text) {
            // A text body is not the JSON asked for. Trimming and ignoring case let "  <!doctype
            // html>" count as an HTML page too, which gets advice in place of the bare format
            // message.
            const QString t = reply.text.trimmed();
            if (t.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
                t.startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
                co_return failed(
                    QStringLiteral("Server returned an error page. Please check your connection and try again."));
            co_return failed(QStringLiteral("Invalid response format from server"));
        }
        // Covers an error status that arrives as an ordinary reply instead of being raised as an
        // HttpError.
        if (reply.statusCode >= 400)
            co_return failed(QStringLiteral("Server error: ") + QString::number(reply.statusCode));
        co_return fromReply(reply);
    } catch (const HttpError &e) {
        // With a response at hand the server's message comes first and the failure's own text
        // second. Without one there is no body to read, so only the failure's own text is tried.
        const RequestFailure &f = e.failure();
        if (f.hasResponse)
            co_return failed(replyMessage(f).value_or(ownText(f).value_or(QStringLiteral("An error occurred"))));
        co_return failed(ownText(f).value_or(QStringLiteral("Network error occurred")));
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("Error in getProductById: ") + QString::fromUtf8(e.what());
        co_return failed(QStringLiteral("Failed to parse server response: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> InventoryRepo::getProductByIdList(QList<qint64> ids)
{
    // The ids go out as texts: 7 and 12 become ["7", "12"]. An empty list is still sent, as an
    // empty array.
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(idText(id).toStdString());
    Json body = Json::object();
    body["ids[]"] = list;
    co_return co_await run(
        BaseService().postData(body, ApiRoutes::getProductsByIds, true), Conduct::RequestsOnly,
        [](const HttpResponse &r) {
            qDebug().noquote() << "Fetched products is " + json::dumpText(raw(r.body(), "data"));
            return fromReply(r);
        },
        [](const RequestFailure &f) {
            qInfo().noquote() << json::dumpText(f.jsonBody);
            return failed(messageRule(f));
        });
}

QCoro::Task<CatalogProductResponse> InventoryRepo::getSearchCatalogProduct(QString searchText, int page, int pageSize)
{
    const QVariantMap q =
        Query()("searchQuery", searchText)("page", QString::number(page))("pageSize", QString::number(pageSize));
    // Only request failures become a failed response here; an exception from reading the reply
    // goes on to the caller.
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::searchSuperCatalog, true, q);
        co_return CatalogProductResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        qInfo().noquote() << json::dumpText(e.failure().jsonBody);
        co_return CatalogProductResponse::failed(messageRule(e.failure()));
    }
}

// Goes out as multipart when there is an image and as JSON otherwise, then judges the reply by its
// own "status" field. On success the product is parsed and written out again, so the caller gets
// the form toJson() makes rather than the server's text. Network errors are rethrown; other
// exceptions caught here become failed responses.
QCoro::Task<BaseResponse> InventoryRepo::addProduct(Product product, QString imagePath)
{
    Json body = product.toAddJson();
    try {
        HttpResponse reply;
        if (!imagePath.isEmpty()) {
            // The file is the only "productImage" part; a second, empty text part of that name would hide it.
            body.erase("productImage");
            body.erase("product_image");
        }
        if (!imagePath.isEmpty())
            reply = co_await BaseService().postMultiPartData(body, ApiRoutes::createProduct,
                                                             oneFile(QStringLiteral("productImage"), imagePath));
        else
            reply = co_await BaseService().postData(body, ApiRoutes::createProduct, true);
        const Json data = reply.body();
        // An empty answer is sorted out before the shape test, so it gets its own message instead
        // of "got Null".
        if (data.is_null()) {
            qInfo().noquote() << "⚠️ [addProduct] response.data is null";
            co_return failed(QStringLiteral("No response data received"));
        }
        qInfo().noquote() << "🔍 [addProduct] response.data type: " + mapTypeName(data);
        qInfo().noquote() << "🔍 [addProduct] response.data: " + json::dumpText(data);
        if (!data.is_object()) {
            qInfo().noquote() << "❌ [addProduct] response.data is not a Map, it is: " + mapTypeName(data);
            co_return failed(QStringLiteral("Invalid response format: expected Map, got ") + mapTypeName(data));
        }
        // Kept for the failure texts further down: {"status": false, "message": "Name taken"} ends
        // as "Name taken". A message that is not a text is turned into one.
        const Json *message = find(data, "message");
        const std::optional<QString> replyText =
            message ? std::optional<QString>(json::textForm(*message)) : std::nullopt;
        const Json *payload = find(data, "data");
        // Only the boolean true counts as success; the text "true" or the number 1 compares
        // unequal and leads to the failure at the end, as does a reply without "data".
        if (data.value("status", Json()) == Json(true) && payload) {
            if (!payload->is_object())
                co_return failed(replyText.value_or(QStringLiteral("Invalid product data format")));
            // Has its own handler so that a product that cannot be parsed is reported as such. The
            // outer one would look for a "message" in the error's text and otherwise give only the
            // general sentence.
            try {
                co_return BaseResponse::fromJsonWithData(data, Product::fromJson(*payload).toJson());
            } catch (const std::exception &e) {
                co_return failed(QStringLiteral("Error parsing product data: ") + QString::fromUtf8(e.what()));
            }
        }
        co_return failed(replyText.value_or(QStringLiteral("Failed to add product")));
    } catch (const HttpError &e) {
        // Not being reached is no verdict on the product, so the error is passed on with its type
        // for the caller to treat differently from a refusal.
        if (isNetworkError(e.failure()))
            throw;
        const RequestFailure &f = e.failure();
        co_return withStatusOf(failed(replyMessage(f).value_or(ownText(f).value_or(QStringLiteral("Unknown error")))), f);
    } catch (const std::exception &e) {
        co_return failed(addProductErrorText(QString::fromUtf8(e.what())));
    }
}

// The request is multipart even without an image. raisingMultipartPut is what makes an error reply
// raise, so that run() sees the failure in the same way as for the JSON requests.
QCoro::Task<BaseResponse> InventoryRepo::editProduct(Product product, QString imagePath)
{
    const QString id = product.id ? idText(*product.id) : QString();
    Json body = product.toUpdateJson();
    FormFiles files;
    if (!imagePath.isEmpty()) {
        body.erase("productImage");
        body.erase("product_image");
        files.append({QStringLiteral("productImage"), imagePath});
    }
    qInfo().noquote() << "product to update json " + json::dumpText(body);
    qInfo().noquote() << "🔵 [EDIT_DEBUG] API REPO: PUT product/" + id +
                             " body.variants=" + json::dumpText(raw(body, "variants")) +
                             " body.addons=" + json::dumpText(raw(body, "addons"));
    const QString path = ApiRoutes::appendId(ApiRoutes::product, id);
    co_return co_await run(raisingMultipartPut(body, path, files),
                           Conduct::OfflineAware, [](const HttpResponse &r) {
                               // With status true the product is rebuilt through the model.
                               // Otherwise "data" is replaced by null, so that whatever a refusal
                               // carried there is not taken for the saved product.
                               const Json reply = r.body();
                               json::requireObject(reply, "reply");
                               if (reply.value("status", Json()) == Json(true))
                                   return BaseResponse::fromJsonWithData(
                                       reply, Product::fromJson(raw(reply, "data")).toJson());
                               return BaseResponse::fromJsonWithData(reply, nullptr);
                           });
}

QCoro::Task<BaseResponse> InventoryRepo::deleteProduct(Product product)
{
    const QString id = product.id ? idText(*product.id) : QString();
    const QString path = ApiRoutes::appendId(ApiRoutes::product, id);
    co_return co_await run(BaseService().deleteData(path), Conduct::OfflineAware);
}

// Unlike deleteProduct it words failures with conflictText, so a 409 reads "Conflict: ..." and
// stands out from other errors.
QCoro::Task<BaseResponse> InventoryRepo::deleteProductById(qint64 productId)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::product, idText(productId));
    co_return co_await run(BaseService().deleteData(path), Conduct::OfflineAware, fromReply, conflictText);
}

QCoro::Task<BaseResponse> InventoryRepo::changeFavorite(Product product, bool isFavorite)
{
    co_return co_await changeFavoriteById(product.id.value_or(0), isFavorite);
}

QCoro::Task<BaseResponse> InventoryRepo::changeFavoriteById(qint64 productId, bool isFavorite)
{
    Json body = Json::object();
    body["isFavorite"] = isFavorite;
    // The id follows the action name: for product 12 the parts are "changeFav" and "/12".
    const QString path =
        ApiRoutes::appendId(ApiRoutes::product, QStringLiteral("changeFav"), QStringLiteral("/") + idText(productId));
    co_return co_await run(BaseService().putData(body, path), Conduct::RequestsOnly, fromReplyWithData);
}

QCoro::Task<BaseResponse> InventoryRepo::changeProductSortOrder(qint64 productId, qint64 sortOrder)
{
    Json body = Json::object();
    body["sortOrder"] = sortOrder;
    const QString path = ApiRoutes::appendId(ApiRoutes::changeSortOrder, idText(productId));
    co_return co_await run(BaseService().putData(body, path), Conduct::CatchAll);
}

// Goes to the same route as a full edit but carries only the fields toUpdateStockJson() gives. The
// reply's "data" is read as a product whatever its status field says, so it has to be one.
QCoro::Task<BaseResponse> InventoryRepo::editProductWantToManageStock(Product product)
{
    const QString id = product.id ? idText(*product.id) : QString();
    const Json body = product.toUpdateStockJson();
    const QString path = ApiRoutes::appendId(ApiRoutes::product, id);
    co_return co_await run(
        BaseService().putMultiPartData2(body, path),
        Conduct::RequestsOnly,
        [](const HttpResponse &r) {
            const Json reply = r.body();
            json::requireObject(reply, "reply");
            return BaseResponse::fromJsonWithData(reply, Product::fromJson(raw(reply, "data")).toJson());
        },
        [](const RequestFailure &f) {
            qDebug().noquote() << replyMessage(f).value_or(QStringLiteral("ProductWantToManageStock"));
            return failed(messageRule(f));
        });
}

QCoro::Task<BaseResponse> InventoryRepo::updateStockStatus(bool isOutOfStock, qint64 productId)
{
    Json body = Json::object();
    body["isOutOfStock"] = isOutOfStock;
    const QString path = ApiRoutes::appendId(ApiRoutes::changeOutOfStock, idText(productId));
    co_return co_await run(BaseService().postData(body, path, true), Conduct::CatchAll);
}

// The created variant comes back as the server sent it; editVariant, in contrast, passes it
// through the Variants model first.
QCoro::Task<BaseResponse> InventoryRepo::addVariant(Variants variant)
{
    const Json body = variant.toAddJson();
    co_return co_await run(BaseService().postData(body, ApiRoutes::variant, true), Conduct::OfflineAware,
                           fromReplyWithData);
}

QCoro::Task<BaseResponse> InventoryRepo::editVariant(Variants variant)
{
    const QString id = variant.id ? idText(*variant.id) : QString();
    const Json body = variant.toUpdateJson();
    qInfo().noquote() << "🔄 [API CALL] editVariant called for variant " + id + " (" + variant.name.value_or("null") +
                             ") with " + QString::number(variant.addons ? variant.addons->size() : 0) + " addons";
    qInfo().noquote() << "🔵 [EDIT_DEBUG] API REPO: PUT variant/" + id +
                             " body.addons=" + json::dumpText(raw(body, "addons")) + " (addonId + variantPrice)";
    const QString path = ApiRoutes::appendId(ApiRoutes::variant, id);
    co_return co_await run(BaseService().putData(body, path), Conduct::OfflineAware, [](const HttpResponse &r) {
                               const Json reply = r.body();
                               json::requireObject(reply, "reply");
                               // Parsing and writing the variant again gives the caller the
                               // model's form and raises if "data" does not fit it.
                               return BaseResponse::fromJsonWithData(reply,
                                                                     Variants::fromJson(raw(reply, "data")).toJson());
                           });
}

QCoro::Task<BaseResponse> InventoryRepo::deleteVariant(Variants variant)
{
    const QString id = variant.id ? idText(*variant.id) : QString();
    const QString path = ApiRoutes::appendId(ApiRoutes::variant, id);
    co_return co_await run(BaseService().deleteData(path), Conduct::OfflineAware, fromReply, conflictText);
}

// Adds a product from a ready payload instead of a Product. The preparation drops a temporary id,
// uploads local gallery files and finds the image. A reply that is not a plain success is handed
// on through fromReply, and exceptions other than HttpError are left to the caller, which
// addProduct handles itself.
QCoro::Task<BaseResponse> InventoryRepo::addProductWithPayload(Json payload)
{
    try {
        const PreparedPayload prepared = co_await prepareProductPayload(std::move(payload), true);
        HttpResponse reply;
        // The path is set even when its file is missing, and a file can vanish while the gallery
        // uploads run. The test just before sending decides between multipart and JSON.
        if (!prepared.imagePath.isEmpty() && QFileInfo::exists(prepared.imagePath))
            reply = co_await BaseService().postMultiPartData(
                prepared.body, ApiRoutes::createProduct, oneFile(QStringLiteral("productImage"), prepared.imagePath));
        else
            reply = co_await BaseService().postData(prepared.body, ApiRoutes::createProduct, true);
        const Json body = reply.body();
        // The product is rebuilt only when status is the boolean true and "data" is an object;
        // other replies keep their own content.
        if (body.is_object() && body.value("status", Json()) == Json(true) && find(body, "data") &&
            body["data"].is_object())
            co_return BaseResponse::fromJsonWithData(body, Product::fromJson(body["data"]).toJson());
        co_return fromReply(reply);
    } catch (const HttpError &e) {
        if (isNetworkError(e.failure()))
            throw;
        const RequestFailure &f = e.failure();
        co_return withStatusOf(failed(replyMessage(f).value_or(ownText(f).value_or(QStringLiteral("Request failed")))), f);
    }
}

// The address takes its id from the argument, so the id in the payload is left alone, which is the
// meaning of the false passed to the preparation. Both ways of sending raise HttpError on a
// refusal, and a 409 from either reaches conflictText.
QCoro::Task<BaseResponse> InventoryRepo::editProductWithPayload(qint64 productId, Json payload)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::product, idText(productId));
    try {
        const PreparedPayload prepared = co_await prepareProductPayload(std::move(payload), false);
        HttpResponse reply;
        if (!prepared.imagePath.isEmpty() && QFileInfo::exists(prepared.imagePath))
            reply = co_await raisingMultipartPut(prepared.body, path,
                                                 oneFile(QStringLiteral("productImage"), prepared.imagePath));
        else
            reply = co_await BaseService().putData(prepared.body, path);
        co_return fromReply(reply);
    } catch (const HttpError &e) {
        // Must come before the conversion below, which would turn an unreachable server into an
        // ordinary failed response.
        if (isNetworkError(e.failure()))
            throw;
        co_return withStatusOf(conflictText(e.failure()), e.failure());
    }
}

namespace {
// Shared by the two variant payload calls. A reply with "data" has it rebuilt through the Variants
// model; one without is passed on as it is, so a refusal keeps its message.
BaseResponse variantReply(const HttpResponse &r)
{
    const Json body = r.body();
    if (body.is_object() && find(body, "data"))
        return BaseResponse::fromJsonWithData(body, Variants::fromJson(body["data"]).toJson());
    return fromReply(r);
}
} // namespace

QCoro::Task<BaseResponse> InventoryRepo::addVariantWithPayload(Json payload)
{
    // A temporary id such as -5 is removed and a real one stays. The order of the tests matters:
    // get() on a missing or non-integer id would raise.
    if (payload.is_object() && payload.contains("id") && payload["id"].is_number_integer() &&
        payload["id"].get<qint64>() < 0)
        payload.erase("id");
    co_return co_await run(BaseService().postData(payload, ApiRoutes::variant, true), Conduct::OfflineAware,
                           variantReply);
}

QCoro::Task<BaseResponse> InventoryRepo::editVariantWithPayload(qint64 variantId, Json payload)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::variant, idText(variantId));
    co_return co_await run(BaseService().putData(payload, path), Conduct::OfflineAware, variantReply);
}

// ---- categories, units, price categories, GST, HSN -------------------------------------------

QCoro::Task<ProductCategoryResponse> InventoryRepo::getProductCategory(int page, int pageSize, QString selectedMenu)
{
    // The store id comes straight from the session and not from the provider that storeIdOrEmpty()
    // asks; with no store selected the key is left out.
    const QVariantMap q = Query()("page", QString::number(page))("pageSize", QString::number(pageSize))(
        "storeId", SessionManager().getSelectedStoreId())("selectedMenu", selectedMenu);
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::productCategory, true, q);
        co_return ProductCategoryResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        qInfo().noquote() << json::dumpText(e.failure().jsonBody);
        co_return ProductCategoryResponse::failed(messageRule(e.failure()));
    }
}

QCoro::Task<BaseResponse> InventoryRepo::addProductCategory(ProductCategory category)
{
    qDebug().noquote() << "🔥 Adding product category";
    const Json body = category.toJson();
    co_return co_await run(BaseService().postData(body, ApiRoutes::productCategory, true), Conduct::OfflineAware);
}

QCoro::Task<BaseResponse> InventoryRepo::editCategory(qint64 categoryId, QString name)
{
    Json body = Json::object();
    body["name"] = name.toStdString();
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::productCategory, idText(categoryId));
        co_return co_await run(BaseService().putData(body, path), Conduct::OfflineAware);
    } catch (const HttpError &) {
        // A request failure goes on without a log line here; other exceptions are logged first.
        // The bare throw keeps the exception's own type in both cases.
        throw;
    } catch (const std::exception &e) {
        qInfo().noquote() << e.what();
        throw;
    }
}

QCoro::Task<BaseResponse> InventoryRepo::deleteCategory(qint64 categoryId)
{
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::productCategory, idText(categoryId));
        co_return co_await run(BaseService().deleteData(path), Conduct::OfflineAware);
    } catch (const HttpError &) {
        throw;
    } catch (const std::exception &e) {
        qInfo().noquote() << e.what();
        throw;
    }
}

QCoro::Task<BaseResponse> InventoryRepo::getUnitList(QString storeId)
{
    // Every page, so a store with more than one page of units gets all of them; the answer is one list,
    // or the first page's failure.
    constexpr int kUnitPageSize = 100;
    // Keeps the loop finite if the server goes on answering with full pages: 200 pages of 100 make
    // 20000 units.
    constexpr int kMaxUnitPages = 200;
    BaseResponse all;
    Json units = Json::array();
    for (int pageNo = 1; pageNo <= kMaxUnitPages; ++pageNo) {
        // Built entry by entry: a chained temporary builder here left the map corrupted in the coroutine frame.
        QVariantMap q;
        q.insert(QStringLiteral("storeId"), storeId);
        q.insert(QStringLiteral("page"), QString::number(pageNo));
        q.insert(QStringLiteral("pageSize"), QString::number(kUnitPageSize));
        const BaseResponse r = co_await run(BaseService().getData(ApiRoutes::storeUnits, true, q), Conduct::CatchAll);
        // A failed page ends the call with its own response, and the units gathered so far are
        // dropped, so a partial list is not passed off as complete.
        if (!r.ok())
            co_return r;
        // The first reply lends its status and message to the combined answer; its data is
        // replaced after the loop.
        if (pageNo == 1)
            all = r;
        // Two shapes are accepted: the list itself, or an object with the list under "data". For
        // another shape the pointer stays null and the reply is returned as it came.
        const Json *list = r.data.is_array() ? &r.data
                           : r.data.is_object() && r.data.contains("data") && r.data["data"].is_array() ? &r.data["data"]
                                                                                                          : nullptr;
        if (!list)
            co_return r;
        for (const Json &u : *list)
            units.push_back(u);
        // A page with fewer than 100 entries is the last one: 250 units come as 100, 100 and 50.
        // Exactly 200 take a third request, which brings an empty page.
        if (int(list->size()) < kUnitPageSize)
            break;
    }
    all.data = std::move(units);
    co_return all;
}

QCoro::Task<BaseResponse> InventoryRepo::addUnit(QString unitName, QString unitFactor, QString storeId,
                                                 QString baseUnitId, QString category)
{
    Json body = Json::object();
    body["unit_name"] = unitName.toStdString();
    body["unit"] = unitFactor.toStdString();
    body["storeId"] = storeId.toStdString();
    // The two optional fields are left out when empty, so the server does not see an empty text as
    // a value.
    if (!category.isEmpty())
        body["category"] = category.toStdString();
    if (!baseUnitId.isEmpty())
        body["base_unit_id"] = baseUnitId.toStdString();
    co_return co_await run(BaseService().postData(body, ApiRoutes::unit, true), Conduct::OfflineAware);
}

QCoro::Task<BaseResponse> InventoryRepo::updateUnit(QString unitId, QString baseUnitId, std::optional<QString> category,
                                                    QString unitName, QString unitFactor)
{
    Json body = Json::object();
    body["unit_name"] = unitName.toStdString();
    body["unit"] = unitFactor.toStdString();
    // An empty category that was given on purpose is still sent, since only a missing one is
    // skipped. An empty baseUnitId, by contrast, is left out.
    if (category)
        body["category"] = category->toStdString();
    if (!baseUnitId.isEmpty())
        body["base_unit_id"] = baseUnitId.toStdString();
    const QString path = ApiRoutes::appendId(ApiRoutes::unit, unitId);
    co_return co_await run(BaseService().putData(body, path), Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::deleteUnit(QString unitId)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::unit, unitId);
    co_return co_await run(BaseService().deleteData(path), Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::getUnitCompatible(QString storeId, QString productId,
                                                           std::optional<QString> variantId)
{
    // An empty id is treated as no variant, so Query drops the key instead of sending it without a
    // value.
    const std::optional<QString> variant = variantId && !variantId->isEmpty() ? variantId : std::nullopt;
    const QVariantMap q = Query()("storeId", storeId)("productId", productId)("variantId", variant);
    co_return co_await run(BaseService().getData(ApiRoutes::compatibleUnits, true, q), Conduct::CatchAll,
                           [](const HttpResponse &r) {
                               qDebug().noquote() << json::dumpText(r.body());
                               return fromReply(r);
                           });
}

QCoro::Task<BaseResponse> InventoryRepo::getUnitConvert(QString fromUnit, QString toUnit, double quantity)
{
    // Unit names are trimmed because a stray blank around one would be sent as part of the name.
    const QVariantMap q =
        Query()("quantity", shortest(quantity))("fromUnit", fromUnit.trimmed())("toUnit", toUnit.trimmed());
    co_return co_await run(BaseService().getData(ApiRoutes::convertUnit, true, q), Conduct::CatchAll,
                           [](const HttpResponse &r) {
                               qDebug().noquote() << json::dumpText(r.body());
                               return fromReply(r);
                           });
}

QCoro::Task<BaseResponse> InventoryRepo::getAllPriceCategory()
{
    const QVariantMap q = Query()("storeId", storeIdOrEmpty());
    co_return co_await run(BaseService().getData(ApiRoutes::getAllPriceCategories, true, q), Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::addPriceCategory(QString description, QString name)
{
    Json body = Json::object();
    // With no store selected this is null, unlike the empty text that storeIdOrEmpty() gives the
    // queries of the neighbouring calls.
    body["storeId"] = orNull(selectedStoreId());
    body["name"] = name.toStdString();
    body["discription"] = description.toStdString();
    co_return co_await run(BaseService().postData(body, ApiRoutes::addPriceCategory, true), Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::editPriceCategory(PriceCategory priceCategory)
{
    const Json body = priceCategory.toJson();
    co_return co_await run(BaseService().putData(body, ApiRoutes::editPriceCategory), Conduct::RequestsOnly);
}

// Uses the same route as editPriceCategory, but the body holds only the store, the id and the new
// status, not the name or the description.
QCoro::Task<BaseResponse> InventoryRepo::enableDisablePriceCategory(QString priceCategoryId, bool active)
{
    Json body = Json::object();
    body["storeId"] = orNull(selectedStoreId());
    body["status"] = active ? "ACTIVE" : "INACTIVE";
    body["id"] = priceCategoryId.toStdString();
    co_return co_await run(BaseService().putData(body, ApiRoutes::editPriceCategory), Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::deletePriceCategory(qint64 priceCategoryId)
{
    const QVariantMap q = Query()("storeId", storeIdOrEmpty())("id", idText(priceCategoryId));
    co_return co_await run(BaseService().deleteData(ApiRoutes::deletePriceCategory, std::nullopt, q),
                           Conduct::RequestsOnly);
}

QCoro::Task<BaseResponse> InventoryRepo::getAllGST()
{
    co_return co_await run(BaseService().getData(ApiRoutes::gst, true), Conduct::RequestsOnly);
}

// Starts the request from an ordinary function and returns at once. The outcome, good or bad,
// reaches the caller through the callback; no member is used, so the repository may be gone by
// then.
void InventoryRepo::searchHsn(QString searchText, int page, int pageSize,
                              std::function<void(const BaseResponse &)> callback)
{
    const QVariantMap q =
        Query()("ch", searchText)("page", QString::number(page))("pageSize", QString::number(pageSize));
    // The lambda takes its values as parameters and captures nothing: parameters are copied into
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone once
    // this function returns.
    auto deferred = [](QVariantMap q, std::function<void(const BaseResponse &)> cb) -> QCoro::Task<> {
        BaseResponse result;
        try {
            const HttpResponse reply = co_await BaseService().getData(ApiRoutes::hsn, true, q);
            result = fromReply(reply);
        } catch (const HttpError &e) {
            result = failed(messageRule(e.failure()));
        } catch (const std::exception &e) {
            // A reply that cannot be read still reaches the caller, so its loading state ends.
            result = failed(QString::fromUtf8(e.what()));
        }
        // Stands outside the try block, so an exception from the callback is not mistaken for a
        // failed request and does not cause a second call. An empty callback is allowed.
        if (cb)
            cb(result);
    };
    QCoro::connect(deferred(q, std::move(callback)), QCoreApplication::instance(), [] {});
}

// ---- stock, bulk operations, spreadsheet ------------------------------------------------------

QCoro::Task<BaseResponse> InventoryRepo::updateStockValue(qint64 productId, QDateTime date, double signedQuantity,
                                                          std::optional<qint64> variantId, Json batchData)
{
    Json body = Json::object();
    // The sign travels in "type": -3 is sent as 3 with REMOVE, 5 as 5 with ADD, and 0 counts as
    // ADD.
    body["stockCount"] = std::fabs(signedQuantity);
    body["storeId"] = storeIdOrEmpty().toStdString();
    body["productId"] = productId;
    body["stockAddedOn"] = DateTimeUtils::formatYYMMDDHHMMSS(date).toStdString();
    body["type"] = signedQuantity < 0 ? "REMOVE" : "ADD";
    if (variantId)
        body["variantId"] = *variantId;
    // Copied last, so a batch key with the name of a field set above replaces that field. A value
    // that is not an object, such as null, adds nothing.
    if (batchData.is_object())
        for (auto it = batchData.begin(); it != batchData.end(); ++it)
            body[it.key()] = it.value();
    qDebug().noquote() << "📦 Stock Update Body: " + json::dumpText(body);
    co_return co_await run(BaseService().postData(body, ApiRoutes::stock, true), Conduct::RequestsOnly,
                           fromReplyWithData);
}

QCoro::Task<BaseResponse> InventoryRepo::updateBulkStockValue(Json body)
{
    // messageRule may have no text to offer; the failure then carries an empty one.
    auto onFailure = [](const RequestFailure &f) { return failed(messageRule(f).value_or(QString())); };
    co_return co_await run(BaseService().postData(body, ApiRoutes::updateStockBulk, true), Conduct::OfflineAware,
                           fromReplyWithData, onFailure);
}

QCoro::Task<BaseResponse> InventoryRepo::bulkUpdateOrResetStock(bool selectAll, QList<qint64> productIds,
                                                                double stockValue, QString type, bool wantToManageStock)
{
    Json body = Json::object();
    body["stockValue"] = stockValue;
    body["type"] = type.toStdString();
    // The C locale keeps the month name and the AM/PM mark in English whatever the system language
    // is; 14:05 is written as "02:05 PM".
    body["stockAddedOn"] =
        QLocale::c().toString(Clock::get().now(), QStringLiteral("dd MMM yyyy hh:mm AP")).toStdString();
    body["isSelectAll"] = selectAll;
    body["wantToManageStock"] = wantToManageStock;
    body["storeId"] = storeIdOrEmpty().toStdString();
    // With everything selected the ids are left out, even if the caller passed some.
    if (!selectAll) {
        Json ids = Json::array();
        for (qint64 id : productIds)
            ids.push_back(id);
        body["productIds"] = ids;
    }
    co_return co_await run(BaseService().postData(body, ApiRoutes::bulkUpdateOrResetStock, true), Conduct::CatchAll);
}

QCoro::Task<BaseResponse> InventoryRepo::bulkDeleteProduct(QList<qint64> productIds, bool deleteAll)
{
    Json ids = Json::array();
    for (qint64 id : productIds)
        ids.push_back(id);
    Json body = Json::object();
    // The ids are sent even together with deleteAll, unlike in bulkUpdateOrResetStock, which omits
    // them when everything is selected.
    body["productIds"] = ids;
    body["isDeleteAll"] = deleteAll;
    body["storeId"] = storeIdOrEmpty().toStdString();
    co_return co_await run(BaseService().postData(body, ApiRoutes::bulkDeleteProduct, true), Conduct::CatchAll);
}

QCoro::Task<BaseResponse> InventoryRepo::getLowStockProduct()
{
    Json body = Json::object();
    body["storeId"] = orNull(SessionManager().getSelectedStoreId());
    co_return co_await run(BaseService().postData(body, ApiRoutes::getLowStockAlertProducts, true),
                           Conduct::RequestsOnly, fromReply, [](const RequestFailure &f) {
                               // Working out the message may itself raise; the fixed sentence
                               // makes sure that the failure still ends in a response.
                               try {
                                   return failed(messageRule(f));
                               } catch (...) {
                                   return failed(QStringLiteral("Something went wrong"));
                               }
                           });
}

QCoro::Task<BaseResponse> InventoryRepo::getStockHistory(StockHistoryQuery sq)
{
    // Turns an unset id into an absent text, which Query then leaves out, so only the ids that
    // were given narrow the history.
    auto opt = [](const std::optional<qint64> &v) { return v ? std::optional<QString>(idText(*v)) : std::nullopt; };
    const QVariantMap q = Query()("productId", opt(sq.productId))("variantId", opt(sq.variantId))(
        "addonId", opt(sq.addonId))("period", sq.period)("startDate", sq.startDate)("endDate", sq.endDate)(
        "page", QString::number(sq.page))("pageSize", QStringLiteral("100"));
    qInfo().noquote() << "Query Params: " + json::dumpText(json::fromVariant(q));
    co_return co_await run(
        BaseService().getData(ApiRoutes::getStockHistory, true, q), Conduct::RequestsOnly,
        [](const HttpResponse &r) {
            qInfo().noquote() << "Response Data: " + json::dumpText(r.body());
            return fromReply(r);
        },
        [](const RequestFailure &f) {
            qInfo().noquote() << json::dumpText(f.jsonBody);
            return failed(messageRule(f));
        });
}

QCoro::Task<BaseResponse> InventoryRepo::uploadInventory(QString filePath, QString storeId)
{
    Json fields = Json::object();
    fields["storeId"] = storeId.toStdString();
    // The spreadsheet goes as the part named "file", next to the store id as a form field.
    co_return co_await run(
        BaseService().postMultiPartData(fields, ApiRoutes::bulkUpload, oneFile(QStringLiteral("file"), filePath)),
        Conduct::RequestsOnly);
}

void InventoryRepo::downloadSampleFile()
{
    BaseService::downloadFile();
}

#include "InventoryRepo.moc"
