/*
 * Gathers the choices of a promotion form and the store's details into JSON requests, has the
 * server make a poster in the background, and saves or shares the result. start() opens the page
 * and loads the store categories before the options, because the options request sends the
 * category's name; dispose() closes it and makes late replies void. The requests are QCoro
 * coroutines on this object, so after a wait they test the QPointer before touching a member, and
 * mostly the closed flag, opening number or job ticket too. A started job is followed by a timer
 * until it succeeds, fails or runs out of time. The poster on show and its texts live in
 * PromoController, which may be null and is tested before use.
 */
#include "promotions/PromoBuilder.h"

#include "catalog/CatalogCategories.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "promotions/PromoBuilderRepo.h"
#include "promotions/PromoController.h"
#include "store/CurrentStore.h"
#include "store/StoreCategories.h"
#include "ui/ExternalLauncher.h"

#include <QClipboard>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cmath>

using namespace json;

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }
QString textOf(const QVariantMap &m, const char *key)
{
    // A missing key and a null value both give an empty string, so callers need a single isEmpty()
    // test.
    const QVariant v = m.value(QString::fromLatin1(key));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Anything but an object gives an empty string, which lets callers pass array elements without
// testing their type first.
QString textOf(const Json &m, const char *key) { return m.is_object() ? lenient::toString(m, key).trimmed() : QString(); }

void toast(const QString &text) { ToastBus::show(text); }

// A prompt that is present and not null wins, even when it is empty; the nested bundle is read
// when the direct field is missing or null. With neither, the result is empty.
QString promptOf(const Json &s)
{
    if (s.contains("prompt") && !s["prompt"].is_null())
        return textForm(s["prompt"]);
    const Json *bundle = s.contains("promptBundle") && s["promptBundle"].is_object() ? &s["promptBundle"] : nullptr;
    if (bundle && bundle->contains("gemini") && (*bundle)["gemini"].is_object())
        return lenient::toString((*bundle)["gemini"], "prompt");
    return QString();
}
} // namespace

// Sets up the poll timer without starting it and wires the change signals. Nothing is requested
// from the server here; that waits for start().
PromoBuilder::PromoBuilder(QObject *parent) : QObject(parent), m_promo(PromoController::ensure())
{
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // The timer can fire again while a slow reply is still awaited, and m_job is 0 when no job
        // runs. The ticket is passed along so that pollOnce() can tell later whether its answer
        // still belongs to the current job.
        if (m_pollInFlight || !m_job)
            return; // one status request at a time
        pollOnce(m_job);
    });
    // The values computed below have no stored copy, so a change in one of their inputs is passed
    // on as derivedChanged. A new input to a derived value needs its signal in this list, or
    // bindings keep showing the old result.
    for (auto signal : {&PromoBuilder::isGeneratingChanged, &PromoBuilder::jobStatusChanged, &PromoBuilder::errorMessageChanged,
                        &PromoBuilder::quickStylesChanged, &PromoBuilder::themeNamesChanged, &PromoBuilder::themeHexChanged,
                        &PromoBuilder::sizePresetIdChanged})
        connect(this, signal, this, &PromoBuilder::derivedChanged);
    // Labels such as statusText() are translated when read, so a language change has to make them
    // be read again.
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &PromoBuilder::derivedChanged);
    if (m_promo) {
        connect(m_promo, &PromoController::posterUrlChanged, this, &PromoBuilder::derivedChanged);
        connect(m_promo, &PromoController::isNetworkImageChanged, this, &PromoBuilder::derivedChanged);
        connect(m_promo, &PromoController::pickedImageChanged, this, &PromoBuilder::derivedChanged);
    }
    // With no catalogue at this point, neither connection is made.
    if (auto *categories = CatalogCategories::find()) {
        connect(categories, &CatalogCategories::changed, this, &PromoBuilder::derivedChanged);
        m_categoryRows.follow(categories, &CatalogCategories::changed, [this] { return productCategoriesForPromo(); },
                              QStringLiteral("id"));
    }
    m_quickStyleRows.follow(this, &PromoBuilder::quickStylesChanged, [this] { return filteredQuickStyles(); },
                            QStringLiteral("title"));
    // filteredQuickStyles() depends on the theme names as well as on the styles, while follow()
    // above is given one signal. Without this second connection the rows would keep the old order
    // when only the names change.
    connect(this, &PromoBuilder::themeNamesChanged, &m_quickStyleRows,
            [this] { m_quickStyleRows.setRecords(filteredQuickStyles(), QStringLiteral("title")); });
    // The row model holds at most the first five suggestions; promptSuggestions() itself keeps the
    // full list.
    m_promptSuggestionRows.follow(this, &PromoBuilder::promptSuggestionsChanged,
                                  [this] { return promptSuggestions().mid(0, 5); }, QStringLiteral("id"));
    m_dailySuggestionRows.follow(this, &PromoBuilder::dailySuggestionsChanged, [this] { return dailySuggestions(); },
                                 QStringLiteral("theme"));
}

// A coroutine may still be waiting for a reply at this point; its QPointer turns null and it
// leaves without touching the members. The shared copy is deleted here because
// downloadToTempFile() turned automatic removal off.
PromoBuilder::~PromoBuilder()
{
    m_closed = true;
    if (!m_sharedPoster.isEmpty())
        QFile::remove(m_sharedPoster);
}

// Empty when there is no current store. The loaders and the generation treat a blank id as a
// reason not to send a request.
QString PromoBuilder::storeId() const
{
    auto *store = CurrentStore::find();
    return store ? store->id() : QString();
}

