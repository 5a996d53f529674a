#pragma once
// AI-generated store banners, logos and product images: the request goes to our backend
// ("ai/generate-image"), which answers with a content-generation reply holding the image as base64
// inline data. Generations are counted per kind in the preferences and refused at the kind's limit.
//
// One generation at a time: a request while one runs is refused. Each attempt has its own 20 s timer,
// stopped when the attempt ends. Every image gets a file name of its own.

#include "core/Json.h"
#include "core/Property.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QTimer;

class AiController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    KV_READONLY_PROPERTY(bool, isGenerating, setIsGenerating, false)
    KV_READONLY_PROPERTY(QString, statusMessage, setStatusMessage, QString())
    KV_READONLY_PROPERTY(bool, generationTimedOut, setGenerationTimedOut, false)
    KV_READONLY_PROPERTY(QString, lastKind, setLastKind, QString())
public:
    static inline const QString kBannerCount = QStringLiteral("bannerGenerationCount");
    static inline const QString kLogoCount = QStringLiteral("logoGenerationCount");
    static constexpr int kTimeoutMs = 20'000;

    explicit AiController(QObject *parent = nullptr);

    // The generated image's file goes into the store controller's banner or logo (when one is registered).
    QCoro::Task<> generateBannerImage(QString storeName, QString storeCategory);
    QCoro::Task<> generateLogoImage(QString storeName, QString storeCategory);
    QCoro::Task<std::optional<QString>> generateProductImage(QString productName, QString productCategory,
                                                             QString storeCategory);
    QCoro::Task<std::optional<QString>> generateProductAdditionalImage(QString productName, QString productCategory,
                                                                       QString storeCategory, int index);
    // Runs the last kind again with its last arguments.
    Q_INVOKABLE void retry();

    // The first image part of the reply's candidates ("inline_data"/"inlineData", "mime_type"/"mimeType").
    static std::optional<QByteArray> extractImageFromResponse(const Json &data);
    // Writes the bytes into the documents folder under a name no other image has; returns the path.
    static QString saveGeneratedImageToFile(const QByteArray &bytes, const QString &kind);
    static QString productCounterKey(const QString &productName, const QString &productCategory);

    bool canGenerateBanner() const;
    bool canGenerateLogo() const;
    bool canGenerateImage(const QString &productName, const QString &productCategory) const;
    bool canGenerateAdditionalImage(const QString &productName, const QString &productCategory) const;

    QByteArray generatedBanner() const { return m_generatedBanner; }
    QByteArray generatedLogo() const { return m_generatedLogo; }
    QByteArray generatedProductImage() const { return m_generatedProductImage; }

    // The documents folder used for generated images (tests point it elsewhere).
    static void setOutputFolder(const QString &folder);
    static QString outputFolder();

private:
    struct Kind;
    QCoro::Task<std::optional<QString>> run(Kind kind, Json payload, QString counterKey, int limit,
                                            QString refusal);
    QCoro::Task<std::optional<Json>> generateImageViaBackend(Json payload, QString type);
    static void increase(const QString &key);
    static int count(const QString &key);

    QByteArray m_generatedBanner, m_generatedLogo, m_generatedProductImage;
    QPointer<QTimer> m_attemptTimer;
    QString m_lastName, m_lastCategory;
    int m_attempt = 0; // the running attempt; an abandoned one drops its result
};
