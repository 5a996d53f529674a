// The demand controller's actions on one demand: create (once, looked up when in doubt), edit, submit, approve,
// cancel, delete and status change, the forms' create and edit, and `run`, which the screens call.
#include "milk/demands/Demands.h"
#include "milk/core/MilkMasterController.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include "milk/demands/DemandSupport.h"

using namespace milk::demand::support;

using namespace milk::demand;

namespace {
// One demand per partner, day and shift: the look-up reads that partner's demands of the day and shift.
MilkMasterController::OnceLookUp demandLookUp()
{
    return MilkMasterController::lookUpBy(createtable::kindOf("createDemand"), QStringLiteral("getDemands"), "data",
                                          {"partnerId", "date", "shift"});
}
// Narrows the look-up to the demands that could be this one. For partner 7, shift MORNING and day
// D it asks for page 1 with that partner and shift, and D as both first and last day. Keys the
// body lacks are left out, as reading a missing key of a const Json is undefined.
Json demandLookUpArgs(const Json &body)
{
    Json args{{"page", 1}};
    for (const char *k : {"partnerId", "shift"})
        if (body.contains(k))
            args[k] = body[k];
    if (body.contains("date"))
        args["dateFrom"] = args["dateTo"] = body["date"];
    return args;
}
} // namespace

// Checks the permission, then the partner's credit, then sends at most one create through
// sendOnce. The body is taken by value, as in the other coroutines here, because the caller's copy
// may be gone when the task resumes.
QCoro::Task<bool> DemandController::createDemand(Json body)
{
    // The bytes from localBytes are a temporary that lives until the end of this whole expression,
    // so the pointer stays valid during the call.
    if (!permitted(canCreate(), localBytes("mdm_msg_no_create").constData()))
        co_return false;
    QPointer<DemandController> self(this);
    // The form's save has just read this partner's credit: no second read for the same save.
    const Json *pid = field(body, "partnerId");
    // True only for the partner createFromForm has just read: after a read for partner 12, a body
    // for 12 skips the second read and a body for 13 does not.
    const bool fresh = m_creditJustRead && pid && pid->is_number() && pid->get<qint64>() == *m_creditJustRead
                       && m_credit && onCredit(body);
    // Cleared whether it was used or not, so the mark serves one save and a later create reads the
    // credit again.
    m_creditJustRead.reset();
    // Awaited into a local: GCC 12 mishandles a co_await inside ?:.
    CreditRead read = CreditRead::Read;
    if (!fresh)
        read = co_await readCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    if (read == CreditRead::Read && refusedOverLimit(body))
        co_return false;
    busy(+1);
    setErrorMessage(QString());
    const Json args{{"body", body}};
    const OnceResult once = co_await sendOnce(demandLookUp(), QStringLiteral("createDemand"), args, body, demandLookUpArgs(body));
    if (!self)
        co_return false;
    busy(-1);
    const bool ok = once.saved();
    if (ok)
        // The app's own words in the language in force (the server's success text is English).
        toast(once.savedText(local("mdm_msg_created")));
    else if (once.outcome == Once::Refused) {
        setErrorMessage(duplicateText(once.answer.message.value_or(local("mdm_msg_create_failed")), once.answer.data));
        toast(errorMessage());
    }
    // Otherwise told by sendOnce.
    if (ok)
        co_await getDemands(true);
    // Only the local is used here, since the controller may have been destroyed while the list was
    // reloading.
    co_return ok;
}

// Only a demand that held returns can be edited, and it must be the user's own and still CREATED.
// The checks stop at the first that refuses.
QCoro::Task<bool> DemandController::updateDemand(QString id, Json body)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(own(*d), localBytes("mdm_msg_own_edit").constData())
        || !permitted(textOf(*d, "status") == QLatin1String("CREATED"), localBytes("mdm_msg_only_edit").constData()))
        co_return false;
    const Json args{{"id", json::ss(id)}, {"body", body}};
    co_return co_await act(QStringLiteral("updateDemand"), args, local("mdm_msg_updated"),
                           local("mdm_msg_update_failed"), id);
}