// ---- derived values ----------------------------------------------------------------------------

QString PromoBuilder::status() const
{
    // The order decides which state shows. A running generation hides an earlier error, and an
    // error hides a poster: if a second generation fails while the first poster is still selected,
    // the status is "failed", not "ready".
    if (isGenerating())
        return QStringLiteral("generating");
    if (!errorMessage().trimmed().isEmpty())
        return QStringLiteral("failed");
    return hasSelectedPoster() ? QStringLiteral("ready") : QStringLiteral("idle");
}

QString PromoBuilder::statusText() const
{
    const QString s = status();
    return s == QLatin1String("generating") ? localText("promo_status_generating")
           : s == QLatin1String("failed")   ? localText("promo_status_failed")
           : s == QLatin1String("ready")    ? localText("promo_status_ready")
                                            : localText("promo_status_idle");
}

QString PromoBuilder::generateButtonLabel() const
{
    if (!isGenerating())
        return localText("promo_generate_poster");
    // A job without a status yet counts as queued. Any other text, including a status unknown
    // here, shows as generating.
    const QString s = jobStatus().trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("queued") ? localText("promo_queued") : localText("promo_generating");
}

bool PromoBuilder::hasSelectedPoster() const { return m_promo && m_promo->hasPoster(); }

const QStringList &PromoBuilder::paletteHexes()
{
    // The first entry is the empty string, which stands for no theme colour; putCommonTail() then
    // leaves themeColor out of the request.
    static const QStringList hexes{QString(),           QStringLiteral("#2E7D32"), QStringLiteral("#1565C0"),
                                   QStringLiteral("#0e7cf4"), QStringLiteral("#C62828"), QStringLiteral("#6A1B9A"),
                                   QStringLiteral("#E65100"), QStringLiteral("#00695C"), QStringLiteral("#263238"),
                                   QStringLiteral("#0D47A1")};
    return hexes;
}

bool PromoBuilder::isCustomThemeColor() const
{
    return !themeHex().trimmed().isEmpty() && !paletteHexes().contains(themeHex());
}

