#pragma once
// Every order, KOT, booking and sales request. A failed request becomes status false with the user text of the
// failure; a reply in the 2xx range gives status true unless its body says "status": false, which is a refusal.
// Other errors of a reply reach the caller, except in getOrderById,
// getOrdersDateWiseBillingAndOnlineTotal and editOrder, which return them as a failed result.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "orders/Kot.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

using OrderCallback = std::function<void(const BaseResponse &)>;

class OrderRepo
{
public:
    // The selected store id; by default the session's preference.
    static void setSelectedStoreIdProvider(std::function<std::optional<QString>()> provider);
    // The selected store's id for the report types; by default the store controller's selected store.
    static void setSelectedStoreProvider(std::function<std::optional<QString>()> provider);

    QCoro::Task<BaseResponse> getOrderById(qint64 orderId);
    void getOrder(std::optional<QString> customerType, std::optional<QString> endDate, bool includeOnline,
                  OrderCallback callback, int page, int pageSize, std::optional<QString> startDate,
                  std::optional<QString> orderStatus = std::nullopt, std::optional<QString> paymentMethod = std::nullopt);
    QCoro::Task<BaseResponse> getSalesDataByMonthsNumber(QVariantMap extraFilters = {});
    QCoro::Task<BaseResponse> getOrdersDateWiseBillingAndOnlineTotal(QString endDate, QString startDate);
    QCoro::Task<BaseResponse> getReportTypes();
    QCoro::Task<KotResponse> getKOTList(QString storeId);
    QCoro::Task<BaseResponse> deleteOrder(QString orderId);
    QCoro::Task<BaseResponse> updateOrder(QString orderId, Json body);
    QCoro::Task<BaseResponse> getSalesData(QString endDate, QVariantMap extraFilters, QString startDate, QString type);
    QCoro::Task<BaseResponse> getSalesDataByWeekDays(QVariantMap extraFilters = {});
    QCoro::Task<BaseResponse> getReportByDate(QString endDate, QString reportTypes, QString startDate);
    void categoryWiseSale(std::optional<QStringList> customerTypes, QString endDate, QVariantMap extraFilters,
                          OrderCallback callback, QString startDate);
    void calculateProductWiseQuantitySoldToday(std::optional<QStringList> customerTypes, QString endDate,
                                               QVariantMap extraFilters, OrderCallback callback, QString startDate);
    QCoro::Task<BaseResponse> deleteBulkOrder(QString orderIds);
    QCoro::Task<BaseResponse> markTablePaid(Json body);
    QCoro::Task<BaseResponse> searchOrder(QString billNumber);
    QCoro::Task<BaseResponse> createBooking(Json body);
    QCoro::Task<BaseResponse> createKot(Json body);
    QCoro::Task<BaseResponse> createAppointmentOrder(Json body);
    QCoro::Task<BaseResponse> deleteKotItems(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                             qint64 quantity);
    QCoro::Task<BaseResponse> updateKot(qint64 kotId, Json body);
    QCoro::Task<BaseResponse> createOrder(Json body);
    QCoro::Task<BaseResponse> editOrder(Json body);
    QCoro::Task<BaseResponse> changeOrderStatus(QString orderId, QString status,
                                                std::optional<QString> comments = std::nullopt,
                                                std::optional<QString> reason = std::nullopt);
    QCoro::Task<BaseResponse> switchOrderToTableDineIn(Json body);

    static std::optional<QString> selectedStoreId();
};