QCoro::Task<bool> DemandController::submitDemand(QString id)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(own(*d), localBytes("mdm_msg_own_submit").constData())
        || !permitted(textOf(*d, "status") == QLatin1String("CREATED"), localBytes("mdm_msg_only_submit").constData()))
        co_return false;
    // An empty text means the cut-off has not passed. The clock is the callable m_now, so the time
    // is taken at the moment of submitting.
    const QString late = cutoffRefusal(*d, m_now(), m_cutoffs);
    qInfo().noquote() << "Demand cut-off check:" << textOf(*d, "date") << textOf(*d, "shift") << (late.isEmpty() ? "open" : "passed");
    if (!late.isEmpty()) {
        toast(late);
        co_return false;
    }
    const Json args{{"id", json::ss(id)}};
    co_return co_await act(QStringLiteral("submitDemand"), args, local("mdm_msg_submitted"),
                           local("mdm_msg_submit_failed"), id);
}

// Also carries a rejection: the decision is the "status" in the body, and the success text is
// built from it.
QCoro::Task<bool> DemandController::approveDemand(QString id, Json body)
{
    if (!permitted(canApprove(), localBytes("mdm_msg_no_approve").constData()))
        co_return false;
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(textOf(*d, "status") == QLatin1String("READY_FOR_APPROVAL"), localBytes("mdm_msg_only_approve").constData()))
        co_return false;
    // Checked against the demand held here before anything is sent; an empty text lets the
    // decision through.
    const QString bound = approvalBoundRefusal(*d, body);
    if (!bound.isEmpty()) {
        toast(bound);
        co_return false;
    }
    const QString success = local("mdm_msg_decided_n").arg(textOf(body, "status").toLower());
    QPointer<DemandController> self(this);
    const Json args{{"id", json::ss(id)}, {"body", body}};
    // Kept in a named local because texts holds a bare pointer into it, which must stay valid
    // across the wait on send.
    const QByteArray failureText = localBytes("mdm_msg_approve_failed");
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(QStringLiteral("approveDemand"), args, texts, false);
    if (!self || !answer)
        co_return false;
    toast(success);
    co_await getDemands(true);
    // The list reload is a wait too, so the controller is checked again before the single demand
    // is read. Its loss does not change the result: the decision has already been accepted.
    if (self)
        co_await getDemandById(id);
    co_return true;
}

// A demand can be cancelled by its owner while CREATED or READY_FOR_APPROVAL, but not after a
// decision.
QCoro::Task<bool> DemandController::cancelDemand(QString id)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    const QString status = textOf(*d, "status");
    if (!permitted(own(*d), localBytes("mdm_msg_own_cancel").constData())
        || !permitted(status == QLatin1String("CREATED") || status == QLatin1String("READY_FOR_APPROVAL"),
                      localBytes("mdm_msg_only_cancel").constData()))
        co_return false;
    const Json args{{"id", json::ss(id)}};
    co_return co_await act(QStringLiteral("cancelDemand"), args, local("mdm_msg_cancelled"),
                           local("mdm_msg_cancel_failed"), id);
}

QCoro::Task<bool> DemandController::deleteDemand(QString id)
{
    // The owner and status rules apply to a partner's user only, and only when the demand is in
    // the loaded list. In the other cases the request goes out and the server decides.
    if (partnerScope()) {
        if (const auto d = m_list->find(id)) {
            const QString status = textOf(*d, "status");
            if (!permitted(own(*d), localBytes("mdm_msg_own_delete").constData())
                || !permitted(status == QLatin1String("CREATED") || status == QLatin1String("CANCELLED"),
                              localBytes("mdm_msg_only_delete").constData()))
                co_return false;
        }
    }
    const Json args{{"id", json::ss(id)}};
    QString done = local("mdm_deleted");
    QString failed = local("mdm_msg_delete_failed");
    co_return co_await act(QStringLiteral("deleteDemand"), args, std::move(done),
                           std::move(failed), QString());
}

