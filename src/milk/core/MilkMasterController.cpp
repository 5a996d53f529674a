/*
 * Gives the milk controllers a common way to read lists, send writes and report the outcome. Reads
 * go from the repo through fetchPage and pageOf into a ListPage, and a list made by makeList
 * reports its loading and failures back to its controller. Writes go through write and writeWith,
 * which check the right, let send make the call, show the result and then reload. The loading flag
 * rests on one counter shared by lists and writes, so each raise needs its matching fall.
 * Controllers may be destroyed during a call, so members are touched after a wait only once a
 * QPointer has been checked.
 */
#include "milk/core/MilkMasterController.h"
#include "milk/core/MilkMastersShared.h"

#include "i18n/LocalString.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace milk::masters;

// Turns an answer into a page for a list. `page` is the number that was asked for, or nullopt when
// the list has no pages.
ListPage milk::pageOf(const BaseResponse &answer, const QString &fallback, std::optional<int> page)
{
    // An answer that succeeded but carries null data counts as a failure, as there are no rows to
    // read. The server's message is preferred, but an empty one gives way to the fallback so that
    // the failure has words.
    if (!answer.ok() || answer.data.is_null())
        return ListPage{false, answer.message && !answer.message->isEmpty() ? *answer.message : fallback, {}, {}, {}};
    ListPage p = ListPage::of(answer.data);
    // The server's own numbers win and only the gaps are filled. Asked for page 3 with no numbers
    // in the answer, the result is page 3 of 1; if the answer says page 2 of 7, that stands.
    if (page) {
        if (!p.currentPage)
            p.currentPage = *page;
        if (!p.totalPages)
            p.totalPages = 1;
    } else {
        // Drops a page number the data may carry, so that an unpaged list does not present itself
        // as one page among several.
        p.currentPage.reset();
    }
    return p;
}

// The parameters are taken by value because a coroutine keeps its own copies in its frame: the
// repo, the arguments and the texts stay alive across the wait even if the caller has gone.
QCoro::Task<ListPage> milk::masters::fetchPage(std::shared_ptr<MilkDistributionRepo> repo, QString operation, Json args,
                                  QString fallback, Shape shape, int page)
{
    const BaseResponse answer = co_await repo->call(operation, args);
    const bool read = answer.ok() && !answer.data.is_null();
    // Shapes that must be plain arrays are checked before anything is read from them. This throws
    // to whoever awaits the task, whereas a refused or empty answer skips the check and comes back
    // as a failed ListPage.
    if (read && (shape == Shape::Array || shape == Shape::Stops) && !answer.data.is_array())
        throw JsonTypeError(std::string("the list is ") + answer.data.type_name());
    // The fallback is translated here, but the server's message is passed on as it came. Only the
    // Paged shape hands its page number down; the others get nullopt and so lose any current page.
    ListPage p = milk::pageOf(answer, masterText(fallback), shape == Shape::Paged ? std::optional<int>(page)
                                                                                : std::nullopt);
    // Stops are shown in route order whatever order the server sent. The sort is stable, so stops
    // with equal numbers keep the order they arrived in.
    if (shape == Shape::Stops)
        std::stable_sort(p.rows.begin(), p.rows.end(), [](const Json &a, const Json &b) {
            auto seq = [](const Json &s) {
                const auto it = s.find("sequence");
                // A stop with no sequence, or one that is not a number, counts as 0 and so comes
                // ahead of stop 1: sequences 2, none, 1 end up as none, 1, 2. Reading the type
                // first also keeps a text or null from throwing inside the sort.
                return it != s.end() && it->is_number() ? it->get<double>() : 0.0;
            };
            return seq(a) < seq(b);
        });
    co_return p;
}

// ---- the frame ---------------------------------------------------------------------------------------

MilkMasterController::MilkMasterController(QObject *parent)
    : MilkMasterController(std::make_shared<MilkDistributionRepo>(), parent)
{
}

// The repo is shared, so a caller may hand the same one to several controllers; the constructor
// above makes a fresh one instead. The access controller is taken from the Registry at
// construction.
MilkMasterController::MilkMasterController(std::shared_ptr<MilkDistributionRepo> repo, QObject *parent)
    : QObject(parent), m_repo(std::move(repo)), m_access(Registry::instance().find<UserAccessController>())
{
}

