#pragma once
// The store database's row and value-set types, under the names the access objects use (the
// catalogue records share some of the plain names).

#include "db/tables/Tables.h"

using ProductRow = db::Product;
using ProductsCompanion = db::ProductsCompanion;
using ProductVariantRow = db::ProductVariant;
using ProductVariantsCompanion = db::ProductVariantsCompanion;
using ProductImageRow = db::ProductImage;
using ProductImagesCompanion = db::ProductImagesCompanion;
using ProductAddonRow = db::ProductAddon;
using ProductAddonsCompanion = db::ProductAddonsCompanion;
using ProductCategoryRow = db::ProductCategory;
using ProductCategoriesCompanion = db::ProductCategoriesCompanion;
using AddonRow = db::Addon;
using AddonsCompanion = db::AddonsCompanion;
using AddonCategoryRow = db::AddonCategory;
using AddonCategoriesCompanion = db::AddonCategoriesCompanion;
using UnitRow = db::Unit;
using UnitsCompanion = db::UnitsCompanion;
using PriceCategoryMasterRow = db::PriceCategoryMaster;
using PriceCategoryMastersCompanion = db::PriceCategoryMastersCompanion;
using PriceCategoryPriceRow = db::PriceCategoryPrice;
using PriceCategoryPricesCompanion = db::PriceCategoryPricesCompanion;
using GstRateRow = db::GstRate;
using GstRatesCompanion = db::GstRatesCompanion;
using HsnCodeRow = db::HsnCode;
using HsnCodesCompanion = db::HsnCodesCompanion;
using CartSettingsTableRow = db::CartSettingsTableData;
using CartSettingsTableCompanion = db::CartSettingsTableCompanion;
using OrderRow = db::Order;
using OrdersCompanion = db::OrdersCompanion;
using OrderItemRow = db::OrderItem;
using OrderItemsCompanion = db::OrderItemsCompanion;
using PendingSyncOperationRow = db::PendingSyncOperation;
using PendingSyncOperationsCompanion = db::PendingSyncOperationsCompanion;
using SyncMetadataRow = db::SyncMetadataData;
using SyncMetadataCompanion = db::SyncMetadataCompanion;
using BatcheRow = db::Batche;
using BatchesCompanion = db::BatchesCompanion;
using SerialNumberRow = db::SerialNumber;
using SerialNumbersCompanion = db::SerialNumbersCompanion;
using StockHistoryRow = db::StockHistoryData;
using StockHistoryCompanion = db::StockHistoryCompanion;