// Turns a target status into the operation that leads to it. "REJECTED" becomes approveDemand with
// {"status": "REJECTED"}, "CANCELLED" becomes cancelDemand, and "DISPATCHED" matches no operation,
// so it ends in an error text with nothing sent.
QCoro::Task<bool> DemandController::changeDemandStatus(QString id, QString target)
{
    const bool approving = target == QLatin1String("APPROVED") || target == QLatin1String("REJECTED");
    if (approving && !permitted(canApprove(), localBytes("mdm_msg_no_approve").constData()))
        co_return false;
    QString operation;
    Json args{{"id", json::ss(id)}};
    if (target == QLatin1String("READY_FOR_APPROVAL"))
        operation = QStringLiteral("submitDemand");
    else if (approving) {
        operation = QStringLiteral("approveDemand");
        args["body"] = Json{{"status", json::ss(target)}};
    } else if (target == QLatin1String("CANCELLED"))
        operation = QStringLiteral("cancelDemand");
    if (operation.isEmpty()) {
        // Two texts: one for the statuses a user cannot set by hand, one for any other unknown
        // target, including an empty one.
        setErrorMessage(target == QLatin1String("DISPATCHED") || target == QLatin1String("FULFILLED")
                            ? local("mdm_msg_system_status")
                            : local("mdm_msg_bad_transition"));
        toast(errorMessage());
        co_return false;
    }
    QString done = local("mdm_msg_status_changed");
    QString failed = local("mdm_msg_status_failed");
    co_return co_await act(operation, args, std::move(done),
                           std::move(failed), QString());
}

// The permission is checked before the credit read so that a user who may not create causes no
// request. createDemand checks it again, being callable directly.
QCoro::Task<bool> DemandController::createFromForm(Json body)
{
    if (!permitted(canCreate(), localBytes("mdm_msg_no_create").constData()))
        co_return false;
    QPointer<DemandController> self(this);
    const CreditRead read = co_await formCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    // Tells createDemand that this partner's credit is fresh. Read is taken to mean that the body
    // has a numeric partnerId.
    if (read == CreditRead::Read)
        m_creditJustRead = field(body, "partnerId")->get<qint64>();
    co_return co_await createDemand(std::move(body));
}

QCoro::Task<bool> DemandController::updateFromForm(QString id, Json body)
{
    // An edit on credit is held to the partner's limit as a new demand is.
    QPointer<DemandController> self(this);
    const CreditRead read = co_await formCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    // The limit is checked here because updateDemand does not do it, whereas createFromForm leaves
    // it to createDemand.
    if (read == CreditRead::Read && refusedOverLimit(body))
        co_return false;
    co_return co_await updateDemand(std::move(id), std::move(body));
}

void DemandController::run(const QString &action, const QString &id, const QVariant &input)
{
    if (m_saving)
        return; // a second tap while the first is out
    const Json body = json::fromQml(input);
    // The lambda is a plain function that returns the chosen task, not a coroutine, so capturing
    // by reference is fine: it has finished before run returns. The tasks hold their own copies of
    // id and body.
    QCoro::Task<bool> task = [&]() -> QCoro::Task<bool> {
        if (action == QLatin1String("create"))
            return createFromForm(body);
        if (action == QLatin1String("update"))
            return updateFromForm(id, body);
        if (action == QLatin1String("submit"))
            return submitDemand(id);
        if (action == QLatin1String("approve"))
            return approveDemand(id, body);
        if (action == QLatin1String("cancel"))
            return cancelDemand(id);
        if (action == QLatin1String("delete"))
            return deleteDemand(id);
        // Any other action is a status change, with the target given as the text input. Input that
        // is not a text becomes an empty target, which changeDemandStatus refuses.
        return changeDemandStatus(id, body.is_string() ? QString::fromStdString(body.get<std::string>()) : QString());
    }();
    // QCoro tasks start at once, so a refusal made without waiting has already happened by the
    // time the task is handed over here along with the m_saving flag.
    settleAction(this, &DemandController::m_saving, std::move(task), action, id);
}
