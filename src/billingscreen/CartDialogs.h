#pragma once
// The two dialogs the checkout panel opens on the sale in progress:
// - BillDiscountModel: the bill discount as a percentage or an amount;
// - LineEditModel: one line's quantity, price, discount, tax rate, remark and custom fields. A line in
//   a loose (editable) unit opens the weight or unit dialog instead (`looseDialogFor`).

#include "billingscreen/LooseItemDialogs.h"
#include "cart/Cart.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Sale;

class BillDiscountModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(QString, discountType, setDiscountType, QStringLiteral("percentage"))
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    Q_PROPERTY(QString itemValueText READ itemValueText NOTIFY changed)
    Q_PROPERTY(QString discountedText READ discountedText NOTIFY changed)
public:
    explicit BillDiscountModel(QObject *parent = nullptr);

    // Takes the cart's discount type (the dialog starts).
    Q_INVOKABLE void start();
    Q_INVOKABLE void type(const QString &text);
    Q_INVOKABLE void setType(const QString &type);
    // false, said naming the field, when the discount text is no figure of its type's rule: the bill keeps its
    // discount as it was.
    Q_INVOKABLE bool submit();
    // "" when the type's rule takes the text (empty: no discount), else why not.
    Q_INVOKABLE QString refusal(const QString &text) const;

    QString fieldText() const;
    QString itemValueText() const;
    QString discountedText() const;

Q_SIGNALS:
    void changed();

private:
    Sale *cart() const;
};

class LineEditModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(QString, quantityText, setQuantityText, {})
    KV_READONLY_PROPERTY(QString, discountText, setDiscountText, QStringLiteral("0.0"))
    KV_READONLY_PROPERTY(QString, discountType, setDiscountType, QStringLiteral("amount"))
    KV_READONLY_PROPERTY(double, workingPrice, setWorkingPrice, 0)
    KV_READONLY_PROPERTY(QString, quantityField, setQuantityField, {})
    KV_READONLY_PROPERTY(QString, priceField, setPriceField, {})
    KV_READONLY_PROPERTY(QString, discountField, setDiscountField, {})
    KV_READONLY_PROPERTY(QString, taxField, setTaxField, {})
    KV_PROPERTY(QString, remarkField, setRemarkField, {})
    // The line's own fields, one row a field keyed by the field: an edit or an added field keeps the other
    // rows' inputs (and the one that has the focus).
    Q_PROPERTY(KeyedRecordModel *customFields READ customFieldRows CONSTANT)
    KV_READONLY_PROPERTY(QString, title, setTitle, {})
    Q_PROPERTY(QString itemValueText READ itemValueText NOTIFY summaryChanged)
    Q_PROPERTY(QString discountedText READ discountedText NOTIFY summaryChanged)
    // Read again at each opening: the signed-in user (and so the right) may have changed since the last.
    Q_PROPERTY(bool canEditPrice READ canEditPrice NOTIFY canEditPriceChanged)
public:
    explicit LineEditModel(QObject *parent = nullptr);

    // The fields as maps {name, value}.
    QVariantList customFields() const { return m_customFields; }
    KeyedRecordModel *customFieldRows() { return &m_customFieldRows; }

    // False when there is no line at the index.
    Q_INVOKABLE bool open(int lineIndex);
    bool openLine(const Cart &line, int lineIndex);
    // "weight", "unit" or "" (this dialog) for the line at the index.
    Q_INVOKABLE static QString looseDialogFor(int lineIndex);
    // Opens the weight or unit dialog of a loose line, filled from the line (looseDialogOpened).
    Q_INVOKABLE void openLooseDialog(int lineIndex);

    // The message under a field while it is typed in ("qty", "price", "disc", "tax"): empty text, text that
    // is not a number, or nothing when it is accepted.
    Q_INVOKABLE static QString fieldMessage(const QString &field, const QString &text);
    // The quantity on the shared rule ("stock": 0 or more, which takes the line out; a whole-count line's fraction is
    // cut, as its note says): "" when taken, else the rule's words naming the field. The submit asks it first.
    Q_INVOKABLE static QString quantityError(const QString &text);
    Q_INVOKABLE void typeQuantity(const QString &text);
    // The note under the quantity of a line counted in whole units when a fraction is typed: the quantity
    // the line is saved with. Empty otherwise.
    Q_INVOKABLE QString wholeQuantityNote(const QString &text) const;
    Q_INVOKABLE void typePrice(const QString &text);
    Q_INVOKABLE void typeDiscount(const QString &text);
    Q_INVOKABLE void typeTax(const QString &text);
    Q_INVOKABLE void setType(const QString &type);
    Q_INVOKABLE void addField();
    Q_INVOKABLE void removeField(int index);
    Q_INVOKABLE void setFieldName(int index, const QString &name);
    Q_INVOKABLE void setFieldValue(int index, const QString &value);
    Q_INVOKABLE void submit();
    QCoro::Task<bool> apply();

    QString itemValueText() const;
    QString discountedText() const;
    bool canEditPrice() const;
    // Whether the fields hold another price, discount or tax than the line's own.
    bool changesTheLinesPrice(const Cart &line) const;

Q_SIGNALS:
    void summaryChanged();
    void canEditPriceChanged();
    void finished();
    void looseDialogOpened(QObject *dialog, const QString &kind);

private:
    void storeFields();
    QCoro::Task<> openLoose(Cart line, QString kind);

    std::optional<Cart> m_line;
    int m_index = -1;
    double m_openingPrice = 0;
    // The fields, a key each (in the same order), and their rows.
    void showFields();
    QVariantList m_customFields;
    QStringList m_fieldKeys;
    quint64 m_nextFieldKey = 1;
    KeyedRecordModel m_customFieldRows;
};
