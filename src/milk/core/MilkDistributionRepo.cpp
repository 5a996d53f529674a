#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkFigures.h"
#include "core/Seam.h"

#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace milk {

namespace {

using namespace calls;

// The access, module switch, configuration and POS stock sync calls; each subsystem's calls are its own
// table (milk/<subsystem>/*Calls.cpp), joined to these by a CallTable.
std::vector<Operation> coreCalls()
{
    using R = ApiRoutes;
    return {
        // Access, module switch, configuration and the POS stock sync.
        {"getUserAccess", V::Get, R::getDistributionUserAccess, {}, B::None, {}, F::Shared},
        {"checkMilkDistributionEnabled", V::Get, R::checkDistributionConfig, {}, B::None, {}, F::Shared},
        {"getDistributionConfig", V::Get, R::getDistributionConfig, {{"storeId", K::NonEmpty}}, B::None, {}, F::Shared},
        {"updateDistributionConfig", V::Put, R::updateDistributionConfig, {}, B::Built,
         {{"storeId", K::Always}, {"metadata", K::Always}}, F::BodyMessage},
        {"reconcilePosSync", V::Post, R::reconcilePosSync, {}, B::Built,
         {{"storeId", K::Always}, {"tolerance", K::Given}, {"createAdjustments", K::Given}}, F::BodyMessage},
        {"backfillPosSync", V::Post, R::backfillPosSync, {}, B::Built, {{"storeId", K::Always}}, F::BodyMessage},
    };
}

bool given(const Json &args, const char *key)
{
    const auto it = args.find(key);
    return it != args.end() && !it->is_null();
}

// A value as it travels in a path or a query: texts as they are, whole numbers without a fraction.
QString wireText(const Json &v)
{
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
    }
    if (v.is_null())
        return {};
    return json::textForm(v);
}

bool isZero(const Json &v)
{
    if (v.is_number())
        return v.get<double>() <= 0;
    return v.is_string() && (v.get<std::string>().empty() || v.get<std::string>() == "0");
}

// Whether a field is sent, given the arguments.
bool sends(const Field &f, const Json &args)
{
    const bool has = given(args, f.key);
    switch (f.keep) {
    case K::Given:
        return has;
    case K::UnlessAll:
        return has && wireText(args[f.key]) != QLatin1String("ALL");
    case K::NonEmpty:
    case K::DateFilter:
        return has && !wireText(args[f.key]).isEmpty();
    case K::NonZero:
        return has && !isZero(args[f.key]);
    case K::DateBound:
        return has && !(given(args, "dateFilter") && !wireText(args["dateFilter"]).isEmpty());
    case K::Repeated:
        return has && args[f.key].is_array() && !args[f.key].empty();
    case K::Always:
    case K::Fixed:
    case K::Joined:
        return true;
    }
    return false;
}

Json fixedValue(const Field &f)
{
    Json v = json::parse(QByteArray(f.fixed));
    return v.is_discarded() ? Json(std::string(f.fixed)) : v;
}

} // namespace

namespace {
std::vector<std::vector<Operation> (*)()> &callTables()
{
    static std::vector<std::vector<Operation> (*)()> tables;
    return tables;
}
} // namespace

CallTable::CallTable(std::vector<Operation> (*rows)()) { callTables().push_back(rows); }

