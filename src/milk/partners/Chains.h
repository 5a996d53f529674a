#pragma once
// The distributor chain: the record readers of the hierarchy, the profit sharing result and the chain
// performance report, and the one controller of the four chain screens. Each result has its own loading
// flag and error text; only the answer to the latest request of a kind is kept. No request loads a
// commission record, so the commission slot stays empty and the screens offer no action that would.
//
// Records are plain JSON for the screens: fields without a value are left out, ordered maps
// ("distributionByLevel", "performanceByLevel", "shareByLevel", "performanceMultipliers") become lists of
// {"key", ...} entries in the server's order. A value of the wrong kind raises JsonTypeError.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <memory>
#include <optional>

class MilkDistributionRepo;

namespace milk::chain {

Json readHierarchy(const Json &json);
Json readNode(const Json &json);
// The map a node is written as: no parent name and no revenue; "children" only when held.
Json writeNode(const Json &node);
Json readProfitShare(const Json &json);
Json readPerformance(const Json &json);

// The profit pool typed by the user: a finite number of 0 or more, else none.
std::optional<double> profitPool(const QString &text);

// "#RRGGBB" of a level ("FACTORY", "DISTRIBUTOR", "BOOTH", "SUB_BOOTH") or a partner status, case-blind.
QString levelColour(const QString &level);
QString statusColour(const QString &status);

} // namespace milk::chain

class ChainController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(QVariant, distributorHierarchy, setDistributorHierarchy, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingHierarchy, setIsLoadingHierarchy, false)
    KV_READONLY_PROPERTY(QString, hierarchyError, setHierarchyError, QString())
    KV_READONLY_PROPERTY(QVariant, commissionStructure, setCommissionStructure, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingCommissions, setIsLoadingCommissions, false)
    KV_READONLY_PROPERTY(QString, commissionError, setCommissionError, QString())
    KV_READONLY_PROPERTY(QVariant, profitShareResult, setProfitShareResult, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingProfitShare, setIsLoadingProfitShare, false)
    KV_READONLY_PROPERTY(QString, profitShareError, setProfitShareError, QString())
    KV_READONLY_PROPERTY(QVariant, chainPerformance, setChainPerformance, QVariant())
    KV_READONLY_PROPERTY(bool, isLoadingPerformance, setIsLoadingPerformance, false)
    KV_READONLY_PROPERTY(QString, performanceError, setPerformanceError, QString())
public:
    ChainController();
    explicit ChainController(std::shared_ptr<MilkDistributionRepo> repo);

    QCoro::Task<> loadHierarchy();
    QCoro::Task<bool> runCommissions(QString startDate, QString endDate);
    QCoro::Task<bool> runProfitSharing(QString period, double profitPool, std::optional<QString> startDate,
                                       std::optional<QString> endDate);
    QCoro::Task<> loadPerformance(std::optional<QString> startDate, std::optional<QString> endDate);

    // The screens' calls; an empty date stands for none.
    Q_INVOKABLE void getDistributorHierarchy();
    Q_INVOKABLE void calculateCommissions(const QString &startDate, const QString &endDate);
    // Refuses a pool that is not a number (a toast, nothing sent); emits profitPoolRefused then.
    Q_INVOKABLE void calculateProfitSharing(const QString &period, const QString &profitPool, const QString &startDate,
                                            const QString &endDate);
    Q_INVOKABLE void getChainPerformance(const QString &startDate, const QString &endDate);

    Q_INVOKABLE static QString levelColour(const QString &level) { return milk::chain::levelColour(level); }
    Q_INVOKABLE static QString statusColour(const QString &status) { return milk::chain::statusColour(status); }
    Q_INVOKABLE static QVariantList barHeights(const QVariantList &values);

Q_SIGNALS:
    void commissionsCalculated(bool ok);
    void profitPoolRefused(const QString &message);

private:
    struct Group
    {
        int latest = 0;
        int running = 0;
    };
    std::shared_ptr<MilkDistributionRepo> m_repo;
    Group m_hierarchy, m_commissions, m_profit, m_performance;
};