// Translates one of the controllers' English texts into the language in force. The English
// sentence itself is the lookup key, so callers can write plain English and the server's messages
// can be passed through the same way.
QString milk::masters::masterText(const QString &english)
{
    // The match is exact, including case and punctuation. If a text is reworded where it is used
    // but not here, nothing fails: it just appears in English in the other languages. The values
    // are language keys, resolved at each call, so the table may be built once and still follow a
    // change of language.
    static const QHash<QString, const char *> keys{
        {QStringLiteral("Request failed"), "mms_msg_request_failed"},
        {QStringLiteral("Failed to load territories"), "mms_msg_failed_to_load_territories"},
        {QStringLiteral("You do not have permission to manage territories"), "mms_msg_you_do_not_have_permission_to_manage_territories"},
        {QStringLiteral("You do not have permission to create territories"), "mms_msg_you_do_not_have_permission_to_create_territories"},
        {QStringLiteral("Territory created successfully"), "mms_msg_territory_created_successfully"},
        {QStringLiteral("Failed to create territory"), "mms_msg_failed_to_create_territory"},
        {QStringLiteral("You do not have permission to update territories"), "mms_msg_you_do_not_have_permission_to_update_territories"},
        {QStringLiteral("Territory updated successfully"), "mms_msg_territory_updated_successfully"},
        {QStringLiteral("Failed to update territory"), "mms_msg_failed_to_update_territory"},
        {QStringLiteral("You do not have permission to delete territories"), "mms_msg_you_do_not_have_permission_to_delete_territories"},
        {QStringLiteral("Territory deleted successfully"), "mms_msg_territory_deleted_successfully"},
        {QStringLiteral("Failed to delete territory"), "mms_msg_failed_to_delete_territory"},
        {QStringLiteral("Failed to load routes"), "mms_msg_failed_to_load_routes"},
        {QStringLiteral("Failed to load route stops"), "mms_msg_failed_to_load_route_stops"},
        {QStringLiteral("Failed to load route"), "mms_msg_failed_to_load_route"},
        {QStringLiteral("You do not have permission to manage routes"), "mms_msg_you_do_not_have_permission_to_manage_routes"},
        {QStringLiteral("You do not have permission to create routes"), "mms_msg_you_do_not_have_permission_to_create_routes"},
        {QStringLiteral("Route created successfully"), "mms_msg_route_created_successfully"},
        {QStringLiteral("Failed to create route"), "mms_msg_failed_to_create_route"},
        {QStringLiteral("You do not have permission to update routes"), "mms_msg_you_do_not_have_permission_to_update_routes"},
        {QStringLiteral("Route updated successfully"), "mms_msg_route_updated_successfully"},
        {QStringLiteral("Failed to update route"), "mms_msg_failed_to_update_route"},
        {QStringLiteral("You do not have permission to manage route stops"), "mms_msg_you_do_not_have_permission_to_manage_route_stops"},
        {QStringLiteral("Route stop created successfully"), "mms_msg_route_stop_created_successfully"},
        {QStringLiteral("Failed to create route stop"), "mms_msg_failed_to_create_route_stop"},
        {QStringLiteral("You do not have permission to update route stops"), "mms_msg_you_do_not_have_permission_to_update_route_stops"},
        {QStringLiteral("Route stop updated successfully"), "mms_msg_route_stop_updated_successfully"},
        {QStringLiteral("Failed to update route stop"), "mms_msg_failed_to_update_route_stop"},
        {QStringLiteral("You do not have permission to delete route stops"), "mms_msg_you_do_not_have_permission_to_delete_route_stops"},
        {QStringLiteral("Route stop deleted successfully"), "mms_msg_route_stop_deleted_successfully"},
        {QStringLiteral("Failed to delete route stop"), "mms_msg_failed_to_delete_route_stop"},
        {QStringLiteral("You do not have permission to update route sequence"), "mms_msg_you_do_not_have_permission_to_update_route_seque"},
        {QStringLiteral("Route sequence updated successfully"), "mms_msg_route_sequence_updated_successfully"},
        {QStringLiteral("The route is still loading"), "mms_msg_the_route_is_still_loading"},
        {QStringLiteral("Failed to load vehicles"), "mms_msg_failed_to_load_vehicles"},
        {QStringLiteral("Failed to load vehicle"), "mms_msg_failed_to_load_vehicle"},
        {QStringLiteral("Failed to load available vehicles"), "mms_msg_failed_to_load_available_vehicles"},
        {QStringLiteral("Vehicle created successfully"), "mms_msg_vehicle_created_successfully"},
        {QStringLiteral("Failed to create vehicle"), "mms_msg_failed_to_create_vehicle"},
        {QStringLiteral("Vehicle updated successfully"), "mms_msg_vehicle_updated_successfully"},
        {QStringLiteral("Failed to update vehicle"), "mms_msg_failed_to_update_vehicle"},
        {QStringLiteral("The vehicle is still loading"), "mms_msg_the_vehicle_is_still_loading"},
        {QStringLiteral("Failed to load drivers"), "mms_msg_failed_to_load_drivers"},
        {QStringLiteral("Failed to load driver"), "mms_msg_failed_to_load_driver"},
        {QStringLiteral("Failed to load available drivers"), "mms_msg_failed_to_load_available_drivers"},
        {QStringLiteral("Driver created successfully"), "mms_msg_driver_created_successfully"},
        {QStringLiteral("Failed to create driver"), "mms_msg_failed_to_create_driver"},
        {QStringLiteral("Driver updated successfully"), "mms_msg_driver_updated_successfully"},
        {QStringLiteral("Failed to update driver"), "mms_msg_failed_to_update_driver"},
        {QStringLiteral("The driver is still loading"), "mms_msg_the_driver_is_still_loading"},
        {QStringLiteral("Failed to load partners"), "mms_msg_failed_to_load_partners"},
        {QStringLiteral("Failed to load partner"), "mms_msg_failed_to_load_partner"},
        {QStringLiteral("You do not have permission to manage partners"), "mms_msg_you_do_not_have_permission_to_manage_partners"},
        {QStringLiteral("Failed to load ledger"), "mms_msg_failed_to_load_ledger"},
        {QStringLiteral("Failed to load history"), "mms_msg_failed_to_load_history"},
        {QStringLiteral("Failed to load policy"), "mms_msg_failed_to_load_policy"},
        {QStringLiteral("You do not have permission to create partners"), "mms_msg_you_do_not_have_permission_to_create_partners"},
        {QStringLiteral("Partner created successfully"), "mms_msg_partner_created_successfully"},
        {QStringLiteral("Failed to create partner"), "mms_msg_failed_to_create_partner"},
        {QStringLiteral("You do not have permission to update partners"), "mms_msg_you_do_not_have_permission_to_update_partners"},
        {QStringLiteral("Partner updated successfully"), "mms_msg_partner_updated_successfully"},
        {QStringLiteral("Failed to update partner"), "mms_msg_failed_to_update_partner"},
        {QStringLiteral("You do not have permission to delete partners"), "mms_msg_you_do_not_have_permission_to_delete_partners"},
        {QStringLiteral("Partner deleted successfully"), "mms_msg_partner_deleted_successfully"},
        {QStringLiteral("Failed to delete partner"), "mms_msg_failed_to_delete_partner"},
        {QStringLiteral("Failed to record payment"), "mms_msg_failed_to_record_payment"},
        {QStringLiteral("Payment recorded successfully"), "mms_msg_payment_recorded_successfully"},
        {QStringLiteral("You do not have permission to update policy"), "mms_msg_you_do_not_have_permission_to_update_policy"},
        {QStringLiteral("Policy updated successfully"), "mms_msg_policy_updated_successfully"},
        {QStringLiteral("Failed to update policy"), "mms_msg_failed_to_update_policy"},
        {QStringLiteral("Failed to load partner products"), "mms_msg_failed_to_load_partner_products"},
        {QStringLiteral("Assigned products updated"), "mms_msg_assigned_products_updated"},
        {QStringLiteral("Failed to update assigned products"), "mms_msg_failed_to_update_assigned_products"},
        {QStringLiteral("Enter a valid amount (positive number)"), "mms_msg_enter_a_valid_amount_positive_number"},
        {QStringLiteral("Enter valid Product ID"), "mms_msg_enter_valid_product_id"},
        {QStringLiteral("Start date cannot be in the past"), "mms_msg_start_date_cannot_be_in_the_past"},
        {QStringLiteral("End date must be after start date"), "mms_msg_end_date_must_be_after_start_date"},
        {QStringLiteral("Failed to load subscriptions"), "mms_msg_failed_to_load_subscriptions"},
        {QStringLiteral("Failed to load subscription"), "mms_msg_failed_to_load_subscription"},
        {QStringLiteral("This subscription is no longer open; open it again"), "mms_msg_this_subscription_is_no_longer_open_open_it_agai"},
        {QStringLiteral("Failed to create subscription"), "mms_msg_failed_to_create_subscription"},
        {QStringLiteral("Subscription created successfully"), "mms_msg_subscription_created_successfully"},
        {QStringLiteral("Failed to activate subscription"), "mms_msg_failed_to_activate_subscription"},
        {QStringLiteral("Failed to suspend subscription"), "mms_msg_failed_to_suspend_subscription"},
        {QStringLiteral("Failed to delete subscription"), "mms_msg_failed_to_delete_subscription"},
        {QStringLiteral("Subscription deleted successfully"), "mms_msg_subscription_deleted_successfully"},
        {QStringLiteral("Subscription activated successfully"), "mms_msg_subscription_activated_successfully"},
        {QStringLiteral("Subscription suspended successfully"), "mms_msg_subscription_suspended_successfully"},
        // dispatches, trips and goods receipts
        {QStringLiteral("All deliveries must be completed before closing trip"), "mtg_deliveries_first"},
        {QStringLiteral("This trip is already closed"), "mtg_trip_already_closed"},
        {QStringLiteral("The driver is already settled for this trip"), "mtg_driver_already_settled"},
        {QStringLiteral("Cash recorded successfully"), "mtg_cash_recorded"},
        {QStringLiteral("Dispatch cancelled successfully"), "mtg_dispatch_cancelled"},
        {QStringLiteral("Dispatch completed successfully"), "mtg_dispatch_completed"},
        {QStringLiteral("Dispatch created successfully"), "mt_dispatch_created_found"},
        {QStringLiteral("Dispatch deleted successfully"), "mtg_dispatch_deleted"},
        {QStringLiteral("Dispatch started successfully"), "mtg_dispatch_started"},
        {QStringLiteral("Dispute raised successfully"), "mtg_dispute_raised"},
        {QStringLiteral("Dispute reopened successfully"), "mtg_dispute_reopened"},
        {QStringLiteral("Dispute resolved successfully"), "mtg_dispute_resolved"},
        {QStringLiteral("Enter the 6 digit OTP sent for this GRN"), "mtg_enter_grn_otp"},
        {QStringLiteral("Failed to auto-receive GRN"), "mtg_auto_receive_failed"},
        {QStringLiteral("Failed to cancel dispatch"), "mtg_cancel_failed"},
        {QStringLiteral("Failed to close trip"), "mtg_close_failed"},
        {QStringLiteral("Failed to complete dispatch"), "mtg_complete_failed"},
        {QStringLiteral("Failed to create dispatch"), "mtg_create_failed"},
        {QStringLiteral("Failed to delete dispatch"), "mtg_delete_failed"},
        {QStringLiteral("Failed to deliver stop"), "mtg_deliver_stop_failed"},
        {QStringLiteral("Failed to force GRN"), "mtg_force_failed"},
        {QStringLiteral("Failed to get OTP"), "mtg_get_otp_failed"},
        {QStringLiteral("Failed to get OTP for stop"), "mtg_stop_otp_failed"},
        {QStringLiteral("Failed to load GRN"), "mtg_load_grn_failed"},
        {QStringLiteral("Failed to load GRN config"), "mtg_load_config_failed"},
        {QStringLiteral("Failed to load GRNs"), "mtg_load_grns_failed"},
        {QStringLiteral("Failed to load dispute"), "mtg_load_dispute_failed"},
        {QStringLiteral("Failed to load approved demands"), "mtg_load_demands_failed"},
        {QStringLiteral("Failed to load cash reconciliation report"), "mtg_load_cash_report_failed"},
        {QStringLiteral("Failed to load deliveries"), "mtg_load_deliveries_failed"},
        {QStringLiteral("Failed to load dispatches"), "mtg_load_dispatches_failed"},
        {QStringLiteral("Failed to load trip details"), "mtg_load_trip_failed"},
        {QStringLiteral("Failed to mark arrived"), "mtg_arrived_failed"},
        {QStringLiteral("Failed to mark delivered"), "mtg_delivered_failed"},
        {QStringLiteral("Failed to mark stop as failed"), "mtg_stop_failed_failed"},
        {QStringLiteral("Failed to optimize route"), "mtg_optimize_failed"},
        {QStringLiteral("Failed to process settlement"), "mtg_settlement_failed"},
        {QStringLiteral("Failed to receive GRN"), "mtg_receive_failed"},
        {QStringLiteral("Failed to record cash"), "mtg_record_cash_failed"},
        {QStringLiteral("Failed to send OTP"), "mtg_send_otp_failed"},
        {QStringLiteral("Failed to start dispatch"), "mtg_start_failed"},
        {QStringLiteral("Failed to update"), "mtg_update_failed"},
        {QStringLiteral("Failed to update GRN config"), "mtg_update_config_failed"},
        {QStringLiteral("Failed to upload photo"), "mst_photo_upload_failed"},
        {QStringLiteral("GRN auto-received successfully"), "mtg_grn_auto_received"},
        {QStringLiteral("GRN configuration updated successfully"), "mtg_configuration_updated"},
        {QStringLiteral("GRN config updated successfully"), "mtg_config_updated"},
        {QStringLiteral("GRN forced successfully"), "mtg_grn_forced"},
        {QStringLiteral("GRN received successfully"), "mtg_grn_received"},
        {QStringLiteral("Load this trip's details first"), "mtg_load_trip_first"},
        {QStringLiteral("Marked as arrived"), "mtg_marked_arrived"},
        {QStringLiteral("Marked as delivered"), "mtg_marked_delivered"},
        {QStringLiteral("No approved demands found for this route"), "mt_no_approved_demands"},
        {QStringLiteral("OTP sent successfully"), "otp_sent"},
        {QStringLiteral("Only a STRICT GRN takes an OTP"), "mtg_strict_only"},
        {QStringLiteral("Only an AUTO GRN is received without an OTP"), "mtg_auto_only"},
        {QStringLiteral("Only the factory can force a GRN"), "mtg_factory_forces"},
        {QStringLiteral("Only the factory owner can change the GRN configuration"), "mtg_factory_configures"},
        {QStringLiteral("Only the partner receives its GRN"), "mtg_partner_receives"},
        {QStringLiteral("Partner not found for this stop"), "mtg_stop_no_partner"},
        {QStringLiteral("Partner ID not found for current user"), "mst_partner_id_not_found"},
        {QStringLiteral("Photo uploaded successfully"), "mst_photo_uploaded"},
        {QStringLiteral("Please enter a failure reason"), "mt_enter_failure_reason"},
        {QStringLiteral("Please enter valid amount"), "mt_valid_amount"},
        {QStringLiteral("Please select a driver"), "mt_select_driver"},
        {QStringLiteral("Please select a route"), "mt_select_route"},
        {QStringLiteral("Please select a vehicle"), "mt_select_vehicle"},
        {QStringLiteral("Please select settlement method"), "mt_select_settlement_method"},
        {QStringLiteral("Return not found"), "mst_return_not_found"},
        {QStringLiteral("Route optimized successfully"), "mtg_route_optimized"},
        {QStringLiteral("Settlement amount cannot be negative"), "mtg_settlement_negative"},
        {QStringLiteral("Settlement processed successfully"), "mtg_settlement_done"},
        {QStringLiteral("Stop delivered"), "mtg_stop_delivered"},
        {QStringLiteral("Stop marked as arrived"), "mtg_stop_arrived"},
        {QStringLiteral("Stop marked as failed"), "mtg_stop_failed"},
        {QStringLiteral("Store ID not found"), "mst_store_id_not_found"},
        {QStringLiteral("The approved demands are still loading"), "mtg_demands_loading"},
        {QStringLiteral("This GRN could not be read in full; open it again"), "mtg_grn_partial"},
        {QStringLiteral("This GRN is no longer pending"), "mtg_grn_not_pending"},
        {QStringLiteral("This delivery is not on the open dispatch"), "mtg_delivery_elsewhere"},
        {QStringLiteral("This dispatch could not be read in full; open it again"), "mtg_dispatch_partial"},
        {QStringLiteral("Total quantity exceeds vehicle capacity"), "mt_over_capacity"},
        {QStringLiteral("Transfer not found"), "mst_transfer_not_found"},
        {QStringLiteral("Trip closed successfully"), "mtg_trip_closed"},
        {QStringLiteral("Wait for the photos to upload"), "mtg_wait_photos"},
        {QStringLiteral("POS sync enabled"), "mtg_pos_sync_on"},
        {QStringLiteral("POS sync disabled"), "mtg_pos_sync_off"},
        {QStringLiteral("Backfill failed"), "mtg_backfill_failed"},
        {QStringLiteral("Reconciliation failed"), "mtg_reconcile_failed"},
        {QStringLiteral("Invalid OTP"), "mtg_invalid_otp"},
        {QStringLiteral("Failed to raise dispute"), "mtg_raise_failed"},
        {QStringLiteral("Failed to resolve dispute"), "mtg_resolve_failed"},
        {QStringLiteral("Failed to reopen dispute"), "mtg_reopen_failed"},
        {QStringLiteral("Only the factory owner can resolve disputes"), "mtg_factory_resolves"},
    };
    const auto it = keys.constFind(english);
    // A text that is not in the table comes back unchanged. That lets server messages with
    // variable parts through, and a text that was already translated, such as the fallback from
    // fetchPage, can pass here again on its way to a toast.
    return it == keys.constEnd() ? english : LocalString::instance().text(QString::fromLatin1(*it));
}

