/*
 * Drives the milk distribution master screens for territories, routes, vehicles, drivers and
 * partners: it loads lists and single records through one repository, turns form maps into request
 * bodies and reports results as toasts and signals. Controllers pass most calls to the shared
 * send() and write(), while list loaders go through fetchPage() and the reader functions that
 * check a record's field types. Screens call plain methods that start coroutines and let them run
 * on their own. After an await the code checks through a QPointer that the controller still
 * exists, and partner loads also check that the same partner is still open.
 */
#include "milk/MilkMasters.h"

#include "i18n/LocalString.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/MilkDistributionRepo.h"
#include "inventory/InventoryController.h"
#include "milk/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// Declared ahead of its definition because fetchPage() below needs it for its fallback text, while
// the table it reads stands further down. Both unnamed namespace blocks are the same namespace
// within one source file, so this declaration and that definition are one function.
QString masterText(const QString &english);

// The context object is the application, not the controller that started the task, so the
// completion is tied to the application's lifetime. A callback given to the sibling detachBool()
// can therefore run after its controller is gone, which is why the callers capture a QPointer and
// test it before touching anything.
void detach(QCoro::Task<> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [] {}); }
void detachBool(QCoro::Task<bool> task, std::function<void(bool)> then = {})
{
    // An empty `then` is allowed: moveStop() and the reload after a partner save start work whose
    // result they do not need. Calling an empty std::function would throw, hence the test.
    QCoro::connect(std::move(task), QCoreApplication::instance(), [then](bool ok) {
        if (then)
            then(ok);
    });
}

// Absent, null and non-object input all give an empty string, so callers need one isEmpty() test
// to cover every way an id or name can be missing. Ids are compared as text throughout the tree
// building for the same reason.
QString textOf(const Json &j, const char *key)
{
    if (!j.is_object())
        return {};
    // find() is used rather than indexing because the object is const and the key may be missing;
    // the null test then keeps a null value from being turned into text.
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? QString() : json::textForm(*it);
}

// "ALL" and absent travel as nothing.
Json filter(const QString &value) { return value.isEmpty() || value == QLatin1String("ALL") ? Json() : Json(json::ss(value)); }

// A text field of a record: text or null, anything else is an error.
void copyText(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        // A missing key is written as null, so a record built with the copy helpers has the key
        // whatever the server left out. The keep helpers further down do the opposite and leave
        // the key away.
        to[key] = nullptr;
        return;
    }
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = *it;
}

// The integer twin of copyText(): missing or null becomes null, and a value such as 12.0 or "12"
// throws, because it is not stored as an integer. The caller loses the whole record then, not just
// this field.
void copyInt(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[key] = nullptr;
        return;
    }
    if (!it->is_number_integer() && !it->is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
    to[key] = *it;
}

// A decimal number, a number or a text holding one; anything else is an error.
void copyDecimal(const Json &from, Json &to, const char *key, bool strict = true)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[key] = nullptr;
        return;
    }
    // Integers are widened to double here, so 5 and 5.0 both end up as the same kind of value for
    // the readers of the record.
    if (it->is_number()) {
        to[key] = it->get<double>();
        return;
    }
    bool ok = false;
    const double d = json::textForm(*it).trimmed().toDouble(&ok);
    // `strict` decides what unreadable text does. With "12.50" both modes store 12.5; with "n/a"
    // the strict mode throws and rejects the record, while the lenient mode stores null and lets
    // the other fields through. Balances and credit figures use the lenient mode.
    if (!ok && strict)
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    to[key] = ok ? Json(d) : Json();
}

// Form values from QML: whole doubles back to integers.
Json fromForm(const QVariantMap &form) { return json::fromVariant(form); }

// Parses form text the way the C locale writes numbers: " 12.5 " gives 12.5, while "12,5", blank
// text and "abc" give no value. Callers choose their own replacement, either 0 or null, so the
// empty result must not be read as zero here.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
// Whole numbers only: "12" gives 12, while "12.0", blank text and a number beyond 64 bits give no
// value.
std::optional<qint64> integer(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// One list load through the repository (a free coroutine: its frame holds all it needs).
enum class Shape { List, Array, Paged, Stops };
// Awaits one repository call and turns the answer into a page. The shape tells how strict to be:
// Array and Stops demand a bare list, List and Paged leave the unwrapping to milk::pageOf(), Paged
// alone keeps page numbers, and Stops is also sorted. A wrong payload type leaves the coroutine as
// an exception rather than as a failed page.
QCoro::Task<milk::Page> fetchPage(std::shared_ptr<MilkDistributionRepo> repo, QString operation, Json args,
                                  QString fallback, Shape shape, int page)
{
    const BaseResponse answer = co_await repo->call(operation, args);
    // An answer that is ok but carries null data is treated as a failed load too. The server's own
    // message is preferred; only when there is none is the fallback used, already translated here.
    if (!answer.ok() || answer.data.is_null())
        co_return milk::Page{false, answer.message.value_or(masterText(fallback)), {}, {}, {}};
    // For these two shapes an object around the list is refused, so a changed answer format shows
    // up as an error instead of as an empty list.
    if ((shape == Shape::Array || shape == Shape::Stops) && !answer.data.is_array())
        throw JsonTypeError(std::string("the list is ") + answer.data.type_name());
    milk::Page p = milk::pageOf(answer.data);
    if (shape == Shape::Paged) {
        // When the server leaves out the page numbers, the page asked for counts as the current
        // one and the total counts as 1. A request for page 1 answered without numbers thus reads
        // as page 1 of 1.
        if (!p.currentPage)
            p.currentPage = page;
        if (!p.totalPages)
            p.totalPages = 1;
    } else {
        // The other shapes arrive in one piece, so any page number found in the answer is dropped
        // and cannot be taken for paging.
        p.currentPage.reset();
    }
    // Stops are ordered by "sequence", and a stop without a numeric one counts as 0. The sort is
    // stable, so equal numbers keep the server's order: sequences 2, none, 1 come out as none, 1,
    // 2.
    if (shape == Shape::Stops)
        std::stable_sort(p.rows.begin(), p.rows.end(), [](const Json &a, const Json &b) {
            auto seq = [](const Json &s) {
                const auto it = s.find("sequence");
                return it != s.end() && it->is_number() ? it->get<double>() : 0.0;
            };
            return seq(a) < seq(b);
        });
    co_return p;
}

} // namespace

// ---- the frame ---------------------------------------------------------------------------------------

MilkMasterController::MilkMasterController(QObject *parent)
    : MilkMasterController(std::make_shared<MilkDistributionRepo>(), parent)
{
}

// The access controller is looked up once, at construction, and held in a QPointer that turns null
// when that object is deleted. This is why the permission checks below test m_access first and
// treat a missing one as no right.
MilkMasterController::MilkMasterController(std::shared_ptr<MilkDistributionRepo> repo, QObject *parent)
    : QObject(parent), m_repo(std::move(repo)), m_access(Registry::instance().find<UserAccessController>())
{
}

namespace {
// The masters' own messages in the language in force (a server's message passes as it is).
QString masterText(const QString &english)
{
    // Built once, on the first call, and then only read. The lookup needs the exact English text,
    // so changing a message in a controller without changing its entry here leaves that message
    // untranslated. Catalogue keys cannot be derived from the text: the one for the route sequence
    // refusal is cut short, and two GRN configuration texts share one key.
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
        {QStringLiteral("GRN configuration updated successfully"), "mtg_config_updated"},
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
    // Text that matches no entry comes back unchanged. That lets server messages pass, as well as
    // composed texts such as those beginning with "Error: ", and it lets a message that was
    // already translated go through toast() a second time.
    const auto it = keys.constFind(english);
    return it == keys.constEnd() ? english : LocalString::instance().text(QString::fromLatin1(*it));
}
} // namespace

// Translation happens here, so callers can hand over the English text directly and need not know
// whether a text came from the server or from this code.
void MilkMasterController::toast(const QString &text) { ToastBus::show(masterText(text)); }

// Counts overlapping work instead of switching a flag. A write goes 1 for itself, 2 during send(),
// back to 1, 2 again while the list reloads, then 1 and 0, so isLoading stays true across the
// gaps. Every +1 needs its -1 on each path where the controller still exists, or the screen stays
// loading for good.
void MilkMasterController::busy(int delta)
{
    m_busy += delta;
    setIsLoading(m_busy > 0);
}

bool MilkMasterController::permitted(bool right, const char *refusal) const
{
    // A null refusal lets the call through even when `right` is false, so an operation that needs
    // a right must pass its refusal text as well. Vehicle and driver writes pass null and thereby
    // ask for no right.
    if (right || !refusal)
        return true;
    toast(QString::fromUtf8(refusal));
    return false;
}

// The list becomes a child of the controller and is deleted with it. Its loading changes feed the
// shared busy count and its failures become the controller's error message and a toast, so loaders
// need to report nothing themselves. The count stays balanced only while the list signals each
// start and each end once.
MilkListModel *MilkMasterController::makeList(const char *idKey)
{
    auto *list = new MilkListModel(this);
    list->setIdKey(idKey);
    connect(list, &MilkListModel::isLoadingChanged, this, [this, list] { busy(list->isLoading() ? +1 : -1); });
    connect(list, &MilkListModel::failed, this, [this](const QString &message) {
        setErrorMessage(message);
        toast(message);
    });
    return list;
}

