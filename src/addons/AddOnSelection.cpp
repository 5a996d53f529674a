#include "addons/AddOnSelection.h"

#include "core/Registry.h"

AddOnSelection *AddOnSelection::find() { return Registry::instance().tryFind<AddOnSelection>(); }

void AddOnSelection::setAddOns(const QVariantList &addOns)
{
    if (m_addOns == addOns)
        return;
    m_addOns = addOns;
    Q_EMIT addOnsChanged();
}

void AddOnSelection::setIds(const QVariantList &ids)
{
    if (m_ids == ids)
        return;
    m_ids = ids;
    Q_EMIT idsChanged();
}

void AddOnSelection::clear()
{
    setAddOns({});
    setIds({});
}
