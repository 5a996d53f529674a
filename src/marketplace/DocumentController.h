#pragma once
// Registration of business documents (GST, FSSAI, ...) by the backend's experts: the offered types with
// their prices, the chosen ones, their total and the request with the store's contact details.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

struct DocumentType
{
    std::optional<qint64> id;
    std::optional<QString> documentType;
    double price = 0.0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    // The price is the value's text parsed as a decimal (499 and "499.00" both read 499); a missing or
    // non-numeric price raises JsonTypeError.
    static DocumentType fromJson(const Json &json);
    Json toJson() const;
};

class DocumentRequestRepo
{
public:
    // The envelope from the reply body; a failed request gives status false with its message.
    QCoro::Task<BaseResponse> getDocumentTypePrice();
    QCoro::Task<BaseResponse> createDocumentRequest(Json body);
};

class DocumentController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    // The document types, kept by id; `selectedIds` are the chosen ones' ids (read with indexOf).
    Q_PROPERTY(KeyedRecordModel *documentTypeList READ documentTypeRows CONSTANT)
    Q_PROPERTY(QVariantList selectedIds READ selectedIds NOTIFY selectedDocumentTypesChanged)
    KV_PROPERTY(QString, mobileController, setMobileController, QString())
    KV_PROPERTY(QString, businessNameController, setBusinessNameController, QString())
    KV_PROPERTY(QString, addressController, setAddressController, QString())
    KV_PROPERTY(QString, emailController, setEmailController, QString())
    KV_PROPERTY(QString, nameController, setNameController, QString())
    KV_READONLY_PROPERTY(double, totalPrice, setTotalPrice, 0.0)
    Q_PROPERTY(QStringList businessTypes READ businessTypes CONSTANT)
    KV_PROPERTY(QString, selectedBusinessType, setSelectedBusinessType, QStringLiteral("Proprietorship"))
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalPriceChanged)

public:
    explicit DocumentController(QObject *parent = nullptr);

    void onInit();
    QCoro::Task<> getDocumentTypePrice();
    Q_INVOKABLE void loadTypes() { getDocumentTypePrice(); }
    Q_INVOKABLE void markSelectedDocumentType(qint64 id);
    void calculatePricing();
    Json requestBody() const;
    QCoro::Task<bool> createDocumentRequest();
    // Submit of the screen once the fields are valid: the toast without a chosen type, else the request;
    // done(accepted) afterwards.
    Q_INVOKABLE void submit(const QJSValue &done);

    const std::vector<DocumentType> &documentTypes() const { return m_documentTypeList; }
    // Indexes into documentTypes() of the chosen records, in the order chosen.
    const std::vector<size_t> &selection() const { return m_selected; }
    QStringList businessTypes() const;
    QVariantList documentTypeVariant() const;
    KeyedRecordModel *documentTypeRows() { return &m_documentTypeRows; }
    QVariantList selectedIds() const;
    // "1500.0": plain decimal, at least one decimal place.
    QString totalText() const;
    static QString plainDecimal(double value);

Q_SIGNALS:
    void documentTypeListChanged();
    void selectedDocumentTypesChanged();

private:
    DocumentRequestRepo m_repo;
    std::vector<DocumentType> m_documentTypeList;
    KeyedRecordModel m_documentTypeRows;
    std::vector<size_t> m_selected;
};
