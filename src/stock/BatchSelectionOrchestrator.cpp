/*
 * Builds the cart line for one product: loads the stored product, and when a batch or serial
 * choice applies, fetches batches and awaits the dialog. The screens are reached through one
 * shared set of callbacks, which should be installed with setPresenter before a run that needs the
 * dialog. Exceptions from the run are caught, translated into a coded error by the error handler
 * and passed to showErrorDialog, and the caller receives no line. Changing a line already in the
 * cart goes through the same method.
 */
#include "stock/BatchSelectionOrchestrator.h"

#include "net/HttpTypes.h"
#include "stock/StockCatalogue.h"

#include <QDebug>

// The base text joins message and code as UTF-8, so "Failed" with API_ERROR reads
// "BatchSerialException: Failed (API_ERROR)"; both parts are also kept apart for the dialog.
BatchSerialException::BatchSerialException(const QString &message, const QString &code)
    : std::runtime_error(
          (QStringLiteral("BatchSerialException: ") + message + QStringLiteral(" (") + code + QStringLiteral(")"))
              .toStdString()),
      m_message(message), m_code(code)
{
}

QString BatchSerialException::toString() const
{
    return QString::fromUtf8(what());
}

BatchSerialErrorHandler &BatchSerialErrorHandler::instance()
{
    static BatchSerialErrorHandler handler;
    return handler;
}

// A code missing from the table gets "Error", the same title as API_ERROR.
QString BatchSerialErrorHandler::titleFor(const QString &code)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("NETWORK_ERROR"), QStringLiteral("Connection Error")},
        {QStringLiteral("TIMEOUT_ERROR"), QStringLiteral("Request Timeout")},
        {QStringLiteral("API_ERROR"), QStringLiteral("Error")},
        {QStringLiteral("SERIAL_MISMATCH"), QStringLiteral("Serial Number Mismatch")},
        {QStringLiteral("BATCH_NOT_FOUND"), QStringLiteral("Batch Not Available")},
        {QStringLiteral("INSUFFICIENT_QUANTITY"), QStringLiteral("Insufficient Quantity")},
        {QStringLiteral("SERIAL_NOT_AVAILABLE"), QStringLiteral("Serial Number Unavailable")},
        {QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Validation Error")},
    };
    return titles.value(code, QStringLiteral("Error"));
}

// API_ERROR is also the code for unrecognised failures, so those offer a retry too.
bool BatchSerialErrorHandler::offersRetry(const QString &code)
{
    return code == QLatin1String("NETWORK_ERROR") || code == QLatin1String("TIMEOUT_ERROR") ||
           code == QLatin1String("API_ERROR");
}

// Classifies a server text by lower-case fragments, first match wins. "Serial 88 is NOT available"
// gives SERIAL_NOT_AVAILABLE, and that test precedes the mismatch test, so a text fitting both
// gets the former. Text that matches nothing keeps its own wording and casing under API_ERROR.
BatchSerialException BatchSerialErrorHandler::handleApiException(const QString &text) const
{
    const QString t = text.toLower();
    if (t.contains(QLatin1String("serial")) && t.contains(QLatin1String("not")) &&
        t.contains(QLatin1String("available")))
        return {QStringLiteral("Serial number is not available or already in use."),
                QStringLiteral("SERIAL_NOT_AVAILABLE")};
    if (t.contains(QLatin1String("serial")) && t.contains(QLatin1String("mismatch")))
        return {QStringLiteral("Serial number does not belong to the selected batch."),
                QStringLiteral("SERIAL_MISMATCH")};
    if (t.contains(QLatin1String("batch")) && t.contains(QLatin1String("not found")))
        return {QStringLiteral("Selected batch is no longer available."), QStringLiteral("BATCH_NOT_FOUND")};
    if (t.contains(QLatin1String("insufficient")) && t.contains(QLatin1String("quantity")))
        return {QStringLiteral("Not enough items available in the selected batch."),
                QStringLiteral("INSUFFICIENT_QUANTITY")};
    if (t.contains(QLatin1String("validation")))
        return {QStringLiteral("Invalid input data. Please check and try again."), QStringLiteral("VALIDATION_ERROR")};
    return {text, QStringLiteral("API_ERROR")};
}

// Rethrows the stored exception so that the catch clauses can sort it by type. The pointer must
// hold an exception; a null one is undefined behaviour for rethrow_exception.
BatchSerialException BatchSerialErrorHandler::handleError(std::exception_ptr error) const
{
    const BatchSerialException unexpected(QStringLiteral("An unexpected error occurred. Please try again."),
                                          QStringLiteral("API_ERROR"));
    try {
        std::rethrow_exception(error);
    } catch (const BatchSerialException &e) {
        // Already coded, so message and code pass through unchanged.
        return e;
    } catch (const HttpError &e) {
        // Timeout and connection failures are settled before the text is examined, because they
        // have their own codes whatever the wording.
        if (e.isTimeout())
            return {QStringLiteral("Request timed out. Please check your connection and try again."),
                    QStringLiteral("TIMEOUT_ERROR")};
        if (e.failure().kind == RequestFailure::Kind::Connection)
            return {QStringLiteral("No internet connection. Please check your network and try again."),
                    QStringLiteral("NETWORK_ERROR")};
        return handleApiException(QString::fromUtf8(e.what()));
    } catch (const BatchSelectionError &e) {
        return handleApiException(QString::fromUtf8(e.what()));
    } catch (...) {
        // Logic errors, such as a missing presenter or a reply of the wrong shape, end here; their
        // internal wording is replaced by the general sentence.
        return unexpected;
    }
}