// Moves the styles named by the day's themes to the front, in the order of those themes, and
// leaves the others behind them in their own order. With names ["Diwali", "Holi"] and titles
// [Sale, Holi, Diwali], Holi gets rank 1 and Diwali rank 0, so the result is Diwali, Holi, Sale.
Json PromoBuilder::sortedQuickStyles(const Json &styles, const QStringList &themeNames)
{
    // Without theme names there is nothing to rank and the styles keep their order; anything but
    // an array becomes an empty one.
    if (!styles.is_array() || themeNames.isEmpty())
        return styles.is_array() ? styles : Json::array();
    QStringList names;
    for (const QString &n : themeNames)
        names << n.trimmed().toLower();
    std::vector<std::pair<int, Json>> matching;
    Json rest = Json::array();
    for (const Json &s : styles) {
        // Both sides are trimmed and lower-cased before comparing, so " Holi" and "holi" match.
        // Elements that are not objects give empty texts here and end up in rest.
        const QString title = textOf(s, "title").toLower();
        const QString theme = textOf(s, "theme").toLower();
        if ((!title.isEmpty() && names.contains(title)) || (!theme.isEmpty() && names.contains(theme))) {
            const QString key = s.contains("title") && !s["title"].is_null() ? title : theme;
            matching.emplace_back(int(names.indexOf(key)), s);
        } else {
            rest.push_back(s);
        }
    }
    // The sort must be stable: two styles with the same rank keep the order in which they came.
    std::stable_sort(matching.begin(), matching.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Json out = Json::array();
    for (auto &m : matching)
        out.push_back(std::move(m.second));
    for (Json &r : rest)
        out.push_back(std::move(r));
    return out;
}

QVariantList PromoBuilder::filteredQuickStyles() const
{
    return toVariant(sortedQuickStyles(fromVariant(quickStyles()), themeNames())).toList();
}

// Categories without an id, or with id 0, are left out, because the row model uses the id as its
// key. A missing name becomes an empty text.
QVariantList PromoBuilder::productCategoriesForPromo() const
{
    QVariantList out;
    if (auto *categories = CatalogCategories::find())
        for (const ProductCategory &c : categories->categories())
            if (c.id && *c.id != 0)
                out.append(QVariantMap{{"id", *c.id}, {"name", c.name.value_or(QString())}});
    return out;
}

// Reads six hex digits with or without the leading '#'. "2E7D32" becomes "#2E7D32", seven
// characters long, and then the number 0x2E7D32 with full opacity added. Empty text or a wrong
// length gives grey, while six characters that are not a hex number give an invalid colour, so
// callers have to test isValid().
QColor PromoBuilder::colorFromHex(const QString &text)
{
    static const QColor grey(0x9E, 0x9E, 0x9E);
    QString t = text.trimmed();
    if (t.isEmpty())
        return grey;
    if (!t.startsWith(QLatin1Char('#')))
        t.prepend(QLatin1Char('#'));
    if (t.size() != 7)
        return grey;
    bool ok = false;
    const uint rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return QColor(); // invalid: the caller keeps its colour
    return QColor::fromRgb(QRgb(0xff000000u | rgb));
}

QString PromoBuilder::hexFromColor(const QColor &colour)
{
    // Rounds to the nearest step instead of cutting off: 0.5 * 255 = 127.5 becomes 128, written
    // "80". The clamp matters for colours whose components lie outside 0 to 1, which would
    // otherwise need more than two digits.
    const auto byte = [](double f) { return std::clamp(int(std::lround(f * 255.0)), 0, 255); };
    // Each component is padded to two digits, so 5 is written "05" and the text stays seven
    // characters long, the length colorFromHex() requires. The alpha value is dropped.
    return QStringLiteral("#%1%2%3")
        .arg(byte(colour.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(colour.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(colour.blueF()), 2, 16, QLatin1Char('0'))
        .toLower();
}

// Width divided by height: 0.8 is 4:5 and 0.5625 is 9:16. Any other id, the empty one included,
// gets a square.
double PromoBuilder::aspectRatioForSize(const QString &id)
{
    if (id == QLatin1String("ig_feed"))
        return 0.8;
    if (id == QLatin1String("story"))
        return 0.5625;
    if (id == QLatin1String("wide"))
        return 16.0 / 9.0;
    return 1.0;
}

QString PromoBuilder::assetUrlFromKey(const QString &key) { return ApiRoutes::imageBaseUrl() + key; }

// ---- payloads ----------------------------------------------------------------------------------

Json PromoBuilder::productsPayload(const QStringList &categories, const QStringList &products, const QString &fallback)
{
    // The result is never empty. Categories come first and carry a "category" mark, blank names
    // are skipped, and the fallback is used when nothing else is left: categories ["Rice", " "]
    // with products ["Oil"] give Rice marked as a category, then Oil.
    Json out = Json::array();
    for (const QString &c : categories)
        if (!c.trimmed().isEmpty())
            out.push_back(Json{{"name", ss(c.trimmed())}, {"category", true}});
    for (const QString &p : products)
        if (!p.trimmed().isEmpty())
            out.push_back(Json{{"name", ss(p.trimmed())}});
    if (out.empty())
        out.push_back(Json{{"name", ss(fallback)}});
    return out;
}

Json PromoBuilder::storeFieldsPayload() const
{
    // Stays a default record when there is no current store, so the fields below are sent as empty
    // texts instead of being missing.
    Store s;
    if (auto *store = CurrentStore::find())
        s = store->record();
    Json o = Json::object();
    // The include flags do not filter the values: a field that is switched off is still sent, with
    // its flag set to false beside it.
    o["includeStoreName"] = includeStoreName();
    o["includeLogo"] = includeLogo();
    o["includeMobile"] = includeMobile();
    o["includeAltMobile"] = includeAltMobile();
    o["includeEmail"] = includeEmail();
    o["includeAddress"] = includeAddress();
    o["includeGst"] = includeGst();
    o["includeFssai"] = includeFssai();
    o["storeName"] = ss(s.name.value_or(QString()));
    o["storeMobile"] = ss(s.mobile.value_or(QString()));
    o["storeAltMobile"] = ss(altMobile().trimmed());
    o["storeEmail"] = ss(s.email.value_or(QString()));
    o["storeAddress"] = ss(s.address.value_or(QString()));
    o["storeGst"] = ss(s.gstNumber.value_or(QString()));
    o["storeFssai"] = ss(s.fssaiNumber.value_or(QString()));
    o["storeLogo"] = ss(ApiRoutes::imageBaseUrl() + s.logo.value_or(QString()));
    return o;
}

// Looks the store's category up among the records already loaded and does not load them itself.
// Callers that want the real name must await ensureLoaded() first; until then, as with an unknown
// id or a blank name, the answer is "retail".
QString PromoBuilder::deriveBusinessCategory() const
{
    const CurrentStore *store = CurrentStore::find();
    const StoreCategories *categories = StoreCategories::find();
    if (store && categories && store->record().categoryId) {
        const qint64 id = *store->record().categoryId;
        for (const StoreCategory &c : categories->records())
            if (c.id && *c.id == id) {
                const QString name = c.name.value_or(QString()).trimmed();
                if (!name.isEmpty())
                    return name;
                break;
            }
    }
    return QStringLiteral("retail");
}

QString PromoBuilder::fallbackProductName() const
{
    const QString t = productText().trimmed();
    return t.isEmpty() ? QStringLiteral("best sellers") : t;
}

namespace {
// Adds the fields that both request bodies share, so a change here alters the suggestions request
// and the generation request alike. It runs after the store fields are merged, and a key used in
// both would take the value set here.
void putCommonTail(Json &o, const PromoBuilder &b)
{
    QStringList names = b.selectedCategoryNames();
    if (!names.isEmpty()) {
        Json list = Json::array();
        for (const QString &n : names)
            list.push_back(ss(n));
        o["productCategoryNames"] = list;
    }
    // "No offer" is sent as an explicit null, unlike the festival, occasion and theme colour
    // below, whose keys are left out when blank.
    if (b.offerType() == QLatin1String("none"))
        o["offer"] = nullptr;
    else
        o["offer"] = Json{{"type", ss(b.offerType())}, {"value", ss(b.offerValue().trimmed())}};
    o["headline"] = ss(b.promo() ? b.promo()->promotionTitle().trimmed() : QString());
    o["subheadline"] = ss(b.promo() ? b.promo()->promotionDescription().trimmed() : QString());
    if (!b.festivalName().trimmed().isEmpty())
        o["festivalName"] = ss(b.festivalName().trimmed());
    if (!b.occasionName().trimmed().isEmpty())
        o["occasionName"] = ss(b.occasionName().trimmed());
    if (!b.themeHex().trimmed().isEmpty())
        o["themeColor"] = ss(b.themeHex().trimmed());
}
} // namespace

Json PromoBuilder::promptSuggestionsBody() const
{
    Json o = Json::object();
    o["storeId"] = ss(storeId());
    o["sizePresetId"] = ss(sizePresetId());
    const Json fields = storeFieldsPayload();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o[it.key()] = it.value();
    o["businessCategory"] = ss(deriveBusinessCategory());
    o["languageCode"] = ss(languageCode());
    o["products"] = productsPayload(selectedCategoryNames(), selectedProductNames(), fallbackProductName());
    putCommonTail(o, *this);
    return o;
}

Json PromoBuilder::generationBody(const QString &businessCategory, const QString &finalPrompt,
                                  const QString &fallbackProduct) const
{
    // Differs from promptSuggestionsBody() in that the category and the fallback product come from
    // the caller, and in the added variant count and final prompt.
    Json o = Json::object();
    o["storeId"] = ss(storeId());
    o["sizePresetId"] = ss(sizePresetId());
    // Keeps the count within 1 to 8 whatever the form holds: 0 is sent as 1, and 12 as 8.
    o["numVariants"] = std::clamp(numVariants(), 1, 8);
    o["languageCode"] = ss(languageCode());
    const Json fields = storeFieldsPayload();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o[it.key()] = it.value();
    o["businessCategory"] = ss(businessCategory);
    o["storeCategory"] = ss(businessCategory);
    o["products"] = productsPayload(selectedCategoryNames(), selectedProductNames(), fallbackProduct);
    putCommonTail(o, *this);
    // A blank prompt leaves the key out instead of sending an empty text.
    if (!finalPrompt.trimmed().isEmpty())
        o["finalPrompt"] = ss(finalPrompt.trimmed());
    return o;
}

// ---- opening and closing -----------------------------------------------------------------------

void PromoBuilder::start()
{
    // Must come before startUp(), whose steps stop as soon as they find the page closed.
    m_closed = false;
    setShowSuggestionsTab(false);
    // The categories as they stand now (the catalogue may have come after this builder).
    m_categoryRows.setRecords(productCategoriesForPromo(), QStringLiteral("id"));
    if (m_promo) {
        m_promo->refreshFooter();
        m_promo->getBusinessCardSetting();
    }
    startUp();
}

// Runs the opening requests one after another and stops between them when the builder is gone or
// the page closed. The categories are awaited first because runOptions() sends the result of
// deriveBusinessCategory(), which would otherwise be "retail".
QCoro::Task<> PromoBuilder::startUp()
{
    QPointer<PromoBuilder> self(this);
    try {
        if (StoreCategories *categories = StoreCategories::find())
            co_await categories->ensureLoaded();
        if (!self || closed())
            co_return;
        if (auto *categories = CatalogCategories::find())
            co_await categories->load(false);
        if (!self || closed())
            co_return;
        co_await runOptions();
        if (!self || closed())
            co_return;
        // Not awaited: the daily suggestions arrive on their own, and derivedChanged goes out
        // without waiting for their reply.
        runDailySuggestions();
        Q_EMIT derivedChanged();
    } catch (const std::exception &) {
        // the later steps are skipped
    }
}

void PromoBuilder::dispose()
{
    // A second call does nothing, so the opening number and the promotion's data are not reset
    // twice.
    if (m_closed)
        return;
    m_closed = true;
    // The closed flag alone cannot stop an old generation, since start() clears it again. A
    // coroutine that began in opening 4 and wakes after the page was closed and reopened finds 5
    // here and leaves.
    ++m_opening;
    // A job of this opening ends with it: the next opening starts with "Generate" free.
    endJob();
    // A reply still under way will no longer match m_job and returns before clearing this flag, so
    // it has to be cleared here, or the next job would never be polled.
    m_pollInFlight = false;
    setIsGenerating(false);
    setJobStatus(QString());
    Q_EMIT derivedChanged();
    if (m_promo)
        m_promo->clearAll();
}

// ---- loaders -----------------------------------------------------------------------------------

void PromoBuilder::loadOptions() { runOptions(); }
void PromoBuilder::loadPromptSuggestions() { runPromptSuggestions(); }
void PromoBuilder::loadDailySuggestions() { runDailySuggestions(); }

QCoro::Task<> PromoBuilder::runOptions()
{
    const QString store = storeId();
    if (store.trimmed().isEmpty())
        co_return;
    // A single theme is sent: the chosen quick style first, then the festival, then the occasion.
    QString theme = selectedQuickStyleTitle();
    if (theme.isEmpty())
        theme = festivalName();
    if (theme.isEmpty())
        theme = occasionName();
    QPointer<PromoBuilder> self(this);
    PromoBuilderRepo repo;
    QString categories = selectedCategoryNames().join(QStringLiteral(", "));
    const BaseResponse r = co_await repo.getOptions(std::move(categories), sizePresetId(),
                                                    deriveBusinessCategory(), store, theme);
    if (!self || closed() || !r.ok())
        co_return;
    // A reply without data counts as an empty object and clears both lists, whereas data of any
    // other kind, such as an array, leaves the previous lists in place. So does a failed request
    // or a page closed meanwhile.
    const Json data = r.data.is_object() ? r.data : Json::object();
    if (!r.data.is_null() && !r.data.is_object())
        co_return;
    setQuickStyles(data.contains("quickStyles") && data["quickStyles"].is_array() ? toVariant(data["quickStyles"]).toList()
                                                                                   : QVariantList());
    QStringList names;
    if (data.contains("dailyRecommendations") && data["dailyRecommendations"].is_object()) {
        const Json &daily = data["dailyRecommendations"];
        if (daily.contains("themeNames") && daily["themeNames"].is_array())
            for (const Json &n : daily["themeNames"]) {
                const QString t = textForm(n).trimmed();
                if (!t.isEmpty())
                    names << t;
            }
    }
    setThemeNames(names);
}

QCoro::Task<> PromoBuilder::runPromptSuggestions()
{
    // The loading flag doubles as a lock: a call made while another runs returns at once and is
    // not repeated afterwards.
    if (isLoadingPromptSuggestions() || storeId().trimmed().isEmpty())
        co_return;
    QPointer<PromoBuilder> self(this);
    setIsLoadingPromptSuggestions(true);
    setPromptSuggestionsError(QString());
    try {
        if (StoreCategories *categories = StoreCategories::find())
            co_await categories->ensureLoaded();
        if (!self)
            co_return;
        PromoBuilderRepo repo;
        // The body is built after the categories are loaded, so it carries the store's real
        // category name, and the form's values as they stand at this moment.
        const BaseResponse r = co_await repo.getPromptSuggestions(promptSuggestionsBody());
        // Here closing the page does not end the work, only the builder's destruction does. The
        // loading flag must still be cleared at the end, or the lock above would refuse later
        // calls.
        if (!self)
            co_return;
        if (!r.ok()) {
            setPromptSuggestions({});
            setPromptSuggestionsError(r.message && !r.message->isEmpty() ? *r.message
                                                                          : localText("promo_suggestions_failed"));
        } else {
            const Json data = r.data.is_object() ? r.data : Json::object();
            const Json list = data.contains("suggestions") && data["suggestions"].is_array() ? data["suggestions"] : Json::array();
            QVariantList out;
            for (const Json &s : list) {
                if (!s.is_object())
                    continue;
                // The text and title to show are worked out once and stored beside the server's
                // own fields. chooseSuggestion() and runGenerate() read "shownPrompt" from these
                // maps, so the key has to stay the same in all three places.
                QVariantMap m = toVariant(s).toMap();
                m.insert(QStringLiteral("shownPrompt"), promptOf(s));
                m.insert(QStringLiteral("shownTitle"), s.contains("title") && !s["title"].is_null() ? textForm(s["title"])
                                                                                                   : localText("promo_suggestion"));
                out.append(m);
            }
            setPromptSuggestions(out);
            setSelectedSuggestionId(QString());
            // The first suggestion fills the prompt only when it is blank, so text the user has
            // typed is kept. The earlier selection is dropped in either case, as it belonged to
            // the previous list.
            if (prompt().trimmed().isEmpty() && !out.isEmpty()) {
                const QVariantMap first = out.first().toMap();
                setPrompt(first.value(QStringLiteral("shownPrompt")).toString());
                setSelectedSuggestionId(first.value(QStringLiteral("id")).toString());
            }
        }
    } catch (const std::exception &) {
        if (self) {
            setPromptSuggestions({});
            setPromptSuggestionsError(localText("promo_suggestions_failed"));
        }
    }
    if (self)
        setIsLoadingPromptSuggestions(false);
}

QCoro::Task<> PromoBuilder::runDailySuggestions()
{
    const QString store = storeId();
    if (store.trimmed().isEmpty())
        co_return;
    QPointer<PromoBuilder> self(this);
    setIsLoadingDailySuggestions(true);
    PromoBuilderRepo repo;
    const BaseResponse r = co_await repo.getDailySuggestions(store);
    if (!self || closed())
        co_return;
    setIsLoadingDailySuggestions(false);
    // A refused request empties the list and its date and shows the server's message, or a general
    // one when there is none.
    if (!r.ok()) {
        setDailySuggestions({});
        setDailySuggestionsDate(QString());
        toast(r.message && !r.message->isEmpty() ? *r.message : localText("promo_suggestions_failed"));
        co_return;
    }
    if (!r.data.is_null() && !r.data.is_object())
        co_return; // an unreadable answer keeps the previous list
    // Missing data is read as an empty object, so it clears the date and the list, unlike the
    // unreadable answer above.
    const Json data = r.data.is_object() ? r.data : Json::object();
    setDailySuggestionsDate(data.contains("date") && !data["date"].is_null() ? textForm(data["date"]) : QString());
    setDailySuggestions(data.contains("suggestions") && data["suggestions"].is_array() ? toVariant(data["suggestions"]).toList()
                                                                                       : QVariantList());
}

// ---- form actions ------------------------------------------------------------------------------

void PromoBuilder::chooseSize(const QString &id)
{
    // Set before the reload, because runOptions() reads the size when it builds its request.
    setSizePresetId(id);
    loadOptions();
}

void PromoBuilder::chooseQuickStyle(const QVariantMap &style)
{
    // A style without a festival or occasion clears that field, so nothing is left over from the
    // style chosen before. All three fields are set before the two loads, which read them.
    setFestivalName(textOf(style, "festivalName"));
    setOccasionName(textOf(style, "occasionName"));
    setSelectedQuickStyleTitle(textOf(style, "title"));
    setShowAdvanced(true);
    loadOptions();
    loadPromptSuggestions();
}

void PromoBuilder::clearQuickStyle()
{
    setSelectedQuickStyleTitle(QString());
    setFestivalName(QString());
    setOccasionName(QString());
    loadOptions();
}

void PromoBuilder::toggleStoreDetail(const QString &key, bool on)
{
    // The setters share one signature, which lets a table map each key to its member function. An
    // unknown key changes nothing and sends no request.
    const std::pair<const char *, void (PromoBuilder::*)(const bool &)> setters[] = {
        {"logo", &PromoBuilder::setIncludeLogo},       {"storeName", &PromoBuilder::setIncludeStoreName},
        {"mobile", &PromoBuilder::setIncludeMobile},   {"altMobile", &PromoBuilder::setIncludeAltMobile},
        {"email", &PromoBuilder::setIncludeEmail},     {"address", &PromoBuilder::setIncludeAddress},
        {"gst", &PromoBuilder::setIncludeGst},         {"fssai", &PromoBuilder::setIncludeFssai}};
    for (const auto &[name, setter] : setters)
        if (key == QLatin1String(name)) {
            (this->*setter)(on);
            // The flags are part of the suggestions request, so a changed one calls for new
            // suggestions.
            loadPromptSuggestions();
            return;
        }
}

void PromoBuilder::chooseSuggestion(const QVariantMap &suggestion)
{
    setPrompt(suggestion.value(QStringLiteral("shownPrompt")).toString());
    setSelectedSuggestionId(textOf(suggestion, "id"));
}

void PromoBuilder::applyDailySuggestion(const QVariantMap &s)
{
    const QString theme = textOf(s, "theme");
    const QString offer = textOf(s, "suggestedOfferType");
    setSelectedQuickStyleTitle(theme);
    // The theme serves as quick style title and festival name alike, and the occasion is cleared
    // so that one left from an earlier choice is not sent with it.
    setFestivalName(theme);
    setOccasionName(QString());
    if (m_promo)
        m_promo->setTexts(textOf(s, "suggestedHeadline"), textOf(s, "suggestedSubheadline"));
    // A suggestion without an offer type becomes "none", the value for which putCommonTail() sends
    // a null offer.
    setOfferType(offer.isEmpty() ? QStringLiteral("none") : offer);
    setOfferValue(textOf(s, "suggestedOfferValue"));
    setShowSuggestionsTab(false);
    setShowAdvanced(true);
    loadOptions();
    loadPromptSuggestions();
    toast(localText("promo_applied"));
}

// ---- generation --------------------------------------------------------------------------------

void PromoBuilder::generatePoster() { runGenerate(); }

// Prepares a generation: loads the categories, fetches prompt suggestions if there are none,
// settles the prompt and hands over to startPosterGeneration(). The flag set here covers the
// preparation; the next stage sets it again for the job itself.
QCoro::Task<> PromoBuilder::runGenerate()
{
    if (isGenerating())
        co_return;
    if (storeId().trimmed().isEmpty()) {
        toast(localText("promo_no_store"));
        co_return;
    }
    QPointer<PromoBuilder> self(this);
    const quint64 opening = m_opening;
    // Marked at once, so a second press while the prompt suggestions load starts nothing.
    setIsGenerating(true);
    setErrorMessage(QString());
    setJobStatus(QStringLiteral("queued"));
    try {
        if (StoreCategories *categories = StoreCategories::find())
            co_await categories->ensureLoaded();
        // Awaited because its reply may fill a blank prompt, which is read below. A failure in
        // these loads does not stop the generation: it goes on with the typed prompt and, at
        // worst, the category "retail".
        if (self && promptSuggestions().isEmpty())
            co_await runPromptSuggestions();
    } catch (const std::exception &) {
    }
    // The builder is tested first, since the other two tests read its members. A page closed
    // meanwhile has already had its flag and status reset by dispose(), so nothing needs undoing
    // here.
    if (!self || closed() || opening != m_opening)
        co_return;
    QString finalPrompt = prompt().trimmed();
    // The prompt can still be blank although suggestions exist, for instance when the user has
    // emptied it; the first suggestion then stands in.
    if (finalPrompt.isEmpty() && !promptSuggestions().isEmpty())
        finalPrompt = promptSuggestions().first().toMap().value(QStringLiteral("shownPrompt")).toString();
    // Has to be released here, because startPosterGeneration() returns at once while the flag is
    // set. It sets the flag again before its first wait, so the event loop gets no turn in between
    // to deliver another press.
    setIsGenerating(false);
    co_await startPosterGeneration(deriveBusinessCategory(), finalPrompt, fallbackProductName());
}

// The texts are taken by value: they are then kept in the coroutine and stay valid across the
// wait, whatever becomes of the caller's strings.
QCoro::Task<> PromoBuilder::startPosterGeneration(QString businessCategory, QString finalPrompt, QString fallbackProduct)
{
    if (isGenerating())
        co_return;
    if (storeId().trimmed().isEmpty()) {
        toast(localText("promo_no_store"));
        co_return;
    }
    QPointer<PromoBuilder> self(this);
    const quint64 opening = m_opening;
    setIsGenerating(true);
    setErrorMessage(QString());
    // The previous posters' keys go before the request is sent, so showAssetPicker() cannot offer
    // them while the new job runs.
    setGeneratedAssetKeys({});
    setJobStatus(QStringLiteral("queued"));
    const Json body = generationBody(businessCategory, finalPrompt, fallbackProduct);
    const QString requestId = QString::number(QDateTime::currentMSecsSinceEpoch());
    PromoBuilderRepo repo;
    const BaseResponse r = co_await repo.generateBackground(body, requestId);
    if (!self || closed() || opening != m_opening)
        co_return; // the page was left meanwhile: its closing freed the button
    if (!r.ok()) {
        setIsGenerating(false);
        setErrorMessage(r.message && !r.message->isEmpty() ? *r.message : localText("promo_start_failed"));
        toast(errorMessage());
        co_return;
    }
    const Json data = r.data.is_object() ? r.data : Json::object();
    const QString jobId = data.contains("jobId") && !data["jobId"].is_null() ? textForm(data["jobId"]) : QString();
    setJobStatus(data.contains("status") && !data["status"].is_null() ? textForm(data["status"]) : QStringLiteral("queued"));
    m_poll.stop();
    // A reply that succeeds but names no job leaves nothing to poll, so it ends like a failure and
    // frees the button.
    if (jobId.isEmpty()) {
        setIsGenerating(false);
        setErrorMessage(localText("promo_no_job"));
        toast(errorMessage());
        co_return;
    }
    m_jobId = jobId;
    // Counted from 1 and shared by all builders, so a number is not used twice and 0 is free to
    // mean "no job".
    static quint64 tickets = 0;
    m_job = ++tickets;
    m_pollInFlight = false;
    // The time limit in pollOnce() counts from here, not from the press of the button. The first
    // status request goes out one full interval later.
    m_jobClock.start();
    m_poll.start();
}

// Setting the ticket to 0 also makes a status request still under way void, because its own ticket
// no longer matches when the answer comes.
void PromoBuilder::endJob()
{
    m_poll.stop();
    m_job = 0;
}

QCoro::Task<> PromoBuilder::pollOnce(quint64 job)
{
    // Checked before each request, so the job ends at the first firing at or after the limit. This
    // is also what ends a job whose status requests keep failing.
    if (m_jobClock.isValid() && m_jobClock.elapsed() >= pollLimitMs()) {
        endJob();
        setIsGenerating(false);
        setErrorMessage(localText("promo_timed_out"));
        toast(errorMessage());
        co_return;
    }
    QPointer<PromoBuilder> self(this);
    m_pollInFlight = true;
    PromoBuilderRepo repo;
    const BaseResponse r = co_await repo.getJobStatus(m_jobId);
    if (!self)
        co_return;
    // Leaves m_pollInFlight alone on purpose. If job 3's answer arrives while job 4 is waiting for
    // its own, clearing the flag here would allow a second request for job 4 alongside the first.
    if (job != m_job || closed())
        co_return; // the job ended meanwhile (or another started): this answer is late
    m_pollInFlight = false;
    if (!r.ok() || !r.data.is_object())
        co_return; // asked again at the next firing
    const Json &data = r.data;
    const QString status = data.contains("status") && !data["status"].is_null() ? textForm(data["status"]) : QString();
    // Any status besides "succeeded" and "failed" is just shown, and polling goes on. A missing
    // one becomes empty, which the button label shows as queued.
    setJobStatus(status);
    if (status == QLatin1String("succeeded")) {
        // The job ends before the results are handed out, so whatever the signals below set off
        // already finds the timer stopped.
        endJob();
        QStringList keys;
        if (data.contains("assets") && data["assets"].is_array())
            for (const Json &a : data["assets"]) {
                const QString key = a.is_object() ? lenient::toString(a, "imageKey") : QString();
                if (!key.trimmed().isEmpty())
                    keys << key;
            }
        setGeneratedAssetKeys(keys);
        setIsGenerating(false);
        // The first poster is shown at once, even when there are several. The picker request comes
        // after it, and a choice made there replaces this poster through choosePoster().
        if (!keys.isEmpty() && m_promo)
            m_promo->showNetworkPoster(assetUrlFromKey(keys.first()));
        if (keys.size() >= 2)
            Q_EMIT assetPickerRequested(keys);
    } else if (status == QLatin1String("failed")) {
        endJob();
        const QString message = data.contains("errorMessage") && !data["errorMessage"].is_null()
                                    ? textForm(data["errorMessage"])
                                    : localText("promo_gen_failed");
        setIsGenerating(false);
        setErrorMessage(message);
        toast(message);
    }
}

void PromoBuilder::choosePoster(const QString &key)
{
    if (m_promo)
        m_promo->showNetworkPoster(assetUrlFromKey(key));
}

void PromoBuilder::showAssetPicker()
{
    // With fewer than two posters there is nothing to choose between.
    if (generatedAssetKeys().size() >= 2)
        Q_EMIT assetPickerRequested(generatedAssetKeys());
}

// ---- saving and sharing ------------------------------------------------------------------------

QString PromoBuilder::newCaptureFile() const
{
    // Opening the file creates it, which reserves a unique name. Automatic removal is off so that
    // it outlives this object; the caller then has to delete it. An empty result means that it
    // could not be created.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("promo_capture_XXXXXX.png")));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString PromoBuilder::desktopFolder()
{
    // Falls back to the pictures folder when the platform reports no desktop. The result may still
    // be empty, and the folder need not exist yet; runSave() handles both.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return folder;
}

QString PromoBuilder::freePosterName(const QString &folder)
{
    const QDir dir(folder);
    QString name = QStringLiteral("promotion_card.png");
    // Tries "promotion_card.png", then "promotion_card (2).png", "(3)" and so on until a name is
    // free. The name is not reserved, so the writer has to open it in a way that refuses an
    // existing file.
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("promotion_card (%1).png").arg(n);
    return dir.filePath(name);
}

// Returns the path of a file the caller must delete, or an empty text on any failure. Nothing
// after the wait touches the builder's members, so the download can finish even if the builder is
// gone; the callers then test for that themselves.
QCoro::Task<QString> PromoBuilder::downloadToTempFile(QString url) const
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("promo_poster_XXXXXX.png")));
    file.setAutoRemove(false);
    if (!file.open())
        co_return QString();
    const QString path = file.fileName();
    // Kept in the coroutine during the wait, because destroying the manager would destroy its
    // reply as well.
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60'000);
    QNetworkReply *reply = network.get(request);
    co_await qCoro(reply).waitForFinished();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    // The status is checked along with the error, and an empty body is refused, so that something
    // other than a delivered file is not passed on as the poster.
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && !bytes.isEmpty();
    reply->deleteLater();
    if (!ok || file.write(bytes) != bytes.size()) {
        // Needed because automatic removal is off; without it a failed download would leave its
        // file behind.
        file.remove();
        co_return QString();
    }
    // Writes out what is still buffered, so that a reader of the path finds the whole picture.
    file.close();
    co_return path;
}

void PromoBuilder::savePoster(const QString &capturePath) { runSave(capturePath); }

QCoro::Task<> PromoBuilder::runSave(QString capturePath)
{
    if (isSaving())
        co_return;
    QPointer<PromoBuilder> self(this);
    setIsSaving(true);
    QString source;
    // A poster from the server is downloaded again rather than taken from the capture. If that
    // fails, source stays empty and the capture serves instead.
    if (m_promo && m_promo->isNetworkImage() && !m_promo->posterUrl().trimmed().isEmpty())
        source = co_await downloadToTempFile(m_promo->posterUrl());
    // The downloaded copy is read once into the saved file; it goes whatever the outcome.
    const auto dropDownload = qScopeGuard([download = source] {
        if (!download.isEmpty())
            QFile::remove(download);
    });
    if (!self)
        co_return;
    // The guard above holds its own copy of the download path, so pointing source at the capture
    // does not cause the capture to be deleted.
    if (source.isEmpty())
        source = capturePath;
    QString error;
    QString target;
    QFile in(source);
    if (source.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the poster could not be captured");
    } else {
        const QByteArray bytes = in.readAll();
        const QString folder = desktopFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            error = QStringLiteral("no folder to save into");
        } else {
            target = freePosterName(folder);
            QFile out(target);
            // NewOnly makes opening fail if a file of this name has appeared since
            // freePosterName() looked, so nothing is overwritten. The flush is checked as well,
            // because written bytes may sit in a buffer and a full disk may show only then.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
                error = out.errorString();
        }
    }
    // Success and the failures collected in error all pass through here, so the next save is not
    // blocked.
    setIsSaving(false);
    if (!error.isEmpty()) {
        toast(localText("promo_save_failed") + QLatin1Char(' ') + error);
        co_return;
    }
    toast(localText("promo_saved_desktop"));
    Q_EMIT posterSaved(target);
}

