#pragma once
// The store's help data (question, video and image FAQs, support contacts, the latest application
// versions with their links and force-update flags, release notes, the printer set-up video link),
// refreshed every four hours, and the demo booking form with its contact-us request.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDate>
#include <QJSValue>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class Timer;
struct Store;

struct Faq
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> media;
    std::optional<QString> type;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    // Raises JsonTypeError for a value of another type under a key.
    static Faq fromJson(const Json &json);
    Json toJson() const;
    QVariantMap toVariant() const;
};

class HelpSupportController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    // The FAQs as rows keyed by id: a refresh keeps the rows that stay (and the answer a person opened).
    Q_PROPERTY(KeyedRecordModel *videoFaqList READ videoFaqModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *textFaqList READ textFaqModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *imageFaqList READ imageFaqModel CONSTANT)
    KV_READONLY_PROPERTY(QString, helpSupportEmail, setHelpSupportEmail, QStringLiteral("support@kiravo.in"))
    KV_READONLY_PROPERTY(QString, helpSupportNumber, setHelpSupportNumber, QStringLiteral("919876500000"))
    KV_READONLY_PROPERTY(QString, windowsAppLink, setWindowsAppLink, QString())
    KV_READONLY_PROPERTY(QString, printerConnectionYoutubeLink, setPrinterConnectionYoutubeLink, QString())
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_PROPERTY(QString, bookingDateTimeController, setBookingDateTimeController, QString())
    KV_PROPERTY(QString, bookingFirstNameController, setBookingFirstNameController, QString())
    KV_PROPERTY(QString, bookingAddressController, setBookingAddressController, QString())
    KV_PROPERTY(QString, bookingMobileController, setBookingMobileController, QString())
    KV_PROPERTY(QString, bookingPincodeController, setBookingPincodeController, QString())
    KV_PROPERTY(QString, bookingEmailController, setBookingEmailController, QString())
    KV_PROPERTY(QString, bookingLastNameController, setBookingLastNameController, QString())
    KV_PROPERTY(QString, bookingMessageController, setBookingMessageController, QString())
    KV_READONLY_PROPERTY(QString, version, setVersion, QString())
    KV_READONLY_PROPERTY(QString, androidVersion, setAndroidVersion, QString())
    KV_READONLY_PROPERTY(bool, androidForceUpdate, setAndroidForceUpdate, true)
    KV_READONLY_PROPERTY(QString, iosVersion, setIosVersion, QString())
    KV_READONLY_PROPERTY(bool, iosForceUpdate, setIosForceUpdate, true)
    KV_READONLY_PROPERTY(QString, macOsVersion, setMacOsVersion, QString())
    KV_READONLY_PROPERTY(bool, macOsForceUpdate, setMacOsForceUpdate, true)
    KV_READONLY_PROPERTY(bool, windowsForceUpdate, setWindowsForceUpdate, true)
    KV_READONLY_PROPERTY(QString, windowsAppVersion, setWindowsAppVersion, QString())
    KV_READONLY_PROPERTY(QString, androidStoreLink, setAndroidStoreLink, QString())
    KV_READONLY_PROPERTY(QString, androidApkLink, setAndroidApkLink, QString())
    KV_READONLY_PROPERTY(QString, iosStoreLink, setIosStoreLink, QString())
    KV_READONLY_PROPERTY(QString, iosTestflightLink, setIosTestflightLink, QString())
    KV_READONLY_PROPERTY(QString, macOsStoreLink, setMacOsStoreLink, QString())
    KV_READONLY_PROPERTY(QString, macOsDmgLink, setMacOsDmgLink, QString())
    KV_READONLY_PROPERTY(QString, releaseMessage, setReleaseMessage, QString())
    Q_PROPERTY(QString appointmentDateTime READ appointmentDateTime WRITE setAppointmentDateTime)

public:
    static constexpr int kRefreshMs = 14'400'000;
    static inline const QString kDefaultMessage = QStringLiteral("hello i need demo");

    explicit HelpSupportController(QObject *parent = nullptr);

    void onInit();
    void onClose();

    // Starts one fetch and returns at once; `fetch` is the same, awaitable.
    Q_INVOKABLE void getHelpAndSupport(const QString &referencePage = {});
    QCoro::Task<> fetch(std::optional<QString> referencePage);
    // Applies the keys of a help-data object in order; raises part-way for an unreadable key.
    void applyHelpData(const Json &data);
    static bool parseBool(const Json &value);

    void listenToSelectedStore();
    void setData(const Store &store);
    Q_INVOKABLE void clearData();
    // The contact-us body from the form fields.
    Json contactUsBody() const;
    QCoro::Task<bool> requestContactUs();
    // QML: sends the form, then calls done(accepted).
    Q_INVOKABLE void submitContactUs(const QJSValue &done);
    // The appointment picked in the form: shows the day ("dd-MM-yyyy") and the time in the session's language, and keeps the server form.
    Q_INVOKABLE void setAppointment(const QDate &date, int hour, int minute);

    const std::vector<Faq> &videoFaqs() const { return m_videoFaqList; }
    const std::vector<Faq> &textFaqs() const { return m_textFaqList; }
    const std::vector<Faq> &imageFaqs() const { return m_imageFaqList; }
    QVariantList videoFaqVariant() const { return variantOf(m_videoFaqList); }
    QVariantList textFaqVariant() const { return variantOf(m_textFaqList); }
    QVariantList imageFaqVariant() const { return variantOf(m_imageFaqList); }
    KeyedRecordModel *videoFaqModel() { return &m_videoFaqModel; }
    KeyedRecordModel *textFaqModel() { return &m_textFaqModel; }
    KeyedRecordModel *imageFaqModel() { return &m_imageFaqModel; }
    QString appointmentDateTime() const { return m_appointmentDateTime; }
    void setAppointmentDateTime(const QString &v) { m_appointmentDateTime = v; }
    bool isPollingStarted() const { return m_isPollingStarted; }
    bool isPolling() const;

    Q_INVOKABLE void openEmail() const;
    Q_INVOKABLE void openWhatsApp() const;

Q_SIGNALS:
    void videoFaqListChanged();
    void textFaqListChanged();
    void imageFaqListChanged();

private:
    static QVariantList variantOf(const std::vector<Faq> &list);
    void startPolling();

    std::vector<Faq> m_videoFaqList;
    std::vector<Faq> m_textFaqList;
    std::vector<Faq> m_imageFaqList;
    KeyedRecordModel m_videoFaqModel, m_textFaqModel, m_imageFaqModel;
    QString m_appointmentDateTime;
    Timer *m_pollTimer = nullptr;
    bool m_isPollingStarted = false;
    QMetaObject::Connection m_storeSubscription;
};
