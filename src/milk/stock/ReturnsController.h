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

Q_SIGNALS:
    void accessChanged();
    void assignedLoaded(const QString &partnerId, const QVariantList &assigned);
    void requestFinished(bool ok);
    void actionFinished(const QString &action, bool ok);
    void photoUploaded(const QString &path, const QString &url);

private:
    QCoro::Task<std::optional<Json>> fetchReturn(QString id);
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
};
