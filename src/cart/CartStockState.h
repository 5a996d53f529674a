#pragma once
// The cart as the stock checks read it: its lines with their add-ons and the selected table's pending
// KOTs (what an add-on's stock is already used by).

#include "orders/BulkTableResponse.h"
#include "stock/StockManager.h"

class Sale;

StockCheckCart stockCheckCartOf(const Sale &sale);
// The same of the sale in progress; empty before the cart module is up.
StockCheckCart stockCheckCartOfSale();
