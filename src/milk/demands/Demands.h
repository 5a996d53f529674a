#pragma once
// The daily demand of a partner: its records, the cut-off and credit rules, and the one controller of
// the demand screens (list with summary, the demand opened by id, create/edit/submit/approve/cancel/
// delete). Every action names the demand it acts on and is refused unless that demand is the one loaded.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"

#include <QDateTime>
#include <QVariantMap>
#include <optional>

namespace milk::demand {

// A demand record (raises JsonTypeError for a value of another kind).
Json readDemand(const Json &json);
// One line; never raises: the fields read before a bad value are kept.
Json readLine(const Json &json);
// The line as a create/update body writes it.
Json lineToJson(const Json &line);
// The sum of the approved quantities, none when it is not above 0 or there are no lines.
std::optional<double> totalApprovedQuantity(const Json &demand);
// What the approved quantities come to at the lines' unit prices: none before an approval, or when an
// approved line has no price.
std::optional<double> approvedTotal(const Json &demand);
// A number the shortest way that reads back, always with a decimal point ("12.0").
QString plain(double value);

struct Cutoffs
{
    QString morning = QStringLiteral("03:30");
    QString evening = QStringLiteral("15:00");
    QString fallback = QStringLiteral("18:00");
};
// The instant after which the demand can no longer be submitted; none when it has no cut-off today.
std::optional<QDateTime> cutoffFor(const Json &demand, const QDateTime &now, const Cutoffs &cutoffs);
// The refusal of a submission at `now`, empty when allowed.
QString cutoffRefusal(const Json &demand, const QDateTime &now, const Cutoffs &cutoffs);

// Whether the body's payment mode puts the demand on credit.
bool onCredit(const Json &body);
// quantity × unit price over the body's lines.
double bodyValue(const Json &body);
// The refusal of a credit demand: empty when it fits.
QString creditRefusal(double balance, double limit, const Json &body);
// The failure text of a refused creation: the message with the existing demand named.
QString duplicateText(const QString &message, const Json &data);
// The refusal of a "MODIFIED" approval whose quantity exceeds a line's request; empty when it fits.
QString approvalBoundRefusal(const Json &demand, const Json &body);
// The refusal of the amount collected at creation (text as typed); empty when accepted.
QString amountRefusal(std::optional<double> estimatedTotal, const QString &text);
// The status-menu targets of a status.
QStringList statusTransitions(const QString &status, bool canViewAll);

// A catalogue entry's unit price: its effective price, the variant's, the product's; none.
std::optional<double> effectiveUnitPrice(const Json &entry);
// The estimated total of lines at the catalogue's prices; none when not above 0.
std::optional<double> estimatedTotal(const Json &lines, const Json &catalogue);
// The unit a catalogue entry's product is kept in, as a demand line writes it: the variant's unit, else the
// product's ("unitDetails" or "unitDetail", then "unitName"); a base unit of volume, weight or count is "L", "KG"
// or "PCS", another unit its name; empty when the entry names none.
QString entryUnit(const Json &entry);
// A catalogue entry as the demand form shows it: {key ("<product>_<variant or 0>"), productId, variantId (null
// without one), productName, variantName, price (the effective unit price, null without one), stockQuantity,
// haveVariant, variantCount, unit (`entryUnit`)}.
QVariantMap catalogueRow(const Json &entry);
// Whether a row holds the typed text, case-blind: in its product name (`fallbackName` when it has none), its
// variant name or its ids. The empty text holds every row.
bool rowHolds(const QVariantMap &row, const QString &text, const QString &fallbackName);

} // namespace milk::demand

