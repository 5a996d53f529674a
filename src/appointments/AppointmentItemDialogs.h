#pragma once
// The appointment picker's own item dialogs over the shared cart: the variants of one product (rows with
// price, stock line and stepper or "+ Add"), the lines added of one loose-unit variant, and "Edit
// Quantity / Price" for a product's or a variant's plain line. Products are read from the inventory
// controller's list by row; adds go through the billing screen's add flow (the picker's grid model).

#include "catalog/Product.h"
#include "core/KeyedRecordModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Sale;
class CatalogListing;

class AppointmentItemDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The product row the variant dialog shows.
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowsChanged)
    Q_PROPERTY(QString productName READ productName NOTIFY rowsChanged)
    // [{id, name, priceText, stock, stockColor, outOfStock, loose, quantity, lines}], last variant first, keyed by
    // id: a change of the cart re-reads only the rows it changed.
    Q_PROPERTY(KeyedRecordModel *variantRows READ variantRowModel CONSTANT)
    // "Edit Quantity / Price": the product and variant being edited, and the dialog's texts.
    Q_PROPERTY(bool editReady READ editReady NOTIFY editChanged)
    Q_PROPERTY(QStringList editVariantNames READ editVariantNames NOTIFY editChanged)
    Q_PROPERTY(int editVariantIndex READ editVariantIndex NOTIFY editChanged)
    Q_PROPERTY(QString editQuantity READ editQuantity WRITE setEditQuantity NOTIFY editChanged)
    Q_PROPERTY(QString editPrice READ editPrice WRITE setEditPrice NOTIFY editChanged)
    Q_PROPERTY(bool editBusy READ editBusy NOTIFY editChanged)

public:
    explicit AppointmentItemDialogs(QObject *parent = nullptr);
    ~AppointmentItemDialogs() override;

    int row() const { return m_row; }
    void setRow(int row);
    QString productName() const;
    QVariantList variantRows() const;
    KeyedRecordModel *variantRowModel() { return &m_variantRows; }

    bool editReady() const { return m_edit.has_value(); }
    QStringList editVariantNames() const;
    int editVariantIndex() const { return m_editVariantIndex; }
    QString editQuantity() const { return m_editQuantity; }
    void setEditQuantity(const QString &text);
    QString editPrice() const { return m_editPrice; }
    void setEditPrice(const QString &text);
    bool editBusy() const { return m_editBusy; }

    // The variant dialog's share of the window height: up to 2 variants 0.25, 3 or 4 0.45, else 0.65.
    Q_INVOKABLE static double variantDialogHeightShare(int variantCount);
    // A stock count as the stock line writes it: a whole number keeps ".0" (3 reads "3.0").
    static QString plainDecimal(double value);
    // The quantity field's steps: "−" never below 1 (unreadable counts as 1), "+" from 0 when unreadable.
    Q_INVOKABLE static QString quantityStep(const QString &text, bool up);
    // The line price "Update" writes. For a loose product unit: the typed price (0 when unreadable), per
    // 1000 when the unit text is "GM", times the unit factor; else the typed price, else the variant's,
    // else the product's, else 0.
    static double editLinePrice(bool looseUnit, const QString &unitText, double unitFactor, const QString &priceText,
                                std::optional<double> variantPrice, std::optional<double> productPrice);

    // The added-items dialog of one variant: [{key, title, quantity, addonCount, addons: [{text, price}]}],
    // by unit name then unit size.
    Q_INVOKABLE QVariantList addedEntries(const QVariant &variantId) const;
    // "−" of a row: one off the first line of exactly this variant (none passed when it has none).
    Q_INVOKABLE void takeOne(const QVariant &variantId);
    // The row's edit button: "editRequested" for a plain unit; "addRequested" for a loose unit.
    Q_INVOKABLE void editVariant(const QVariant &variantId);
    // The tile's price tap or edit button of a product without variants (loose units stay with the grid).
    Q_INVOKABLE void editProduct(int row, bool checkAvailable);
    // Fetches the product (list, else server) and fills the dialog's texts; "editOpened" when it is ready.
    Q_INVOKABLE void openEdit(int row, const QVariant &variantId);
    Q_INVOKABLE void chooseEditVariant(int index);
    Q_INVOKABLE void stepEditQuantity(bool up);
    // Needs the right ("product", "edit"); "editFinished" once the cart line is written.
    Q_INVOKABLE void submitEdit();
    // Why the typed quantity (a whole number above 0) or price (0 or more; empty keeps the listed one) may not
    // be written, naming the field; "" when both may.
    QString editFiguresError() const;
    Q_INVOKABLE void closeEdit();

Q_SIGNALS:
    void rowsChanged();
    void editChanged();
    void editOpened();
    void editFinished();
    void editRequested(int row, const QVariant &variantId);
    void addRequested(int row, const QVariant &variantId);

private:
    std::optional<Product> productAt(int row) const;
    std::optional<Variants> editVariantValue() const;
    qint64 plainLineQuantity(const Product &p, const std::optional<Variants> &v) const;
    std::optional<double> categoryPrice(const Variants &v) const;
    QPointer<Sale> m_sale;
    QPointer<CatalogListing> m_listing;
    int m_row = -1;
    // The edit dialog: the listed product (whose price is written), the fetched one (variants, unit id).
    std::optional<Product> m_listed, m_edit;
    int m_editRow = -1;
    int m_editVariantIndex = -1;
    QString m_editQuantity, m_editPrice;
    bool m_editBusy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    KeyedRecordModel m_variantRows;
};