// Runs one repository call inside the busy count and reduces every outcome to an answer or
// nothing. It does not check permission, so loads that need a right must check it before calling.
// `texts` carries bare character pointers that are read after the await, so they must point to
// text that outlives the call, as string literals do.
QCoro::Task<std::optional<BaseResponse>> MilkMasterController::send(QString operation, Json args, Texts texts,
                                                                    bool needsData)
{
    // The controller can be destroyed while the call is pending. The QPointer lives in the
    // coroutine frame and turns null then, so it can be tested after the await when `this` no
    // longer may be used.
    QPointer<MilkMasterController> self(this);
    busy(+1);
    // The previous error is cleared at the start, so a message still set afterwards belongs to
    // this call or a later one.
    setErrorMessage(QString());
    std::optional<BaseResponse> out;
    QString failure;
    try {
        BaseResponse answer = co_await m_repo->call(operation, std::move(args));
        // With needsData an ok answer holding null counts as a failure, because a load has nothing
        // to show then. Writes pass false, since a server may confirm a write without returning a
        // record.
        if (answer.ok() && (!needsData || !answer.data.is_null()))
            out = std::move(answer);
        else
            failure = answer.message.value_or(QString::fromUtf8(texts.failure ? texts.failure : "Request failed"));
    } catch (const std::exception &e) {
        // Transport and parsing exceptions end here and become a failure text, so callers only
        // have to test the returned optional and need no try block for the call itself.
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // This test comes before busy() and the error message, as both touch members. When the
    // controller is gone the result is dropped without a toast.
    if (!self)
        co_return std::nullopt;
    busy(-1);
    if (!out) {
        setErrorMessage(failure);
        toast(failure);
    }
    co_return out;
}

// Wraps send() with the permission check, the success toast and the reload. The result tells
// whether the server accepted the write; a reload that fails afterwards does not change it to
// false. Callers can therefore close a form on true even if the refreshed list did not arrive.
QCoro::Task<bool> MilkMasterController::write(QString operation, Json args, Texts texts, bool right,
                                              std::function<QCoro::Task<>()> reload)
{
    if (!permitted(right, texts.refusal))
        co_return false;
    QPointer<MilkMasterController> self(this);
    // A count of its own on top of the one in send() bridges the moment between the answer and the
    // start of the reload, which would otherwise show the screen as idle.
    busy(+1);
    const auto answer = co_await send(operation, std::move(args), texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(answer->message.value_or(QString::fromUtf8(texts.success)));
        // `reload` is a by-value parameter and so lives in this coroutine's frame until the
        // awaited reload ends. The vehicle and driver reloads depend on that: they are lambda
        // coroutines which read their captures after their own awaits.
        if (reload)
            co_await reload();
    }
    // The reload was another await, so the controller is tested again before the count is lowered.
    if (self)
        busy(-1);
    co_return answer.has_value();
}

// ---- territories -------------------------------------------------------------------------------------

namespace milk {

// Keeps what can be read instead of rejecting the record. The first field that is neither text nor
// null ends the reading, and the fields before it stay: with a good "id" and "name" and a number
// in "type", the result holds just "id" and "name". The order of the keys matters for that reason,
// with "id" first because the tree skips records without one.
Json readTerritory(const Json &json)
{
    Json t = Json::object();
    if (!json.is_object())
        return t;
    try {
        for (const char *key : {"id", "name", "type", "parentId", "parentName", "description", "code", "status"}) {
            const auto it = json.find(key);
            // Absent and null fields are left out entirely, which textOf() later reads as empty
            // text.
            if (it == json.end() || it->is_null())
                continue;
            if (!it->is_string())
                throw JsonTypeError(std::string("\"") + key + "\" is not a text");
            t[key] = *it;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "fromJson" << e.what();
    }
    return t;
}

namespace {
// Four forms mean "no parent": a missing value, an empty text, "0" and the text "null". Without
// the last two, such territories would look like children of an unknown parent and drop out of the
// tree.
bool isRoot(const QString &parent) { return parent.isEmpty() || parent == QLatin1String("0") || parent == QLatin1String("null"); }
} // namespace

// Works in two passes, because a child may come before its parent in the server's list. The first
// pass gives every id a slot, the second links slots by parent id, and only then are the nested
// objects built from the roots down. Records that no root reaches, such as two territories naming
// each other as parent, do not appear.
Json buildTerritoryTree(const std::vector<Json> &territories)
{
    // Index of every record by id (the last of an id wins); children are attached by index.
    QHash<QString, size_t> index;
    // nodes and children run in parallel: slot i of one belongs to slot i of the other, and
    // `index` maps an id to that slot. Both must grow together.
    std::vector<Json> nodes;
    std::vector<std::vector<size_t>> children;
    for (const Json &t : territories) {
        const QString id = textOf(t, "id");
        if (id.isEmpty())
            continue;
        Json node = t;
        // Every node gets a "children" list, even a leaf. treeRows() reads that key from const
        // objects without testing for it, so it must be present.
        node["children"] = Json::array();
        if (const auto it = index.constFind(id); it != index.constEnd()) {
            // A repeated id overwrites the fields in the existing slot, so the position found
            // through `index` stays valid and no second node arises.
            nodes[*it] = node;
        } else {
            index.insert(id, nodes.size());
            nodes.push_back(node);
            children.emplace_back();
        }
    }
    std::vector<size_t> roots;
    QSet<QString> rootIds;
    // Sized once here, after the first pass, when the number of nodes no longer changes.
    std::vector<QSet<QString>> childIds(nodes.size());
    for (const Json &t : territories) {
        const QString id = textOf(t, "id");
        if (id.isEmpty())
            continue;
        const size_t self = index.value(id);
        const QString parent = textOf(t, "parentId");
        if (isRoot(parent)) {
            // The root and child id sets guard against repeated records, which would otherwise
            // list the same node twice under one parent.
            if (!rootIds.contains(id)) {
                rootIds.insert(id);
                roots.push_back(self);
            }
            continue;
        }
        const auto p = index.constFind(parent);
        if (p == index.constEnd())
            continue; // an orphan stays out of the tree
        if (!childIds[*p].contains(id)) {
            childIds[*p].insert(id);
            children[*p].push_back(self);
        }
    }
    // Depth first from the roots; a node met twice on one path (a cycle) is not expanded again.
    std::function<Json(size_t, QSet<size_t> &)> expand = [&](size_t i, QSet<size_t> &path) {
        Json node = nodes[i];
        path.insert(i);
        for (size_t c : children[i])
            if (!path.contains(c))
                node["children"].push_back(expand(c, path));
        // The node leaves the set on the way back up, so the set holds just the current branch. A
        // node reachable through two different branches is still shown in both.
        path.remove(i);
        return node;
    };
    Json out = Json::array();
    for (size_t r : roots) {
        QSet<size_t> path;
        out.push_back(expand(r, path));
    }
    return out;
}

} // namespace milk

// The list is the source and the tree is derived from it. The loader asks for everything at once,
// since a tree cannot be built from single pages with parents missing.
TerritoryController::TerritoryController(QObject *parent) : MilkMasterController(parent), m_list(makeList("id"))
{
    m_list->setTransform(milk::readTerritory);
    m_list->setLoader([this](int page) {
        return fetchPage(m_repo, QStringLiteral("getTerritories"), Json::object(),
                         QStringLiteral("Failed to load territories"), Shape::Array, page);
    });
    // The tree is rebuilt in full whenever the rows change, and the signal follows the assignment
    // so that a screen reading treeRows() in response gets the new tree.
    connect(m_list, &MilkListModel::itemsChanged, this, [this] {
        m_tree = milk::buildTerritoryTree(m_list->rows());
        Q_EMIT treeChanged();
    });
}

// Delegates to the QObject constructor so that the list is wired up in one place, then swaps the
// repository. The cast picks that overload, as a bare nullptr would fit the shared pointer as
// well. The swap works because the loader reads m_repo at each load and nothing has been loaded
// yet. The other controllers do the same.
TerritoryController::TerritoryController(std::shared_ptr<MilkDistributionRepo> repo)
    : TerritoryController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

bool TerritoryController::canManage() const { return m_access && m_access->canManageTerritories(); }

void TerritoryController::onInit()
{
    // The right is tested here although getTerritories() tests it too: that one shows a refusal
    // toast, while a user without the right who merely opens the screen gets none.
    if (canManage())
        detach(getTerritories());
}

void TerritoryController::reload() { detach(getTerritories()); }

QCoro::Task<> TerritoryController::getTerritories()
{
    if (!permitted(canManage(), "You do not have permission to manage territories"))
        co_return;
    co_await m_list->refresh();
}

QCoro::Task<bool> TerritoryController::createTerritory(Json body)
{
    // The same right covers creating, updating and deleting; only the refusal text differs. After
    // success the whole list is read again, and through itemsChanged the tree follows.
    return write(QStringLiteral("createTerritory"), Json{{"body", body}},
                 {"You do not have permission to create territories", "Territory created successfully",
                  "Failed to create territory"},
                 canManage(), [this] { return getTerritories(); });
}

QCoro::Task<bool> TerritoryController::updateTerritory(QString id, Json body)
{
    return write(QStringLiteral("updateTerritory"), Json{{"id", json::ss(id)}, {"body", body}},
                 {"You do not have permission to update territories", "Territory updated successfully",
                  "Failed to update territory"},
                 canManage(), [this] { return getTerritories(); });
}

QCoro::Task<bool> TerritoryController::deleteTerritory(QString id)
{
    return write(QStringLiteral("deleteTerritory"), Json{{"id", json::ss(id)}},
                 {"You do not have permission to delete territories", "Territory deleted successfully",
                  "Failed to delete territory"},
                 canManage(), [this] { return getTerritories(); });
}

// Flattens the tree for a list view, parents before their children. Each row carries its depth,
// the ids above it and its child count, so a view can indent and collapse without the nested data.
// For region R holding zone Z holding area A the rows are depth 0 with [], depth 1 with [R] and
// depth 2 with [R, Z].
QVariantList TerritoryController::treeRows() const
{
    QVariantList out;
    std::function<void(const Json &, int, QStringList)> walk = [&](const Json &node, int depth, QStringList ancestors) {
        QVariantMap row = json::toVariant(node).toMap();
        row.remove(QStringLiteral("children"));
        row.insert(QStringLiteral("depth"), depth);
        row.insert(QStringLiteral("ancestors"), ancestors);
        row.insert(QStringLiteral("childCount"), int(node["children"].size()));
        out.append(row);
        // The node's own id is added only after its row was written, so a row's ancestors do not
        // include itself. The list is passed by value, which keeps siblings from seeing each
        // other's ids.
        ancestors.append(textOf(node, "id"));
        for (const Json &c : node["children"])
            walk(c, depth + 1, ancestors);
    };
    for (const Json &root : m_tree)
        walk(root, 0, {});
    return out;
}

// The levels run REGION, ZONE, AREA, CITY, and each accepts a parent from exactly one level up. A
// REGION or an unknown type gets an empty list, which availableParents() turns into no choices at
// all.
QStringList TerritoryController::allowedParentTypes(const QString &type) const
{
    if (type == QLatin1String("ZONE"))
        return {QStringLiteral("REGION")};
    if (type == QLatin1String("AREA"))
        return {QStringLiteral("ZONE")};
    if (type == QLatin1String("CITY"))
        return {QStringLiteral("AREA")};
    return {};
}

// Two uses share this method. With an empty type it offers the top-level territories; with a type
// it offers those one level up, leaving out the territory being edited so that it cannot be chosen
// as its own parent. Choosing for a CITY, for example, lists the AREA records.
QVariantList TerritoryController::availableParents(const QString &type, const QString &editedId) const
{
    QVariantList out;
    const QStringList allowed = allowedParentTypes(type);
    for (const Json &t : m_list->rows()) {
        const QString parent = textOf(t, "parentId");
        const bool take = type.isEmpty() ? (parent.isEmpty() || parent == QLatin1String("0"))
                                         : (allowed.contains(textOf(t, "type")) && textOf(t, "id") != editedId);
        if (take)
            out.append(json::toVariant(t));
    }
    return out;
}

// Looks only in the rows already loaded and asks the server nothing; an unknown id gives an empty
// map.
QVariantMap TerritoryController::territory(const QString &id) const
{
    const auto t = m_list->find(id);
    return t ? json::toVariant(*t).toMap() : QVariantMap();
}

void TerritoryController::save(const QString &territoryId, const QVariantMap &form)
{
    // Optional texts go as null when blank, so clearing a field in the form clears it on the
    // server as well, instead of leaving the key out.
    auto trimmedOrNull = [&](const char *key) -> Json {
        const QString v = form.value(QLatin1String(key)).toString().trimmed();
        return v.isEmpty() ? Json() : Json(json::ss(v));
    };
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["type"] = json::ss(form.value(QStringLiteral("type")).toString());
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    body["description"] = trimmedOrNull("description");
    body["code"] = trimmedOrNull("code");
    const QString parent = form.value(QStringLiteral("parentId")).toString();
    // Unlike the optional texts, a missing parent is not sent at all: an empty value or "0" leaves
    // "parentId" out of the body.
    if (!parent.isEmpty() && parent != QLatin1String("0"))
        body["parentId"] = json::ss(parent);
    QPointer<TerritoryController> self(this);
    // An empty id means a new territory, any other an update. saveFinished is emitted for a
    // refusal and a failed call too, with false, so a form waiting for it is always released while
    // the controller exists.
    detachBool(territoryId.isEmpty() ? createTerritory(body) : updateTerritory(territoryId, body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

void TerritoryController::remove(const QString &territoryId)
{
    QPointer<TerritoryController> self(this);
    detachBool(deleteTerritory(territoryId), [self](bool ok) {
        if (self)
            Q_EMIT self->removeFinished(ok);
    });
}

// ---- routes ------------------------------------------------------------------------------------------

namespace milk {

// Strict reader for one stop: a wrongly typed field or a missing partner object throws. The
// partner object is reduced to its name, because "partnerId" already comes from the stop itself.
Json readRouteStop(const Json &json)
{
    json::requireObject(json, "route stop");
    Json s = Json::object();
    copyText(json, s, "id");
    copyText(json, s, "routeId");
    copyInt(json, s, "partnerId");
    const auto partner = json.find("partner");
    if (partner == json.end() || !partner->is_object())
        throw JsonTypeError("the stop has no \"partner\" object");
    // The name goes through a temporary object so that copyText() can check it under its own key;
    // it is then stored as "partnerName", where updateRouteStopSequence() looks for it when it
    // reports a stop that could not be saved.
    Json name = Json::object();
    copyText(*partner, name, "name");
    s["partnerName"] = name["name"];
    copyInt(json, s, "sequence");
    copyDecimal(json, s, "distance");
    copyInt(json, s, "expectedTime");
    return s;
}

// Reads a route with its stops into a flat record, taking only the name from the territory object.
// One unreadable stop or day rejects the whole route, so a screen does not get a route with parts
// silently missing.
Json readRoute(const Json &json)
{
    json::requireObject(json, "route");
    Json r = Json::object();
    copyText(json, r, "id");
    copyText(json, r, "name");
    copyText(json, r, "territoryId");
    const auto territory = json.find("territory");
    if (territory == json.end() || !territory->is_object())
        throw JsonTypeError("the route has no \"territory\" object");
    Json name = Json::object();
    copyText(*territory, name, "name");
    r["territoryName"] = name["name"];
    copyText(json, r, "shift");
    Json days = Json::array();
    // The server sends the days as text that itself holds a JSON list, so they are decoded a
    // second time: the text ["MON","TUE"] becomes a real list of two texts. Missing or null means
    // no days. saveRoute() sends a plain list, not such a text.
    if (const auto it = json.find("operatingDays"); it != json.end() && !it->is_null()) {
        if (!it->is_string())
            throw JsonTypeError("\"operatingDays\" is not a text");
        const Json decoded = json::parse(QByteArray::fromStdString(it->get<std::string>()));
        if (!decoded.is_array())
            throw JsonTypeError("\"operatingDays\" holds no list");
        for (const Json &d : decoded) {
            if (!d.is_string())
                throw JsonTypeError("an operating day is not a text");
            days.push_back(d);
        }
    }
    r["operatingDays"] = days;
    Json stops = Json::array();
    // A route without a "stops" list gets an empty one. Only when the list is there is each
    // element read, and then strictly.
    if (const auto it = json.find("stops"); it != json.end() && it->is_array())
        for (const Json &s : *it)
            stops.push_back(readRouteStop(s));
    r["stops"] = stops;
    copyDecimal(json, r, "distance");
    copyInt(json, r, "expectedTime");
    copyText(json, r, "status");
    return r;
}

} // namespace milk

// Three loads live side by side: the route list, the slot for the opened route and the list of its
// stops. The stop list takes its route from m_stopsRouteId rather than from an argument, so that
// field must be set before a refresh.
RouteController::RouteController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_route(new MilkRecordSlot(this)), m_stops(makeList("id"))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readRoute);
    m_list->setLoader([this](int page) {
        // The filters are read when a load runs, not when the loader is set, so changing a filter
        // takes effect at the next refresh. "ALL" is sent as null.
        Json args{{"shift", filter(selectedShift())}, {"status", filter(selectedStatus())}};
        return fetchPage(m_repo, QStringLiteral("getRoutes"), args, QStringLiteral("Failed to load routes"),
                         Shape::List, page);
    });
    m_route->setFetch([this](QString id) { return fetchRoute(id); });
    m_stops->setTransform(milk::readRouteStop);
    m_stops->setLoader([this](int page) {
        Json args{{"id", json::ss(m_stopsRouteId)}};
        return fetchPage(m_repo, QStringLiteral("getRouteStops"), args, QStringLiteral("Failed to load route stops"),
                         Shape::Stops, page);
    });
}

// Feeds the route slot. Nothing returned means the slot gets no record, and by then the user has
// already been told, either by send() or by the handler below.
QCoro::Task<std::optional<Json>> RouteController::fetchRoute(QString id)
{
    QPointer<RouteController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load route"};
    const auto answer = co_await send(QStringLiteral("getRouteById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // send() covers only the call itself, so a route that arrives but cannot be read needs its own
    // handler. Both cases end alike, with a toast and no record.
    try {
        co_return milk::readRoute(answer->data);
    } catch (const std::exception &e) {
        toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

RouteController::RouteController(std::shared_ptr<MilkDistributionRepo> repo)
    : RouteController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

bool RouteController::canManage() const { return m_access && m_access->canManageRoutes(); }

void RouteController::onInit()
{
    if (canManage())
        detach(getRoutes());
}

QCoro::Task<> RouteController::getRoutes(bool refresh)
{
    Q_UNUSED(refresh) // every load replaces the list with the server's answer
    if (!permitted(canManage(), "You do not have permission to manage routes"))
        co_return;
    co_await m_list->refresh();
}

QCoro::Task<> RouteController::getRouteById(QString id) { co_await m_route->load(id); }

// Switching to another route empties the list first, so the stops of the previous route are not
// shown under the new one while the answer is pending. For the same route the rows stay until the
// new ones come, which avoids a flicker after each edit.
QCoro::Task<> RouteController::getRouteStops(QString routeId)
{
    if (routeId != m_stopsRouteId) {
        // Must be set before the refresh, because the stop loader builds its request from this
        // field.
        m_stopsRouteId = routeId;
        m_stops->setRows({});
    }
    co_await m_stops->refresh();
}

QCoro::Task<bool> RouteController::createRoute(Json body)
{
    return write(QStringLiteral("createRoute"), Json{{"body", body}},
                 {"You do not have permission to create routes", "Route created successfully", "Failed to create route"},
                 canManage(), [this] { return getRoutes(true); });
}

QCoro::Task<bool> RouteController::updateRoute(QString id, Json body)
{
    return write(QStringLiteral("updateRoute"), Json{{"id", json::ss(id)}, {"body", body}},
                 {"You do not have permission to update routes", "Route updated successfully", "Failed to update route"},
                 canManage(), [this] { return getRoutes(true); });
}

QCoro::Task<bool> RouteController::createRouteStop(QString routeId, Json body)
{
    // The reload captures the route id by value, as it runs after the server has answered, long
    // after the caller's argument is gone.
    return write(QStringLiteral("createRouteStop"), Json{{"id", json::ss(routeId)}, {"body", body}},
                 {"You do not have permission to manage route stops", "Route stop created successfully",
                  "Failed to create route stop"},
                 canManage(), [this, routeId] { return getRouteStops(routeId); });
}

// `reload` false passes an empty function to write(), which then skips the reload. The reordering
// below uses this to save many stops and read the list only once at the end.
QCoro::Task<bool> RouteController::updateRouteStop(QString routeId, QString stopId, Json body, bool reload)
{
    std::function<QCoro::Task<>()> after;
    if (reload)
        after = [this, routeId] { return getRouteStops(routeId); };
    return write(QStringLiteral("updateRouteStop"),
                 Json{{"id", json::ss(routeId)}, {"stopId", json::ss(stopId)}, {"body", body}},
                 {"You do not have permission to update route stops", "Route stop updated successfully",
                  "Failed to update route stop"},
                 canManage(), after);
}

QCoro::Task<bool> RouteController::deleteRouteStop(QString routeId, QString stopId)
{
    return write(QStringLiteral("deleteRouteStop"), Json{{"id", json::ss(routeId)}, {"stopId", json::ss(stopId)}},
                 {"You do not have permission to delete route stops", "Route stop deleted successfully",
                  "Failed to delete route stop"},
                 canManage(), [this, routeId] { return getRouteStops(routeId); });
}

// Saves an order by updating the stops one after another, numbered from 1. A stop that fails is
// remembered and the rest still go out. With stops A, one without an id, and C, the server gets A
// as 1 and C as 3, and the middle one is reported by partner name or as "stop 2". The result is
// true only when none failed.
QCoro::Task<bool> RouteController::updateRouteStopSequence(QString routeId, std::vector<Json> stops)
{
    if (!permitted(canManage(), "You do not have permission to update route sequence"))
        co_return false;
    QPointer<RouteController> self(this);
    // Held over the whole run, so the loading flag does not drop between the single updates.
    busy(+1);
    QStringList failed;
    for (size_t i = 0; i < stops.size(); ++i) {
        const QString stopId = textOf(stops[i], "id");
        const QString name = textOf(stops[i], "partnerName");
        // Without an id there is nothing to address the update to, but the position is still used
        // up, so the later stops keep the numbers the user sees.
        if (stopId.isEmpty()) {
            failed << (name.isEmpty() ? QStringLiteral("stop %1").arg(i + 1) : name);
            continue;
        }
        const Json body{{"sequence", qint64(i + 1)}};
        const bool ok = co_await updateRouteStop(routeId, stopId, body, false);
        if (!self)
            co_return false;
        if (!ok)
            failed << (name.isEmpty() ? QStringLiteral("stop %1").arg(i + 1) : name);
    }
    // Reads the stops again even when some failed: the list on screen was reordered beforehand,
    // and this puts it back to what the server really holds.
    co_await getRouteStops(routeId);
    if (!self)
        co_return false;
    busy(-1);
    if (!failed.isEmpty()) {
        const QString text = QStringLiteral("Route sequence not saved for: ") + failed.join(QStringLiteral(", "));
        // Set after the reload on purpose, since every send() in between clears the error message.
        setErrorMessage(text);
        toast(text);
        co_return false;
    }
    toast(QStringLiteral("Route sequence updated successfully"));
    co_return true;
}

void RouteController::applyFilters() { detach(getRoutes(true)); }

void RouteController::clearFilters()
{
    // Both filters are reset before the single load, which reads them when it starts; loading
    // after each change would send two requests.
    setSelectedShift(QStringLiteral("ALL"));
    setSelectedStatus(QStringLiteral("ALL"));
    detach(getRoutes(true));
}

void RouteController::openRoute(const QString &routeId)
{
    // The route and its stops are requested side by side, and neither waits for the other. Each
    // has its own holder, so the order in which they arrive does not matter.
    detach(getRouteById(routeId));
    detach(getRouteStops(routeId));
}

void RouteController::saveRoute(const QString &routeId, const QVariantMap &form)
{
    // The form saves only the route it holds: a slot bound to another id refuses.
    if (!routeId.isEmpty() && !m_route->holds(routeId)) {
        toast(QStringLiteral("The route is still loading"));
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["territoryId"] = json::ss(form.value(QStringLiteral("territoryId")).toString());
    body["shift"] = json::ss(form.value(QStringLiteral("shift"), QStringLiteral("MORNING")).toString());
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    Json days = Json::array();
    for (const QVariant &d : form.value(QStringLiteral("operatingDays")).toList())
        days.push_back(json::ss(d.toString()));
    body["operatingDays"] = days;
    const QString distance = form.value(QStringLiteral("distance")).toString();
    // Blank text goes as null, meaning no distance given, and other text goes as its number: ""
    // gives null and "12.5" gives 12.5. The travel time below follows the same rule with whole
    // numbers.
    body["distance"] = distance.trimmed().isEmpty() ? Json() : Json(number(distance).value_or(0));
    const QString minutes = form.value(QStringLiteral("expectedTime")).toString();
    body["expectedTime"] = minutes.trimmed().isEmpty() ? Json() : Json(integer(minutes).value_or(0));
    QPointer<RouteController> self(this);
    detachBool(routeId.isEmpty() ? createRoute(body) : updateRoute(routeId, body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

namespace {
// Shared by adding and editing a stop. The partner is sent only when adding, so an edit cannot
// move a stop to another partner. A sequence that is no whole number goes as 0, while distance and
// time go as null when blank or unreadable.
Json stopNumbers(const QVariantMap &form, bool withPartner)
{
    Json body = Json::object();
    if (withPartner)
        body["partnerId"] = form.value(QStringLiteral("partnerId")).toLongLong();
    body["sequence"] = integer(form.value(QStringLiteral("sequence")).toString()).value_or(0);
    const QString distance = form.value(QStringLiteral("distance")).toString();
    const auto d = number(distance);
    body["distance"] = distance.trimmed().isEmpty() || !d ? Json() : Json(*d);
    const QString minutes = form.value(QStringLiteral("expectedTime")).toString();
    const auto m = integer(minutes);
    body["expectedTime"] = minutes.trimmed().isEmpty() || !m ? Json() : Json(*m);
    return body;
}
} // namespace

void RouteController::addStop(const QString &routeId, const QVariantMap &form)
{
    // One flag covers adding, editing and removing, so just one stop change is under way at a
    // time. A second call meanwhile is dropped without a signal; the saveFinished that follows
    // belongs to the first.
    if (m_stopSaving)
        return;
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    detachBool(createRouteStop(routeId, stopNumbers(form, true)), [self](bool ok) {
        if (!self)
            return;
        // Cleared before the signal, so a handler of saveFinished may start the next change at
        // once. In the other order its call would be dropped.
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

// Uses the default reload of updateRouteStop(), so the list is read again after the edit, unlike
// in the reordering.
void RouteController::editStop(const QString &routeId, const QString &stopId, const QVariantMap &form)
{
    if (m_stopSaving)
        return;
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    detachBool(updateRouteStop(routeId, stopId, stopNumbers(form, false)), [self](bool ok) {
        if (!self)
            return;
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

void RouteController::removeStop(const QString &routeId, const QString &stopId)
{
    // Reports through saveFinished like the other two, so a screen cannot tell a removal from a
    // save by the signal alone.
    if (m_stopSaving)
        return;
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    detachBool(deleteRouteStop(routeId, stopId), [self](bool ok) {
        if (!self)
            return;
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

// Takes the row out first and then inserts it, so `to` is the position in the finished list. With
// A, B, C, D, moving 0 to 2 leaves B, C, D and then gives B, C, A, D.
void RouteController::moveStop(const QString &routeId, int from, int to)
{
    std::vector<Json> rows = m_stops->rows();
    // The stops held must belong to the route named, as the rows being reordered are sent back
    // under that id. Both positions must exist; anything else is ignored. This also covers an
    // empty list, where no position is valid.
    if (routeId != m_stopsRouteId || from < 0 || from >= int(rows.size()) || to < 0 || to >= int(rows.size()))
        return;
    Json moved = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    // The numbers match those updateRouteStopSequence() will send, so the list looks the same
    // before and after the server's answer.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]["sequence"] = qint64(i + 1);
    // The new order is shown at once and saved afterwards. If saving fails, the reload at the end
    // of the sequence update replaces these rows.
    m_stops->setRows(rows);
    detachBool(updateRouteStopSequence(routeId, rows));
}

// ---- vehicles and drivers ----------------------------------------------------------------------------

namespace {
// One list answer's rows ("data" entry or the list itself).
milk::Page listPage(const BaseResponse &answer, const char *fallback)
{
    if (!answer.ok() || answer.data.is_null())
        return milk::Page{false, answer.message.value_or(QString::fromUtf8(fallback)), {}, {}, {}};
    milk::Page p = milk::pageOf(answer.data);
    // These lists are complete in one answer, so a page number in it would only mislead a reader
    // of the page.
    p.currentPage.reset();
    return p;
}

// "id": an integer as it is, a text read as an integer; anything else (12.0, "A12", an object) is none.
void copyLooseId(const Json &from, Json &to)
{
    const auto it = from.find("id");
    if (it == from.end())
        return;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        to["id"] = *it;
    } else if (it->is_string()) {
        bool ok = false;
        const qint64 id = json::qs(it->get<std::string>()).trimmed().toLongLong(&ok);
        // Text such as " 12 " becomes the integer 12, while unreadable text leaves the key out, so
        // later code can test for a missing id instead of meeting a wrong one.
        if (ok)
            to["id"] = id;
    }
}
// A text key that must be text or missing; kept only when given.
void keepText(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null())
        return;
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = *it;
}
// Like copyInt(), but a missing or null value leaves the key out of the record instead of storing
// null. A value of another type throws.
void keepInt(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null())
        return;
    if (!it->is_number_integer() && !it->is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
    to[key] = *it;
}
// Checks without storing: a date that is present but not text throws and rejects the record, and a
// good one is dropped. The throwaway object only exists so that keepText() can do the check.
void checkDates(const Json &json)
{
    Json ignored = Json::object();
    for (const char *key : {"createdAt", "updatedAt", "deletedAt"})
        keepText(json, ignored, key);
}
void keepMetadata(const Json &from, Json &to)
{
    // Taken over unchanged, whatever it contains. Anything but an object is ignored and does not
    // reject the record.
    if (const auto it = from.find("metadata"); it != from.end() && it->is_object())
        to["metadata"] = *it;
}

// Reads a vehicle under either of two names for its number plate. Missing values are left out, so
// a screen should expect keys to be absent. Wrong types throw, apart from the id and the metadata,
// which are simply left out.
Json readVehicle(const Json &json)
{
    json::requireObject(json, "vehicle");
    Json v = Json::object();
    copyLooseId(json, v);
    const auto number = json.find("vehicleNumber");
    // "registrationNumber" is used only when "vehicleNumber" is missing or null; an empty
    // "vehicleNumber" still wins. keepText() stores under the key it reads, hence the renaming
    // that follows.
    keepText(json, v, number == json.end() || number->is_null() ? "registrationNumber" : "vehicleNumber");
    // The key exists here only when the fallback was taken. After the move the rest of the code
    // has to know a single name.
    if (v.contains("registrationNumber")) {
        v["vehicleNumber"] = v["registrationNumber"];
        v.erase("registrationNumber");
    }
    keepText(json, v, "vehicleType");
    if (const auto it = json.find("capacity"); it != json.end() && !it->is_null()) {
        bool ok = false;
        const double capacity = json::textForm(*it).trimmed().toDouble(&ok);
        // Numbers and numeric text are both accepted, so 500 and "500" give 500.0. Objects and
        // lists are refused outright, whatever their text form might parse to.
        if (!ok || it->is_object() || it->is_array())
            throw JsonTypeError("\"capacity\" is not a number");
        v["capacity"] = capacity;
    }
    keepText(json, v, "status");
    keepText(json, v, "storeId");
    keepInt(json, v, "driverId");
    keepText(json, v, "ownership");
    keepMetadata(json, v);
    checkDates(json);
    return v;
}

// Reads a driver and normalises the territories, which may come as objects, as plain ids or in a
// separate "territoryIds" list. "territories" is preferred and the separate list is looked at only
// when it is missing or null. With neither, both territory keys are absent.
Json readDriver(const Json &json)
{
    json::requireObject(json, "driver");
    Json d = Json::object();
    copyLooseId(json, d);
    for (const char *key : {"name", "phone", "licenseNumber", "ownership", "storeId"})
        keepText(json, d, key);
    keepInt(json, d, "parentPartnerId");
    Json ids = Json::array();
    Json names = Json::array();
    if (const auto it = json.find("territories"); it != json.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonTypeError("\"territories\" is not a list");
        for (const Json &t : *it) {
            if (t.is_object()) {
                const auto id = t.find("id");
                // A territory object without an id still adds an empty text, so ids and names stay
                // in step as long as the list holds objects only.
                ids.push_back(id == t.end() || id->is_null() ? std::string() : json::ss(json::textForm(*id)));
                const auto name = t.find("name");
                if (name != t.end() && !name->is_null() && !name->is_string())
                    throw JsonTypeError("a territory's \"name\" is not a text");
                names.push_back(name == t.end() || name->is_null() ? Json(std::string()) : *name);
            } else if (t.is_string()) {
                ids.push_back(t); // any other element is skipped
            }
        }
        d["territoryNames"] = names;
        d["territoryIds"] = ids;
    } else if (const auto it2 = json.find("territoryIds"); it2 != json.end() && !it2->is_null()) {
        if (!it2->is_array())
            throw JsonTypeError("\"territoryIds\" is not a list");
        for (const Json &t : *it2) {
            if (!t.is_string())
                throw JsonTypeError("a territory id is not a text");
            ids.push_back(t);
        }
        // This form carries no names, so "territoryNames" is left out rather than stored empty.
        d["territoryIds"] = ids;
    }
    keepMetadata(json, d);
    keepText(json, d, "status");
    // The parent partner's name is checked for its type but not kept. The nested object takes
    // precedence; the flat "parentPartnerName" is looked at only without it.
    Json ignored = Json::object();
    if (const auto parent = json.find("parentPartner"); parent != json.end() && parent->is_object())
        keepText(*parent, ignored, "name");
    else
        keepText(json, ignored, "parentPartnerName");
    checkDates(json);
    return d;
}
} // namespace

// The readers live in the unnamed namespace for the controllers here; these two names make the
// same rules available to other sources.
Json milk::readVehicleRecord(const Json &json) { return readVehicle(json); }
Json milk::readDriverRecord(const Json &json) { return readDriver(json); }

// Status and type are sent as filters at each load. The slot holds the vehicle opened for editing,
// separately from the list, so filtering the list does not disturb an open form.
VehicleController::VehicleController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readVehicle);
    m_list->setLoader([this](int page) {
        Json args{{"status", filter(selectedStatus())}, {"vehicleType", filter(selectedType())}};
        return fetchPage(m_repo, QStringLiteral("getVehicles"), args, QStringLiteral("Failed to load vehicles"),
                         Shape::List, page);
    });
    m_selected->setFetch([this](QString id) { return fetchVehicle(id); });
}

QCoro::Task<std::optional<Json>> VehicleController::fetchVehicle(QString id)
{
    QPointer<VehicleController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load vehicle"};
    const auto answer = co_await send(QStringLiteral("getVehicleById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // An unreadable vehicle throws out of this coroutine instead of being reported here, in
    // contrast to fetchRoute().
    co_return readVehicle(answer->data);
}

VehicleController::VehicleController(std::shared_ptr<MilkDistributionRepo> repo)
    : VehicleController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void VehicleController::onInit() { detach(getVehicles()); }

void VehicleController::loadAvailable() { detach(getAvailableVehicles()); }

QCoro::Task<> VehicleController::getVehicles(bool refresh)
{
    Q_UNUSED(refresh)
    co_await m_list->refresh();
}

// Uses the same operation as the main list with a fixed status and keeps the result apart in
// m_available, so a chooser does not change the filtered list on the screen.
QCoro::Task<> VehicleController::getAvailableVehicles()
{
    QPointer<VehicleController> self(this);
    const Json args{{"status", "AVAILABLE"}};
    const Texts texts{nullptr, nullptr, "Failed to load available vehicles"};
    const auto answer = co_await send(QStringLiteral("getVehicles"), args, texts, true);
    if (!self || !answer)
        co_return;
    // The rows are collected aside and stored only when all were read. One unreadable vehicle
    // therefore leaves the previous choices as they were and shows a toast.
    try {
        Json rows = Json::array();
        // send() was asked for data, so the answer is known to be ok and not null by now, and the
        // failure branch of listPage() with its fallback text is not taken.
        for (const Json &r : listPage(*answer, "").rows)
            rows.push_back(readVehicle(r));
        m_available = rows;
        Q_EMIT availableChanged();
    } catch (const std::exception &e) {
        toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
}

// The slot works with text ids while the vehicle calls use numbers. save() asks the slot with the
// text it got from the screen, so that text must be the plain decimal form produced here.
QCoro::Task<> VehicleController::getVehicleById(qint64 id) { co_await m_selected->load(QString::number(id)); }

QCoro::Task<bool> VehicleController::createVehicle(Json body)
{
    // No refusal text and a fixed true: vehicles are written without a permission check in this
    // controller.
    return write(QStringLiteral("createVehicle"), Json{{"body", body}},
                 {nullptr, "Vehicle created successfully", "Failed to create vehicle"}, true,
                 [this] { return getVehicles(true); });
}

QCoro::Task<bool> VehicleController::updateVehicle(qint64 id, Json body)
{
    // Two reads follow the write, the list and then the opened record, so that an open form and
    // the list agree on the stored values.
    return write(QStringLiteral("updateVehicle"), Json{{"id", id}, {"body", body}},
                 {nullptr, "Vehicle updated successfully", "Failed to update vehicle"}, true,
                 [this, id]() -> QCoro::Task<> {
                     // The controller may go away during the first reload, so it is tested before
                     // the second one uses `this` again.
                     QPointer<VehicleController> self(this);
                     co_await getVehicles(true);
                     if (self)
                         co_await getVehicleById(id); // the record as the server now holds it
                 });
}

void VehicleController::applyFilters() { detach(getVehicles(true)); }

void VehicleController::open(const QString &id)
{
    // An empty id stands for a new vehicle: the slot is bound to no id, so a vehicle opened
    // earlier does not remain in the form, and nothing is requested.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detach(getVehicleById(id.toLongLong()));
}

void VehicleController::save(const QString &id, const QVariantMap &form)
{
    // An edit needs its record in the slot; otherwise a form that has not been filled yet would
    // overwrite the stored values with its defaults. saveFinished(false) is still sent, so the
    // form does not wait for an answer.
    if (!id.isEmpty() && !m_selected->holds(id)) {
        toast(QStringLiteral("The vehicle is still loading"));
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["vehicleNumber"] = json::ss(form.value(QStringLiteral("vehicleNumber")).toString().trimmed());
    body["vehicleType"] = json::ss(form.value(QStringLiteral("vehicleType"), QStringLiteral("TRUCK")).toString());
    // Capacity always goes as a number; blank or unreadable text becomes 0. The defaults for type
    // and status apply only when the form lacks the key, so a key with empty text is sent as
    // empty.
    body["capacity"] = number(form.value(QStringLiteral("capacity")).toString()).value_or(0);
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("AVAILABLE")).toString());
    QPointer<VehicleController> self(this);
    detachBool(id.isEmpty() ? createVehicle(body) : updateVehicle(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

// Built like the vehicle controller, with ownership in place of type as the second filter. The
// drivers free for a date and shift are kept in m_available, apart from this list.
DriverController::DriverController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readDriver);
    m_list->setLoader([this](int page) {
        Json args{{"status", filter(selectedStatus())}, {"ownership", filter(selectedOwnership())}};
        return fetchPage(m_repo, QStringLiteral("getDrivers"), args, QStringLiteral("Failed to load drivers"),
                         Shape::List, page);
    });
    m_selected->setFetch([this](QString id) { return fetchDriver(id); });
}

QCoro::Task<std::optional<Json>> DriverController::fetchDriver(QString id)
{
    QPointer<DriverController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load driver"};
    const auto answer = co_await send(QStringLiteral("getDriverById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // Reading happens outside any handler here, so a driver with a wrongly typed field ends the
    // fetch with an exception.
    co_return readDriver(answer->data);
}

DriverController::DriverController(std::shared_ptr<MilkDistributionRepo> repo)
    : DriverController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void DriverController::onInit() { detach(getDrivers()); }

QCoro::Task<> DriverController::getDrivers(bool refresh)
{
    Q_UNUSED(refresh)
    co_await m_list->refresh();
}

// Availability depends on the day and shift, so both go with the request and the result is only
// good for that pair. A failed or unreadable answer leaves the earlier choices in place and is
// reported by toast.
QCoro::Task<> DriverController::getAvailableDrivers(QString date, QString shift)
{
    QPointer<DriverController> self(this);
    const Json args{{"date", json::ss(date)}, {"shift", json::ss(shift)}};
    const Texts texts{nullptr, nullptr, "Failed to load available drivers"};
    const auto answer = co_await send(QStringLiteral("getAvailableDrivers"), args, texts, true);
    if (!self || !answer)
        co_return;
    try {
        // The payload itself is the list (an object is not unwrapped).
        if (!answer->data.is_array())
            throw JsonTypeError("the available drivers are not a list");
        // Filled aside and assigned at the end, so one unreadable driver does not leave half a
        // list behind.
        Json rows = Json::array();
        for (const Json &r : answer->data)
            rows.push_back(readDriver(r));
        m_available = rows;
        Q_EMIT availableChanged();
    } catch (const std::exception &e) {
        toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> DriverController::getDriverById(qint64 id) { co_await m_selected->load(QString::number(id)); }

QCoro::Task<bool> DriverController::createDriver(Json body)
{
    return write(QStringLiteral("createDriver"), Json{{"body", body}},
                 {nullptr, "Driver created successfully", "Failed to create driver"}, true,
                 [this] { return getDrivers(true); });
}

QCoro::Task<bool> DriverController::updateDriver(qint64 id, Json body)
{
    // The list is read before the record, and the record is fetched only if the controller
    // survived the first await. Both captures are copies held by the reload function, which
    // write() keeps until it has finished.
    return write(QStringLiteral("updateDriver"), Json{{"id", id}, {"body", body}},
                 {nullptr, "Driver updated successfully", "Failed to update driver"}, true,
                 [this, id]() -> QCoro::Task<> {
                     QPointer<DriverController> self(this);
                     co_await getDrivers(true);
                     if (self)
                         co_await getDriverById(id);
                 });
}

void DriverController::applyFilters() { detach(getDrivers(true)); }

void DriverController::open(const QString &id)
{
    // As with vehicles, an empty id clears the slot for a new driver and sends no request.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detach(getDriverById(id.toLongLong()));
}

void DriverController::loadAvailable(const QString &date, const QString &shift) { detach(getAvailableDrivers(date, shift)); }

void DriverController::save(const QString &id, const QVariantMap &form)
{
    if (!id.isEmpty() && !m_selected->holds(id)) {
        toast(QStringLiteral("The driver is still loading"));
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["phone"] = json::ss(form.value(QStringLiteral("phone")).toString().trimmed());
    const QString licence = form.value(QStringLiteral("licenseNumber")).toString().trimmed();
    // A blank licence number is sent as null, whereas name and phone are sent even when empty;
    // checking those two is left to the form and the server.
    body["licenseNumber"] = licence.isEmpty() ? Json() : Json(json::ss(licence));
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    body["ownership"] = json::ss(form.value(QStringLiteral("ownership"), QStringLiteral("FACTORY_OWNED")).toString());
    QPointer<DriverController> self(this);
    detachBool(id.isEmpty() ? createDriver(body) : updateDriver(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

// ---- partners ----------------------------------------------------------------------------------------

namespace milk {

// Strict for what identifies and classifies a partner, lenient for the two computed figures. With
// a "currentBalance" of "n/a" the partner still loads and that field is null, while the same text
// in "creditLimit" rejects the record.
Json readPartner(const Json &json)
{
    json::requireObject(json, "partner");
    Json p = Json::object();
    copyInt(json, p, "id");
    for (const char *key : {"name", "phone", "email", "address", "gstNumber", "partnerType"})
        copyText(json, p, key);
    copyDecimal(json, p, "creditLimit");
    copyInt(json, p, "crateLimit");
    copyText(json, p, "status");
    copyText(json, p, "ownershipModel");
    copyInt(json, p, "parentPartnerId");
    copyText(json, p, "code");
    copyDecimal(json, p, "currentBalance", false);
    copyDecimal(json, p, "availableCredit", false);
    // The two timestamps are only checked for being text or null and are not passed on.
    for (const char *key : {"createdAt", "updatedAt"}) {
        Json ignored = Json::object();
        copyText(json, ignored, key);
    }
    return p;
}

// The reverse of readPartner(). The first group of keys is always written, as null when missing,
// while the two computed figures appear only when they have a value, so an unknown balance is not
// sent as an explicit null.
Json partnerToJson(const Json &partner)
{
    Json out = Json::object();
    for (const char *key : {"id", "name", "phone", "email", "address", "gstNumber", "partnerType", "creditLimit", "crateLimit",
                            "status", "ownershipModel", "parentPartnerId", "code"}) {
        const auto it = partner.find(key);
        out[key] = it == partner.end() ? Json() : *it;
    }
    for (const char *key : {"currentBalance", "availableCredit"})
        if (const auto it = partner.find(key); it != partner.end() && !it->is_null())
            out[key] = *it;
    return out;
}

namespace {
const char *const kPolicyFlags[] = {"autoForceGrn", "autoForceInvoice", "canTransferToOtherPartners", "canCreateDemand",
                                    "allowDriverManagement", "allowVehicleManagement"};
// Reads a flag under one name and stores it under another, so an older or alternative key can feed
// the same field. Missing becomes null, which stays distinct from false; 0, 1 and "true" are
// refused.
void copyFlag(const Json &from, Json &to, const char *key, const char *as)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[as] = nullptr;
        return;
    }
    if (!it->is_boolean())
        throw JsonTypeError(std::string("\"") + key + "\" is not a flag");
    to[as] = *it;
}
} // namespace

// Gives a record in which each policy key is present, null when the server said nothing. Wrong
// types throw, and getPartnerPolicy() then treats the policy as not read.
Json readPartnerPolicy(const Json &json)
{
    json::requireObject(json, "policy");
    Json p = Json::object();
    copyText(json, p, "grnMode");
    copyText(json, p, "invoiceTiming");
    for (const char *key : kPolicyFlags)
        copyFlag(json, p, key, key);
    // "canManagePartners" stands in only for a missing or null "allowPartnerManagement".
    const auto own = json.find("allowPartnerManagement");
    copyFlag(json, p, own == json.end() || own->is_null() ? "canManagePartners" : "allowPartnerManagement", "allowPartnerManagement");
    return p;
}

Json partnerPolicyToJson(const Json &policy)
{
    Json out = Json::object();
    for (const char *key : {"grnMode", "invoiceTiming", "autoForceGrn", "autoForceInvoice", "canTransferToOtherPartners",
                            "canCreateDemand", "allowDriverManagement", "allowVehicleManagement", "allowPartnerManagement"}) {
        const auto it = policy.find(key);
        out[key] = it == policy.end() ? Json() : *it;
    }
    return out;
}

namespace {
QString formText(const QVariantMap &form, const char *key) { return form.value(QString::fromLatin1(key)).toString(); }
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(json::ss(text)); }
QString partnerText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
} // namespace

// Builds the body for creating and updating alike. An empty type becomes DISTRIBUTOR and an empty
// status ACTIVE. Which keys are sent depends on the type, so the type is settled first.
Json partnerFormBody(const QVariantMap &form)
{
    const QString type = formText(form, "partnerType").isEmpty() ? QStringLiteral("DISTRIBUTOR") : formText(form, "partnerType");
    const QString status = formText(form, "status").isEmpty() ? QStringLiteral("ACTIVE") : formText(form, "status");
    Json body = Json::object();
    body["name"] = json::ss(formText(form, "name").trimmed());
    body["phone"] = json::ss(formText(form, "phone").trimmed());
    body["email"] = textOrNull(formText(form, "email").trimmed());
    body["address"] = json::ss(formText(form, "address").trimmed());
    body["gstNumber"] = textOrNull(formText(form, "gstNumber").trimmed());
    body["partnerType"] = json::ss(type);
    body["status"] = json::ss(status);
    // An unreadable or blank credit limit goes as 0. The crate limit does too, and for an AGENT it
    // is 0 whatever the form says.
    body["creditLimit"] = number(formText(form, "creditLimit")).value_or(0.0);
    body["crateLimit"] = type == QLatin1String("AGENT") ? qint64(0) : integer(formText(form, "crateLimit")).value_or(0);
    body["code"] = textOrNull(formText(form, "code").trimmed());
    const QString model = formText(form, "ownershipModel");
    // Ownership applies to a BOOTH only, and a parent only to one that is DISTRIBUTOR_OWNED with
    // an id above 0. A BOOTH with that model and parent 42 sends both keys; after switching the
    // type to AGENT neither is sent, even if the form still holds the old values.
    if (type == QLatin1String("BOOTH") && !model.isEmpty()) {
        body["ownershipModel"] = json::ss(model);
        const QVariant parent = form.value(QStringLiteral("parentPartnerId"));
        const qint64 parentId = parent.isValid() && !parent.isNull() ? parent.toLongLong() : 0;
        if (model == QLatin1String("DISTRIBUTOR_OWNED") && parentId > 0)
            body["parentPartnerId"] = parentId;
    }
    body["allowDriverManagement"] = form.value(QStringLiteral("allowDriverManagement")).toBool();
    body["allowVehicleManagement"] = form.value(QStringLiteral("allowVehicleManagement")).toBool();
    return body;
}

// Returns one message per faulty field under the field's own key, so a form can show each beside
// its input; an empty map means nothing was found. The checks for an empty and a wrongly sized
// phone exclude each other, so that field has a single message.
QVariantMap partnerFormErrors(const QVariantMap &form)
{
    QVariantMap errors;
    if (formText(form, "name").isEmpty())
        errors.insert(QStringLiteral("name"), partnerText("mpt_err_name"));
    const QString phone = formText(form, "phone");
    if (phone.isEmpty())
        errors.insert(QStringLiteral("phone"), partnerText("mpt_err_phone"));
    else if (phone.size() != 10)
        errors.insert(QStringLiteral("phone"), partnerText("mpt_err_phone_digits"));
    if (formText(form, "address").isEmpty())
        errors.insert(QStringLiteral("address"), partnerText("mpt_err_address"));
    return errors;
}

// The policy is sent complete: a key missing from the form gets its default, so the server does
// not have to merge a partial policy. canCreateDemand is the one flag that defaults to true.
Json partnerPolicyBody(const QVariantMap &form)
{
    Json body = Json::object();
    auto text = [&](const char *key, const char *fallback) {
        const QString v = formText(form, key);
        body[key] = json::ss(v.isEmpty() ? QString::fromLatin1(fallback) : v);
    };
    // A null variant counts as missing. Without that test toBool() would turn it into false, which
    // would be wrong for the flag whose default is true.
    auto flag = [&](const char *key, bool fallback) {
        const QVariant v = form.value(QString::fromLatin1(key));
        body[key] = v.isValid() && !v.isNull() ? v.toBool() : fallback;
    };
    text("grnMode", "AUTO");
    text("invoiceTiming", "IMMEDIATE");
    flag("autoForceGrn", false);
    flag("autoForceInvoice", false);
    flag("canTransferToOtherPartners", false);
    flag("canCreateDemand", true);
    flag("allowDriverManagement", false);
    flag("allowVehicleManagement", false);
    flag("allowPartnerManagement", false);
    return body;
}

// Returns a copy of the list without the entries matching both product and variant. No variant
// matches only entries without one: from (7, none), (7, 3) and (8, none), removing product 7 with
// no variant leaves (7, 3) and (8, none).
Json withoutAssigned(const Json &list, qint64 productId, const Json &variantId)
{
    // Ids are compared as whole numbers whichever way they were stored, so 7 and 7.0 are the same
    // product. Without this an id that came back as a floating-point number could not be removed.
    auto idOf = [](const Json &v) -> std::optional<qint64> {
        if (v.is_number_integer() || v.is_number_unsigned())
            return v.get<qint64>();
        if (v.is_number_float())
            return qint64(std::llround(v.get<double>()));
        return std::nullopt;
    };
    const std::optional<qint64> variant = idOf(variantId);
    Json out = Json::array();
    for (const Json &e : list) {
        const bool same = e.is_object() && idOf(e.value("productId", Json())) == std::optional<qint64>(productId)
                          && idOf(e.value("variantId", Json())) == variant;
        if (!same)
            out.push_back(e);
    }
    return out;
}

// Applied to every body on its way to create or update, so the rule that an AGENT has no crate
// limit holds for callers that did not build the body with partnerFormBody(). Other bodies pass
// unchanged.
Json partnerBody(Json body)
{
    if (body.is_object() && body.contains("partnerType") && body["partnerType"] == "AGENT") {
        body["crateLimit"] = 0;
        body["crateLimitEnabled"] = false;
    }
    return body;
}

} // namespace milk

// The only list here that is truly paged: the page number goes out with each request, together
// with the filters and the search text. All of them are read at load time, so they must be set
// before a refresh.
PartnerController::PartnerController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readPartner);
    m_list->setLoader([this](int page) {
        Json args{{"type", filter(selectedType())},
                  {"status", filter(selectedStatus())},
                  {"ownership", filter(selectedOwnership())},
                  {"page", page}};
        // The search key is added only when there is text, so an unfiltered list sends no empty
        // search.
        if (!m_list->search().isEmpty())
            args["search"] = json::ss(m_list->search());
        return fetchPage(m_repo, QStringLiteral("getPartners"), args, QStringLiteral("Failed to load partners"),
                         Shape::Paged, page);
    });
    m_selected->setFetch([this](QString id) { return fetchPartner(id); });
}

QCoro::Task<std::optional<Json>> PartnerController::fetchPartner(QString id)
{
    QPointer<PartnerController> self(this);
    const Json args{{"id", id.toLongLong()}};
    const Texts texts{nullptr, nullptr, "Failed to load partner"};
    const auto answer = co_await send(QStringLiteral("getPartnerById"), args, texts, true);
    if (!self)
        co_return std::nullopt;
    // send() has already shown the error, so only the follow-up is left. If the record is the
    // signed-in user's own partner, that user's access may have changed, and it is asked for again
    // before the fetch ends without a record.
    if (!answer) {
        // The user's own partner record failing asks for the access again.
        if (m_access && m_access->userAccess().partnerId == id.toLongLong()) {
            UserAccessController *access = m_access;
            co_await access->checkMilkDistributionEnabledTask();
        }
        co_return std::nullopt;
    }
    co_return milk::readPartner(answer->data);
}

PartnerController::PartnerController(std::shared_ptr<MilkDistributionRepo> repo)
    : PartnerController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void PartnerController::onInit()
{
    if (m_access && m_access->canManagePartners())
        detach(getPartners());
}

// Starts over or continues. With `refresh`, or while nothing is loaded, the list is read from the
// start; otherwise the list is asked for more. Repeated calls without `refresh` thus walk through
// the pages.
QCoro::Task<> PartnerController::getPartners(bool refresh)
{
    if (!permitted(m_access && m_access->canManagePartners(), "You do not have permission to manage partners"))
        co_return;
    if (refresh || m_list->rows().empty())
        co_await m_list->refresh();
    else
        co_await m_list->loadMore();
}

void PartnerController::loadFirstPage() { detach(getPartners(true)); }
void PartnerController::applyFilters() { detach(getPartners(true)); }

void PartnerController::clearFilters()
{
    // All filters and the search are reset first and one load follows, so a single request carries
    // the final state.
    setSelectedType(QStringLiteral("ALL"));
    setSelectedStatus(QStringLiteral("ALL"));
    setSelectedOwnership(QStringLiteral("ALL"));
    m_list->setSearch(QString());
    detach(getPartners(true));
}

// Makes `id` the current partner. The loads below compare m_opened with their own id after the
// await and drop a late answer for a partner no longer open. Calling it again with the same id
// does nothing, so each load can call it first without wiping what the others have already
// brought.
void PartnerController::open(qint64 id)
{
    if (id == m_opened)
        return;
    // Everything shown for the previous partner goes: nothing of it may pass for this one's.
    m_opened = id;
    m_policy = Json();
    m_credit.reset();
    m_ledger = Json::array();
    m_history = Json::array();
    m_assigned = Json::array();
    m_catalog = Json::array();
    setAssignedId(0);
    setFormLoadedId(0);
    setLedgerTotalOutstanding(0.0);
    // Binding the slot before the signal means that a screen refreshing on partnerDataChanged
    // already sees the slot under the new id.
    m_selected->bind(QString::number(id));
    Q_EMIT partnerDataChanged();
}

QCoro::Task<> PartnerController::getPartnerById(qint64 id)
{
    // open() goes first so that the slot is bound and the old data gone before the request starts.
    open(id);
    co_await m_selected->load(QString::number(id));
}

QVariantMap PartnerController::partnerPolicy() const
{
    return m_policy.is_object() ? json::toVariant(m_policy).toMap() : QVariantMap();
}

// The "available" flag lets the screen tell unknown credit from a balance of zero: without an
// answer it is false and no figures are given.
QVariantMap PartnerController::credit() const
{
    if (!m_credit)
        return {{QStringLiteral("available"), false}};
    QVariantMap m = json::toVariant(*m_credit).toMap();
    m.insert(QStringLiteral("available"), true);
    return m;
}

// Calls the repository directly instead of through send(), with a loading flag of its own. The
// credit panel can therefore load or fail without a toast and without marking the whole screen as
// busy; a failure leaves the credit unknown and goes to the log.
QCoro::Task<> PartnerController::loadPartnerCreditInfo(qint64 id, std::optional<QString> storeId)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json args{{"id", id}};
    if (storeId)
        args["storeId"] = json::ss(*storeId);
    std::optional<Json> credit;
    setIsCreditLoading(true);
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            Json c = Json::object();
            // Read leniently, so one unreadable figure becomes null and the others are still
            // shown.
            for (const char *key : {"currentBalance", "availableCredit", "creditLimit", "creditLimitPercentage"})
                copyDecimal(answer.data, c, key, false);
            credit = c;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Partner credit:" << e.what();
    }
    if (!self)
        co_return;
    // The flag is cleared before the check for another partner, because it belongs to the
    // controller. After the check it would stay on whenever the user had moved to another partner
    // during the load.
    setIsCreditLoading(false);
    if (m_opened != id)
        co_return; // another partner was opened meanwhile
    m_credit = credit;
    Q_EMIT partnerDataChanged();
}

// Entries and total are gathered in locals and stored together at the end, so the total on screen
// belongs to the entries beside it. An answer that is not ok gives an empty ledger with a total of
// 0.
QCoro::Task<> PartnerController::loadPartnerLedger(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json entries = Json::array();
    double total = 0.0;
    // Cleared before the request, because open() leaves the ledger alone when the partner is
    // already open; old entries would otherwise stand beside the loading mark.
    m_ledger = Json::array();
    setLedgerTotalOutstanding(0.0);
    setIsLedgerLoading(true);
    Q_EMIT partnerDataChanged();
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerLedger"), args);
        if (answer.ok() && answer.data.is_object()) {
            if (answer.data.contains("entries") && answer.data["entries"].is_array())
                for (const Json &e : answer.data["entries"])
                    entries.push_back(e.is_object() ? e : Json::object());
            total = json::lenient::toDouble(answer.data, "totalOutstanding");
        }
    } catch (const std::exception &) {
        toast(QStringLiteral("Failed to load ledger"));
    }
    if (!self)
        co_return;
    setIsLedgerLoading(false);
    if (m_opened != id)
        co_return;
    m_ledger = entries;
    setLedgerTotalOutstanding(total);
    Q_EMIT partnerDataChanged();
}

// Like the ledger, but the earlier history stays visible until the new one arrives. The result is
// stored only if the same partner is still open.
QCoro::Task<> PartnerController::loadPartnerHistory(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json entries = Json::array();
    setIsHistoryLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerHistory"), args);
        if (answer.ok() && answer.data.is_object() && answer.data.contains("history") && answer.data["history"].is_array())
            for (const Json &e : answer.data["history"])
                entries.push_back(e.is_object() ? e : Json::object());
    } catch (const std::exception &) {
        toast(QStringLiteral("Failed to load history"));
    }
    if (!self)
        co_return;
    setIsHistoryLoading(false);
    if (m_opened != id)
        co_return;
    m_history = entries;
    Q_EMIT partnerDataChanged();
}

QCoro::Task<> PartnerController::getPartnerPolicy(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    const Json args{{"id", id}};
    const Texts texts{nullptr, nullptr, "Failed to load policy"};
    // Reset before the await, so the marker equals `id` again only after a policy was received and
    // read. openPolicy() relies on it to tell a fresh success from a policy left from an earlier
    // visit.
    m_policyFor = 0;
    const auto answer = co_await send(QStringLiteral("getPartnerPolicy"), args, texts, true);
    if (!self || m_opened != id || !answer)
        co_return;
    try {
        m_policy = milk::readPartnerPolicy(answer->data);
    } catch (const std::exception &e) {
        // An unreadable policy is no policy: the form stays unread and saves nothing over it.
        const QString message = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        setErrorMessage(message);
        toast(message);
        co_return;
    }
    m_policyFor = id;
    Q_EMIT partnerDataChanged();
}

// `read` separates an empty list from a list that could not be fetched. An object without
// "assignedProducts" counts as read and empty, so products can be added; a failed call leaves the
// marker at 0 and blocks changes. Entries that are not objects are dropped.
QCoro::Task<> PartnerController::loadAssignedProducts(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json list = Json::array();
    bool read = false;
    setIsAssignedProductsLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerAssignedProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            read = true;
            if (answer.data.contains("assignedProducts") && answer.data["assignedProducts"].is_array())
                for (const Json &e : answer.data["assignedProducts"])
                    if (e.is_object())
                        list.push_back(e);
        }
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    setIsAssignedProductsLoading(false);
    if (m_opened != id)
        co_return;
    m_assigned = list;
    // Only a list read for this partner may be changed and sent back.
    setAssignedId(read ? id : 0);
    Q_EMIT partnerDataChanged();
}

QCoro::Task<bool> PartnerController::createPartner(Json body)
{
    // partnerBody() runs on the body just before sending, and success reloads the list from its
    // first page, because the new partner's place in the order is the server's decision.
    return write(QStringLiteral("createPartner"), Json{{"body", milk::partnerBody(std::move(body))}},
                 {"You do not have permission to create partners", "Partner created successfully",
                  "Failed to create partner"},
                 m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

QCoro::Task<bool> PartnerController::updatePartner(qint64 id, Json body)
{
    return write(QStringLiteral("updatePartner"), Json{{"id", id}, {"body", milk::partnerBody(std::move(body))}},
                 {"You do not have permission to update partners", "Partner updated successfully",
                  "Failed to update partner"},
                 m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

QCoro::Task<bool> PartnerController::deletePartner(qint64 id)
{
    return write(QStringLiteral("deletePartner"), Json{{"id", id}},
                 {"You do not have permission to delete partners", "Partner deleted successfully",
                  "Failed to delete partner"},
                 m_access && m_access->canManagePartners(), [this] { return getPartners(true); });
}

// The list's card of one partner read again in place: its pages and the scroll stay.
QCoro::Task<> PartnerController::refreshListRow(qint64 id)
{
    QPointer<PartnerController> self(this);
    std::optional<Json> fresh;
    const Json args{{"id", id}};
    try {
        // A local shared pointer keeps the repository alive through the await, even if the
        // controller is destroyed meanwhile.
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerById"), args);
        if (answer.ok() && answer.data.is_object())
            fresh = milk::readPartner(answer.data);
    } catch (const std::exception &e) {
        // Only logged: by now the payment itself has succeeded, and an error toast would suggest
        // otherwise. The old card simply stays.
        qInfo().noquote() << "Partner card not read again:" << e.what();
    }
    if (!self || !fresh)
        co_return;
    // The rows are read after the await, so changes made to the list while the call was pending
    // are kept. If the partner is not among them, nothing is replaced.
    std::vector<Json> rows = m_list->rows();
    for (Json &row : rows)
        if (const auto it = row.find("id"); it != row.end() && it->is_number_integer() && it->get<qint64>() == id)
            row = *fresh;
    m_list->setRows(std::move(rows));
}

// Books the payment, then refreshes in turn the ledger, the credit figures and the partner's card
// in the list. The result and the toast depend on the payment alone. The recording flag stays on
// until the end of this chain, and recordPayment() refuses a second payment as long as it is set.
QCoro::Task<bool> PartnerController::recordPartnerLedgerPayment(qint64 id, std::optional<QString> note,
                                                                QString paymentMethod, double amount)
{
    QPointer<PartnerController> self(this);
    setIsRecordingPayment(true);
    Json args{{"id", id}, {"amount", amount}, {"paymentMethod", json::ss(paymentMethod)}};
    if (note && !note->isEmpty())
        args["note"] = json::ss(*note);
    bool ok = false;
    QString failure;
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("recordPartnerLedgerPayment"), args);
        ok = answer.ok();
        if (!ok)
            failure = answer.message.value_or(QStringLiteral("Failed to record payment"));
    } catch (const std::exception &) {
        failure = QStringLiteral("Failed to record payment");
    }
    if (!self)
        co_return false;
    // The ledger and credit are read again only while this partner is open. Both loads call
    // open(), which would otherwise switch the screen back to a partner the user has left.
    if (ok && m_opened == id) {
        co_await loadPartnerLedger(id);
        // The balance shown beside the ledger follows the payment too.
        if (self && m_opened == id)
            co_await loadPartnerCreditInfo(id, milk::selectedStoreId());
    }
    if (!self)
        co_return false;
    // Runs for any successful payment, even when another partner is open by now, since the list
    // card shows the balance either way.
    if (ok)
        co_await refreshListRow(id);
    if (!self)
        co_return false;
    setIsRecordingPayment(false);
    toast(ok ? QStringLiteral("Payment recorded successfully") : failure);
    co_return ok;
}

QCoro::Task<bool> PartnerController::updatePartnerPolicy(qint64 id, Json body)
{
    // After success the policy is read back, so the screen shows what the server stored and not
    // what the form sent.
    return write(QStringLiteral("updatePartnerPolicy"), Json{{"id", id}, {"body", std::move(body)}},
                 {"You do not have permission to update policy", "Policy updated successfully", "Failed to update policy"},
                 m_access && m_access->canManagePartners(), [this, id] { return getPartnerPolicy(id); });
}

// Takes all items or none: a single entry that is not an object throws and empties the list.
// Failures are collected as text and shown only if this partner is still open, so a user who moved
// on does not get a message about another one.
QCoro::Task<> PartnerController::loadPartnerProductCatalog(qint64 id)
{
    open(id);
    QPointer<PartnerController> self(this);
    Json items = Json::array();
    QString failure;
    setIsProductCatalogLoading(true);
    try {
        const Json args{{"id", id}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            const Json list = answer.data.value("items", Json());
            if (!list.is_null() && !list.is_array())
                throw JsonTypeError(std::string("\"items\" is not a list"));
            if (list.is_array())
                for (const Json &e : list) {
                    if (!e.is_object())
                        throw JsonTypeError(std::string("an item is not a map"));
                    items.push_back(e);
                }
        } else {
            // Reached for a refused call and also for an ok answer whose payload is not an object.
            failure = answer.message.value_or(QStringLiteral("Failed to load partner products"));
        }
    } catch (const std::exception &e) {
        items = Json::array();
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    setIsProductCatalogLoading(false);
    if (m_opened != id)
        co_return;
    if (!failure.isEmpty())
        toast(failure);
    m_catalog = items;
    Q_EMIT partnerDataChanged();
}

// Sends the complete list of assigned products, not a single change. m_assigned takes the new list
// only after the server accepted it, so a failure leaves the screen on the last confirmed state.
QCoro::Task<bool> PartnerController::updateAssignedProducts(qint64 id, Json list)
{
    if (!permitted(m_access && m_access->canManagePartners(), "You do not have permission to update partners"))
        co_return false;
    QPointer<PartnerController> self(this);
    bool ok = false;
    QString message;
    try {
        Json args{{"id", id}};
        args["body"] = Json{{"assignedProducts", list}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("updatePartnerAssignedProducts"), args);
        ok = answer.ok();
        message = answer.message.value_or(ok ? QStringLiteral("Assigned products updated")
                                             : QStringLiteral("Failed to update assigned products"));
    } catch (const std::exception &e) {
        message = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    toast(message);
    // With another partner open, the result is still reported but nothing shown is changed.
    // Otherwise the catalogue is read again, as its items come from the server for this partner.
    if (ok && m_opened == id) {
        m_assigned = list;
        Q_EMIT partnerDataChanged();
        co_await loadPartnerProductCatalog(id);
    }
    co_return ok;
}

void PartnerController::openDetail(qint64 id)
{
    open(id);
    // Needed besides open(), which returns early when the same partner is opened again and would
    // leave the old ledger and history in place.
    m_ledger = Json::array();
    m_history = Json::array();
    Q_EMIT partnerDataChanged();
    detach(getPartnerById(id));
    detach(loadPartnerCreditInfo(id, milk::selectedStoreId()));
}

// Loads the form's parts one after the other and gives up as soon as the controller is gone or
// another partner was opened. The loaded marker is set last, so a form watching it fills when the
// last answer has been handled.
QCoro::Task<> PartnerController::formLoads(qint64 id)
{
    QPointer<PartnerController> self(this);
    co_await getPartnerById(id);
    if (self && m_opened == id)
        co_await loadAssignedProducts(id);
    if (self && m_opened == id)
        co_await loadPartnerProductCatalog(id);
    if (self && m_opened == id)
        co_await getPartnerPolicy(id);
    if (self && m_opened == id)
        setFormLoadedId(id);
}

void PartnerController::openForm(qint64 id)
{
    // Ids start above 0; anything else stands for a partner not yet created, for whom there is
    // nothing to load.
    if (id <= 0)
        return;
    open(id);
    // The form fills once, from this visit's answers.
    setFormLoadedId(0);
    detach(formLoads(id));
}

void PartnerController::openPolicy(qint64 id)
{
    open(id);
    // The marker is reset even when the partner is already open, so the policy form waits for this
    // visit's answer instead of filling from the earlier one.
    setFormLoadedId(0);
    QPointer<PartnerController> self(this);
    QCoro::connect(getPartnerPolicy(id), this, [self, id] {
        // Only a policy read for this id fills the form; after a failed read nothing can be saved over it.
        if (self && self->m_opened == id && self->m_policyFor == id)
            self->setFormLoadedId(id);
    });
}

void PartnerController::loadLedger(qint64 id) { detach(loadPartnerLedger(id)); }
void PartnerController::loadHistory(qint64 id) { detach(loadPartnerHistory(id)); }

// Creates for an id of 0 or below and updates otherwise. All three of savePartner(), savePolicy()
// and removePartner() share the saving flag, so only one runs at a time and a further call is
// ignored without a signal.
void PartnerController::savePartner(qint64 id, const QVariantMap &form)
{
    if (isSaving())
        return;
    // An edit saves onto the record loaded for this id, never onto one that failed to load.
    if (id > 0 && (m_opened != id || !m_selected->holds(QString::number(id)))) {
        toast(LocalString::instance().text(QStringLiteral("mpt_not_loaded")));
        Q_EMIT saveFinished(false);
        return;
    }
    setIsSaving(true);
    Json body = milk::partnerFormBody(form);
    QPointer<PartnerController> self(this);
    detachBool(id > 0 ? updatePartner(id, std::move(body)) : createPartner(std::move(body)), [self, id](bool ok) {
        if (!self)
            return;
        // Cleared before the signal, so a handler that starts another save at once is not turned
        // away.
        self->setIsSaving(false);
        // The detail under the form shows the record as saved.
        if (ok && id > 0 && self->m_opened == id)
            detachBool(self->m_selected->load(QString::number(id)));
        Q_EMIT self->saveFinished(ok);
    });
}

void PartnerController::savePolicy(qint64 id, const QVariantMap &form)
{
    if (isSaving())
        return;
    setIsSaving(true);
    QPointer<PartnerController> self(this);
    // The form is completed with defaults into a full policy before it goes out. The result has a
    // signal of its own, so a screen with both forms can tell them apart.
    detachBool(updatePartnerPolicy(id, milk::partnerPolicyBody(form)), [self](bool ok) {
        if (!self)
            return;
        self->setIsSaving(false);
        Q_EMIT self->policySaveFinished(ok);
    });
}

void PartnerController::removePartner(qint64 id)
{
    if (isSaving())
        return;
    setIsSaving(true);
    QPointer<PartnerController> self(this);
    // After success the list is read again without the partner; closing the detail is left to
    // whoever handles deleteFinished.
    detachBool(deletePartner(id), [self](bool ok) {
        if (!self)
            return;
        self->setIsSaving(false);
        Q_EMIT self->deleteFinished(ok);
    });
}

// Checks the typed amount, gives it its sign and passes it on. Invalid input ends with a toast and
// no signal, so the form stays open for correction.
void PartnerController::recordPayment(qint64 id, const QString &amount, const QString &type, const QString &method,
                                      const QString &note)
{
    if (isRecordingPayment())
        return;
    const std::optional<double> value = number(amount);
    if (!value || !std::isfinite(*value) || *value <= 0) {
        toast(QStringLiteral("Enter a valid amount (positive number)"));
        return;
    }
    // The user types a positive amount and the type decides the sign: 250 as DEBIT is sent as
    // -250, with any other type as 250.
    const double sent = type == QLatin1String("DEBIT") ? -*value : *value;
    const QString trimmed = note.trimmed();
    QPointer<PartnerController> self(this);
    detachBool(recordPartnerLedgerPayment(id, trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
                                          method, sent),
               [self, id](bool ok) {
                   if (self)
                       Q_EMIT self->paymentFinished(id, ok);
               });
}

// The second signal value tells the form whether to empty its input fields, not whether the change
// succeeded: it is true only for a successful change that asked for clearing. A successful pick or
// removal therefore reports false.
void PartnerController::sendAssigned(qint64 id, Json list, bool clearFields)
{
    QPointer<PartnerController> self(this);
    detachBool(updateAssignedProducts(id, std::move(list)), [self, id, clearFields](bool ok) {
        if (self)
            Q_EMIT self->assignedFinished(id, ok && clearFields);
    });
}

void PartnerController::addAssigned(qint64 id, const QString &productId, const QString &variantId)
{
    // The request carries the whole list, so the list held must have been read for this partner.
    // Adding to one that failed to load would send a list lacking the products already assigned.
    if (id <= 0 || assignedId() != id) {
        toast(LocalString::instance().text(QStringLiteral("mpt_not_loaded")));
        return;
    }
    const std::optional<qint64> product = integer(productId);
    if (!product) {
        toast(QStringLiteral("Enter valid Product ID"));
        return;
    }
    const std::optional<qint64> variant = variantId.trimmed().isEmpty() ? std::nullopt : integer(variantId);
    // Works on a copy; m_assigned itself changes only when the server has accepted the new list. A
    // product without a variant is stored with a null variant, the same form withoutAssigned()
    // matches later.
    Json list = m_assigned;
    list.push_back(Json{{"productId", *product}, {"variantId", variant ? Json(*variant) : Json()}});
    sendAssigned(id, std::move(list), true);
}

// For products chosen from the picker, whose ids arrive as values rather than typed text, so there
// is no parsing step. Clearing is not requested because no text fields were filled in.
void PartnerController::pickAssigned(qint64 id, const QVariant &productId, const QVariant &variantId)
{
    if (id <= 0 || assignedId() != id) {
        toast(LocalString::instance().text(QStringLiteral("mpt_not_loaded")));
        return;
    }
    Json list = m_assigned;
    const Json variant = variantId.isValid() && !variantId.isNull() ? Json(variantId.toLongLong()) : Json();
    list.push_back(Json{{"productId", productId.toLongLong()}, {"variantId", variant}});
    sendAssigned(id, std::move(list), false);
}

// Ignored without a message when the list was not read for this partner. Removing an entry that is
// not in the list still sends the unchanged list.
void PartnerController::removeAssigned(qint64 id, const QVariant &productId, const QVariant &variantId)
{
    if (id <= 0 || assignedId() != id)
        return;
    const Json variant = variantId.isValid() && !variantId.isNull() ? Json(variantId.toLongLong()) : Json();
    sendAssigned(id, milk::withoutAssigned(m_assigned, productId.toLongLong(), variant), false);
}

// The picker borrows the product list of the inventory controller. It is fetched only when empty,
// so reopening the picker costs no request, and without a registered inventory controller nothing
// happens.
void PartnerController::preparePicker()
{
    auto *inventory = Registry::instance().tryFind<InventoryController>();
    if (inventory && inventory->productList().isEmpty())
        detach(inventory->getProductList(false, 1));
}

void PartnerController::searchPicker(const QString &text)
{
    auto *inventory = Registry::instance().tryFind<InventoryController>();
    if (!inventory)
        return;
    // Remembered because pickerNextPage() must continue the same kind of listing, search or full
    // list, that is on screen.
    m_pickerSearch = text.trimmed();
    // The page goes back to 1 before either load, since a new search must not start at the page
    // reached in the previous list.
    inventory->setCurrentPage(1);
    if (!m_pickerSearch.isEmpty()) {
        detach(inventory->searchProductByName(m_pickerSearch, false));
    } else {
        // Blank text returns to the full list; the stored query is cleared first so that the
        // inventory controller does not keep the old search.
        inventory->setSearchQuery(QString());
        detach(inventory->getProductList(false, 1));
    }
}

void PartnerController::pickerNextPage()
{
    auto *inventory = Registry::instance().tryFind<InventoryController>();
    // A request while one is still running is ignored, so scrolling that triggers this several
    // times does not skip a page.
    if (!inventory || inventory->isLoading())
        return;
    if (m_pickerSearch.isEmpty())
        inventory->loadNextPageProduct();
    else
        inventory->loadNextPageProductSearch();
}
