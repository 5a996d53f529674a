#pragma once
// The poster builder's state, one per opened builder screen: the user's choices, the server's options,
// prompt suggestions and daily ideas, the generation job and the saving and sharing of the current poster
// (held by PromoController, which outlives the screen).
//
// The job: a start with a fresh client request id, then one status request at a time every 2 seconds;
// "succeeded" or "failed" end it, and so does the time limit ("Generation timed out", 5 minutes). Answers
// that come after the end (or after the screen closed) change nothing.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QColor>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "promotions/PromoController.h"

class PromoBuilder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(QString, sizePresetId, setSizePresetId, QStringLiteral("ig_post"))
    KV_PROPERTY(QString, offerType, setOfferType, QStringLiteral("none"))
    KV_PROPERTY(QString, offerValue, setOfferValue, QString())
    KV_PROPERTY(QString, productText, setProductText, QString())
    KV_PROPERTY(bool, includeStoreName, setIncludeStoreName, true)
    KV_PROPERTY(bool, includeLogo, setIncludeLogo, true)
    KV_PROPERTY(bool, includeMobile, setIncludeMobile, true)
    KV_PROPERTY(bool, includeAltMobile, setIncludeAltMobile, false)
    KV_PROPERTY(bool, includeEmail, setIncludeEmail, false)
    KV_PROPERTY(bool, includeAddress, setIncludeAddress, true)
    KV_PROPERTY(bool, includeGst, setIncludeGst, false)
    KV_PROPERTY(bool, includeFssai, setIncludeFssai, false)
    KV_PROPERTY(QString, altMobile, setAltMobile, QString())
    KV_PROPERTY(bool, showAdvanced, setShowAdvanced, false)
    KV_PROPERTY(QString, prompt, setPrompt, QString())
    KV_PROPERTY(QString, selectedSuggestionId, setSelectedSuggestionId, QString())
    KV_PROPERTY(int, numVariants, setNumVariants, 2)
    KV_PROPERTY(QString, languageCode, setLanguageCode, QStringLiteral("en"))
    KV_PROPERTY(QString, themeHex, setThemeHex, QString())
    KV_PROPERTY(QStringList, selectedCategoryNames, setSelectedCategoryNames, {})
    KV_PROPERTY(QStringList, selectedProductNames, setSelectedProductNames, {})
    KV_PROPERTY(bool, showSuggestionsTab, setShowSuggestionsTab, false)
    KV_READONLY_PROPERTY(QString, festivalName, setFestivalName, QString())
    KV_READONLY_PROPERTY(QString, occasionName, setOccasionName, QString())
    KV_READONLY_PROPERTY(QString, selectedQuickStyleTitle, setSelectedQuickStyleTitle, QString())
    KV_READONLY_PROPERTY(QVariantList, quickStyles, setQuickStyles, {})
    KV_READONLY_PROPERTY(QStringList, themeNames, setThemeNames, {})
    KV_READONLY_PROPERTY(bool, isLoadingPromptSuggestions, setIsLoadingPromptSuggestions, false)
    KV_READONLY_PROPERTY(QString, promptSuggestionsError, setPromptSuggestionsError, QString())
    // The prompt suggestions and the daily ideas as the server sent them; the views lay out their models.
    KV_PROPERTY_MEMBERS(QVariantList, promptSuggestions, setPromptSuggestions, {})
    KV_PROPERTY_MEMBERS(QVariantList, dailySuggestions, setDailySuggestions, {})
    // The first five prompt suggestions, kept by id.
    Q_PROPERTY(KeyedRecordModel *promptSuggestions READ promptSuggestionRows CONSTANT)
    // The daily ideas, kept by theme: a reload of the same ideas leaves their cards as drawn.
    Q_PROPERTY(KeyedRecordModel *dailySuggestions READ dailySuggestionRows CONSTANT)
    KV_READONLY_PROPERTY(QString, dailySuggestionsDate, setDailySuggestionsDate, QString())
    KV_READONLY_PROPERTY(bool, isLoadingDailySuggestions, setIsLoadingDailySuggestions, false)
    KV_READONLY_PROPERTY(bool, isGenerating, setIsGenerating, false)
    KV_READONLY_PROPERTY(QString, jobStatus, setJobStatus, QString())
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
    KV_READONLY_PROPERTY(QStringList, generatedAssetKeys, setGeneratedAssetKeys, {})
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // The job's time limit; tests shorten it.
    KV_PROPERTY(int, pollLimitMs, setPollLimitMs, 5 * 60 * 1000)
    // "generating", "failed", "ready" or "idle"; statusText is its text in the language in force.
    Q_PROPERTY(QString status READ status NOTIFY derivedChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY derivedChanged)
    Q_PROPERTY(QString generateButtonLabel READ generateButtonLabel NOTIFY derivedChanged)
    Q_PROPERTY(bool hasSelectedPoster READ hasSelectedPoster NOTIFY derivedChanged)
    // The quick styles in the order shown, kept by title; read again only when the styles or themes change.
    Q_PROPERTY(KeyedRecordModel *filteredQuickStyles READ quickStyleRows CONSTANT)
    Q_PROPERTY(bool isCustomThemeColor READ isCustomThemeColor NOTIFY derivedChanged)
    // The store's categories {id, name}, kept by id.
    Q_PROPERTY(KeyedRecordModel *productCategoriesForPromo READ categoryRows CONSTANT)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY derivedChanged)
    Q_PROPERTY(PromoController *promo READ promo CONSTANT)

