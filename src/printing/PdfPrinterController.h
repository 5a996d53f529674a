#pragma once
// The kitchen ticket as one A4 PDF page: laid out for an order, saved in the documents folder and
// handed to the system print dialog. One generation at a time.

#include "orders/OrderModel.h"
#include "store/StoreModels.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class PdfPrinterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // What generation reads and does outside itself; each has a working default.
    struct Services
    {
        std::function<Store()> store;
        // The store logo's bytes (cache or download); none when there is none.
        std::function<QCoro::Task<std::optional<QByteArray>>(Store)> logo;
        // The folder the PDF is saved in.
        std::function<QString()> documentsDir;
        // Opens the print dialog for the saved file; false when printing failed (a cancel is no failure).
        std::function<bool(QString path, QString documentName)> printDialog;
    };
    static Services &services();
    static void resetServices();

    explicit PdfPrinterController(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    // Started from the screen; does nothing while a generation runs.
    Q_INVOKABLE void generateAndShareKotPDF(const QVariant &order);
    // Generates, saves and opens the dialog; the saved path, or none after a failure (toasted).
    QCoro::Task<std::optional<QString>> generateKotPdf(OrderModel order);

    // The page for an order, as PDF bytes (logo bytes may be empty).
    static QByteArray kotPdfBytes(const OrderModel &order, const Store &store, const QByteArray &logo, const QDateTime &printedAt);
    static QString fileNameFor(const OrderModel &order, qint64 epochMs);

Q_SIGNALS:
    void busyChanged();

private:
    void setBusy(bool b);
    bool m_busy = false;
};
