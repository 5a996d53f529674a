/*
 * Posts local files as one multipart form to ApiRoutes::uploadFiles and turns the paths in the
 * answer into full addresses. Both uploads read the answer through pathsOf and differ in how they
 * fail: uploadFile returns empty text and lets exceptions through, while uploadMultipleFiles
 * catches them and shows a toast.
 */
#include "net/FileUploadRepo.h"

#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"

namespace {
// "path" texts of the answer's "data" array, in order.
QStringList pathsOf(const HttpResponse &r)
{
    QStringList out;
    const Json body = r.body();
    // The tests run left to right, so "data" is read only once it is known to exist.
    if (!body.is_object() || !body.contains("data") || !body["data"].is_array())
        return out;
    // Entries without a text "path" are skipped, so the list can be shorter than the array and
    // positions may shift.
    for (const auto &item : body["data"])
        if (item.is_object() && item.contains("path") && item["path"].is_string())
            out << json::qs(item["path"].get<std::string>());
    return out;
}
} // namespace

QCoro::Task<QString> FileUploadRepo::uploadFile(const QString &filePath)
{
    FormFiles files;
    files.append({QStringLiteral("file"), filePath});
    const Json noFields = Json::object();
    const HttpResponse r = co_await BaseService().postMultiPartData(noFields, ApiRoutes::uploadFiles, files);
    if (r.statusCode != 200)
        co_return QString();
    const QStringList paths = pathsOf(r);
    if (paths.isEmpty())
        co_return QString();
    const QString path = paths.first();
    // The extension of the returned path, not of the local file, picks the base address:
    // "docs/Scan.PDF" gives "pdf" and baseUrl(). A path without a dot has no extension and ends in
    // empty text.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png"))
        co_return ApiRoutes::imageBaseUrl() + path;
    if (ext == QLatin1String("pdf"))
        co_return ApiRoutes::baseUrl() + path;
    co_return QString();
}

QCoro::Task<QStringList> FileUploadRepo::uploadMultipleFiles(const QStringList &filePaths)
{
    FormFiles files;
    // Each file needs its own field name: two files go out as file[0] and file[1].
    for (qsizetype i = 0; i < filePaths.size(); ++i)
        files.append({QStringLiteral("file[%1]").arg(i), filePaths[i]});
    try {
        const Json noFields = Json::object();
        const HttpResponse r = co_await BaseService().postMultiPartData(noFields, ApiRoutes::uploadFiles, files);
        if (r.statusCode == 200) {
            QStringList out;
            for (const QString &p : pathsOf(r))
                out << ApiRoutes::imageBaseUrl() + p;
            co_return out;
        }
        const Json body = r.body();
        QString message;
        if (body.is_object() && body.contains("message") && body["message"].is_string())
            message = json::qs(body["message"].get<std::string>());
        ToastBus::show(message.isEmpty() ? LocalString::instance().text(QStringLiteral("upload_failed")) : message);
    } catch (const HttpError &e) {
        const RequestFailure &f = e.failure();
        // Status 413 gets a fixed text, even when the answer carries a message of its own.
        if (f.hasResponse && f.statusCode == 413) {
            ToastBus::show(QStringLiteral("File size is too large. Please upload smaller files."));
        } else {
            QString message;
            if (f.hasResponse && f.jsonBody.is_object() && f.jsonBody.contains("message") &&
                f.jsonBody["message"].is_string())
                message = json::qs(f.jsonBody["message"].get<std::string>());
            ToastBus::show(message.isEmpty() ? QStringLiteral("Something went wrong") : message);
        }
    } catch (const std::exception &) {
        ToastBus::show(QStringLiteral("Unexpected error occurred"));
    }
    co_return QStringList();
}