class DemandController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantMap summaryTotals READ summaryTotals NOTIFY summaryChanged)
    Q_PROPERTY(QVariantMap summaryData READ summaryData NOTIFY summaryChanged)
    // The summary's chips: `demandsSummary` in the demand flow's order (created … cancelled), other statuses left out.
    Q_PROPERTY(KeyedRecordModel *demandsSummary READ summaryModel CONSTANT)
    Q_PROPERTY(bool isSummaryLoading READ isSummaryLoading NOTIFY summaryLoadingChanged)
    Q_PROPERTY(QVariantMap credit READ credit NOTIFY creditChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // The user's rights, followed as the access record loads or changes (a sign-in after another).
    Q_PROPERTY(bool mayCreate READ canCreate NOTIFY accessChanged)
    Q_PROPERTY(bool mayApprove READ canApprove NOTIFY accessChanged)
    Q_PROPERTY(bool mayViewAll READ canViewAll NOTIFY accessChanged)
    // The assigned-product catalogue of `cataloguePartner`, as rows (`milk::demand::catalogueRow`) keyed by
    // product and variant; and those of its rows that hold `catalogueSearch` (the sheet's search).
    Q_PROPERTY(KeyedRecordModel *catalogue READ catalogueModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *catalogueMatches READ catalogueMatchesModel CONSTANT)
    Q_PROPERTY(QString catalogueSearch READ catalogueSearch WRITE setCatalogueSearch NOTIFY catalogueSearchChanged)
    Q_PROPERTY(qint64 cataloguePartner READ cataloguePartner NOTIFY catalogueChanged)
    Q_PROPERTY(bool catalogueLoading READ catalogueLoading NOTIFY catalogueChanged)
    // The last read of `cataloguePartner`'s catalogue failed: what is held is not its list (the form says so
    // rather than "no products assigned").
    Q_PROPERTY(bool catalogueFailed READ catalogueFailed NOTIFY catalogueChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, shiftFilter, setShiftFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, dateFilter, setDateFilter, QString())
    KV_PROPERTY(QString, dateFrom, setDateFrom, QString())
    KV_PROPERTY(QString, dateTo, setDateTo, QString())
public:
    static constexpr const char *kNoPartner = "Partner ID not found for current user";

    explicit DemandController(QObject *parent = nullptr);
    explicit DemandController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantMap summaryTotals() const;
    QVariantMap summaryData() const;
    // Per status, in order: [{status, count, requested, approved}], from the summary's "byStatus", else the list.
    QVariantList demandsSummary() const;
    // The same in the flow's order, known statuses only.
    QVariantList summaryChips() const;
    KeyedRecordModel *summaryModel() { return &m_summaryModel; }
    bool isSummaryLoading() const { return m_summaryLoads > 0; }
    // {"partnerId", "available", "currentBalance", "creditLimit", "creditUsedPercentage", "isNearCreditLimit",
    // "isCreditLimitExceeded"}; "available" false when no read of that partner succeeded.
    QVariantMap credit() const;
    bool isSaving() const { return m_saving; }
    milk::demand::Cutoffs cutoffs() const { return m_cutoffs; }
    // The time the rules compare with (tests set it).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    QCoro::Task<> getDemands(bool refresh = false);
    QCoro::Task<> fetchDemandsSummary();
    QCoro::Task<bool> getDemandById(QString id);
    QCoro::Task<> loadShiftCutoffsFromConfig();
    QCoro::Task<bool> loadPartnerCreditInfo(qint64 partnerId);
    QCoro::Task<bool> createDemand(Json body);
    QCoro::Task<bool> updateDemand(QString id, Json body);
    QCoro::Task<bool> submitDemand(QString id);
    QCoro::Task<bool> approveDemand(QString id, Json body);
    QCoro::Task<bool> cancelDemand(QString id);
    QCoro::Task<bool> deleteDemand(QString id);
    QCoro::Task<bool> changeDemandStatus(QString id, QString target);
    // The create form's save: a fresh credit read first; a credit demand over a zero or used-up limit asks
    // for another payment mode (paymentRequired) and sends nothing.
    QCoro::Task<bool> createFromForm(Json body);
    // The edit form's save: the partner's credit read again (the figures shown are the save's), then the
    // update; an edit is never refused for credit.
    QCoro::Task<bool> updateFromForm(QString id, Json body);
    QCoro::Task<> loadCatalogue(qint64 partnerId);
    const Json &catalogue() const { return m_catalogue; }
    KeyedRecordModel *catalogueModel() { return &m_catalogueRows; }
    KeyedRecordModel *catalogueMatchesModel() { return &m_catalogueMatches; }
    QString catalogueSearch() const { return m_catalogueSearch; }
    void setCatalogueSearch(const QString &text);
    qint64 cataloguePartner() const { return m_cataloguePartner; }
    bool catalogueLoading() const { return m_catalogueLoading; }
    bool catalogueFailed() const { return m_catalogueFailed; }

    // The partner the user is bound to: none for view-all users; 0 for a bound user without one.
    std::optional<qint64> partnerScope() const;
    // The list's and the summary's filters: the partner scope and each filter set.
    Json filterArgs(std::optional<qint64> scope) const;

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void reloadAll();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void loadCredit(qint64 partnerId);
    // Drops the figures held (and any read in flight): a form opening shows none until its own read is in.
    Q_INVOKABLE void forgetCredit();
    Q_INVOKABLE void openCatalogue(qint64 partnerId);
    Q_INVOKABLE bool canCreate() const;
    Q_INVOKABLE bool canApprove() const;
    Q_INVOKABLE bool canViewAll() const;
    Q_INVOKABLE QVariant accessPartnerId() const;
    Q_INVOKABLE QStringList validTransitions(const QString &status) const;
    // Runs an action ("create", "update", "submit", "approve", "cancel", "delete", "status"); the answer
    // comes as actionFinished. A tap while another save runs is ignored.
    Q_INVOKABLE void run(const QString &action, const QString &id, const QVariant &input = {});
    // The helpers the forms show.
    // The estimated total of the lines at the catalogue's prices (null when none).
    Q_INVOKABLE QVariant estimate(const QVariantList &lines) const;
    // The catalogue's row of that product and variant (empty when it has none).
    Q_INVOKABLE QVariantMap catalogueEntry(const QVariant &productId, const QVariant &variantId) const;
    Q_INVOKABLE QString amountCheck(const QVariant &estimatedTotal, const QString &text) const;
    Q_INVOKABLE QString plainNumber(double value) const { return milk::demand::plain(value); }
    Q_INVOKABLE QVariantList lineBodies(const QVariantList &lines) const;

Q_SIGNALS:
    void accessChanged();
    void summaryChanged();
    void summaryLoadingChanged();
    void creditChanged();
    void isSavingChanged();
    void actionFinished(const QString &action, const QString &id, bool ok);
    void catalogueChanged();
    void catalogueSearchChanged();
    void paymentRequired();

private:
    enum class CreditRead { NotOnCredit, Read, Failed };
    // A fresh credit read of the body's partner when it goes on credit; Failed after the
    // "could not be checked" toast (m_credit then holds no figures to go by).
    QCoro::Task<CreditRead> readCreditFor(Json body);
    // A form's read: readCreditFor, and a zero or used-up limit refused (Failed) through `paymentRequired`.
    QCoro::Task<CreditRead> formCreditFor(Json body);
    // Whether the held figures refuse `body` over the limit: then marked exceeded and the refusal toasted.
    bool refusedOverLimit(const Json &body);
    QCoro::Task<std::optional<Json>> fetchDemand(QString id);
    bool own(const Json &demand) const;
    // The loaded demand of `id`, or none after the refusal toast.
    std::optional<Json> held(const QString &id) const;
    // The rows again from m_catalogue, and the matches of the search.
    void showCatalogue();
    void narrowCatalogue();
    QCoro::Task<bool> act(QString operation, Json args, QString success, QString failure, QString reloadId);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    std::optional<Json> m_summary;
    quint64 m_summaryGeneration = 0;
    int m_summaryLoads = 0;
    qint64 m_creditPartner = 0;
    std::optional<Json> m_credit; // of m_creditPartner
    bool m_creditFailed = false;  // the last finished read of m_creditPartner brought no figures
    quint64 m_creditGeneration = 0;
    std::optional<qint64> m_creditJustRead; // the partner whose credit the form's save read a moment ago
    milk::demand::Cutoffs m_cutoffs;
    bool m_saving = false;
    Json m_catalogue = Json::array();
    qint64 m_cataloguePartner = 0;
    bool m_catalogueLoading = false;
    bool m_catalogueFailed = false;
    quint64 m_catalogueGeneration = 0;
    std::function<QDateTime()> m_now;
    KeyedRecordModel m_summaryModel;
    KeyedRecordModel m_catalogueRows;
    KeyedRecordModel m_catalogueMatches;
    QString m_catalogueSearch;
};