const std::vector<Operation> &operations()
{
    static const std::vector<Operation> rows = [] {
        std::vector<Operation> all = coreCalls();
        for (auto *table : callTables()) {
            std::vector<Operation> more = table();
            all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        return all;
    }();
    return rows;
}

const Operation *operation(const QString &name)
{
    for (const Operation &op : operations())
        if (name == QLatin1String(op.name))
            return &op;
    return nullptr;
}

Request buildRequest(const Operation &op, const Json &args)
{
    if (!args.is_object())
        throw std::invalid_argument("milk request arguments must be an object");
    Request r;
    r.verb = op.verb;
    r.path = op.path;
    for (const char *placeholder : {"id", "stopId", "partnerId"}) {
        const QString mark = QLatin1Char('<') + QLatin1String(placeholder) + QLatin1Char('>');
        if (!r.path.contains(mark))
            continue;
        if (!given(args, placeholder) || wireText(args[placeholder]).isEmpty())
            throw std::invalid_argument(std::string(op.name) + ": the path needs \"" + placeholder + "\"");
        r.path.replace(mark, QString::fromUtf8(QUrl::toPercentEncoding(wireText(args[placeholder]))));
    }
    for (const Field &f : op.query) {
        if (QLatin1String(f.key) == QLatin1String("*")) {
            // The caller's map unchanged.
            if (given(args, "query") && args["query"].is_object())
                for (const auto &[key, value] : args["query"].items())
                    if (!value.is_null())
                        r.query.emplace_back(json::qs(key), wireText(value));
            continue;
        }
        if (!sends(f, args))
            continue;
        const QString key = QString::fromLatin1(f.key);
        if (f.keep == K::Fixed) {
            r.query.emplace_back(key, wireText(fixedValue(f)));
        } else if (f.keep == K::Joined) {
            QStringList parts;
            if (given(args, f.key) && args[f.key].is_array())
                for (const Json &v : args[f.key])
                    parts << wireText(v);
            r.query.emplace_back(key, parts.join(QLatin1Char(',')));
        } else if (f.keep == K::Repeated) {
            for (const Json &v : args[f.key])
                r.query.emplace_back(key, wireText(v));
        } else {
            r.query.emplace_back(key, given(args, f.key) ? wireText(args[f.key]) : QString());
        }
    }
    switch (op.body) {
    case B::None:
        break;
    case B::Empty:
        r.body = Json::object();
        break;
    case B::Caller:
        r.body = given(args, "body") ? args["body"] : Json::object();
        break;
    case B::Built: {
        Json body = Json::object();
        for (const Field &f : op.bodyFields) {
            if (!sends(f, args))
                continue;
            body[f.key] = f.keep == K::Fixed ? fixedValue(f) : (given(args, f.key) ? args[f.key] : Json());
        }
        r.body = body;
        break;
    }
    }
    return r;
}

BaseResponse failureEnvelope(Failure rule, const RequestFailure &failure)
{
    BaseResponse r;
    r.status = false;
    r.httpStatus = failure.hasResponse ? std::optional<int>(failure.statusCode) : std::nullopt;
    const Json *body = failure.hasResponse && failure.bodyForm == RequestFailure::BodyForm::Json
                               && failure.jsonBody.is_object()
                           ? &failure.jsonBody
                           : nullptr;
    auto bodyMessage = [&]() -> std::optional<QString> {
        if (!body)
            return std::nullopt;
        const auto it = body->find("message");
        if (it == body->end() || it->is_null())
            return std::nullopt;
        return json::textForm(*it); // a list of validation errors reads as its JSON text
    };
    auto own = [&]() -> std::optional<QString> {
        if (failure.description.isEmpty())
            return std::nullopt;
        return failure.description;
    };
    switch (rule) {
    case F::Shared:
        r.message = requestErrorMessage(failure);
        break;
    case F::BodyMessage:
        r.message = bodyMessage() ? bodyMessage() : own();
        break;
    case F::Extracted:
        r.message = bodyMessage().value_or(own().value_or(QStringLiteral("Request failed")));
        break;
    case F::ErrorBody:
        if (body) {
            try {
                BaseResponse e = BaseResponse::fromJson(*body);
                e.httpStatus = r.httpStatus;
                return e;
            } catch (const std::exception &) {
                // Not an envelope: fall through to the message and the body as data.
            }
            r.data = *body;
        }
        r.message = bodyMessage() ? bodyMessage() : own();
        break;
    }
    return r;
}

} // namespace milk

// ---- the client ---------------------------------------------------------------------------------

namespace {
// The system's viewer unless a test replaces it.
Seam<bool(const QString &)> &fileOpener()
{
    static Seam<bool(const QString &)> opener = [] {
        Seam<bool(const QString &)> s("MilkDistributionRepo.fileOpener", SeamBase::Optional);
        s = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
        return s;
    }();
    return opener;
}

// encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ) is percent-encoded.
QString uriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "-_.!~*'()"));
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

MilkDistributionRepo::MilkDistributionRepo() = default;

