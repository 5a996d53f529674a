/*
 * Checks the form, sends it as a new or an edited purchase, and keeps track of a create whose
 * outcome is unknown so that it is looked up before it is sent again. save() builds the payload
 * from form() and starts createPurchase() or editPurchase(). A create is recorded by keepDoubt()
 * in memory and in the store file before it is sent, and endDoubt() drops both records once the
 * outcome is settled. lookUpSentPurchase() searches the server's list for an equal purchase;
 * resolveStoredDoubts() uses it for rows still in the store file. The bill upload supplies the
 * attachment address that form() puts into the payload.
 */
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseControllerSupport.h"

#include "core/QmlJson.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "net/FileUploadRepo.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <cmath>
#include <utility>

using namespace purchase;
using purchase::request::PurchasePayload;
using purchase::request::PurchaseProduct;
using purchase::stored::PurchaseData;
using namespace purchase::controller_detail;

// ---- saving ----------------------------------------------------------------------------------------

purchase::request::PurchaseForm PurchaseController::form() const
{
    // The typed totals go in as text, unparsed. Designated initialisers have to follow the order
    // in which PurchaseForm declares its members, so a new field must be put in its declared
    // place.
    return {.supplierId = selectedSupplierId(), .itemTotal = itemTotalController(), .totalTax = totalTaxController(),
            .totalAmount = totalAmountController(), .amountPaid = amountPaidController(), .discount = discount(),
            .discountValue = discountValue(), .discountType = discountType(), .products = m_products,
            .otherCharges = m_otherCharges, .paymentMode = paymentMode(), .remark = remarkController(),
            .purchaseDate = purchaseDateController(), .originalInvoiceNumber = originalInvoiceNumberController(),
            .purchaseInvoiceNumber = purchaseInvoiceNumberController(), .attachment = attachmentUrl()};
}

void PurchaseController::save(const QJSValue &checkFields)
{
    // A second press during a save is ignored without a word. An upload is explained to the user,
    // because the payload would otherwise go out without the bill's address.
    if (isSaving() || isUploadingBill()) {
        if (isUploadingBill())
            toast(QStringLiteral("Please wait for the bill upload to finish"));
        return;
    }
    // The right of the action, whichever screen opened the form.
    if (!Utils::checkForPermission(QStringLiteral("purchase"), isEdit() ? QStringLiteral("edit") : QStringLiteral("add")))
        return toast(LocalString::instance().text(QStringLiteral("permission_denied")));
    // The typed totals are figures of their rule, whatever else the form still lacks.
    QString refusedAt;
    if (const QString why = totalsRefusal(&refusedAt); !why.isEmpty()) {
        toast(why);
        Q_EMIT saveRefusedAt(refusedAt);
        return;
    }
    if (selectedSupplierId().isEmpty())
        return toast(QStringLiteral("Please select a Supplier"));
    if (purchaseDateController().trimmed().isEmpty())
        return toast(QStringLiteral("Please enter Purchase Date"));
    if (m_products.isEmpty())
        return toast(QStringLiteral("Please add at least one Product"));
    if (decimal(itemTotalController()) <= 0)
        return toast(QStringLiteral("Total amount cannot be zero"));
    if (amountPaidController().trimmed().isEmpty()) {
        toast(QStringLiteral("Please enter Amount Paid"));
        Q_EMIT saveRefusedAt(QStringLiteral("amountPaid"));
        return;
    }
    // The first bad line stops the save and is named: with quantities 3, 0 and 2 the toast names
    // the second product.
    for (const PurchaseProduct &l : std::as_const(m_products))
        if (l.fractionalQuantity || l.quantity <= 0)
            return toast(LocalString::instance().text(QStringLiteral("Correct the quantity of ")) + l.productName);
    // The function has to return a true value; one that returns nothing gives undefined, which
    // reads as false and stops the save.
    if (checkFields.isCallable() && !checkFields.call().toBool())
        return toast(LocalString::instance().text(QStringLiteral("purchase_fix_fields")));
    // Set before the coroutine starts, so a further press is turned away. From here on the
    // coroutine has to clear it on each way out, or Save stays blocked.
    setIsSaving(true);
    // The request is the form's figures as they are at the press.
    if (isEdit())
        detachValue(editPurchase(QString::number(editingPurchaseId()), purchasePayload(form(), storeIdNow(), true)));
    else
        detachValue(createPurchase(purchasePayload(form(), storeIdNow(), false)));
}

