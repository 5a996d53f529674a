/*
 * Fetches the near-expiry and wastage lists and keeps each as a Json array that a keyed model
 * shows. A fetch reads the whole answer into a local list first, then swaps it in and emits the
 * change signal the model is tied to, so a row that cannot be read leaves the former list
 * standing. Near-expiry fetches are numbered because the hours can change while one is on its way;
 * wastage has no such window.
 */
#include "milk/stock/ExpiryController.h"

#include "milk/stock/MilkStock.h"
#include "milk/stock/MilkStockSupport.h"

#include <QPointer>

using namespace milk::stockdetail;

ExpiryController::ExpiryController(QObject *parent) : MilkMasterController(parent)
{
    // The model takes its rows from the getter, keyed by batchId, when the signal fires.
    m_nearModel.follow(
        this, &ExpiryController::nearExpiryChanged, [this] { return nearExpiry(); }, QStringLiteral("batchId"));
    m_wastageModel.follow(
        this, &ExpiryController::wastageChanged, [this] { return wastage(); }, QStringLiteral("id"));
}

// A missing, null or empty unit counts as litres, and a quantity that is not a number is skipped.
// Records of 5 without a unit, 3 in LITER and 2 in KG give 8.
double ExpiryController::wastageLitres() const
{
    double litres = 0;
    for (const Json &w : m_wastage) {
        const Json &unit = w.contains("unit") ? w["unit"] : Json();
        if ((unit.is_null() ||
             (unit.is_string() && (unit.get<std::string>().empty() || unit.get<std::string>() == "LITER"))) &&
            w.contains("quantity") && w["quantity"].is_number())
            litres += w["quantity"].get<double>();
    }
    return litres;
}

ExpiryController::ExpiryController(std::shared_ptr<MilkDistributionRepo> repo) : ExpiryController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void ExpiryController::onInit() { detached::start(fetchNearExpiry()); }

QCoro::Task<> ExpiryController::fetchNearExpiry()
{
    QPointer<ExpiryController> self(this);
    // Choosing 12 hours while the 6-hour fetch is pending moves the token from 1 to 2; the first
    // answer then finds 1 != 2 and is dropped.
    const quint64 token = ++m_nearToken;
    const Texts texts{nullptr, nullptr, "Failed to load near-expiry"};
    const Json args{{"hours", hours()}};
    const auto answer = co_await send(QStringLiteral("getNearExpiry"), args, texts, true);
    if (!self || !answer || token != m_nearToken)
        co_return;
    try {
        Json list = Json::array();
        for (const Json &b : rowsOf(answer->data, "batches"))
            list.push_back(milk::readNearExpiry(b));
        m_near = list;
        Q_EMIT nearExpiryChanged();
    } catch (const std::exception &e) {
        setErrorMessage(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        toast(errorMessage());
    }
}

QCoro::Task<> ExpiryController::fetchWastage()
{
    QPointer<ExpiryController> self(this);
    const Texts texts{nullptr, nullptr, "Failed to load wastage"};
    Json noArgs = Json::object();
    const auto answer = co_await send(QStringLiteral("getWastage"), std::move(noArgs), texts, true);
    if (!self || !answer)
        co_return;
    try {
        Json list = Json::array();
        for (const Json &w : rowsOf(answer->data, "data"))
            list.push_back(milk::readWastage(w));
        m_wastage = list;
        Q_EMIT wastageChanged();
    } catch (const std::exception &e) {
        setErrorMessage(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        toast(errorMessage());
    }
}

void ExpiryController::reloadNearExpiry() { detached::start(fetchNearExpiry()); }
void ExpiryController::chooseHours(int h)
{
    // Must come before the fetch, which reads hours() when it builds its request.
    setHours(h);
    detached::start(fetchNearExpiry());
}
void ExpiryController::reloadWastage() { detached::start(fetchWastage()); }