std::shared_ptr<MilkDistributionRepo> MilkDistributionRepo::registered()
{
    Registry &r = Registry::instance();
    try {
        if (r.isRegistered<MilkDistributionRepo>())
            return std::make_shared<MilkDistributionRepo>(*r.find<MilkDistributionRepo>());
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error finding MilkDistributionRepo: " + QString::fromUtf8(e.what());
    }
    return std::make_shared<MilkDistributionRepo>();
}

void MilkDistributionRepo::setFileOpener(std::function<bool(const QString &)> opener)
{
    fileOpener() = std::move(opener);
}

QString MilkDistributionRepo::downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Downloads");
}

QCoro::Task<BaseResponse> MilkDistributionRepo::call(QString name, Json args)
{
    const milk::Operation *op = milk::operation(name);
    if (!op || op->verb == milk::Verb::Download)
        throw std::invalid_argument("no milk operation named " + name.toStdString());
    const milk::Request req = milk::buildRequest(*op, args);
    // A figure its field's rule refuses is refused here, in the rule's words, and never sent.
    if (req.body && (req.verb == milk::Verb::Post || req.verb == milk::Verb::Put))
        if (const QString refused = milk::figures::bodyRefusal(name, *req.body); !refused.isEmpty()) {
            BaseResponse r;
            r.status = false;
            r.message = refused;
            r.httpStatus = 400; // refused as the server refuses a bad body: nothing of it is held anywhere
            co_return r;
        }
    // The registered HTTP service at the time of the call (a sign-out replaces it), else one of its own.
    std::unique_ptr<BaseService> own;
    BaseService *service = m_service ? m_service : Registry::instance().tryFind<BaseService>();
    if (!service) {
        own = std::make_unique<BaseService>();
        service = own.get();
    }
    const bool repeated = [&] {
        QSet<QString> seen;
        for (const auto &[k, v] : req.query)
            if (seen.contains(k))
                return true;
            else
                seen.insert(k);
        return false;
    }();
    QString path = req.path;
    QVariantMap query;
    if (repeated) {
        // A key sent once per value: the query goes into the path itself.
        QStringList pairs;
        for (const auto &[k, v] : req.query)
            pairs << uriComponent(k) + QLatin1Char('=') + uriComponent(v);
        path += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    } else {
        for (const auto &[k, v] : req.query)
            query.insert(k, v);
    }
    const bool access = name == QLatin1String("getUserAccess");
    try {
        HttpResponse answer;
        switch (req.verb) {
        case milk::Verb::Get:
            answer = co_await service->getData(path, true, query);
            break;
        case milk::Verb::Post:
            answer = co_await service->postData(*req.body, path, true);
            break;
        case milk::Verb::Put:
            answer = co_await service->putData(*req.body, path);
            break;
        case milk::Verb::Delete:
            answer = co_await service->deleteData(path);
            break;
        case milk::Verb::Download:
            break;
        }
        if (access) {
            qInfo().noquote() << "🔒 getUserAccess API Response:";
            qInfo().noquote() << "Status Code: " + QString::number(answer.statusCode);
        }
        co_return answer.envelope();
    } catch (const HttpError &e) {
        if (access)
            qInfo().noquote() << "❌ getUserAccess Error: " + QString::fromUtf8(e.what());
        if (name == QLatin1String("getTerritories"))
            qInfo().noquote() << "❌ getTerritories failed (HttpError):" << e.what();
        co_return milk::failureEnvelope(op->failure, e.failure());
    }
}

