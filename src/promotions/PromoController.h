#pragma once
// What the poster builder shares with the store's promotional setting and with its preview: the title,
// description and share text (loaded from and saved to the promotional setting), the current poster (a
// generated poster's address, or a picked image file) and the store footer of every shared text. Registered
// permanently the first time the builder opens; clearAll (when the builder closes) keeps the poster.
//
// Edits are saved once typing pauses (400 ms), the latest texts, with one update in flight: a change
// during an update is sent when it has been answered.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class PromoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    KV_PROPERTY(QString, posterUrl, setPosterUrl, QString())
    KV_PROPERTY(bool, isNetworkImage, setIsNetworkImage, true)
    KV_PROPERTY(QString, pickedImage, setPickedImage, QString())
    KV_READONLY_PROPERTY(QString, promotionTitle, setPromotionTitle, QString())
    KV_READONLY_PROPERTY(QString, promotionDescription, setPromotionDescription, QString())
    KV_READONLY_PROPERTY(QString, promotionShareText, setPromotionShareText, QString())
    KV_READONLY_PROPERTY(QString, shareTextController, setShareTextController, QString())
    KV_READONLY_PROPERTY(QString, storeShareFooter, setStoreShareFooter, QString())
    // Counts the loaded settings, so fields can take the loaded texts.
    KV_READONLY_PROPERTY(int, settingRevision, setSettingRevision, 0)

public:
    static constexpr int kSaveDelayMs = 400;

    explicit PromoController(QObject *parent = nullptr);
    // The registered controller, registered permanently when there is none.
    static PromoController *ensure();
    void onInit();
    // The footer from the store selected now (the builder's page is made before sign-in).
    Q_INVOKABLE void refreshFooter();

    Q_INVOKABLE void getBusinessCardSetting();
    QCoro::Task<> loadSetting();
    // The edits of the builder's heading, description and message fields.
    Q_INVOKABLE void titleEdited(const QString &text);
    Q_INVOKABLE void descriptionEdited(const QString &text);
    Q_INVOKABLE void shareTextEdited(const QString &text);
    // Both texts at once (a daily suggestion applied), saved as one change.
    Q_INVOKABLE void setTexts(const QString &title, const QString &description);
    // Schedules a save of the three texts (the latest when the timer fires).
    Q_INVOKABLE void updatePromoCardSetting();
    Q_INVOKABLE QString getShareMessage() const;
    Q_INVOKABLE void clearAll();
    // The current poster: a generated one by address, or a picked image file.
    Q_INVOKABLE void showNetworkPoster(const QString &url);
    Q_INVOKABLE void showPickedImage(const QString &path);
    Q_INVOKABLE void removePoster();
    Q_INVOKABLE bool hasPoster() const;
    // The store's footer: "*name* | +91mobile | address\nOrder online at website \n\n".
    static QString footerFor(const QString &name, const QString &mobile, const QString &address,
                             const QString &website);
    bool isSaving() const { return m_saving; }

private:
    QCoro::Task<> sendLatest();
    QString storeIdText() const;
    QTimer m_saveTimer;
    bool m_saving = false;
    bool m_dirty = false;
    Json m_pendingFields; // the texts of the last edit, sent by the delayed save
};
