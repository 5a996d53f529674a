#pragma once
// What the product editor works through: the form's state and the catalogue services beside it. The
// registered ones by default; a facade that owns its own set hands them over (`editorServices()`).

#include "catalog/CatalogWrites.h"
#include "core/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class AddOnSelection;
class CatalogCategories;
class CatalogListing;
class CatalogPriceCategories;
class CatalogUnits;
class CatalogWrites;
class ProductFormState;
class StockUpdates;

struct ProductEditorServices
{
    QPointer<ProductFormState> form;
    QPointer<CatalogWrites> writes;
    QPointer<CatalogListing> listing;
    QPointer<CatalogUnits> units;
    QPointer<CatalogCategories> categories;
    QPointer<CatalogPriceCategories> priceCategories;
    QPointer<StockUpdates> stock;
    QPointer<AddOnSelection> addOns;

    static ProductEditorServices registered();
};

namespace producteditor {
// A store unit, offline-first: online it is sent and the store database keeps the server's answer;
// offline it is stored under a temporary id and queued. The units are reloaded after either.
QCoro::Task<CatalogWriteResult> addUnit(QPointer<CatalogWrites> writes, QPointer<CatalogUnits> units, QString unitName,
                                        QString unitFactor, QString baseUnitId, QString category);
} // namespace producteditor