// Settles an earlier doubt, notes the equal purchases already stored, records the new body, sends
// it and judges the reply. The result is true only when the server is known to hold the purchase
// in the form.
QCoro::Task<bool> PurchaseController::createPurchase(PurchasePayload payload)
{
    QPointer<PurchaseController> self(this);
    setIsSaving(true);
    const Json body = payload.toJson();
    qDebug().noquote() << "Purchase Payload:" << json::dumpText(body);
    bool saved = false;
    auto text = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    try {
        // The body is copied because endDoubt() empties m_doubtBody while the copy is still
        // compared further down.
        if (purchaseInDoubt()) {
            // The last create may have reached the server: it is looked up before anything is sent again.
            const Json doubtBody = m_doubtBody;
            const auto found = co_await lookUpSentPurchase(doubtBody, m_doubtKnown);
            if (!self)
                co_return false;
            // The list could not be read to its end, so the doubt stays and nothing is sent. The
            // wording depends on whether the form still holds the purchase in doubt.
            if (!found) {
                toast(text(purchasereconcile::sameBody(body, doubtBody) ? "purchase_unconfirmed"
                                                                        : "purchase_earlier_unconfirmed"));
                setIsSaving(false);
                co_return false;
            }
            // The list was read in full, so this doubt ends. If the form holds the same purchase,
            // a find counts as saved and an undecided result stops here; not found goes on to the
            // send. A different purchase in the form is sent in all three cases.
            endDoubt();
            // Another purchase in the form is sent whatever became of the one in doubt.
            const bool sameForm = purchasereconcile::sameBody(body, doubtBody);
            if (found->match == purchasereconcile::Match::Found && !sameForm) {
                toast(text("purchase_earlier_found").arg(json::lenient::toInt(found->record, "id")));
            } else if (found->match == purchasereconcile::Match::Found) {
                // Named first: GCC 12 destroys a temporary of a co_await expression twice (a QString's data
                // then freed while the toast still shows it).
                QString message = text("purchase_found").arg(json::lenient::toInt(found->record, "id"));
                co_await purchaseSaved(std::move(message));
                if (self)
                    setIsSaving(false);
                co_return true;
            }
            if (found->match == purchasereconcile::Match::Undecided && sameForm) {
                toast(text("purchase_undecided"));
                setIsSaving(false);
                co_return false;
            }
        }
        // The equal purchases the server holds before the send (an earlier delivery alike) are never taken
        // for this one (none known when the list cannot be read now).
        const QSet<qint64> none; // named: no braced temporary in a co_await expression (GCC 12)
        const auto before = co_await lookUpSentPurchase(body, none, true);
        if (!self)
            co_return false;
        // Example: the server already holds equal purchases 41 and 57, so both become known. If
        // the reply is lost and the list then shows 41, 57 and 63, only 63 is a candidate and it
        // is taken as this purchase.
        QSet<qint64> known;
        if (before && before->match == purchasereconcile::Match::Found)
            known.insert(json::lenient::toInt(before->record, "id"));
        if (before)
            for (const Json &m : before->others)
                known.insert(json::lenient::toInt(m, "id"));
        // Has to come before the send: if the program ends while the request is on its way, the
        // row in the store file is what resolveStoredDoubts() can work from.
        keepDoubt(body, known);
        const BaseResponse r = co_await m_repo.createPurchase(body);
        if (!self)
            co_return false;
        // In doubt: no answer (a drop, a time-out), a 5xx, or a 2xx whose purchase cannot be read.
        const bool readable = r.ok() && r.data.is_object() && r.data.contains("id") && r.data["id"].is_number_integer();
        const bool inDoubt = r.ok() ? !readable : (!r.httpStatus || *r.httpStatus >= 500);
        if (inDoubt) {
            qWarning().noquote() << "[Purchase] The create's reply was lost (" + r.message.value_or(QString())
                                        + "): looking the purchase up";
            // Set before the look-up, so that if the look-up fails the next createPurchase()
            // begins by settling this purchase.
            setPurchaseInDoubt(true);
            const auto found = co_await lookUpSentPurchase(body, known);
            if (!self)
                co_return false;
            if (found && found->match == purchasereconcile::Match::Found) {
                endDoubt();
                saved = true;
                co_await purchaseSaved(QStringLiteral("Purchase created successfully"));
            } else if (!found) {
                // The one outcome here that keeps the doubt: an unreadable list proves nothing
                // about the purchase.
                toast(text("purchase_unconfirmed"));
            } else if (found->match == purchasereconcile::Match::Undecided) {
                endDoubt();
                toast(text("purchase_undecided"));
            } else {
                endDoubt();
                toast(text("purchase_not_reached"));
            }
        } else if (r.ok()) {
            endDoubt();
            // Set before the await, so the result stays true whatever happens while the list is
            // reloaded.
            saved = true;
            QString message = r.message.value_or(QString());
            if (message.isEmpty())
                message = QStringLiteral("Purchase created successfully");
            co_await purchaseSaved(std::move(message));
        } else {
            // A status below 500 is a clear refusal, so there is nothing to look up. The entry is
            // not closed, and the user can correct the form and save again.
            endDoubt();
            toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to create purchase") : *r.message);
        }
    } catch (const std::exception &e) {
        toast(LocalString::instance().text(QStringLiteral("Something went wrong: ")) + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setIsSaving(false);
    co_return saved;
}

// The list is reloaded before the entry is asked to close, so it has been read again by then.
// fetchPurchases() catches its own errors, so a failed reload does not keep the entry open.
QCoro::Task<> PurchaseController::purchaseSaved(QString message)
{
    QPointer<PurchaseController> self(this);
    toast(message);
    co_await fetchPurchases(true);
    if (!self)
        co_return;
    Q_EMIT entryCloseRequested(true);
    setSyncRequired(true);
}

// Nullopt means the list was not read to its end, which callers must keep apart from NotFound.
// Body and ids are taken by value because the caller's members may be cleared during the awaits.
QCoro::Task<std::optional<purchasereconcile::Result>> PurchaseController::lookUpSentPurchase(Json body, QSet<qint64> known,
                                                                                           bool quiet)
{
    QPointer<PurchaseController> self(this);
    if (!quiet)
        toast(LocalString::instance().text(QStringLiteral("purchase_confirming")));
    // 100 pages of 20 cover 2000 purchases; a longer list ends in nullopt, since an unread page
    // could still hold a match.
    constexpr int kMaxPages = 100, kPageSize = 20;
    const std::optional<QString> keyword = purchasereconcile::keywordOf(body);
    purchasereconcile::Result all;
    QSet<qint64> seen;
    for (int page = 1; page <= kMaxPages; ++page) {
        // No period is passed, so the period chosen on the list screen cannot hide the purchase.
        const BaseResponse r = co_await m_repo.getAllPurchaseByStoreId(keyword, page, std::nullopt);
        if (!self)
            co_return std::nullopt;
        const auto read = r.ok() ? purchasereconcile::readPage(body, r.data, page, kPageSize) : std::nullopt;
        if (!read) {
            qWarning().noquote() << QStringLiteral("[Purchase] The purchase list could not be read (page %1)").arg(page);
            co_return std::nullopt;
        }
        for (const Json &m : read->matches) {
            const qint64 id = json::lenient::toInt(m, "id");
            // The list can shift between two page requests and show one purchase twice; counted
            // twice, it would turn a clear find into an undecided one.
            if (seen.contains(id) || known.contains(id))
                continue;
            seen.insert(id);
            if (++all.candidates == 1)
                all.record = m;
            else
                all.others << m;
        }
        // Judged only on the last page, because a later page may bring a second match.
        if (read->last) {
            all.match = all.candidates == 1 ? purchasereconcile::Match::Found
                        : all.candidates == 0 ? purchasereconcile::Match::NotFound
                                              : purchasereconcile::Match::Undecided;
            // With matches A and B the loop leaves A in `record` and B in `others`; A is moved to
            // the front, giving an empty record and the others A, B. A filled `record` therefore
            // goes with Found alone.
            if (all.match != purchasereconcile::Match::Found && !all.record.is_null())
                all.others.prepend(std::exchange(all.record, nullptr));
            qDebug().noquote() << QStringLiteral("[Purchase] Look-up of the purchase in doubt: %1 candidate(s)").arg(all.candidates);
            co_return all;
        }
    }
    qWarning().noquote() << "[Purchase] The purchase list is longer than the look-up reads: not checked";
    co_return std::nullopt;
}

// Goes through the rows one after another, each with its own look-up. A row that cannot be decided
// does not hold up the next.
QCoro::Task<> PurchaseController::resolveStoredDoubts()
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    std::vector<InDoubtCreate> rows;
    try {
        rows = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("purchase"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchases in doubt could not be read:" << e.what();
        co_return;
    }
    QPointer<PurchaseController> self(this);
    auto text = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    for (const InDoubtCreate &row : rows) {
        // This row belongs to the create this controller is tracking itself, which
        // createPurchase() settles. It is compared on each turn because m_doubtRow can change
        // during the awaits.
        if (row.id == m_doubtRow)
            continue;
        QSet<qint64> known;
        // The ids keepDoubt() stored with the row. A missing or malformed list gives an empty set,
        // and then an equal purchase stored earlier can count as a candidate too.
        if (row.extra.is_object() && row.extra.contains("knownIds") && row.extra["knownIds"].is_array())
            for (const Json &id : row.extra["knownIds"])
                if (id.is_number_integer())
                    known.insert(id.get<qint64>());
        const auto found = co_await lookUpSentPurchase(row.body, known);
        if (!self)
            co_return;
        if (!found || found->match == purchasereconcile::Match::Undecided) {
            toast(text(found ? "purchase_doubt_undecided" : "purchase_doubt_pending"));
            continue;
        }
        try {
            // If the removal fails the row stays, so the next look-up meets it again and tells the
            // user again.
            InDoubtDao(DatabaseService::database()).remove(row.id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ [Purchase] The purchase's doubt could not be cleared:" << e.what();
        }
        if (found->match == purchasereconcile::Match::Found)
            toast(text("purchase_doubt_found").arg(json::lenient::toInt(found->record, "id")));
        else
            toast(text("purchase_doubt_absent"));
    }
}

// Only records the create; purchaseInDoubt stays false until a reply is really lost. The arguments
// must not be m_doubtBody or m_doubtKnown themselves, because endDoubt() empties both first.
void PurchaseController::keepDoubt(const Json &body, const QSet<qint64> &known)
{
    endDoubt();
    m_doubtBody = body;
    m_doubtKnown = known;
    Json ids = Json::array();
    for (qint64 id : known)
        ids.push_back(id);
    try {
        // Without a store file, or when writing fails, m_doubtRow stays 0 and the send goes ahead
        // with the record in memory alone.
        if (DatabaseService::isDatabaseInitialized())
            m_doubtRow = InDoubtDao(DatabaseService::database()).put(QStringLiteral("purchase"), body,
                                                                     Json::object({{"knownIds", ids}}));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchase being sent could not be kept in the store file:" << e.what();
    }
}

void PurchaseController::endDoubt()
{
    m_doubtBody = nullptr;
    m_doubtKnown.clear();
    setPurchaseInDoubt(false);
    setDoubtIsEarlier(false);
    if (!m_doubtRow)
        return;
    try {
        // m_doubtRow is already 0 when remove() runs, so after a failed removal
        // resolveStoredDoubts() no longer skips the row.
        InDoubtDao(DatabaseService::database()).remove(std::exchange(m_doubtRow, 0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchase's doubt could not be cleared:" << e.what();
    }
}

// Keeps no doubt record, as an edit names its stored purchase by id. The overlay stays up through
// the reload of the list, not just through the request.
QCoro::Task<bool> PurchaseController::editPurchase(QString id, PurchasePayload payload)
{
    QPointer<PurchaseController> self(this);
    setIsSaving(true);
    Utils::showLoading();
    bool saved = false;
    try {
        Json body = payload.toJson();
        const BaseResponse r = co_await m_repo.editPurchase(id, std::move(body));
        if (self) {
            if (r.ok()) {
                toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Purchase updated successfully") : *r.message);
                saved = true;
                co_await fetchPurchases(true);
                if (self) {
                    Q_EMIT entryCloseRequested(true);
                    setSyncRequired(true);
                }
            } else {
                toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to update purchase") : *r.message);
            }
        }
    } catch (const std::exception &e) {
        toast(LocalString::instance().text(QStringLiteral("Error updating purchase: ")) + QString::fromUtf8(e.what()));
    }
    // Stands after the catch and before the test of `self`, so success, refusal, exception and a
    // destroyed controller all take the overlay down.
    Utils::hideLoading();
    if (self)
        self->setIsSaving(false);
    co_return saved;
}

void PurchaseController::handleBillFilePicked(const QString &path) { detached::start(uploadBill(path)); }

QCoro::Task<> PurchaseController::uploadBill(QString path)
{
    QPointer<PurchaseController> self(this);
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    // save() refuses to start while this is set, so both outcomes below have to reach the reset at
    // the end.
    setIsUploadingBill(true);
    // Only the part after the last dot counts, in lower case: "scan.final.PDF" gives "pdf". A name
    // without a dot gives the whole path, which matches no allowed type.
    const QString ext = path.section('.', -1).toLower();
    QString url;
    if (QStringList{"jpg", "jpeg", "png", "pdf"}.contains(ext)) {
        try {
            url = co_await FileUploadRepo().uploadFile(path);
        } catch (const std::exception &e) {
            qWarning() << "Bill upload failed:" << e.what();
        }
    } else {
        toast(QStringLiteral("Unsupported file type"));
    }
    if (!self)
        co_return;
    // An empty address marks each kind of failure: a refused type, an exception or an empty
    // answer. A bill attached earlier then stays in the form.
    if (!url.isEmpty()) {
        setAttachmentUrl(url);
        setAttachmentType(ext);
        toast(QStringLiteral("Bill uploaded successfully"));
    } else {
        toast(QStringLiteral("Bill upload failed"));
    }
    setIsUploadingBill(false);
}
