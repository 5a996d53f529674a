// The product form (producteditor/ProductFormState): made and owned here, read by QML as the product
// editor's `fields`; this controller gives it the lists its screens pick from.

#include "inventory/InventoryController.h"

#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "producteditor/ProductEditorServices.h"
#include "producteditor/ProductFormState.h"
#include "stock/StockUpdates.h"


void InventoryController::useProductForm()
{
    m_form->setLists(this);
    useProductImages();
}

ProductEditorServices InventoryController::editorServices() const
{
    return {m_form.get(),         m_writes.get(),        m_listing.get(),
            m_unitList.get(),     m_categoryList.get(),  m_priceCategoryList.get(),
            m_stockUpdates.get(), m_addOnSelection.get()};
}

