#pragma once
// The product screens' actions on the catalogue's services: the card's stock dialogs, the mark in/out of
// stock and favourite toggles, deletes, the bulk stock change and delete of the selection
// (products/ProductSelection), and the category writes. Each QML entry point starts the operation without
// waiting; `finished(tag, ok)` follows when it has ended, so a dialog can close on success.

#include "catalog/Product.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ProductActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ProductActions(QObject *parent = nullptr);

    // What the product stock dialog's "Update" does, decided from the product and the entries.
    struct StockPlan
    {
        bool valid = true;                 // the form passed its checks
        QString toast;                     // shown; the dialog stays unless `close` > 0
        std::optional<bool> manageStock;   // saved stock management
        QList<bool> statusCalls;           // out-of-stock marks sent, in order
        std::optional<double> change;      // signed stock change sent
        int close = 0;                     // dialogs to close
    };
    static StockPlan planProductStock(const Product &p, bool manageStock, bool stockIn, const QString &quantity,
                                      bool canEdit, bool inDialog);
    // The quantity field's check: "" when it passes.
    static QString checkQuantity(const QString &text, bool required);
    // The variant dialog's record: stock key -> {wantToManageStock, stockCount, variant}; `made` tells
    // whether a managed variant got a quantity.
    static QVariantMap collectVariantStock(const Product &p, const QVariantList &manage, const QVariantList &stockIn,
                                           const QVariantList &quantities, bool *made);
    // The bulk dialog's number: a whole number, a leading minus allowed.
    static std::optional<qint64> parseBulkNumber(const QString &text);

    Q_INVOKABLE QString quantityError(const QString &text, bool required) const { return checkQuantity(text, required); }
    // Product stock dialog: the number of dialogs to close now (0: it stays open).
    Q_INVOKABLE int submitProductStock(const QVariantMap &product, bool manageStock, bool stockIn,
                                       const QString &quantity, bool inDialog);
    // Variant stock dialog: false (with the "Required" notice) when no entry was made.
    Q_INVOKABLE bool submitVariantStock(const QVariantMap &product, const QVariantList &manage,
                                        const QVariantList &stockIn, const QVariantList &quantities);
    // Mark in/out of stock: flips the product's mark and sends it; returns the new mark.
    Q_INVOKABLE bool toggleOutOfStock(const QVariantMap &product);
    // Favourite star: flips it and sends it; returns the new value.
    Q_INVOKABLE bool toggleFavorite(const QVariantMap &product);
    Q_INVOKABLE void deleteProduct(qint64 productId);
    Q_INVOKABLE void deleteVariant(qint64 variantId);
    // Bulk dialog: false when the number is refused (the dialog stays).
    Q_INVOKABLE bool bulkStock(const QString &mode, const QString &text, bool doNotManage);
    Q_INVOKABLE void bulkDelete();
    Q_INVOKABLE void addCategory(const QString &name);
    Q_INVOKABLE void editCategory(qint64 id, const QString &name);
    Q_INVOKABLE void deleteCategory(qint64 id);
    // The label dialog's button: nothing with empty copies; otherwise the labels go to the label printers.
    Q_INVOKABLE bool printLabel(const QString &mode, const QVariantMap &product, const QString &copies,
                                const QVariantMap &variant = {});
    // A batch's stock change ("ADD" or "REMOVE" a quantity above 0) through stock/StockUpdates, carrying
    // the batch in the product form; "batchStock" follows.
    Q_INVOKABLE void batchStockChange(qint64 productId, const QVariant &batchId, const QString &direction,
                                      const QString &quantity);
    // The listing's name search (store database first, then the server) and the low-stock list.
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void loadLowStock();
    // Fills the controller's product form for editing `product`.
    Q_INVOKABLE void prepareEdit(const QVariantMap &product);

    static Product productFrom(const QVariantMap &map);

Q_SIGNALS:
    void finished(const QString &tag, bool ok);
    void requiredNotice(const QString &title, const QString &message);

private:
    QCoro::Task<> runProductStock(Product p, StockPlan plan);
    QCoro::Task<> saveManageStock(Product p, bool manage, bool closeAfter);
    QCoro::Task<> runVariantStock(QVariantMap record);
    QCoro::Task<> runBulkStock(double value, QString type, bool doNotManage);
};
