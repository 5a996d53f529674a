#pragma once
// Milk returns: the list, the return opened, the partner's request and the factory's decisions and quality check.

#include "core/Json.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/stock/MilkStock.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

class ReturnsController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(bool isFactory READ isFactory NOTIFY accessChanged)
    // The returning partner's stock by product id (text) → litres, from its day sheet; known once read.
    Q_PROPERTY(QVariantMap partnerStock READ partnerStock NOTIFY partnerStockChanged)
    Q_PROPERTY(bool partnerStockKnown READ partnerStockKnown NOTIFY partnerStockChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, reasonFilter, setReasonFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, startDate, setStartDate, QString())
    KV_PROPERTY(QString, endDate, setEndDate, QString())
    KV_PROPERTY(QString, factoryStatusTab, setFactoryStatusTab, QStringLiteral("REQUESTED"))
public:
    explicit ReturnsController(QObject *parent = nullptr);
    explicit ReturnsController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    bool isFactory() const;

    QCoro::Task<> getReturns();
    QCoro::Task<bool> getReturnById(QString id);
    QCoro::Task<bool> requestReturn(Json body);
    // "approve", "reject", "transit", "arrive", "qc", "close".
    QCoro::Task<bool> runAction(QString action, QString id, Json input);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void request(const QVariantMap &body);
    Q_INVOKABLE void act(const QString &action, const QString &id, const QString &reason = QString());
    Q_INVOKABLE QString fieldError(const QString &text) const { return milk::qcFieldError(text); }
    Q_INVOKABLE void submitQc(const QString &id, const QVariantMap &qc, const QStringList &accepted,
                              const QStringList &rejected);
    Q_INVOKABLE void uploadPhoto(const QString &path);
    // The partner's assigned products (their catalogue rows) through the partner controller; answered by assignedLoaded.
    Q_INVOKABLE void loadAssigned(const QVariant &partnerId);
    // The products of `products` (the inventory's list) among the assigned entries, in that list's order.
    Q_INVOKABLE QVariantList assignedProducts(const QVariantList &products, const QVariantList &assigned) const;
    // The returning partner's stock, read for the form (none: forgotten); an answer for an earlier partner is
    // dropped, a failed read leaves it unknown.
    Q_INVOKABLE void loadPartnerStock(const QVariant &partnerId);
    QVariantMap partnerStock() const;
    bool partnerStockKnown() const { return m_partnerStock.has_value(); }
    // The form's words before sending: the first product the lines ("quantityRequested") return beyond the
    // partner's stock ("Not enough stock of Toned Milk: 30.00 L held, 31.00 L to return"); empty when they fit or
    // the stock is unknown.
    Q_INVOKABLE QString stockRefusal(const QVariantList &lines) const;

Q_SIGNALS:
    void accessChanged();
    void assignedLoaded(const QString &partnerId, const QVariantList &assigned);
    void requestFinished(bool ok);
    void actionFinished(const QString &action, bool ok);
    void photoUploaded(const QString &path, const QString &url);
    void partnerStockChanged();

private:
    QCoro::Task<std::optional<Json>> fetchReturn(QString id);
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    std::optional<QMap<qint64, double>> m_partnerStock;
    quint64 m_stockToken = 0;
};