// Each text shown this way goes through the table first, so callers pass English and need not
// translate.
void MilkMasterController::toast(const QString &text) { ToastBus::show(masterText(text)); }

// Counts the work in progress instead of setting a flag, because lists and writes overlap. With a
// list loading and a write under way the count is 2; when the list ends it is 1 and the loading
// state stays on until the write ends too. A raise without its fall would leave it on for good.
void MilkMasterController::busy(int delta)
{
    m_busy += delta;
    setIsLoading(m_busy > 0);
}

// Answers whether a write may go ahead, and tells the person when it may not. The caller works out
// `right`; this only acts on it.
bool MilkMasterController::permitted(bool right, const char *refusal) const
{
    // A null `refusal` marks a write that has no right to check here, so it passes whatever
    // `right` says. A write that is to be held back must therefore name its refusal text.
    if (right || !refusal)
        return true;
    toast(QString::fromUtf8(refusal));
    return false;
}

// Makes a list that belongs to this controller and shares its loading state and error message.
PagedListModel *MilkMasterController::makeList(const char *idKey)
{
    // The controller is the parent, so the list is deleted with it and callers must not delete it
    // themselves.
    auto *list = new PagedListModel(this);
    list->setIdKey(idKey);
    // Each change of the list's loading state moves the counter by one step, up at the start and
    // down at the end. This relies on the signal coming only when the value really changes: a
    // repeated signal would count twice.
    connect(list, &PagedListModel::isLoadingChanged, this, [this, list] { busy(list->isLoading() ? +1 : -1); });
    // A failed load is kept in the error message for the screen and also shown at once as a toast.
    connect(list, &PagedListModel::failed, this, [this](const QString &message) {
        setErrorMessage(message);
        toast(message);
    });
    return list;
}