void PromoBuilder::sharePoster(const QString &capturePath, bool whatsApp) { runShare(capturePath, whatsApp); }

QCoro::Task<> PromoBuilder::runShare(QString capturePath, bool whatsApp)
{
    QPointer<PromoBuilder> self(this);
    setIsSaving(true);
    QString file;
    if (m_promo && m_promo->isNetworkImage() && !m_promo->posterUrl().trimmed().isEmpty())
        file = co_await downloadToTempFile(m_promo->posterUrl());
    // With the builder gone, no member is left to hold the path for a later clean-up, so the copy
    // is deleted here.
    if (!self) {
        if (!file.isEmpty())
            QFile::remove(file);
        co_return;
    }
    // The shared copy stays while the clipboard and the viewer may read it: until the next share, or the
    // builder's end.
    if (!file.isEmpty()) {
        // The builder takes charge of the new copy and deletes the one from the previous share, so
        // at most one is kept at a time.
        if (!m_sharedPoster.isEmpty() && m_sharedPoster != file)
            QFile::remove(m_sharedPoster);
        m_sharedPoster = file;
    }
    // The capture is used when there is no download. Its size is tested because a file made by
    // newCaptureFile() starts out empty, so its existence alone does not prove that it holds a
    // picture.
    if (file.isEmpty() && QFileInfo(capturePath).size() > 0)
        file = capturePath;
    setIsSaving(false);
    // Decoding also serves as the check: a file that is no readable picture gives a null image and
    // ends in the failure message below.
    const QImage poster(file);
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (file.isEmpty() || poster.isNull() || !m_promo || !app) {
        toast(whatsApp ? localText("promo_wa_share_failed") : localText("promo_share_failed"));
        co_return;
    }
    // The desktop has no share sheet: the poster goes on the clipboard as a picture, as its file and with
    // its text, ready to paste into any application.
    const QString text = m_promo->getShareMessage();
    // Handed to the clipboard below, which takes ownership, so it must not be deleted here.
    auto *mime = new QMimeData;
    mime->setImageData(poster);
    mime->setUrls({QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())});
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
    // The text is percent-encoded because characters such as "&" or "#" would otherwise cut the
    // message short: "Tea & milk" becomes "Tea%20%26%20milk". Only the text travels in the
    // address; the picture is on the clipboard by now.
    if (whatsApp) {
        // WhatsApp (or its web page) opened on the text; the poster is pasted into the chat.
        const QUrl chat(QStringLiteral("https://wa.me/?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
        toast(ExternalLauncher::openUrl(chat) ? localText("promo_wa_opened") : localText("promo_wa_not_opened"));
    } else {
        // The poster handed to the system's viewer, from which it can be shared or printed.
        toast(ExternalLauncher::openLocalFile(file)
                  ? localText("promo_share_done")
                  : LocalString::instance().tr(QStringLiteral("promo_share_copied")).replace(QStringLiteral("%s"), QDir::toNativeSeparators(file)));
    }
}
