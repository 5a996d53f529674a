#include "purchases/ParsedBillEditor.h"
#include "purchases/PurchaseControllerSupport.h"

#include "catalog/CatalogListing.h"
#include "contacts/ContactsBook.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "producteditor/ProductFormState.h"
#include "net/NetworkErrors.h"
#include "purchases/PurchaseAIController.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseRoutes.h"
#include "ui/Utils.h"

#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using namespace json;
using namespace purchaseai;
using purchase::rateText;
using purchase::request::PurchaseProduct;

namespace {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
void toast(const QString &t) { ToastBus::show(t); }
QString two(double v) { return QString::number(v, 'f', 2); }
std::optional<qint64> wholeId(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || d != std::floor(d))
        return std::nullopt;
    return qint64(d);
}
std::optional<qint64> wholeIdText(const std::optional<QString> &t)
{
    if (!t || t->trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

ParsedBillEditor::ParsedBillEditor(ParsedBill bill, PurchaseAIController *ai, QObject *parent)
    : QObject(parent), m_bill(std::move(bill)), m_ai(ai), m_purchase(PurchaseRoutes::purchaseController())
{
    m_billMap = m_bill.toMap();
    m_mappingListing = std::make_shared<CatalogListing>();
    m_mappingListing->isOffline = []() -> QCoro::Task<bool> { co_return co_await ::isOffline(); };
    connect(m_purchase, &PurchaseController::productsChanged, this, [this] {
        if (!m_holdLines)
            Q_EMIT linesChanged();
    });
    // The rows are the bill's lines, first built by start() (the purchase holds an earlier entry's lines until then).
    connect(this, &ParsedBillEditor::linesChanged, &m_lineRows,
            [this] { m_lineRows.setRecords(linesModel(), QStringLiteral("index")); });
    m_supplierRows.follow(this, &ParsedBillEditor::supplierSuggestionsChanged, [this] { return supplierSuggestions(); },
                          QStringLiteral("id"));
    m_smartRows.follow(this, &ParsedBillEditor::smartSuggestionsChanged, [this] { return smartSuggestions(); },
                       QStringLiteral("rowKey"));
    m_mappingRows.follow(this, &ParsedBillEditor::mappingResultsChanged, [this] { return mappingResults(); },
                         QStringLiteral("id"));
    connect(this, &ParsedBillEditor::selectedSupplierChanged, this, &ParsedBillEditor::onSupplierPicked);
    if (m_bill.parsedData && m_bill.parsedData->seller && m_bill.parsedData->seller->is_object()
        && !m_bill.parsedData->seller->empty()) {
        const Json &s = *m_bill.parsedData->seller;
        setSeller({{QStringLiteral("name"), sellerText(s, {"name", "companyName", "company_name"})},
                   {QStringLiteral("phone"), sellerText(s, {"contact", "phone"})},
                   {QStringLiteral("gst"), sellerText(s, {"gst", "gstin", "gstIn"})},
                   {QStringLiteral("address"), sellerText(s, {"address", "addressLine1"})}});
    }
}

QObject *ParsedBillEditor::purchaseObject() const { return m_purchase; }

QString ParsedBillEditor::sellerText(const Json &seller, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        auto it = seller.find(k);
        if (it != seller.end() && !it->is_null()) {
            const QString t = textForm(*it).trimmed();
            if (!t.isEmpty())
                return t;
        }
    }
    return {};
}

QString ParsedBillEditor::sellerMobile(const QString &phone)
{
    QString digits;
    for (QChar c : phone)
        if (c.isDigit())
            digits.append(c);
    return digits.size() > 10 ? digits.right(10) : digits;
}

QString ParsedBillEditor::purchaseDateOf(const std::optional<QString> &invoiceDate)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})([T ].*)?$"));
    if (invoiceDate) {
        const auto m = iso.match(invoiceDate->trimmed());
        if (m.hasMatch()) {
            const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
            if (d.isValid())
                return d.toString(Qt::ISODate);
        }
    }
    return QDate::currentDate().toString(Qt::ISODate);
}

QList<PurchaseProduct> ParsedBillEditor::linesFromParsed(const ParsedData &data)
{
    QList<PurchaseProduct> out;
    for (const ParsedItem &i : data.items) {
        PurchaseProduct l;
        l.productName = i.name;
        l.productId = wholeIdText(i.productId).value_or(0);
        l.variantId = wholeIdText(i.variantId);
        l.quantity = int(std::trunc(i.quantity));
        // A fraction cannot be bought as it is: the line is marked until the quantity is corrected.
        l.fractionalQuantity = i.quantity != std::trunc(i.quantity) || i.quantity <= 0;
        l.purchasePrice = i.unitPrice;
        l.mrp = i.unitPrice;
        l.taxRate = rateText(i.taxRate);
        l.totalPrice = l.quantity * i.unitPrice * (1 + i.taxRate / 100);
        l.hsnSac = i.hsnSac;
        out.append(l);
    }
    return out;
}