namespace {
BatchSerialDialogRequest dialogRequest(qint64 productId, std::optional<qint64> variantId, qint64 quantity, bool batches,
                                       bool serials, const QString &name)
{
    BatchSerialDialogRequest r;
    r.productId = productId;
    r.variantId = variantId;
    r.quantity = quantity;
    r.allowBatchSelection = batches;
    r.requiresSerialNumber = serials;
    r.productName = name;
    return r;
}

// A function-local static is built on first use, so setPresenter works even when called during
// start-up.
BatchSelectionPresenter &presenterSlot()
{
    static BatchSelectionPresenter p;
    return p;
}
} // namespace

BatchSelectionOrchestrator &BatchSelectionOrchestrator::instance()
{
    static BatchSelectionOrchestrator orchestrator;
    return orchestrator;
}

void BatchSelectionOrchestrator::setPresenter(BatchSelectionPresenter presenter)
{
    presenterSlot() = std::move(presenter);
}

// Hands out the shared object itself, not a copy: callbacks replaced later are seen through a
// reference obtained earlier.
BatchSelectionPresenter &BatchSelectionOrchestrator::presenter()
{
    return presenterSlot();
}

QCoro::Task<std::optional<BatchCartLine>>
BatchSelectionOrchestrator::handleProductAddToCart(qint64 productId, QString productName, qint64 quantity, double price,
                                                   bool allowBatchSelection, bool requiresSerialNumber,
                                                   std::optional<qint64> variantId)
{
    BatchSelectionPresenter &ui = presenter();
    auto message = [&ui](const QString &title, const QString &text) {
        if (ui.showMessage)
            ui.showMessage(title, text);
    };
    std::exception_ptr failure;
    try {
        // A required serial number asks for a choice at any quantity; a batch alone does so from
        // quantity 1 upwards.
        const bool choiceNeeded = requiresSerialNumber || (allowBatchSelection && quantity >= 1);
        std::optional<Product> stored;
        if (ui.productFromDb) {
            stored = co_await ui.productFromDb(productId);
        } else {
            StockCatalogue *catalogue = StockCatalogue::current();
            if (!catalogue)
                throw std::logic_error("the inventory catalogue is not available");
            stored = co_await catalogue->getProductFromDb(productId);
        }
        if (!stored) {
            message(QStringLiteral("Product not found"),
                    QStringLiteral("The selected product could not be retrieved."));
            co_return std::nullopt;
        }
        // The stored product is rebuilt through its JSON form. A parse failure gets its own
        // message here instead of a coded error dialog.
        Product copy;
        try {
            copy = Product::fromJson(stored->toJson());
        } catch (const std::exception &e) {
            qWarning().noquote() << "Error parsing product: " + QString::fromUtf8(e.what());
            message(QStringLiteral("Error loading product"),
                    QStringLiteral("Failed to parse product data. Please try again."));
            co_return std::nullopt;
        }
        if (!copy.price && !copy.mrp)
            throw std::logic_error("product without price or mrp");
        BatchCartLine line;
        line.product = copy;
        line.quantity = quantity;
        // The unit price comes from the stored product, with mrp as the substitute; the total uses
        // the price argument. Quantity 3 at a price of 20 gives a total of 60.
        line.pricePerUnit = copy.price ? *copy.price : *copy.mrp;
        line.totalAmount = double(quantity) * price;
        if (!choiceNeeded)
            co_return line;
        const QList<Batch> batches =
            co_await BatchSelectionService::instance().getAvailableBatches(productId, variantId);
        // With no batches to choose and no serial required, the line goes through without batch
        // fields. When serials are required the dialog opens even for an empty batch list.
        if (batches.isEmpty() && !requiresSerialNumber)
            co_return line;
        if (!ui.openCombinedDialog)
            throw std::logic_error("no dialog presenter");
        const auto result = co_await ui.openCombinedDialog(
            dialogRequest(productId, variantId, quantity, allowBatchSelection, requiresSerialNumber, productName));
        // Closing the dialog cancels the addition; it is not an error, so no message is shown.
        if (!result)
            co_return std::nullopt;
        const QStringList serials = result->serialNumbers.value_or(QStringList());
        // The number of chosen serials replaces the requested quantity, and the total follows.
        // Asked for 3, chosen 2 at price 10: quantity 2, total 20.
        if (requiresSerialNumber) {
            line.quantity = serials.size();
            line.totalAmount = double(line.quantity) * price;
        }
        line.batchId = result->batchId;
        line.batchNumber = result->batchNumber;
        line.expiryDate = result->expiryDate;
        line.manufacturingDate = result->manufacturingDate;
        line.serialNumbers = serials;
        co_return line;
    } catch (...) {
        // Just stored here; translating it and opening the dialog happen after the handler has
        // ended.
        failure = std::current_exception();
    }
    const BatchSerialException e = BatchSerialErrorHandler::instance().handleError(failure);
    qWarning().noquote() << "❌ Batch selection failed: " + e.toString();
    if (ui.showErrorDialog)
        ui.showErrorDialog(e);
    co_return std::nullopt;
}

QCoro::Task<std::optional<BatchCartLine>>
BatchSelectionOrchestrator::handleChangeBatchSerial(BatchCartLine line, std::optional<qint64> variantId,
                                                    bool allowBatchSelection, bool requiresSerialNumber)
{
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString productName = line.product.name.value_or(QString());
    // A product without an id is looked up as id 0.
    co_return co_await handleProductAddToCart(line.product.id.value_or(0), std::move(productName), line.quantity,
                                              line.product.price.value_or(0), allowBatchSelection, requiresSerialNumber,
                                              variantId);
}
