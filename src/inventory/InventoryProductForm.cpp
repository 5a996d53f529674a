// The product form under its old names: every field, the clear, the fill, the body and the images are
// producteditor/ProductFormState's; the facade forwards them and re-emits their change signals.

#include "inventory/InventoryController.h"

#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "producteditor/ProductEditorServices.h"
#include "producteditor/ProductFormState.h"
#include "stock/StockUpdates.h"

#define KV_FORM_DEFINE(Type, name, setter) KV_FORWARD_OUTLINE_DEFINE(InventoryController, (*m_form), Type, name, setter)
KV_PRODUCT_FORM_FIELDS(KV_FORM_DEFINE)
#undef KV_FORM_DEFINE

void InventoryController::useProductForm()
{
#define KV_FORM_CONNECT(Type, name, setter)                                                                            \
    KV_FORWARD_CONNECT(m_form.get(), ProductFormState, this, InventoryController, name)
    KV_PRODUCT_FORM_FIELDS(KV_FORM_CONNECT)
#undef KV_FORM_CONNECT
    m_form->setView(this);
    useProductImages();
}

ProductEditorServices InventoryController::editorServices() const
{
    return {m_form.get(),         m_writes.get(),        m_listing.get(),
            m_unitList.get(),     m_categoryList.get(),  m_priceCategoryList.get(),
            m_stockUpdates.get(), m_addOnSelection.get()};
}

QStringList InventoryController::foodTypeTags() const
{
    return m_form->foodTypeTags();
}
void InventoryController::clearVariantControllerList()
{
    m_form->clearVariantControllerList();
}
void InventoryController::clearProductControllers()
{
    m_form->clearProductControllers();
}
void InventoryController::toggleBottomSheet(bool open)
{
    m_form->toggleBottomSheet(open);
}
double InventoryController::formTaxRate() const
{
    return m_form->formTaxRate();
}
QString InventoryController::shownPrice(const QString &key, std::optional<double> base)
{
    return m_form->shownPrice(key, base);
}
Json InventoryController::basePrice(const QString &key, const QString &text) const
{
    return m_form->basePrice(key, text);
}
Json InventoryController::createProduct() const
{
    return m_form->createProduct();
}
QVariantMap InventoryController::productBody() const
{
    return m_form->productBody();
}
std::optional<Json> InventoryController::getBatchDataForStockUpdate() const
{
    return m_form->getBatchDataForStockUpdate();
}
void InventoryController::setEditInitialValue(const Product &product)
{
    m_form->setEditInitialValue(product);
}
void InventoryController::addVariantController(const QVariantMap &variant)
{
    m_form->addVariantController(variant);
}
void InventoryController::removeVariantController(int index)
{
    m_form->removeVariantController(index);
}
double InventoryController::calculateDiscountPercentage(int index)
{
    return m_form->calculateDiscountPercentage(index);
}
double InventoryController::calculateProductDiscountPercentage()
{
    return m_form->calculateProductDiscountPercentage();
}
QString InventoryController::generateNumericCode()
{
    return ProductFormState::generateNumericCode();
}
void InventoryController::setPickedProductImage(const QString &path)
{
    m_form->setPickedProductImage(path);
}
void InventoryController::addPickedAdditionalImage(const QString &path, bool isEdit)
{
    m_form->addPickedAdditionalImage(path, isEdit);
}
QCoro::Task<std::optional<QString>> InventoryController::generateProductImageWithAi(bool additional)
{
    return m_form->generateProductImageWithAi(additional);
}