void ParsedBillEditor::start()
{
    // The form is filled in several steps; the lines' rows are built once, from the whole of it.
    m_holdLines = true;
    const auto release = qScopeGuard([this] { m_holdLines = false; });
    m_previousSupplier = m_purchase->selectedSupplier();
    // The bill's purchase starts from the bill alone (no lines, charges or discount of an earlier entry).
    m_purchase->clearAllControllers();
    m_purchase->setSelectedSupplier({});
    m_purchase->setSelectedSupplierId({});
    if (m_bill.parsedData) {
        const ParsedData &d = *m_bill.parsedData;
        m_purchase->setOriginalInvoiceNumberController(d.invoiceNumber.value_or(QString()));
        m_purchase->setPurchaseDateController(purchaseDateOf(d.invoiceDate));
        m_purchase->setLines(linesFromParsed(d));
        m_purchase->setPaymentMode(QStringLiteral("CASH"));
        m_purchase->setDiscountType(QStringLiteral("amount"));
        m_purchase->calculateTotal();
        // The card shows the bill's own totals; the grand total is the lines' (the two may differ). Written
        // after the lines' totals, which would otherwise replace the taxable amount by the lines' sum.
        m_purchase->setItemTotalController(two(d.totals.totalTaxableAmount));
        m_purchase->setTotalTaxController(two(d.totals.totalTaxAmount));
        m_purchase->setAmountPaidController(two(d.totals.totalAmount));
    }
    m_holdLines = false;
    Q_EMIT linesChanged();
    detached::start(findSupplierSuggestions());
}

void ParsedBillEditor::finish()
{
    if (!m_previousSupplier.isEmpty() && m_purchase->selectedSupplier().isEmpty()) {
        m_purchase->setSelectedSupplier(m_previousSupplier);
        m_purchase->setSelectedSupplierId(m_previousSupplier.value(QStringLiteral("id")).toString());
    }
}

QString ParsedBillEditor::supplierId() const { return text(linkedSupplier().value(QStringLiteral("id"))); }

double ParsedBillEditor::normalisedConfidence(const QVariant &confidence)
{
    if (!confidence.isValid() || confidence.isNull())
        return 0;
    const double c = confidence.toDouble();
    return c <= 1 ? c * 100 : c;
}

QVariantList ParsedBillEditor::mergeCandidates(const Json &similar, const QList<SmartSuggestion> &ai)
{
    QVariantList merged;
    QSet<QString> taken;
    auto keyOf = [](const QVariant &p, const QVariant &v) {
        return text(p) + QLatin1Char('_') + (v.isNull() || !v.isValid() ? QString() : text(v));
    };
    if (similar.is_array())
        for (const Json &s : similar) {
            if (!s.is_object())
                continue;
            QVariantMap m = toVariant(s).toMap();
            if (text(m.value(QStringLiteral("source"))).isEmpty())
                m[QStringLiteral("source")] = QStringLiteral("history");
            const QString key = keyOf(m.value(QStringLiteral("productId")), m.value(QStringLiteral("variantId")));
            if (taken.contains(key))
                continue;
            taken.insert(key);
            merged.append(m);
        }
    for (const SmartSuggestion &s : ai) {
        const QVariant variant = s.variantId ? QVariant(*s.variantId) : QVariant();
        const QString key = keyOf(s.productId, variant);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        merged.append(QVariantMap{{QStringLiteral("productId"), s.productId},
                                  {QStringLiteral("variantId"), variant},
                                  {QStringLiteral("productName"), s.productName},
                                  {QStringLiteral("variantName"), s.variantName ? QVariant(*s.variantName) : QVariant()},
                                  {QStringLiteral("confidence"), s.confidence},
                                  {QStringLiteral("source"), QStringLiteral("ai_smart")}});
    }
    std::stable_sort(merged.begin(), merged.end(), [](const QVariant &a, const QVariant &b) {
        return normalisedConfidence(a.toMap().value(QStringLiteral("confidence")))
               > normalisedConfidence(b.toMap().value(QStringLiteral("confidence")));
    });
    return merged;
}