public:
    static constexpr int kPollIntervalMs = 2000;

    explicit PromoBuilder(QObject *parent = nullptr);
    ~PromoBuilder() override;

    PromoController *promo() const { return m_promo; }
    QString status() const;
    QString statusText() const;
    QString generateButtonLabel() const;
    bool hasSelectedPoster() const;
    QVariantList filteredQuickStyles() const;
    bool isCustomThemeColor() const;
    QVariantList productCategoriesForPromo() const;
    KeyedRecordModel *quickStyleRows() { return &m_quickStyleRows; }
    KeyedRecordModel *categoryRows() { return &m_categoryRows; }
    KeyedRecordModel *promptSuggestionRows() { return &m_promptSuggestionRows; }
    KeyedRecordModel *dailySuggestionRows() { return &m_dailySuggestionRows; }
    double aspectRatio() const { return aspectRatioForSize(sizePresetId()); }

    // The screen's opening and closing.
    Q_INVOKABLE void start();
    Q_INVOKABLE void dispose();

    Q_INVOKABLE void loadOptions();
    Q_INVOKABLE void loadPromptSuggestions();
    Q_INVOKABLE void loadDailySuggestions();
    Q_INVOKABLE void chooseSize(const QString &id);
    Q_INVOKABLE void chooseQuickStyle(const QVariantMap &style);
    Q_INVOKABLE void clearQuickStyle();
    Q_INVOKABLE void toggleStoreDetail(const QString &key, bool on);
    Q_INVOKABLE void chooseSuggestion(const QVariantMap &suggestion);
    Q_INVOKABLE void applyDailySuggestion(const QVariantMap &suggestion);
    Q_INVOKABLE void generatePoster();
    // A generated poster chosen in the picker.
    Q_INVOKABLE void choosePoster(const QString &key);
    Q_INVOKABLE void showAssetPicker();

    // Saving and sharing. `capturePath` is the preview rendered to PNG (empty when it could not be).
    Q_INVOKABLE QString newCaptureFile() const;
    Q_INVOKABLE void savePoster(const QString &capturePath);
    Q_INVOKABLE void sharePoster(const QString &capturePath, bool whatsApp);

    // --- pure helpers (tests) -------------------------------------------------------------------
    Q_INVOKABLE static QColor colorFromHex(const QString &text);
    Q_INVOKABLE static QString hexFromColor(const QColor &colour);
    Q_INVOKABLE static double aspectRatioForSize(const QString &sizePresetId);
    Q_INVOKABLE static QString assetUrlFromKey(const QString &key);
    static const QStringList &paletteHexes();
    // "products" of the selection: categories, then products, else the fallback name.
    static Json productsPayload(const QStringList &categories, const QStringList &products, const QString &fallback);
    static Json sortedQuickStyles(const Json &styles, const QStringList &themeNames);
    // The first free name in `folder`: "promotion_card.png", "promotion_card (2).png", ...
    static QString freePosterName(const QString &folder);
    // The desktop folder, else the pictures folder.
    static QString desktopFolder();

    Json storeFieldsPayload() const;
    QString deriveBusinessCategory() const;
    QString fallbackProductName() const;
    Json promptSuggestionsBody() const;
    Json generationBody(const QString &businessCategory, const QString &finalPrompt, const QString &fallbackProduct) const;

Q_SIGNALS:
    void derivedChanged();
    // The picker of the generated posters (two or more).
    void assetPickerRequested(const QStringList &keys);
    // A poster was written to `path`.
    void posterSaved(const QString &path);

private:
    QCoro::Task<> startUp();
    QCoro::Task<> runOptions();
    QCoro::Task<> runPromptSuggestions();
    QCoro::Task<> runDailySuggestions();
    QCoro::Task<> runGenerate();
    QCoro::Task<> startPosterGeneration(QString businessCategory, QString finalPrompt, QString fallbackProduct);
    QCoro::Task<> pollOnce(quint64 job);
    void endJob();
    QCoro::Task<QString> downloadToTempFile(QString url) const;
    QCoro::Task<> runSave(QString capturePath);
    QCoro::Task<> runShare(QString capturePath, bool whatsApp);
    QString storeId() const;
    bool closed() const { return m_closed; }

    QPointer<PromoController> m_promo;
    KeyedRecordModel m_quickStyleRows;
    KeyedRecordModel m_categoryRows;
    KeyedRecordModel m_promptSuggestionRows;
    KeyedRecordModel m_dailySuggestionRows;
    QTimer m_poll;
    QElapsedTimer m_jobClock;
    QString m_jobId;
    quint64 m_job = 0;        // the running job's ticket; 0 when none
    quint64 m_opening = 0;    // counts the closings: an answer of an earlier opening changes nothing
    bool m_pollInFlight = false;
    bool m_closed = false;
    QString m_sharedPoster; // the downloaded copy the last share handed out
};
