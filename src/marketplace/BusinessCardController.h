#pragma once
// The store's business card (note, share message, payment QR image, store link) kept in the store's
// promotional setting record, and the gallery of sample card designs.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

struct GalleryModel
{
    std::optional<qint64> id;
    std::optional<QString> image;
    Json categoryId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    static GalleryModel fromJson(const Json &json);
    Json toJson() const;
};

class BusinessCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    KV_READONLY_PROPERTY(int, selectedCardIndex, setSelectedCardIndex, 0)
    KV_READONLY_PROPERTY(QString, qrImage, setQrImage, QString())
    KV_READONLY_PROPERTY(QString, businessNote, setBusinessNote, QString())
    KV_PROPERTY(QString, noteController, setNoteController, QString())
    KV_PROPERTY(QString, shareTextController, setShareTextController, QString())
    KV_READONLY_PROPERTY(bool, isQrImageUnchanged, setIsQrImageUnchanged, true)
    KV_READONLY_PROPERTY(bool, isDefaultQr, setIsDefaultQr, true)
    KV_READONLY_PROPERTY(QString, qrImageUrl, setQrImageUrl, QString())
    KV_READONLY_PROPERTY(QString, shareText, setShareText, QString())
    KV_READONLY_PROPERTY(QString, storeLink, setStoreLink, QString())
    Q_PROPERTY(int cardCount READ cardCount CONSTANT)

public:
    static constexpr int kCardCount = 9;
    static constexpr int kNoteLimit = 90;
    static inline const QString kAppListingLink = QStringLiteral("https://kiravo.in/download");
    static inline const QString kCustomCardNumber = QStringLiteral("919876500000");

    explicit BusinessCardController(QObject *parent = nullptr);
    void onInit();
    int cardCount() const { return kCardCount; }

    Q_INVOKABLE void getBusinessCardSetting() { loadSetting(); }
    QCoro::Task<> loadSetting();
    // The note field changed: false (with the toast) for more than 90 characters, else stored and sent.
    Q_INVOKABLE bool noteEdited(const QString &text);
    Q_INVOKABLE void messageEdited(const QString &text);
    void updateBusinessNote();
    // A picked and cropped QR image: sent with the QR update.
    Q_INVOKABLE void qrPicked(const QString &path);
    QCoro::Task<bool> updateBusinessCardSetting();
    Q_INVOKABLE QString buildShareText() const;
    // "business_card.png" in the user's own share folder (0700, in the per-user cache).
    Q_INVOKABLE static QString cardImagePath();
    // Where "Download" keeps the card: the user's downloads folder (else pictures, else home), under a name
    // no earlier card holds ("business_card.png", "business_card (2).png", ...).
    Q_INVOKABLE static QString downloadPath();
    Q_INVOKABLE void openCustomCardChat() const;

private:
    QString storeIdText() const;
    QString websiteUrl() const;
};

class GalleryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    // The sample designs, kept by id.
    Q_PROPERTY(KeyedRecordModel *galleryList READ galleryRows CONSTANT)
public:
    explicit GalleryController(QObject *parent = nullptr);
    void onInit();
    QCoro::Task<> getBusinessCardGallery();
    const std::vector<GalleryModel> &gallery() const { return m_gallery; }
    QVariantList galleryVariant() const;
    KeyedRecordModel *galleryRows() { return &m_galleryRows; }

Q_SIGNALS:
    void galleryListChanged();

private:
    std::vector<GalleryModel> m_gallery;
    KeyedRecordModel m_galleryRows;
};