QVariantList ParsedBillEditor::linesModel() const
{
    QVariantList out;
    const auto &lines = m_purchase->lines();
    for (int i = 0; i < lines.size(); ++i) {
        const PurchaseProduct &l = lines.at(i);
        QVariantMap m = l.toMap();
        m[QStringLiteral("index")] = i;
        const bool mapped = l.productId != 0;
        m[QStringLiteral("mapped")] = mapped;
        const auto info = m_mappings.constFind(i);
        const bool hasInfo = info != m_mappings.cend();
        const bool differs = mapped && hasInfo && info->productName.compare(l.productName, Qt::CaseInsensitive) != 0;
        m[QStringLiteral("shownName")] = differs ? info->productName : l.productName;
        m[QStringLiteral("fromName")] = differs ? l.productName : QString();
        m[QStringLiteral("variantName")] = hasInfo ? info->variantName.value_or(QString()) : QString();
        QString chip;
        if (mapped && hasInfo)
            chip = info->isAutoMapped ? (info->confidence ? localText("pai_auto_linked_pct").arg(*info->confidence)
                                                          : localText("pai_auto_linked"))
                                      : localText("pai_manually_mapped");
        m[QStringLiteral("chip")] = chip;
        m[QStringLiteral("autoChip")] = hasInfo && info->isAutoMapped;
        QString panel;
        QVariantList candidates;
        if (!mapped) {
            QVariantMap entry;
            for (const QVariantMap &e : m_autoMappings)
                if (e.value(QStringLiteral("itemIndex")).toInt() == i
                    || e.value(QStringLiteral("itemName")).toString() == l.productName) {
                    entry = e;
                    break;
                }
            const QVariantList found = entry.value(QStringLiteral("suggestions")).toList();
            if (isLoadingAutoMappings() && !m_checked.contains(i)) {
                panel = QStringLiteral("checking");
            } else if (!found.isEmpty()) {
                panel = QStringLiteral("suggestions");
                for (const QVariant &c : found.mid(0, 3)) {
                    QVariantMap cm = c.toMap();
                    QString name = text(cm.value(QStringLiteral("productName")));
                    const QString variant = text(cm.value(QStringLiteral("variantName")));
                    if (name.isEmpty() && variant.isEmpty())
                        name = localText("pai_similar_product");
                    if (!variant.isEmpty())
                        name += QStringLiteral(" - ") + variant;
                    cm[QStringLiteral("label")] = name + QStringLiteral(" (")
                                                  + QString::number(qRound(normalisedConfidence(cm.value(QStringLiteral("confidence")))))
                                                  + QStringLiteral("%)");
                    candidates.append(cm);
                }
            } else if (m_checked.contains(i)) {
                panel = QStringLiteral("none");
            }
        }
        m[QStringLiteral("panel")] = panel;
        m[QStringLiteral("candidates")] = candidates;
        out.append(m);
    }
    return out;
}

// ---- supplier -------------------------------------------------------------------------------------

