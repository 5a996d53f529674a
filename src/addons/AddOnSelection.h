#pragma once
// The add-ons chosen for the product being edited or added to the cart (a service; QML:
// `Registry.get("AddOnSelection")`): the add-on maps and their ids, in the order they were picked. The
// pickers write it; the product form, the loose-item dialogs and the cart's add-on change read it.

#include <QObject>
#include <QVariantList>

class AddOnSelection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList addOns READ addOns WRITE setAddOns NOTIFY addOnsChanged)
    Q_PROPERTY(QVariantList ids READ ids WRITE setIds NOTIFY idsChanged)

public:
    using QObject::QObject;

    // The registered selection, or null before the inventory is composed.
    static AddOnSelection *find();

    const QVariantList &addOns() const { return m_addOns; }
    const QVariantList &ids() const { return m_ids; }
    void setAddOns(const QVariantList &addOns);
    void setIds(const QVariantList &ids);
    void clear();

Q_SIGNALS:
    void addOnsChanged();
    void idsChanged();

private:
    QVariantList m_addOns;
    QVariantList m_ids;
};
