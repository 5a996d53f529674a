/*
 * Generates banner, logo and product pictures through the backend and keeps a count for each limit
 * in the preferences. The public generators build a payload and a Kind and hand both to run, which
 * refuses a second picture while one is in progress, checks the limit, awaits
 * generateImageViaBackend, pulls the bytes out of the answer, saves them and only then raises the
 * counter. The attempt number ties run to retry: a run that wakes up under a newer number leaves
 * the shared state alone. QPointer guards cover the controller being destroyed during a wait.
 */
#include "store/AiController.h"

#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "store/StoreController.h"
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

using namespace json;

namespace {
// One value for the whole process, shared by every controller; empty means the Documents folder.
QString g_outputFolder;

enum class Target { Banner, Logo, Product };
} // namespace

// Gathers what differs between the pictures, so run can treat them alike and branch on target
// alone.
struct AiController::Kind
{
    QString type;      // wire type
    QString progress;  // status while it runs
    QString fileStem;  // file name start
    // Picks the field that receives the bytes, whether the store is offered the file, and which
    // toasts appear.
    Target target;
};

AiController::AiController(QObject *parent) : QObject(parent) {}

void AiController::setOutputFolder(const QString &folder) { g_outputFolder = folder; }

QString AiController::outputFolder()
{
    if (!g_outputFolder.isEmpty())
        return g_outputFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A missing key and a failed read both count as 0, so trouble with the preferences allows a
// generation instead of blocking it.
int AiController::count(const QString &key)
{
    try {
        return int(Preferences::shared().getInt(key).value_or(0));
    } catch (const std::exception &) {
        return 0;
    }
}

// Reads and writes in two steps; a key not stored yet becomes 1.
void AiController::increase(const QString &key) { Preferences::shared().setInt(key, count(key) + 1); }

// Name "Tea" in category "Drinks" gives "gen_count_Tea_Drinks". Renaming the product or moving it
// to another category therefore starts a new count.
QString AiController::productCounterKey(const QString &productName, const QString &productCategory)
{
    return QStringLiteral("gen_count_") + productName + QStringLiteral("_") + productCategory;
}

// The limits here must match those the generators pass to run, which checks again. At a count of 2
// a third picture is allowed, at 3 it is not.
bool AiController::canGenerateBanner() const { return count(kBannerCount) < 3; }
bool AiController::canGenerateLogo() const { return count(kLogoCount) < 3; }
bool AiController::canGenerateImage(const QString &name, const QString &category) const
{
    return count(productCounterKey(name, category)) < 3;
}
// Reads the same counter as canGenerateImage with a higher ceiling: at a count of 5 the main
// picture is refused while additional ones are still allowed.
bool AiController::canGenerateAdditionalImage(const QString &name, const QString &category) const
{
    return count(productCounterKey(name, category)) < 15;
}

// Walks the candidates and their parts in order and returns the first part that has an image type
// and text data. Entries of an unexpected shape are passed over, so one odd part does not hide a
// picture behind it. Finding nothing gives nullopt, which run reports as "No image found."
std::optional<QByteArray> AiController::extractImageFromResponse(const Json &data)
{
    try {
        if (!data.is_object() || !data.contains("candidates") || !data["candidates"].is_array()
            || data["candidates"].empty()) {
            qDebug().noquote() << "No candidates in response";
            return std::nullopt;
        }
        for (const Json &candidate : data["candidates"]) {
            if (!candidate.is_object() || !candidate.contains("content") || !candidate["content"].is_object())
                continue;
            const Json &content = candidate["content"];
            if (!content.contains("parts") || !content["parts"].is_array())
                continue;
            // Used for the log only. It also advances over parts that are no objects, so the
            // number logged is the position in the array.
            int index = 0;
            for (const Json &part : content["parts"]) {
                if (!part.is_object()) {
                    ++index;
                    continue;
                }
                QStringList keys;
                for (auto it = part.begin(); it != part.end(); ++it)
                    keys << qs(it.key());
                qDebug().noquote() << "Part" << index++ << keys.join(", ");
                if (part.contains("inline_data") || part.contains("inlineData")) {
                    const Json &inl = part.contains("inline_data") && !part["inline_data"].is_null()
                        ? part["inline_data"]
                        : part["inlineData"];
                    if (!inl.is_object())
                        continue;
                    // Both spellings of the type are accepted, the one with the underscore first
                    // unless it is null. Without either, the text below is empty and fails the
                    // "image/" test.
                    Json mime = inl.contains("mime_type") && !inl["mime_type"].is_null()
                        ? inl["mime_type"]
                        : (inl.contains("mimeType") ? inl["mimeType"] : Json());
                    const QString mimeText = mime.is_string() ? qs(mime.get<std::string>()) : QString();
                    qDebug().noquote() << "Found inline data with mimeType: " + mimeText;
                    if (mimeText.startsWith(QLatin1String("image/")) && inl.contains("data")
                        && inl["data"].is_string()) {
                        auto decoded = QByteArray::fromBase64Encoding(
                            QByteArray::fromStdString(inl["data"].get<std::string>()));
                        if (decoded)
                            return *decoded;
                    }
                } else if (part.contains("text")) {
                    qDebug().noquote() << "Text part: " + textForm(part["text"]);
                }
            }
        }
        return std::nullopt;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error extracting image: " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Writes the bytes under a new name and returns the full path. Failures are thrown, not returned;
// run catches them and turns them into a status message.
QString AiController::saveGeneratedImageToFile(const QByteArray &bytes, const QString &kind)
{
    QDir dir(outputFolder());
    // Making "." creates the folder itself along with any missing parents.
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the image folder");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
    QString path = dir.filePath(kind + QStringLiteral("_") + stamp + QStringLiteral(".png"));
    // Two pictures in the same millisecond would share a name, so the second gets "_2", the next
    // "_3", and an existing file is not overwritten.
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(kind + QStringLiteral("_") + stamp + QStringLiteral("_%1.png").arg(n));
    QFile f(path);
    // A short write, as on a full disk, counts as a failure just like a file that cannot be
    // opened.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    f.close();
    qInfo().noquote() << "✅ Image saved at: " + path;
    return path;
}

// Returns the answer's data, or nullopt once the reason has been put in the status and shown as a
// toast. That is why run adds no message of its own when it gets nothing back.
QCoro::Task<std::optional<Json>> AiController::generateImageViaBackend(Json payload, QString type)
{
    Json body = Json::object();
    body["type"] = ss(type);
    body["payload"] = std::move(payload);
    Json config = Json::object();
    config["responseModalities"] = Json::array({"TEXT", "IMAGE"});
    config["temperature"] = 0.7;
    config["maxOutputTokens"] = 100;
    body["generationConfig"] = std::move(config);
    // The controller can be destroyed while the request is out; the status is set only if it is
    // still there, while the toast needs no controller.
    QPointer<AiController> self(this);
    QString message;
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::generateImage, true);
        const Json answer = reply.body();
        // Only a real boolean true passes; the number 1 or the text "true" is treated as a
        // failure, and so is a null data.
        if (answer.is_object() && answer.contains("status") && answer["status"] == true && answer.contains("data")
            && !answer["data"].is_null())
            co_return answer["data"];
        message = answer.is_object() && answer.contains("message") && !answer["message"].is_null()
            ? textForm(answer["message"])
            : LocalString::instance().text(QStringLiteral("Unknown error"));
    } catch (const HttpError &e) {
        // A failure that carries no message of its own is shown as plain "Error".
        message = storewire::failureMessage(e.failure()).value_or(QStringLiteral("Error"));
    } catch (const std::exception &e) {
        message = QStringLiteral("Network Error: ") + QString::fromUtf8(e.what());
    }
    if (self)
        setStatusMessage(message);
    Utils::showToast(message);
    co_return std::nullopt;
}

// Runs one picture from the checks to the saved file and returns its path, or nullopt when
// refused, abandoned or failed. The checks come before any state is touched, so a refused call
// does not disturb a picture in progress.
QCoro::Task<std::optional<QString>> AiController::run(Kind kind, Json payload, QString counterKey, int limit,
                                                      QString refusal)
{
    if (isGenerating()) {
        Utils::showToast(QStringLiteral("An image is already being generated. Please wait."));
        co_return std::nullopt;
    }
    // Checked before the request, while the counter is raised only after the file is saved, so
    // failed attempts do not use up the limit.
    if (count(counterKey) >= limit) {
        setStatusMessage(refusal);
        Utils::showToast(refusal);
        co_return std::nullopt;
    }
    QPointer<AiController> self(this);
    // Remembered to recognise a retry after the wait. If this is attempt 4, retry moves the number
    // to 5 and the run it starts to 6, so the old run finds 4 against 6 and withdraws.
    const int attempt = ++m_attempt;
    setIsGenerating(true);
    setGenerationTimedOut(false);
    setStatusMessage(kind.progress);
    // A reference to a member, so after the wait it may be used only where self has been tested.
    QByteArray &bytesField = kind.target == Target::Banner ? m_generatedBanner
        : kind.target == Target::Logo                      ? m_generatedLogo
                                                           : m_generatedProductImage;
    // The previous picture goes at once; a failed attempt leaves the field empty.
    bytesField.clear();

    // This attempt's own timer; it is stopped when the attempt ends.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // A timeout only raises the flag and does not cancel the request, so a late answer is still
    // accepted while this attempt is the current one.
    connect(timer, &QTimer::timeout, this, [this] {
        if (isGenerating())
            setGenerationTimedOut(true);
    });
    timer->start(kTimeoutMs);
    // Lets retry stop the timer. The timer is a child of the controller and dies with it, which is
    // why the code after the wait touches it only while self holds.
    m_attemptTimer = timer;

    std::optional<QString> result;
    try {
        std::optional<Json> data = co_await generateImageViaBackend(payload, kind.type);
        if (self && attempt != m_attempt) {
            // Abandoned by a retry: the newer attempt owns the state.
            timer->stop();
            timer->deleteLater();
            co_return std::nullopt;
        }
        // Empty data needs no branch here, since the message is already out.
        if (self && data) {
            std::optional<QByteArray> image = extractImageFromResponse(*data);
            if (!image) {
                setStatusMessage(QStringLiteral("No image found."));
                Utils::showToast(statusMessage());
            } else {
                bytesField = *image;
                setStatusMessage(QStringLiteral("Image generated successfully!"));
                if (kind.target == Target::Banner)
                    Utils::showToast(statusMessage());
                const QString path = saveGeneratedImageToFile(*image, kind.fileStem);
                // The banner and logo are offered to the store by path, so the file must exist
                // first. With no store registered the picture is still saved and counted; a
                // product picture reaches its caller through the returned path.
                if (auto *store = Registry::instance().tryFind<StoreController>()) {
                    if (kind.target == Target::Banner)
                        store->offerPicture(QStringLiteral("banner"), path);
                    else if (kind.target == Target::Logo)
                        store->offerPicture(QStringLiteral("logo"), path);
                }
                if (kind.target == Target::Logo)
                    Utils::showToast(statusMessage());
                // Placed after the save, which may throw: a picture that could not be written is
                // not counted.
                increase(counterKey);
                result = path;
            }
        }
    } catch (const std::exception &e) {
        // Every kind gets the status text, but only a product picture adds a toast.
        if (self) {
            setStatusMessage(QStringLiteral("Network Error: ") + QString::fromUtf8(e.what()));
            if (kind.target == Target::Product)
                Utils::showToast(statusMessage());
        }
    }
    // A picture, an answer without one and a caught failure all finish here. An abandoned run has
    // returned above, so it cannot clear the flags of the attempt that replaced it.
    if (self) {
        timer->stop();
        timer->deleteLater();
        setIsGenerating(false);
        setGenerationTimedOut(false);
    }
    co_return result;
}

QCoro::Task<> AiController::generateBannerImage(QString storeName, QString storeCategory)
{
    // Kind, name and category are stored before run is called, so retry can start the same request
    // again.
    setLastKind(QStringLiteral("banner"));
    m_lastName = storeName;
    m_lastCategory = storeCategory;
    Json payload = Json::object();
    payload["storeName"] = ss(storeName);
    payload["storeCategory"] = ss(storeCategory);
    // Every argument is a named local: GCC 12 destroys a braced temporary passed to a coroutine twice.
    Kind kind{QStringLiteral("store_banner"), QStringLiteral("Generating Banner..."), QStringLiteral("store_banner"),
              Target::Banner};
    QString refusal = QStringLiteral("You can generate only 3 BANNER per STORE.");
    // The limit is the same 3 that canGenerateBanner tests.
    co_await run(std::move(kind), std::move(payload), kBannerCount, 3, std::move(refusal));
}

// Follows the banner's path with its own counter, so banners and logos do not use up each other's
// limit.
QCoro::Task<> AiController::generateLogoImage(QString storeName, QString storeCategory)
{
    setLastKind(QStringLiteral("logo"));
    m_lastName = storeName;
    m_lastCategory = storeCategory;
    Json payload = Json::object();
    payload["storeName"] = ss(storeName);
    payload["storeCategory"] = ss(storeCategory);
    Kind kind{QStringLiteral("store_logo"), QStringLiteral("Generating LOGO..."), QStringLiteral("store_logo"),
              Target::Logo};
    QString refusal = QStringLiteral("You can generate only 3 LOGO per STORE.");
    co_await run(std::move(kind), std::move(payload), kLogoCount, 3, std::move(refusal));
}

QCoro::Task<std::optional<QString>> AiController::generateProductImage(QString productName, QString productCategory,
                                                                       QString storeCategory)
{
    setLastKind(QStringLiteral("product"));
    Json payload = Json::object();
    payload["productName"] = ss(productName);
    payload["storeCategory"] = ss(storeCategory);
    payload["productCategory"] = ss(productCategory);
    Kind kind{QStringLiteral("product_image"), QStringLiteral("Generating Product Image..."),
              QStringLiteral("product_image"), Target::Product};
    // The counter belongs to the name and category pair; the store's category goes into the
    // payload but not into the key.
    QString key = productCounterKey(productName, productCategory);
    QString refusal = QStringLiteral("You can generate only 3 images per product.");
    co_return co_await run(std::move(kind), std::move(payload), std::move(key), 3, std::move(refusal));
}

QCoro::Task<std::optional<QString>> AiController::generateProductAdditionalImage(QString productName,
                                                                                 QString productCategory,
                                                                                 QString storeCategory, int index)
{
    setLastKind(QStringLiteral("product"));
    Json payload = Json::object();
    payload["productName"] = ss(productName);
    payload["storeCategory"] = ss(storeCategory);
    payload["productCategory"] = ss(productCategory);
    payload["index"] = index;
    // The payload carries index unchanged, while the text shows it two higher: index 0 reads as
    // "Image... 2".
    Kind kind{QStringLiteral("product_thumbnail"), QStringLiteral("Generating Product Additional Image... %1").arg(index + 2),
              QStringLiteral("product_thumbnail"), Target::Product};
    // The same key as for the main picture, so additional pictures raise the count that
    // generateProductImage tests against 3.
    QString key = productCounterKey(productName, productCategory);
    QString refusal = QStringLiteral("You can generate only 3 images per product.");
    co_return co_await run(std::move(kind), std::move(payload), std::move(key), 15, std::move(refusal));
}

// Gives up the running attempt and starts afresh. The number must move and the generating flag
// must drop before a generator is called, because run turns away calls while the flag is up.
void AiController::retry()
{
    // Without a stored name and category nothing is abandoned, and a running attempt goes on.
    if (m_lastName.isEmpty() || m_lastCategory.isEmpty())
        return;
    // The running attempt is abandoned; the same kind starts again.
    ++m_attempt;
    // Only stopped here; the abandoned run deletes its own timer when its answer arrives.
    if (m_attemptTimer)
        m_attemptTimer->stop();
    setIsGenerating(false);
    setGenerationTimedOut(false);
    // The task is not awaited: the coroutine runs at once up to its first wait and then continues
    // on its own. Its arguments are taken by value, so storing them back into the same members is
    // harmless.
    if (lastKind() == QLatin1String("banner"))
        generateBannerImage(m_lastName, m_lastCategory);
    else if (lastKind() == QLatin1String("logo"))
        generateLogoImage(m_lastName, m_lastCategory);
}