QCoro::Task<> ParsedBillEditor::findSupplierSuggestions()
{
    QPointer<ParsedBillEditor> self(this);
    if (!m_bill.parsedData || !m_bill.parsedData->seller || seller().isEmpty())
        co_return;
    setIsLoadingSupplierSuggestions(true);
    try {
        const Json found = co_await m_ai->findSimilarSuppliers(*m_bill.parsedData->seller);
        if (!self)
            co_return;
        QVariantList list;
        for (const Json &c : found) {
            if (!c.is_object())
                continue;
            QVariantMap m = toVariant(c).toMap();
            if (text(m.value(QStringLiteral("name"))).isEmpty())
                m[QStringLiteral("name")] = localText("pai_unknown_supplier");
            m[QStringLiteral("percent")] = qRound(m.value(QStringLiteral("confidence")).toDouble() * 100);
            list.append(m);
        }
        setSupplierSuggestions(list);
        if (supplierId().isEmpty() && !list.isEmpty()) {
            QVariantList sorted = list;
            std::stable_sort(sorted.begin(), sorted.end(), [](const QVariant &a, const QVariant &b) {
                return a.toMap().value(QStringLiteral("confidence")).toDouble() > b.toMap().value(QStringLiteral("confidence")).toDouble();
            });
            const QVariantMap best = sorted.first().toMap();
            if (best.value(QStringLiteral("confidence")).toDouble() >= kSupplierLinkAt)
                co_await applySupplierSuggestion(best, true);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error finding supplier suggestions:" << e.what();
    }
    if (self)
        self->setIsLoadingSupplierSuggestions(false);
}

QCoro::Task<> ParsedBillEditor::linkSupplierById(QString id, bool runMapping, bool isAuto)
{
    QPointer<ParsedBillEditor> self(this);
    SupplierController *suppliers = ContactsBook::suppliers();
    QPointer<SupplierController> guard(suppliers);
    try {
        co_await suppliers->getSupplierById(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Supplier unreadable:" << e.what();
    }
    if (!self || !guard)
        co_return;
    const QVariantMap chosen = suppliers->selectedSupplierVariant();
    if (chosen.isEmpty() || text(chosen.value(QStringLiteral("id"))) != id)
        co_return;
    setLinkedSupplier(chosen);
    if (isAuto)
        toast(localText("pai_auto_selected_supplier").arg(text(chosen.value(QStringLiteral("name")))));
    if (!runMapping)
        co_return;
    co_await findProductAutoMappings();
    if (!self)
        co_return;
    const int items = m_bill.parsedData ? int(m_bill.parsedData->items.size()) : 0;
    for (int i = 0; self && i < items && i < int(m_purchase->lines().size()); ++i)
        co_await tryAutoMapProduct(i);
}

QCoro::Task<> ParsedBillEditor::applySupplierSuggestion(QVariantMap candidate, bool isAuto)
{
    const QString id = text(candidate.value(QStringLiteral("id")));
    if (id.isEmpty())
        co_return;
    co_await linkSupplierById(id, true, isAuto);
}

void ParsedBillEditor::selectSupplierSuggestion(int index)
{
    const QVariantList list = supplierSuggestions();
    if (index < 0 || index >= list.size())
        return;
    detached::start(applySupplierSuggestion(list.at(index).toMap(), false));
}

void ParsedBillEditor::onSupplierPicked()
{
    const QString id = text(selectedSupplier().value(QStringLiteral("id")));
    if (id.isEmpty())
        return;
    setSelectedSupplier({});
    setSelectedSupplierId({});
    detached::start(linkSupplierById(id, true, false));
}

void ParsedBillEditor::prefillSupplierForm()
{
    SupplierController *s = ContactsBook::suppliers();
    s->clearAllFields();
    if (!m_bill.parsedData || !m_bill.parsedData->seller)
        return;
    const Json &j = *m_bill.parsedData->seller;
    const QString name = sellerText(j, {"name", "companyName", "company_name"});
    if (!name.isEmpty())
        s->setNameController(name);
    const QString mobile = sellerText(j, {"mobile", "phone", "contact"});
    if (!mobile.isEmpty())
        s->setMobileController(sellerMobile(mobile));
    const QString company = sellerText(j, {"companyName", "company_name"});
    if (!company.isEmpty() && company != name)
        s->setCompanyNameController(company);
    auto put = [&](std::initializer_list<const char *> keys, void (SupplierController::*setter)(const QString &)) {
        const QString v = sellerText(j, keys);
        if (!v.isEmpty())
            (s->*setter)(v);
    };
    put({"gst", "gstin", "gstIn"}, &SupplierController::setGstController);
    put({"email"}, &SupplierController::setEmailController);
    put({"address", "addressLine1", "billAddress"}, &SupplierController::setAddressLine1Controller);
    put({"pan", "panNumber"}, &SupplierController::setPanController);
    put({"city"}, &SupplierController::setCityController);
    put({"state"}, &SupplierController::setStateController);
    put({"pincode", "pinCode"}, &SupplierController::setPincodeController);
}

void ParsedBillEditor::linkCreatedSupplier()
{
    auto run = [](QPointer<ParsedBillEditor> self) -> QCoro::Task<> {
        SupplierController *s = ContactsBook::suppliers();
        const auto page = co_await s->getAllSuppliers();
        if (!self || !page || s->supplierList().empty())
            co_return;
        const QString name = self->seller().value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            co_return;
        const auto &list = s->supplierList();
        auto it = std::find_if(list.begin(), list.end(), [&](const Supplier &x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        const Supplier &picked = it != list.end() ? *it : list.back();
        // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString supplierId = picked.id.value_or(QString());
        co_await self->linkSupplierById(std::move(supplierId), false, false);
        if (self && !self->supplierId().isEmpty())
            toast(localText("pai_supplier_linked"));
    };
    detached::start(run(QPointer(this)));
}

// ---- product mapping ------------------------------------------------------------------------------

QCoro::Task<> ParsedBillEditor::tryAutoMapProduct(int index)
{
    QPointer<ParsedBillEditor> self(this);
    if (supplierId().isEmpty() || !m_bill.parsedData || index >= m_bill.parsedData->items.size())
        co_return;
    const ParsedItem item = m_bill.parsedData->items.at(index);
    // Only a line the user has neither mapped nor edited.
    auto untouched = [&] {
        const auto &lines = m_purchase->lines();
        return index < lines.size() && lines.at(index).productId == 0 && !m_edited.contains(index)
               && !m_mappings.contains(index) && lines.at(index).productName == item.name;
    };
    if (!untouched())
        co_return;
    try {
        QString store = m_ai->storeId().value_or(QString());
        QString supplier = supplierId();
        const Json found = co_await m_ai->findSimilarProducts(item.name, 1, std::move(store), std::move(supplier));
        if (!self || !found.is_array() || found.empty() || !found[0].is_object())
            co_return;
        const QVariantMap best = toVariant(found[0]).toMap();
        const double confidence = best.value(QStringLiteral("confidence")).toDouble();
        if (confidence < kAutoMapAt || !untouched())
            co_return;
        PurchaseProduct line = linesFromParsed(ParsedData{std::nullopt, std::nullopt, std::nullopt, std::nullopt, {item}, {}}).first();
        line.productId = wholeId(best.value(QStringLiteral("productId"))).value_or(0);
        line.variantId = wholeId(best.value(QStringLiteral("variantId")));
        if (line.productId == 0)
            co_return;
        line.hsnSac = std::nullopt;
        m_purchase->replaceLine(index, line);
        const QString name = text(best.value(QStringLiteral("productName")));
        const QString variant = text(best.value(QStringLiteral("variantName")));
        setMapping(index, {name.isEmpty() ? item.name : name, variant.isEmpty() ? std::nullopt : std::optional(variant), true,
                           int(std::lround(confidence * 100))});
        qInfo().noquote() << "Auto-mapped" << item.name << "with" << QString::number(confidence * 100, 'f', 0) + "% confidence";
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error auto-mapping product:" << e.what();
    }
}

QCoro::Task<> ParsedBillEditor::findProductAutoMappings()
{
    QPointer<ParsedBillEditor> self(this);
    if (!m_bill.parsedData || supplierId().isEmpty())
        co_return;
    setIsLoadingAutoMappings(true);
    m_autoMappings.clear();
    m_checked.clear();
    Q_EMIT linesChanged();
    QList<QVariantMap> working;
    const QList<ParsedItem> items = m_bill.parsedData->items;
    const QString billId = m_bill.id, supplier = supplierId();
    try {
        for (int i = 0; i < items.size(); ++i) {
            const ParsedItem &item = items.at(i);
            QString store = m_ai->storeId().value_or(QString());
            const Json similar = co_await m_ai->findSimilarProducts(item.name, 3, std::move(store), supplier);
            if (!self)
                co_return;
            const QList<SmartSuggestion> ai =
                co_await m_ai->getSmartSuggestions(billId, item.name, item.unitPrice, int(item.quantity), supplier, false, 3);
            if (!self)
                co_return;
            const QVariantList merged = mergeCandidates(similar, ai);
            if (!merged.isEmpty())
                working.append({{QStringLiteral("itemIndex"), i},
                                {QStringLiteral("itemName"), item.name},
                                {QStringLiteral("suggestions"), merged}});
            m_checked.insert(i);
            Q_EMIT linesChanged();
        }
        m_autoMappings = working;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error finding product auto-mappings:" << e.what();
    }
    if (self) {
        self->setIsLoadingAutoMappings(false);
        Q_EMIT self->linesChanged();
    }
}

PurchaseProduct ParsedBillEditor::remapped(int index, qint64 productId, std::optional<qint64> variantId) const
{
    const PurchaseProduct &old = m_purchase->lines().at(index);
    PurchaseProduct l;
    l.productName = old.productName;
    l.quantity = old.quantity;
    l.fractionalQuantity = old.fractionalQuantity;
    l.purchasePrice = old.purchasePrice;
    l.mrp = old.mrp;
    l.taxRate = old.taxRate;
    l.totalPrice = old.totalPrice;
    l.productId = productId;
    l.variantId = variantId;
    return l;
}

void ParsedBillEditor::setMapping(int index, const ProductMappingInfo &info)
{
    m_mappings[index] = info;
    Q_EMIT linesChanged();
}

void ParsedBillEditor::useCandidate(int lineIndex, int candidateIndex)
{
    const QVariantList lines = linesModel();
    if (lineIndex < 0 || lineIndex >= lines.size())
        return;
    const QVariantList candidates = lines.at(lineIndex).toMap().value(QStringLiteral("candidates")).toList();
    if (candidateIndex < 0 || candidateIndex >= candidates.size())
        return;
    const QVariantMap c = candidates.at(candidateIndex).toMap();
    const qint64 productId = wholeId(c.value(QStringLiteral("productId"))).value_or(0);
    if (productId == 0)
        return;
    m_purchase->replaceLine(lineIndex, remapped(lineIndex, productId, wholeId(c.value(QStringLiteral("variantId")))));
    const QString name = text(c.value(QStringLiteral("productName")));
    const QString variant = text(c.value(QStringLiteral("variantName")));
    setMapping(lineIndex, {name.isEmpty() ? m_purchase->lines().at(lineIndex).productName : name,
                           variant.isEmpty() ? std::nullopt : std::optional(variant), false, std::nullopt});
    toast(localText("pai_mapped_from_suggestion"));
}

void ParsedBillEditor::openMapping(int lineIndex)
{
    if (lineIndex < 0 || lineIndex >= m_purchase->lines().size())
        return;
    setMappingLineIndex(lineIndex);
    const PurchaseProduct &l = m_purchase->lines().at(lineIndex);
    setMappingFrom(l.productName);
    if (!supplierId().isEmpty())
        detached::start(fetchSmartSuggestions(l.productName, l.purchasePrice, l.quantity));
}

QCoro::Task<> ParsedBillEditor::fetchSmartSuggestions(QString itemName, std::optional<double> price, int quantity)
{
    QPointer<ParsedBillEditor> self(this);
    setIsLoadingSuggestions(true);
    setSuggestionsError({});
    try {
        const QList<SmartSuggestion> list = co_await m_ai->getSmartSuggestions(m_bill.id, itemName, price, quantity, supplierId());
        if (!self)
            co_return;
        m_smart = list;
        QVariantList view;
        for (const SmartSuggestion &s : list) {
            QVariantMap m = toVariant(s.toJson()).toMap();
            const QString tier = s.confidence >= 85   ? localText("pai_tier_high")
                                 : s.confidence >= 70 ? localText("pai_tier_good")
                                 : s.confidence >= 50 ? localText("pai_tier_possible")
                                                      : localText("pai_tier_low");
            m[QStringLiteral("tier")] = tier;
            QStringList reasons;
            for (const QString &r : s.reasons.mid(0, 2)) {
                // A known reason code reads from the tables; another is shown as its words.
                const QString key = QStringLiteral("pai_reason_") + r.toLower();
                if (const QString known = LocalString::instance().text(key); known != key) {
                    reasons.append(known);
                    continue;
                }
                QString t = QString(r).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
                if (!t.isEmpty())
                    t[0] = t[0].toUpper();
                reasons.append(t);
            }
            m[QStringLiteral("shownReasons")] = reasons;
            m[QStringLiteral("rowKey")] = QStringLiteral("%1/%2").arg(s.productId).arg(s.variantId.value_or(0));
            view.append(m);
        }
        setSmartSuggestions(view);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching smart suggestions:" << e.what();
        if (self)
            self->setSuggestionsError(localText("pai_ai_load_error"));
    }
    if (self)
        self->setIsLoadingSuggestions(false);
}

QCoro::Task<> ParsedBillEditor::sendFeedback(MappingFeedback feedback)
{
    co_await m_ai->recordMappingFeedback(feedback);
}

void ParsedBillEditor::acceptSuggestion(int suggestionIndex)
{
    const int index = mappingLineIndex();
    if (index < 0 || index >= m_purchase->lines().size() || suggestionIndex < 0 || suggestionIndex >= m_smart.size()) {
        toast(localText("pai_mapping_context_na"));
        return;
    }
    const SmartSuggestion s = m_smart.at(suggestionIndex);
    const QString itemName = m_purchase->lines().at(index).productName;
    m_purchase->replaceLine(index, remapped(index, s.productId, s.variantId));
    setMapping(index, {s.productName, s.variantName, false, std::nullopt});
    MappingFeedback f;
    f.billId = m_bill.id;
    f.supplierId = supplierId();
    f.billItemName = itemName;
    f.correctedProductId = f.suggestedProductId = s.productId;
    f.correctedVariantId = f.suggestedVariantId = s.variantId;
    f.suggestionConfidence = s.confidence;
    f.feedbackType = QStringLiteral("accepted");
    detached::start(sendFeedback(f));
    Q_EMIT mappingDone();
    toast(localText("pai_mapped_ai"));
}

void ParsedBillEditor::mapToProduct(const QVariantMap &product)
{
    const int index = mappingLineIndex();
    if (index < 0 || index >= m_purchase->lines().size()) {
        toast(localText("pai_mapping_context_na"));
        return;
    }
    const qint64 id = wholeId(product.value(QStringLiteral("id"))).value_or(0);
    const QString itemName = m_purchase->lines().at(index).productName;
    m_purchase->replaceLine(index, remapped(index, id, std::nullopt));
    const QString name = text(product.value(QStringLiteral("name")));
    setMapping(index, {name.isEmpty() ? itemName : name, std::nullopt, false, std::nullopt});
    if (!m_smart.isEmpty() && !supplierId().isEmpty()) {
        auto same = std::find_if(m_smart.cbegin(), m_smart.cend(), [&](const SmartSuggestion &s) { return s.productId == id; });
        MappingFeedback f;
        f.billId = m_bill.id;
        f.supplierId = supplierId();
        f.billItemName = itemName;
        f.correctedProductId = id;
        const SmartSuggestion &ref = same != m_smart.cend() ? *same : m_smart.first();
        f.suggestedProductId = ref.productId;
        f.suggestionConfidence = ref.confidence;
        f.feedbackType = same != m_smart.cend() ? QStringLiteral("accepted") : QStringLiteral("corrected");
        if (same == m_smart.cend())
            f.reason = QStringLiteral("User chose different product manually");
        detached::start(sendFeedback(f));
    }
    Q_EMIT mappingDone();
    toast(localText("pai_mapped"));
}

void ParsedBillEditor::mapToVariant(const QVariantMap &product, const QVariantMap &variant)
{
    const int index = mappingLineIndex();
    if (index < 0 || index >= m_purchase->lines().size()) {
        toast(localText("pai_mapping_context_na"));
        return;
    }
    const qint64 id = wholeId(product.value(QStringLiteral("id"))).value_or(0);
    const std::optional<qint64> variantId = wholeId(variant.value(QStringLiteral("id")));
    const QString itemName = m_purchase->lines().at(index).productName;
    m_purchase->replaceLine(index, remapped(index, id, variantId));
    const QString name = text(product.value(QStringLiteral("name")));
    const QString vname = text(variant.value(QStringLiteral("name")));
    setMapping(index, {name.isEmpty() ? itemName : name, vname.isEmpty() ? std::nullopt : std::optional(vname), false, std::nullopt});
    if (!m_smart.isEmpty() && !supplierId().isEmpty()) {
        auto same = std::find_if(m_smart.cbegin(), m_smart.cend(),
                                 [&](const SmartSuggestion &s) { return s.productId == id && s.variantId == variantId; });
        const SmartSuggestion &ref = same != m_smart.cend() ? *same : m_smart.first();
        MappingFeedback f;
        f.billId = m_bill.id;
        f.supplierId = supplierId();
        f.billItemName = itemName;
        f.correctedProductId = id;
        f.correctedVariantId = variantId;
        f.suggestedProductId = ref.productId;
        f.suggestedVariantId = ref.variantId;
        f.suggestionConfidence = ref.confidence;
        f.feedbackType = same != m_smart.cend() ? QStringLiteral("accepted") : QStringLiteral("corrected");
        if (same == m_smart.cend())
            f.reason = QStringLiteral("User chose different variant manually");
        detached::start(sendFeedback(f));
    }
    Q_EMIT mappingDone();
    toast(localText("pai_mapped_variant"));
}

bool ParsedBillEditor::prefillNewProduct(int index)
{
    ProductFormState *inv = ProductFormState::find();
    if (!m_bill.parsedData || index < 0 || index >= m_bill.parsedData->items.size() || !inv) {
        toast(localText("pai_no_item_data"));
        return false;
    }
    const ParsedItem &item = m_bill.parsedData->items.at(index);
    inv->clearProductControllers();
    if (!item.name.isEmpty())
        inv->setProductNameController(item.name);
    if (item.unitPrice > 0) {
        inv->setSellingPriceController(two(item.unitPrice));
        inv->setMrpController(two(item.unitPrice));
    }
    if (item.hsnSac && !item.hsnSac->isEmpty())
        inv->setHsnCodeController(*item.hsnSac);
    inv->setGstRateController(item.taxRate != 0 ? rateText(item.taxRate) : QString());
    return true;
}

void ParsedBillEditor::mapToNewProduct(int index, qint64 productId, const QString &name)
{
    if (index < 0 || index >= m_purchase->lines().size())
        return;
    // Mapped by the id the save returned, whatever name the product was saved under.
    if (productId == 0) {
        toast(localText("pai_created_not_mapped"));
        return;
    }
    m_purchase->replaceLine(index, remapped(index, productId, std::nullopt));
    setMapping(index, {name.isEmpty() ? m_purchase->lines().at(index).productName : name, std::nullopt, false, std::nullopt});
    if (auto *listing = CatalogListing::find())
        listing->refreshProducts(false);
    toast(localText("pai_created_mapped"));
}

void ParsedBillEditor::removeLine(int index)
{
    if (index < 0 || index >= m_purchase->lines().size())
        return;
    QMap<int, ProductMappingInfo> rekeyed;
    for (auto it = m_mappings.cbegin(); it != m_mappings.cend(); ++it)
        if (it.key() < index)
            rekeyed.insert(it.key(), it.value());
        else if (it.key() > index)
            rekeyed.insert(it.key() - 1, it.value());
    m_mappings = rekeyed;
    QSet<int> edited;
    for (int i : std::as_const(m_edited))
        if (i != index)
            edited.insert(i < index ? i : i - 1);
    m_edited = edited;
    m_purchase->removeProduct(index);
    m_purchase->calculateTotal();
    Q_EMIT linesChanged();
}

void ParsedBillEditor::markEdited(int index)
{
    m_edited.insert(index);
    Q_EMIT linesChanged();
}

// ---- approval -------------------------------------------------------------------------------------

QString ParsedBillEditor::friendlySubmitError(const QString &message)
{
    if (message.trimmed().isEmpty())
        return localText("pai_could_not_create");
    static const QRegularExpression index(QStringLiteral("product id is required for item at index (\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = index.match(message);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        return localText("pai_map_line_first").arg((ok ? n : 0) + 1);
    }
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("supplier")))
        return localText("pai_select_valid_supplier");
    if (lower.contains(QLatin1String("payment mode")))
        return localText("pai_choose_payment");
    if (lower.contains(QLatin1String("already been approved")))
        return localText("pai_already_approved");
    return message;
}

Json ParsedBillEditor::updateBody() const
{
    Json items = Json::array();
    for (const PurchaseProduct &l : m_purchase->lines()) {
        Json i = Json::object();
        i["name"] = ss(l.productName);
        i["productId"] = ss(QString::number(l.productId));
        if (l.variantId)
            i["variantId"] = ss(QString::number(*l.variantId));
        i["quantity"] = l.quantity;
        i["unit_price"] = l.purchasePrice.value_or(0);
        i["tax_rate"] = PurchaseController::decimal(l.taxRate);
        items.push_back(i);
    }
    const Json totals{{"total_taxable_amount", PurchaseController::decimal(m_purchase->itemTotalController())},
                      {"total_tax_amount", PurchaseController::decimal(m_purchase->totalTaxController())},
                      {"total_amount", m_purchase->totalAmount()}};
    return Json{{"parsedData", Json{{"items", items}, {"totals", totals}}}};
}

Json ParsedBillEditor::approvalBody() const
{
    // The form's figures as an edit sends them (the remark as typed, an empty invoice number as none), with
    // the bill's linked supplier, no discount value and no attachment.
    purchase::request::PurchasePayload p = purchase::request::purchasePayload(m_purchase->form(), m_ai->storeId().value_or(QString()), true);
    p.supplierId = supplierId();
    p.discountValue = std::nullopt;
    p.attachment = std::nullopt;
    Json body = p.toJson();
    Json lines = Json::array();
    const auto &all = m_purchase->lines();
    for (int i = 0; i < all.size(); ++i) {
        Json l = all.at(i).toJson();
        const auto info = m_mappings.constFind(i);
        if (info != m_mappings.cend() && info->productName.compare(all.at(i).productName, Qt::CaseInsensitive) != 0) {
            l["mappedProductName"] = ss(info->productName);
            if (info->variantName)
                l["mappedVariantName"] = ss(*info->variantName);
        }
        lines.push_back(l);
    }
    body["products"] = lines;
    return body;
}

QCoro::Task<> ParsedBillEditor::saveAndApprove()
{
    QPointer<ParsedBillEditor> self(this);
    if (isSubmitting())
        co_return; // a second press while the first is out sends nothing
    setSubmitError({});
    // Approval creates a purchase: the add right, as the server asks.
    if (!Utils::checkForPermission(QStringLiteral("purchase"), QStringLiteral("add"))) {
        setSubmitError(localText("permission_denied"));
        co_return;
    }
    if (m_purchase->itemTotalController().trimmed().isEmpty()) {
        setSubmitError(localText("pai_item_total_err").arg(localText("pai_required")));
        co_return;
    }
    if (m_purchase->totalTaxController().trimmed().isEmpty()) {
        setSubmitError(localText("pai_total_tax_err").arg(localText("pai_required")));
        co_return;
    }
    if (m_purchase->amountPaidController().trimmed().isEmpty()) {
        setSubmitError(localText("pai_amount_paid_required"));
        co_return;
    }
    // Each total a figure of its rule ("1e5", "0x10" or "-5" was read as a number and sent).
    if (const QString why = m_purchase->totalsRefusal(); !why.isEmpty()) {
        setSubmitError(why);
        co_return;
    }
    const auto &lines = m_purchase->lines();
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).fractionalQuantity || lines.at(i).quantity <= 0) {
            setSubmitError(localText("pai_fraction_line")
                               .arg(i + 1)
                               .arg(lines.at(i).productName));
            co_return;
        }
    if (supplierId().isEmpty()) {
        setSubmitError(localText("pai_link_supplier_first"));
        co_return;
    }
    setIsSubmitting(true);
    Utils::showLoading();
    bool ok = false;
    try {
        const bool updated = co_await m_ai->updateParsedBill(m_bill.id, updateBody());
        if (!self) {
            Utils::hideLoading();
            co_return;
        }
        if (!updated) {
            // The bill's edits were refused: nothing is approved from a bill the server did not take.
            Utils::hideLoading();
            setSubmitError(m_ai->updateError());
            setIsSubmitting(false);
            co_return;
        }
        ok = co_await m_ai->approveAndCreatePurchase(m_bill.id, approvalBody());
        Utils::hideLoading();
        if (!self)
            co_return;
        if (ok) {
            toast(localText("pai_purchase_created"));
            m_ai->reload();
        } else {
            setSubmitError(friendlySubmitError(m_ai->approvalError().trimmed()));
        }
    } catch (const std::exception &e) {
        Utils::hideLoading();
        qWarning().noquote() << "Approval failed:" << e.what();
        if (self)
            self->setSubmitError(localText("pai_create_review_unable"));
    }
    if (!self)
        co_return;
    setIsSubmitting(false);
    if (ok) {
        Q_EMIT approved();
        Q_EMIT m_ai->purchaseCreated();
    }
}

void ParsedBillEditor::approve() { detached::start(saveAndApprove()); }

void ParsedBillEditor::searchMappingProducts(const QString &text)
{
    m_mappingText = text.trimmed();
    setMappingSearchPage(1);
    const quint64 generation = ++m_mappingGeneration;
    if (m_mappingText.isEmpty()) {
        setMappingResults({});
        setMappingSearchTotalPages(1);
        setIsMappingSearching(false);
        return;
    }
    detached::start(runMappingSearch(m_mappingText, 1, generation));
}

void ParsedBillEditor::loadMoreMappingProducts()
{
    if (m_mappingText.isEmpty() || isMappingSearching() || mappingSearchPage() >= mappingSearchTotalPages())
        return;
    setMappingSearchPage(mappingSearchPage() + 1);
    detached::start(runMappingSearch(m_mappingText, mappingSearchPage(), m_mappingGeneration));
}

QCoro::Task<> ParsedBillEditor::runMappingSearch(QString text, int page, quint64 generation)
{
    QPointer<ParsedBillEditor> self(this);
    const std::shared_ptr<CatalogListing> inv = m_mappingListing;
    setIsMappingSearching(true);
    try {
        inv->setSearchQuery(text);
        inv->setCurrentPage(page);
        co_await inv->searchProductByName(text, true);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        if (generation == m_mappingGeneration) {
            qWarning().noquote() << (page > 1 ? "Error loading next page of products:" : "Error searching products:") << e.what();
            if (page > 1)
                setMappingSearchPage(page - 1);
            else
                setMappingResults({});
            setIsMappingSearching(false);
        }
        co_return;
    }
    if (!self || !inv || generation != m_mappingGeneration)
        co_return; // a newer search owns the results
    const QVariantList list = inv->productList();
    if (page <= 1) {
        setMappingResults(list);
        setMappingSearchTotalPages(inv->totalPages());
    } else {
        // The catalogue's list holds the earlier pages too: only what lies beyond those shown is added.
        QVariantList out = mappingResults();
        for (qsizetype i = out.size(); i < list.size(); ++i)
            out.append(list.at(i));
        setMappingResults(out);
    }
    setIsMappingSearching(false);
}