// Makes one call and reports its failure; success is left for the caller to announce. Returns the
// answer when it succeeded, and nullopt when it was refused, threw, or outlived the controller.
// With `needsData` an answer that succeeds with null data is a failure too, for callers that must
// read something out of it.
QCoro::Task<std::optional<BaseResponse>> MilkMasterController::send(QString operation, Json args, Texts texts,
                                                                    bool needsData)
{
    // The controller may be destroyed while the call is awaited. This pointer then turns null,
    // which is the only way the resumed code can tell.
    QPointer<MilkMasterController> self(this);
    busy(+1);
    // Clears the previous failure before the call, so an old message does not stand beside a new
    // attempt.
    setErrorMessage(QString());
    std::optional<BaseResponse> out;
    QString failure;
    bool sent = false; // the failure is the server's own words
    // From the wait to the end of the catch only locals are written, because the controller may
    // already be gone by then. Reporting waits until `self` has been checked below.
    try {
        BaseResponse answer = co_await m_repo->call(operation, std::move(args));
        if (answer.ok() && (!needsData || !answer.data.is_null()))
            out = std::move(answer);
        else {
            // `sent` has to be settled here, while the answer is at hand: afterwards `failure` is
            // just a text, and the server's words can no longer be told from the fallback.
            sent = answer.message.has_value();
            failure = answer.message.value_or(QString::fromUtf8(texts.failure ? texts.failure : "Request failed"));
        }
    } catch (const std::exception &e) {
        // An exception, such as a value of the wrong type in the answer, becomes an ordinary
        // failure and does not reach the caller. With its prefix the text matches no row of
        // masterText and so is shown as it stands.
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // Checked after the try block so that both ways out of it, an answer and an exception, pass
    // through here. The fall of the counter is skipped with the rest, as the counter went with the
    // controller.
    if (!self)
        co_return std::nullopt;
    // Lowered before the failure is reported, so whoever reacts to the error message finds this
    // call no longer counted.
    busy(-1);
    // The error message keeps the text untranslated; only the toast goes through masterText.
    if (!out) {
        setErrorMessage(failure);
        // The server's refusal as it sent it, in the language's words where it is one of the tables' texts
        // ("Demand submission cutoff has passed (03:30).").
        if (sent)
            ToastBus::showAsSent(masterText(failure));
        else
            toast(failure);
    }
    co_return out;
}

// The usual write: one operation, sent through send, with the right, the texts and the reload
// handled by writeWith. A write that needs another way of sending calls writeWith with its own
// function.
QCoro::Task<bool> MilkMasterController::write(QString operation, Json args, Texts texts, bool right,
                                              std::function<QCoro::Task<>()> reload)
{
    // The lambda is mutable because it moves its arguments out when it runs, so it can be run once
    // only; a second run would send what the move left behind. It is no coroutine itself: send
    // takes everything by value into its own frame, so the lambda need not outlive the call.
    const auto sending = [this, operation, args = std::move(args), texts]() mutable {
        // Passes false for `needsData`: a write that succeeds without returning a record is still
        // a success.
        return send(operation, std::move(args), texts, false);
    };
    // Nothing of the controller is touched after this wait, so no QPointer is needed here.
    co_return co_await writeWith(texts, right, sending, std::move(reload));
}

// Runs a write from the check of the right to the reload, and answers whether the write itself
// went through. `sending` and `reload` are held by value in this frame, which keeps their captures
// alive while the tasks they start are awaited.
QCoro::Task<bool> MilkMasterController::writeWith(Texts texts, bool right,
                                                  std::function<QCoro::Task<std::optional<BaseResponse>>()> sending,
                                                  std::function<QCoro::Task<>()> reload)
{
    // The right is asked before anything else, so a refused write sends nothing and does not
    // flicker the loading state.
    if (!permitted(right, texts.refusal))
        co_return false;
    QPointer<MilkMasterController> self(this);
    // A raise of its own around the one in send. The count goes 1 here, 2 during the call, back to
    // 1 when send ends and 0 after the reload; without it the loading state would drop between the
    // answer and the reload.
    busy(+1);
    const auto answer = co_await sending();
    // With the controller gone there is nobody to tell and nothing to reload. The lowering of the
    // counter is skipped for the same reason as in send.
    if (!self)
        co_return false;
    // No answer means the sender has dealt with the failure, as send does with its own toast, so
    // nothing more is said here. A sender passed in by another caller has to report its failures
    // itself.
    if (answer) {
        // The server's message comes first and the caller's success text stands in when there is
        // none. The reload is awaited after it, so the person hears of the success without waiting
        // for the lists, while the caller of this task resumes with the reload done.
        toast(answer->message.value_or(QString::fromUtf8(texts.success)));
        if (reload)
            co_await reload();
    }
    // Checked again because the reload was another wait in which the controller may have been
    // destroyed.
    if (self)
        busy(-1);
    // Tells only whether the write succeeded. It stays true when the controller went away during
    // the reload, since the server has already taken the change.
    co_return answer.has_value();
}
