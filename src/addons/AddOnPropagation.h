#pragma once
// Products and variants carry their own copies of their add-ons: after an add-on master is edited, the
// copies take the new master fields and keep their own quantity and variant price.

#include "catalog/AddOn.h"
#include "catalog/Product.h"

#include <QList>

struct AffectedProduct
{
    Product product;
    QList<Variants> affectedVariants;
    bool hasDirectAddon = false;
};

namespace addonpropagation {
// Products whose own add-ons or whose variants' add-ons carry the add-on id, in product order.
QList<AffectedProduct> findAffected(const QList<Product> &products, qint64 addOnId);
// Rewrites the first entry with the id in each add-on list of each product (in place); returns the
// products that changed.
QList<Product> rewrite(QList<Product> &products, const AddOn &updated);
// The master's fields with the copy's own selectedQuantity and variantPrice.
AddOn mergedCopy(const AddOn &updated, const AddOn &copy);
} // namespace addonpropagation