QCoro::Task<QString> MilkDistributionRepo::downloadFile(QString path, QString fileName, Progress progress,
                                                        std::vector<std::pair<QString, QString>> query)
{
    try {
        const QString token = SessionManager().getToken().value_or(QString());
        QString address = ApiRoutes::baseUrl() + path;
        if (!query.empty()) {
            QStringList pairs;
            for (const auto &[k, v] : query)
                pairs << uriComponent(k) + QLatin1Char('=') + uriComponent(v);
            address += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
        }
        const QUrl url(address);
        const QString folder = downloadsFolder();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create " + folder.toStdString());
        const QString target = folder + QLatin1Char('/') + fileName;

        // The coroutine resumes inside the reply's "finished": the manager (and with it the reply) goes
        // only after that signal has returned.
        auto *manager = new QNetworkAccessManager();
        const auto dropManager = qScopeGuard([manager] { manager->deleteLater(); });
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
        request.setRawHeader("Accept", "*/*");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = manager->get(request);
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            reply->abort();
            reply->deleteLater();
            throw std::runtime_error("cannot write " + target.toStdString());
        }
        bool crossOrigin = false;
        bool writeFailed = false;
        // The first bytes, kept to tell a JSON refusal sent with a 2xx from the file asked for.
        constexpr qsizetype kHead = 64 * 1024;
        QByteArray head;
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, url, &crossOrigin](const QUrl &to) {
            if (sameOrigin(url, url.resolved(to))) {
                Q_EMIT reply->redirectAllowed();
            } else {
                crossOrigin = true;
                reply->abort();
            }
        });
        auto success = [reply] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return status >= 200 && status < 300;
        };
        QObject::connect(reply, &QIODevice::readyRead, reply, [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            if (head.size() < kHead)
                head += chunk.left(kHead - head.size());
            if (success() && file.write(chunk) != chunk.size())
                writeFailed = true;
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
            const QByteArray encoding = reply->rawHeader("Content-Encoding").toLower();
            const bool compressed = encoding.contains("gzip") || encoding.contains("deflate")
                                    || encoding.contains("compress");
            if (progress && total > 0 && !compressed && success())
                progress(double(received) / double(total));
        });
        co_await qCoro(reply).waitForFinished();
        const QByteArray rest = reply->readAll();
        // Nothing the reply still says may reach this frame's file and flags once the frame is gone.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        received += rest.size();
        if (head.size() < kHead)
            head += rest.left(kHead - head.size());
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        reply->deleteLater();
        if (crossOrigin)
            throw std::runtime_error("redirect to another origin refused");
        if (status < 200 || status >= 300)
            throw std::runtime_error("download failed with status " + std::to_string(status));
        if (error != QNetworkReply::NoError)
            throw std::runtime_error("download failed: " + errorText.toStdString());
        // A JSON answer is no file, whatever its status: its message says why (nothing is saved or opened).
        const QByteArray trimmedHead = head.trimmed();
        if (contentType.contains(QLatin1String("json"))
            || (received <= kHead && trimmedHead.startsWith('{') && trimmedHead.endsWith('}'))) {
            QString message;
            try {
                const Json body = json::parse(head);
                if (body.is_object() && body.contains("message") && body["message"].is_string())
                    message = json::qs(body["message"].get<std::string>());
            } catch (const std::exception &) {
            }
            throw std::runtime_error(message.isEmpty() ? std::string("the server sent no file") : message.toStdString());
        }
        if (!rest.isEmpty() && file.write(rest) != rest.size())
            writeFailed = true;
        if (writeFailed || !file.commit())
            throw std::runtime_error("cannot write " + target.toStdString());
        if (!fileOpener()(target))
            qInfo().noquote() << "Failed to open file: " + target;
        co_return target;
    } catch (const std::exception &e) {
        qInfo().noquote() << "Download Error: " + QString::fromUtf8(e.what());
        throw;
    }
}

QCoro::Task<std::optional<QString>> MilkDistributionRepo::exportOwnerDashboard(QString format, Json args,
                                                                               Progress progress)
{
    const QString f = format.toLower();
    const char *name = f == QLatin1String("excel") ? "exportOwnerDashboardExcel"
                       : f == QLatin1String("csv") ? "exportOwnerDashboardCSV"
                                                   : "exportOwnerDashboardPDF";
    const char *ending = f == QLatin1String("excel") ? ".xlsx" : f == QLatin1String("csv") ? ".csv" : ".pdf";
    const char *line = f == QLatin1String("excel") ? "Export Excel Error: "
                       : f == QLatin1String("csv") ? "Export CSV Error: "
                                                   : "Export PDF Error: ";
    try {
        const milk::Request req = milk::buildRequest(*milk::operation(QString::fromLatin1(name)), args);
        const QString file = QStringLiteral("owner-dashboard-") + QString::number(QDateTime::currentMSecsSinceEpoch())
                             + QLatin1String(ending);
        co_return co_await downloadFile(req.path, file, std::move(progress), req.query);
    } catch (const std::exception &e) {
        qInfo().noquote() << QLatin1String(line) + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}
