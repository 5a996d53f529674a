#pragma once
// The sale-time choice of a batch and serial numbers for a tracked product: decides whether a choice is
// needed, loads the product's available batches, opens the combined dialog through its presenter and
// returns the line to add. Failures become titled dialogs with an error code; nothing escapes.

#include "catalog/Product.h"
#include "stock/BatchSelectionService.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

class BatchSerialException : public std::runtime_error
{
public:
    BatchSerialException(const QString &message, const QString &code);
    QString message() const { return m_message; }
    QString code() const { return m_code; }
    // "BatchSerialException: <message> (<code>)"
    QString toString() const;

private:
    QString m_message;
    QString m_code;
};

class BatchSerialErrorHandler
{
public:
    static BatchSerialErrorHandler &instance();
    BatchSerialException handleError(std::exception_ptr error) const;
    BatchSerialException handleApiException(const QString &text) const;
    static QString titleFor(const QString &code);
    static bool offersRetry(const QString &code);
};

// The line the caller adds (quantity, prices and the batch and serial fields).
struct BatchCartLine
{
    Product product;
    qint64 quantity = 0;
    QString discountType = QStringLiteral("percentage");
    double pricePerUnit = 0;
    double totalAmount = 0;
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> manufacturingDate;
    std::optional<QStringList> serialNumbers;
};

// What the combined dialog is opened with.
struct BatchSerialDialogRequest
{
    qint64 productId = 0;
    std::optional<qint64> variantId;
    qint64 quantity = 0;
    bool allowBatchSelection = false;
    bool requiresSerialNumber = false;
    QString productName;
};

// The screens' side: the store copy of a product, the combined dialog and the two error dialogs.
struct BatchSelectionPresenter
{
    // Default: the inventory catalogue's copy from the store database.
    std::function<QCoro::Task<std::optional<Product>>(qint64 productId)> productFromDb;
    // Completes with the dialog's result, none when it was closed.
    std::function<QCoro::Task<std::optional<BatchSelectionResult>>(BatchSerialDialogRequest)> openCombinedDialog;
    // The titled error dialog ("Retry" only where the code allows it); returns at once.
    std::function<void(const BatchSerialException &)> showErrorDialog;
    // The orchestrator's own message dialog (title, message, "OK").
    std::function<void(const QString &title, const QString &message)> showMessage;
};

class BatchSelectionOrchestrator
{
public:
    static BatchSelectionOrchestrator &instance();
    static void setPresenter(BatchSelectionPresenter presenter);
    static BatchSelectionPresenter &presenter();

    QCoro::Task<std::optional<BatchCartLine>> handleProductAddToCart(qint64 productId, QString productName,
                                                                     qint64 quantity, double price,
                                                                     bool allowBatchSelection,
                                                                     bool requiresSerialNumber,
                                                                     std::optional<qint64> variantId = std::nullopt);
    // The same run for a line already in the cart.
    QCoro::Task<std::optional<BatchCartLine>> handleChangeBatchSerial(BatchCartLine line,
                                                                      std::optional<qint64> variantId,
                                                                      bool allowBatchSelection,
                                                                      bool requiresSerialNumber);
};
