#include "addons/AddOnPropagation.h"

namespace {
bool carries(const std::optional<QList<AddOn>> &list, qint64 id)
{
    if (!list)
        return false;
    for (const AddOn &a : *list)
        if (a.id == id)
            return true;
    return false;
}

bool replaceFirst(std::optional<QList<AddOn>> &list, const AddOn &updated)
{
    if (!list || !updated.id)
        return false;
    for (AddOn &a : *list)
        if (a.id == updated.id) {
            a = addonpropagation::mergedCopy(updated, a);
            return true;
        }
    return false;
}
} // namespace

AddOn addonpropagation::mergedCopy(const AddOn &updated, const AddOn &copy)
{
    AddOn out = updated;
    out.selectedQuantity = copy.selectedQuantity;
    out.variantPrice = copy.variantPrice;
    return out;
}

QList<AffectedProduct> addonpropagation::findAffected(const QList<Product> &products, qint64 addOnId)
{
    QList<AffectedProduct> out;
    for (const Product &p : products) {
        AffectedProduct entry;
        entry.product = p;
        entry.hasDirectAddon = carries(p.addons, addOnId);
        if (p.variants)
            for (const Variants &v : *p.variants)
                if (carries(v.addons, addOnId))
                    entry.affectedVariants.append(v);
        if (entry.hasDirectAddon || !entry.affectedVariants.isEmpty())
            out.append(entry);
    }
    return out;
}

QList<Product> addonpropagation::rewrite(QList<Product> &products, const AddOn &updated)
{
    QList<Product> changed;
    for (Product &p : products) {
        bool touched = replaceFirst(p.addons, updated);
        if (p.variants)
            for (Variants &v : *p.variants)
                touched |= replaceFirst(v.addons, updated);
        if (touched)
            changed.append(p);
    }
    return changed;
}
