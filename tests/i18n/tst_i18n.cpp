/*
 * Checks the shipped English, Hindi and Bengali text tables and the code that looks texts up,
 * stores the chosen language and shows it on screen. The helpers at the top load the tables once
 * and reduce English texts to comparable word lists; the table checks hold them against a
 * hand-kept key list and against the program's own sources, read from disk. The lookup checks
 * mostly build private lookup objects, while the later classes change the process-wide language
 * and restore the device's one when they finish. That shared state makes the order of the classes
 * in main matter. The screen checks build QML in a window and read the shown texts back from its
 * item tree.
 */
#include "Render.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LanguageSelectionController.h"
#include "i18n/LocalString.h"
#include "auth/DeviceAuth.h"
#include "ui/Theme.h"

#include <pwd.h>
#include <unistd.h>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Every translation key, by feature.
// clang-format off
const char *const kAllKeys[] = {
    "month_1", "month_2", "month_3", "month_4", "month_5", "month_6", "month_7", "month_8", "month_9", "month_10", "month_11", "month_12",
    "month_short_1", "month_short_2", "month_short_3", "month_short_4", "month_short_5", "month_short_6", "month_short_7", "month_short_8", "month_short_9", "month_short_10", "month_short_11", "month_short_12",
    "weekday_short_1", "weekday_short_2", "weekday_short_3", "weekday_short_4", "weekday_short_5", "weekday_short_6", "weekday_short_7",
    // the dairy's last screens and toasts; the names and codes of the dashboards' answers; the milk events' default notices
    "mnt_t_batch_expiring", "mnt_m_batches_nearing", "mnt_t_demand_created", "mnt_m_demand_created", "mnt_t_demand_approved", "mnt_m_demand_approved", "mnt_t_demand_dispatched", "mnt_m_demand_dispatched", "mnt_t_demand_fulfilled", "mnt_m_demand_fulfilled", "mnt_t_dispatch_created", "mnt_m_dispatch_created", "mnt_t_vehicle_departed", "mnt_m_vehicle_departed", "mnt_t_delivery_confirmed", "mnt_m_delivery_confirmed", "mnt_t_low_stock", "mnt_m_low_stock", "mnt_t_credit_exceeded", "mnt_m_credit_exceeded", "mnt_t_return_completed", "mnt_m_return_completed", "mnt_t_expiry_wastage", "mnt_m_expiry_wastage", "mnt_t_crate_aging", "mnt_m_crate_aging", "mnt_t_demand_submitted", "mnt_m_demand_submitted", "mnt_t_demand_rejected", "mnt_m_demand_rejected", "mnt_t_demand_cancelled", "mnt_m_demand_cancelled", "mnt_t_dispatch_cancelled", "mnt_m_dispatch_cancelled", "mnt_t_trip_closed", "mnt_m_trip_closed", "mnt_t_delivery_arrived", "mnt_m_delivery_arrived", "mnt_t_partial_delivery", "mnt_m_partial_delivery", "mnt_t_delivery_failed", "mnt_m_delivery_failed", "mnt_t_return_requested", "mnt_m_return_requested", "mnt_t_return_decision", "mnt_m_return_decision", "mnt_t_grn_received", "mnt_m_grn_received", "mnt_t_crates_charged", "mnt_m_crates_charged", "mnt_m_batches_expiring", "mnt_t_notification",
    "md_srv_cash_collected", "md_srv_credit_used", "md_balance_advance", "md_srv_this_week", "md_srv_now", "md_srv_alert_stock_short", "md_srv_alert_stock_short_msg", "md_srv_alert_stock_short_act", "md_srv_alert_cash_overdue", "md_srv_alert_cash_overdue_msg", "md_srv_alert_cash_overdue_act", "md_srv_alert_credit_near", "md_srv_alert_credit_near_msg", "md_srv_alert_credit_near_act", "md_srv_alert_batch_expiring", "md_srv_alert_batch_expiring_msg", "md_srv_alert_batch_expiring_act", "md_srv_alert_demands_waiting", "md_srv_alert_demands_waiting_msg", "md_srv_alert_demands_waiting_act", "md_srv_act_dispatch", "md_srv_act_delivery", "md_srv_act_payment", "md_srv_revenue_trend", "md_srv_demand_by_type", "md_srv_route_efficiency", "md_srv_delivery_performance", "md_srv_stock_levels", "md_srv_commission_earnings", "md_srv_delivery_rate", "md_srv_n_active", "md_srv_n_pending", "md_srv_n_in_progress", "mcode_SUB_BOOTH", "mcode_VIEW", "mcode_EDIT", "mcode_OK", "mcode_CORPORATE", "mcode_RETAILER",
    "mk_details_unavailable", "mtg_grn_hash_n", "mtg_grn_colon_n", "mcode_MISMATCH", "mcode_DISPUTED", "mcode_EXCEEDED", "mcode_WARNING", "mnt_title", "mnt_mark_all_read", "mnt_all_marked_read", "mnt_clear_q", "mnt_all_cleared", "mnt_none_yet", "mnt_link_failed", "mnt_delete_q", "mnt_deleted", "mst_expiring", "mpt_variant_id_n", "mpt_vid_n", "lkg_field_product_id", "lkg_field_batch_id", "lkg_field_partner_id", "lkg_field_route_id", "lkg_field_driver_id", "lkg_field_dispatch_id", "lkg_field_delivery_id", "mst_per_unit", "mt_agent_no_crates_n", "mpk_scan_or_enter_dispatch", "mpk_enter_temperature", "mpk_dispatch_partial_load", "mpk_ack_done", "mpk_verified", "mpk_qr_unreadable", "mpk_qr_none",
    "mcode_SCHEDULED", "mcode_ACKNOWLEDGED", "mcode_PICKED_UP",
    "mcode_TRANSIT_LOSS", "mcode_QUALITY_ISSUE", "mcode_RETURN_LOSS", "mcode_PRODUCTION_LOSS", "mcode_DELIVERY_SHORTAGE", "mcode_OVER_SUPPLY", "mcode_SPOILED", "mcode_DAMAGED", "mcode_AUTO_EXPIRY", "mcode_WRITE_OFF", "mcode_LOW", "mcode_MEDIUM", "mcode_HIGH", "mcode_CRITICAL", "mcode_INCREASING", "mcode_DECREASING", "mcode_STABLE", "mcode_REPORTED", "mcode_INVESTIGATING", "mcode_RESOLVED", "mcode_OPEN", "mcode_CLOSED", "mcode_FREE", "mcode_FACTORY_PRICE", "mcode_CUSTOM", "mcode_REQUESTED", "mcode_RECEIVED", "mcode_IN_TRANSIT", "mcode_IN_REVIEW", "mcode_PERCENTAGE", "mcode_ABSOLUTE", "mcode_AUTO_CHARGE_PENDING", "mcode_UNKNOWN", "mcode_FACTORY_APPROVAL", "mcode_LEDGER_ADJUST", "mcode_QC_CHECK", "mcode_DAMAGE", "mcode_EXPIRY", "mcode_QUALITY",
    "mcode_SETTLED",
    "mcode_DUE",
    "mst_pickup_preferred_at", "mst_pick_date_and_time", "mst_pickup_time", "mst_clear_pickup_time",
    "mtg_rejected_locked",
    "msc_title", "msc_denied", "msc_shift_cutoff_n", "msc_applies_n", "msc_current_n", "msc_note", "msc_save", "msc_picker_n", "msc_no_store", "msc_saved", "msc_save_failed", "msc_error_n", "mcode_SAME_DAY", "mcode_NEXT_DAY",
    "md_msg_store_missing", "md_msg_store_context", "md_msg_partner_context", "md_msg_load_failed", "md_msg_partner_load_failed", "md_msg_performance_load_failed", "md_msg_select_partner", "md_msg_exported", "md_msg_export_failed", "md_msg_unsupported_n", "md_msg_export_error_n", "md_msg_parse_error_n", "md_msg_error_n",
    "sync_cancelled", "mt_could_not_open_file", "cat_pull_running", "link_offline", "offline_start", "sel_addons_title", "addon_price_line", "addon_size_price", "addon_default_price", "Mark In Stock", "Mark Out Of Stock", "Stock History", "View Batches", "Serial & Batch Management", "Print Barcode", "Config Barcode",
    "md_action_n", "md_active", "md_activity", "md_activity_schedule", "md_amount_to_collect", "md_analytics", "md_any", "md_apply", "md_average", "md_avg_daily", "md_avg_rate", "md_batch_n", "md_best_day", "md_clear", "md_closing_stock", "md_collected_period", "md_create_demand", "md_credit", "md_critical_alerts", "md_current_stock", "md_dashboard_filters", "md_date_and_filters", "md_date_filters_below", "md_date_range", "md_delayed", "md_driver_accountability", "md_evening", "md_expected_period", "md_expiring_tomorrow", "md_expiry_n", "md_export", "md_export_csv", "md_export_excel", "md_export_pdf", "md_exporting_to_n", "md_factory_dashboard", "md_failed", "md_filters", "md_growth", "md_leakage_pct", "md_loading_partners", "md_low_stock_alert", "md_missing_leakage", "md_morning", "md_my_milk_dashboard", "md_n_delayed", "md_n_orders", "md_no_batches_tomorrow", "md_no_closing_stock", "md_no_data", "md_no_data_available", "md_no_data_period", "md_no_data_plain", "md_no_data_selected_period", "md_no_dispatches_period", "md_no_driver_delays", "md_no_partner_data_period", "md_no_routes_scheduled", "md_of_capacity", "md_on_time", "md_outstanding", "md_overdue", "md_owner_dashboard", "md_partner", "md_partner_dashboard", "md_partner_performance", "md_partner_ranking", "md_partner_type", "md_past_activities", "md_payment_outstanding", "md_pending_remaining", "md_period", "md_pick_end", "md_pick_start", "md_quick_actions", "md_refresh", "md_request_return", "md_revenue_today", "md_route_profitability", "md_sales_today", "md_select_dates", "md_select_partner", "md_select_partner_none", "md_select_partner_prompt", "md_select_partner_title", "md_shift", "md_shift_n", "md_summary", "md_target_n", "md_todays_schedule", "md_total", "md_total_delivered", "md_total_dispatched", "md_total_partners", "md_total_revenue", "md_transfer_stock", "md_type_n", "md_wasted_expired",
    // Appointment picker dialogs
    "appt_customer_details", "appt_edit_qty_price", "appt_select_variant", "appt_unnamed_variant", "appt_special_instructions", "appt_units_added", "appt_added_items", "appt_addons_added", "appt_quantity_n", "appt_standard_unit", "appt_selected_addons", "appt_in_stock_n", "appt_add", "appt_switch_menu_q",
    "mpk_7_days", "mpk_accept", "mpk_ack_counter", "mpk_ack_empty", "mpk_acknowledge", "mpk_acknowledge_pickup", "mpk_acknowledged",
    "mpk_acknowledged_at", "mpk_all", "mpk_all_status", "mpk_amount", "mpk_any", "mpk_batch", "mpk_cancel",
    "mpk_cancelled", "mpk_capture_photo", "mpk_capture_photo_first", "mpk_cash", "mpk_cash_issues",
    "mpk_cash_reconciliation", "mpk_choose_qr_picture", "mpk_clear", "mpk_close", "mpk_collected", "mpk_completed",
    "mpk_confirm", "mpk_confirm_pickup", "mpk_confirm_pickup_text", "mpk_crates_given", "mpk_crates_optional",
    "mpk_crates_returned", "mpk_crates_whole", "mpk_credit", "mpk_current_sequence", "mpk_date", "mpk_discrepancy",
    "mpk_dispatch", "mpk_dispatch_details", "mpk_dispatch_id", "mpk_dispatch_route_info", "mpk_dispatched",
    "mpk_distance", "mpk_distance_savings", "mpk_driver", "mpk_driver_phone", "mpk_end_date",
    "mpk_enter_valid_amount", "mpk_enter_valid_gate_amount", "mpk_enter_valid_payment_amount",
    "mpk_enter_valid_temperature", "mpk_expected", "mpk_expected_at_gate", "mpk_from_date", "mpk_in_progress",
    "mpk_items", "mpk_items_quantities", "mpk_load_dispatch", "mpk_minutes", "mpk_my_pickups", "mpk_no_partners",
    "mpk_no_pickups", "mpk_no_report", "mpk_no_stops", "mpk_no_trips", "mpk_no_trips_period",
    "mpk_optimization_note", "mpk_optimize_route", "mpk_optimized_route", "mpk_optimized_sequence",
    "mpk_optimizing", "mpk_paid_at_gate", "mpk_partner", "mpk_payment_amount", "mpk_payment_method",
    "mpk_payment_type", "mpk_photo", "mpk_photo_evidence", "mpk_picked_up", "mpk_pickup_details",
    "mpk_pickup_id_not_found", "mpk_pickup_queue", "mpk_quantity_mismatch", "mpk_receipt_number",
    "mpk_receipt_optional", "mpk_received", "mpk_received_quantity", "mpk_record_gate_payment",
    "mpk_record_payment", "mpk_refresh", "mpk_reject", "mpk_retry", "mpk_route", "mpk_route_optimization",
    "mpk_save", "mpk_scan", "mpk_scan_hint", "mpk_scan_or_enter", "mpk_scan_qr", "mpk_scheduled",
    "mpk_scheduled_time", "mpk_search_dispatch", "mpk_search_partner_dispatch", "mpk_select_date",
    "mpk_settlement_rate", "mpk_shift", "mpk_start_date", "mpk_started", "mpk_status", "mpk_stops", "mpk_temp",
    "mpk_temperature", "mpk_temperature_c", "mpk_temperature_ok", "mpk_temperature_outside",
    "mpk_temperature_verification", "mpk_this_month", "mpk_time", "mpk_time_savings", "mpk_to_date", "mpk_today",
    "mpk_tomorrow", "mpk_total_collected", "mpk_total_discrepancies", "mpk_total_distance", "mpk_total_expected",
    "mpk_total_quantity", "mpk_total_stops", "mpk_total_trips_closed", "mpk_trip_closure_dashboard", "mpk_unknown",
    "mpk_unknown_partner", "mpk_unknown_route", "mpk_uploading", "mpk_vehicle", "mpk_vehicle_capacity",
    "mpk_vehicle_type", "mpk_verify", "mpk_verify_confirm", "mpk_verify_pickup", "mpk_view_details", "mpk_view_grn",
    "mpt_title", "mpt_filters", "mpt_partner_type", "mpt_status", "mpt_ownership", "mpt_clear", "mpt_apply", "mpt_search_hint", "mpt_none", "mpt_add", "mpt_code_n", "mpt_no_crates", "mpt_credit_limit_n", "mpt_crates_n", "mpt_outstanding_n", "mpt_available_n", "mpt_details", "mpt_missing", "mpt_retry", "mpt_tab_details", "mpt_tab_policies", "mpt_tab_ledger", "mpt_tab_history", "mpt_basic_info", "mpt_row_name", "mpt_row_phone", "mpt_row_email", "mpt_row_code", "mpt_row_type", "mpt_address", "mpt_financial", "mpt_loading_balance", "mpt_current_outstanding", "mpt_available_credit", "mpt_unavailable", "mpt_credit_limit", "mpt_crate_limit", "mpt_gst", "mpt_ownership_model", "mpt_parent_id", "mpt_edit", "mpt_delete", "mpt_delete_q", "mpt_yes", "mpt_no", "mpt_policy_title", "mpt_edit_policy", "mpt_total_outstanding", "mpt_advance", "mpt_advance_note", "mpt_record_payment", "mpt_no_ledger", "mpt_entry", "mpt_no_history", "mpt_qty", "mpt_amount", "mpt_transaction_type", "mpt_credit_received", "mpt_debit_charge", "mpt_type_note", "mpt_amount_req", "mpt_amount_hint", "mpt_payment_method", "mpt_note_opt", "mpt_cancel", "mpt_record", "mpt_create_title", "mpt_edit_title", "mpt_update", "mpt_not_loaded", "mpt_type_req", "mpt_agent_notice", "mpt_fleet", "mpt_allow_drivers", "mpt_allow_drivers_sub", "mpt_allow_vehicles", "mpt_allow_vehicles_sub", "mpt_assigned_title", "mpt_assigned_note", "mpt_no_assigned", "mpt_pick", "mpt_product_id", "mpt_variant_id", "mpt_add_short", "mpt_assigned_tip", "mpt_name_req", "mpt_phone_req", "mpt_email", "mpt_address_req", "mpt_credit_limit_rs", "mpt_parent", "mpt_select", "mpt_status_req", "mpt_pick_title", "mpt_search", "mpt_loading", "mpt_no_products", "mpt_no_variants", "mpt_use_this", "mpt_select_product", "mpt_select_variant", "mpt_err_name", "mpt_err_phone", "mpt_err_phone_digits", "mpt_err_address", "mpt_grn_mode", "mpt_invoice_timing", "mpt_save_policy", "mpt_pol_force_grn", "mpt_pol_force_grn_sub", "mpt_pol_force_invoice", "mpt_pol_force_invoice_sub", "mpt_pol_transfer", "mpt_pol_transfer_sub", "mpt_pol_demand", "mpt_pol_demand_sub", "mpt_pol_drivers", "mpt_pol_drivers_sub", "mpt_pol_vehicles", "mpt_pol_vehicles_sub", "mpt_pol_partners", "mpt_pol_partners_sub", "mcode_ALL", "mcode_ACTIVE", "mcode_INACTIVE", "mcode_FACTORY", "mcode_DISTRIBUTOR", "mcode_BOOTH", "mcode_AGENT", "mcode_OWNED", "mcode_DISTRIBUTOR_OWNED", "mcode_CREDIT", "mcode_CREDIT_NOTE", "mcode_DEBIT", "mcode_CASH", "mcode_UPI", "mcode_CARD", "mcode_BANK_TRANSFER", "mcode_OTHER", "mcode_AUTO", "mcode_MANUAL", "mcode_IMMEDIATE", "mcode_END_OF_DAY", "mcode_DAILY", "mcode_WEEKLY", "mcode_MONTHLY", "mcode_PAYMENT", "mcode_ADJUSTMENT", "mcode_CREATED", "mcode_READY_FOR_APPROVAL", "mcode_APPROVED", "mcode_REJECTED", "mcode_MODIFIED", "mcode_DISPATCHED", "mcode_FULFILLED", "mcode_CANCELLED", "mcode_MORNING", "mcode_EVENING", "mcode_SUSPENDED", "mcode_EXPIRED", "mcode_PARTNER", "mcode_ROUTE", "mcode_DRIVER", "mcode_CUSTOMER", "mcode_CORPORATE_CONSUMER", "mcode_SOCIETY_HOSTEL", "mcode_PAY_AT_CREATION", "mcode_PAY_AT_DISPATCH", "mcode_ACTIVATED",
    "mpr_calculator_hint", "mpr_plans_title", "mpr_calculator", "mpr_calculator_title", "mpr_no_plans", "mpr_create_plan", "mpr_edit_plan", "mpr_create_plan_button", "mpr_update_plan_button", "mpr_rules_n", "mpr_valid_from_n", "mpr_valid_to_n", "mpr_detail_title", "mpr_add_rule", "mpr_plan_not_found", "mpr_plan_information", "mpr_row_plan_name", "mpr_row_description", "mpr_row_status", "mpr_row_valid_from", "mpr_row_valid_to", "mpr_row_rules_count", "mpr_pricing_rules", "mpr_priority_note", "mpr_no_rules", "mpr_type_partner_specific", "mpr_type_partner_type", "mpr_type_shift", "mpr_type_volume", "mpr_type_base", "mpr_priority_n", "mpr_product_n", "mpr_partner_n", "mpr_partner_type_n", "mpr_shift_n", "mpr_min_quantity_n", "mpr_absolute", "mpr_percentage", "mpr_edit", "mpr_plan_name_req", "mpr_description_opt", "mpr_status_req", "mpr_valid_from_req", "mpr_valid_to_opt", "mpr_select_date", "mpr_err_plan_name", "mpr_err_valid_from", "mpr_err_not_loaded", "mpr_create_rule", "mpr_edit_rule", "mpr_create_rule_button", "mpr_update_rule_button", "mpr_rule_type_req", "mpr_priority_req", "mpr_product_opt", "mpr_product", "mpr_all_products", "mpr_variant_opt", "mpr_all_variants", "mpr_partner_req", "mpr_partner_type_req", "mpr_shift_req", "mpr_min_quantity_req", "mpr_price_req", "mpr_price_hint", "mpr_price_type_req", "mpr_fixed_price", "mpr_discount_percent", "mpr_select", "mpr_err_priority", "mpr_err_priority_bad", "mpr_err_partner", "mpr_err_partner_type", "mpr_err_min_quantity", "mpr_err_quantity_bad", "mpr_err_price", "mpr_err_price_bad", "mpr_err_rule_not_loaded", "mpr_err_product", "mpr_err_quantity", "mpr_input_parameters", "mpr_product_req", "mpr_quantity_req", "mpr_liter", "mpr_date_req", "mpr_calculate_price", "mpr_calculated_price", "mpr_pricing_details", "mpr_price_source", "mpr_applied_rule", "mpr_breakdown", "mpr_applicable_rules", "mpr_msg_store_missing", "mpr_msg_plans_failed", "mpr_msg_plan_failed", "mpr_msg_error_n", "mpr_msg_invalid_rule", "mpr_msg_rule_missing", "mpr_msg_plan_created", "mpr_msg_plan_create_failed", "mpr_msg_plan_updated", "mpr_msg_plan_update_failed", "mpr_msg_rule_created", "mpr_msg_rule_create_failed", "mpr_msg_rule_updated", "mpr_msg_rule_update_failed", "mpr_msg_calc_failed", "mpr_msg_select_partner_product",
    // Milk leakage and the distributor chain
    "chn_active", "chn_apply", "chn_approve", "chn_available", "chn_booths", "chn_by_level", "chn_by_level_short", "chn_calculate", "chn_calculate_commissions", "chn_calculate_profit", "chn_calculate_text", "chn_commission_flow", "chn_commission_rate", "chn_commissions_title", "chn_depth", "chn_distribution_preview", "chn_distributors", "chn_edit", "chn_growth", "chn_hierarchy_title", "chn_inactive", "chn_level_n", "chn_level_score_n", "chn_load_commissions", "chn_month_revenue", "chn_monthly_target", "chn_msg_commissions_done", "chn_msg_commissions_failed", "chn_msg_hierarchy_failed", "chn_msg_performance_failed", "chn_msg_pool_not_number", "chn_msg_profit_done", "chn_msg_profit_failed", "chn_multiplier_n", "chn_n_partners", "chn_network_revenue", "chn_network_stats", "chn_network_structure", "chn_no_hierarchy", "chn_no_partners", "chn_no_performance", "chn_not_available", "chn_parent_n", "chn_partner_distributions", "chn_partner_performance", "chn_performance_score", "chn_performance_title", "chn_period_label", "chn_period_n", "chn_pool_label", "chn_pool_overview", "chn_proceed", "chn_profit", "chn_profit_distribution", "chn_profit_share", "chn_profit_title", "chn_revenue", "chn_score", "chn_select_partner", "chn_select_range", "chn_share_n", "chn_sharing_history", "chn_total_partners", "chn_total_pool", "chn_trend_analysis", "chn_underperforming", "chn_view_details", "lkg_7day_predictions", "lkg_actionable_insights", "lkg_active_alerts", "lkg_alert", "lkg_analysis_scope_n", "lkg_by_partner", "lkg_by_route", "lkg_by_type", "lkg_confidence", "lkg_corrective_optional", "lkg_current_risk", "lkg_custom_range", "lkg_daily_trends", "lkg_dashboard_title", "lkg_decreasing", "lkg_delivered_n", "lkg_description", "lkg_description_details", "lkg_description_required", "lkg_dispatched_n", "lkg_driver", "lkg_event_details", "lkg_event_type", "lkg_event_type_req", "lkg_events_title", "lkg_expected_impact_n", "lkg_frequency_n", "lkg_generate", "lkg_generate_new", "lkg_generate_report", "lkg_generate_report_title", "lkg_generated", "lkg_generated_id_n", "lkg_increasing", "lkg_insight", "lkg_invalid_quantity", "lkg_investigation_notes", "lkg_key_insights", "lkg_last_30", "lkg_last_7", "lkg_last_90", "lkg_last_year", "lkg_leak_n", "lkg_leakage_n", "lkg_leakage_pct_n", "lkg_most_drivers", "lkg_most_partners", "lkg_most_products", "lkg_most_routes", "lkg_msg_dashboard_failed", "lkg_msg_error_n", "lkg_msg_event_reported", "lkg_msg_events_failed", "lkg_msg_generate_failed", "lkg_msg_generated", "lkg_msg_predictive_failed", "lkg_msg_range_reversed", "lkg_msg_report_event_failed", "lkg_msg_report_failed", "lkg_msg_root_cause_failed", "lkg_msg_store_missing", "lkg_msg_trends_failed", "lkg_n_incidents", "lkg_na", "lkg_no_alerts", "lkg_no_analytics", "lkg_no_events", "lkg_no_partner_rows", "lkg_no_predictions", "lkg_no_predictive", "lkg_no_report", "lkg_no_risks", "lkg_no_root_cause", "lkg_no_route_rows", "lkg_no_trend_data", "lkg_no_trends", "lkg_notes_optional", "lkg_optional_links", "lkg_partner", "lkg_predicted_risk", "lkg_predictive_title", "lkg_primary_causes", "lkg_quantity", "lkg_quantity_req", "lkg_rate", "lkg_recent_alerts", "lkg_recent_reports", "lkg_recent_root_cause", "lkg_recent_summary", "lkg_recent_trend", "lkg_recommendation", "lkg_recommendations", "lkg_report_event", "lkg_report_name", "lkg_report_title", "lkg_report_type", "lkg_reported_at", "lkg_reported_by", "lkg_reports_title", "lkg_returned_n", "lkg_risk_factors", "lkg_risk_score", "lkg_root_cause", "lkg_root_cause_optional", "lkg_root_cause_title", "lkg_route", "lkg_route_sub", "lkg_scope_overall", "lkg_search_events", "lkg_select_scope", "lkg_severity", "lkg_severity_req", "lkg_stable", "lkg_status", "lkg_steps", "lkg_success", "lkg_summary", "lkg_tab_all", "lkg_tab_critical", "lkg_tab_investigating", "lkg_tab_reported", "lkg_tab_resolved", "lkg_to", "lkg_top_risks", "lkg_total_value", "lkg_trend_direction", "lkg_trends_title", "lkg_type_date_n", "lkg_type_detailed", "lkg_type_root_cause", "lkg_type_summary", "lkg_type_trend", "lkg_unknown", "lkg_value", "lkg_value_optional",
    // Milk demands
    "mdm_total_n", "mdm_view", "mdm_edit_short", "mdm_title", "mdm_tomorrow", "mdm_requested_n", "mdm_approved_n", "mdm_est_req_n", "mdm_est_app_n", "mdm_pending_n", "mdm_approved_count_n", "mdm_created_n", "mdm_rejected_n", "mdm_cancelled_n", "mdm_shift_sums", "mdm_none", "mdm_create", "mdm_partner_n", "mdm_na", "mdm_approved_by_n", "mdm_delete_title", "mdm_status_title", "mdm_delete_q", "mdm_status_q", "mdm_delete", "mdm_confirm", "mdm_cancel", "mdm_success", "mdm_status_updated", "mdm_deleted", "mdm_edit", "mdm_update", "mdm_product_n", "mdm_err_partner_first", "mdm_loading_products", "mdm_no_assigned", "mdm_catalogue_failed", "mdm_pay_needed", "mdm_not_loaded", "mdm_err_partner", "mdm_err_no_lines", "mdm_partner_req", "mdm_select", "mdm_no_partner", "mdm_date_req", "mdm_shift_req", "mdm_credit_limit", "mdm_used_n", "mdm_credit_unavailable", "mdm_partner_pays", "mdm_pay_required", "mdm_pay_optional", "mdm_pay_credit", "mdm_pay_creation", "mdm_pay_dispatch", "mdm_products", "mdm_add_product", "mdm_estimated_n", "mdm_variant_n", "mdm_qty_line", "mdm_notes", "mdm_err_product", "mdm_err_qty_req", "mdm_err_qty_bad", "mdm_err_unit", "mdm_edit_product", "mdm_pick_product", "mdm_search", "mdm_no_assigned_found", "mdm_stock_received_n", "mdm_selected", "mdm_quantity_req", "mdm_unit_req", "mdm_unit_hint", "mdm_details", "mdm_retry", "mdm_tab_overview", "mdm_tab_approval", "mdm_row_partner", "mdm_row_date", "mdm_row_shift", "mdm_row_status", "mdm_row_source", "mdm_row_requested", "mdm_row_approved", "mdm_row_total", "mdm_row_payment", "mdm_row_notes", "mdm_credit", "mdm_line_requested_n", "mdm_line_approved_n", "mdm_reduced_n", "mdm_unit_price_n", "mdm_line_total_n", "mdm_not_approved", "mdm_approval_details", "mdm_id_n", "mdm_reason_n", "mdm_approved_at_n", "mdm_approver_info", "mdm_name_n", "mdm_approved_by_field_n", "mdm_approved_qty_n", "mdm_submit", "mdm_approve_reject", "mdm_approve_title", "mdm_submit_approval", "mdm_err_not_open", "mdm_err_reason", "mdm_err_quantities", "mdm_err_exceeds", "mdm_information", "mdm_amount_req", "mdm_amount_field", "mdm_eg_n", "mdm_enter_amount", "mdm_approved_field", "mdm_total_value_n", "mdm_approval_status_req", "mdm_reason_req", "mdm_reason_hint", "mdm_info_approved", "mdm_info_rejected", "mdm_info_modified", "mdm_variants_n", "mdm_price_n", "mdm_refresh", "mdm_msg_cutoff", "mdm_msg_credit_exceeded", "mdm_msg_existing", "mdm_msg_amount_req", "mdm_msg_amount_over", "mdm_msg_amount_full", "mdm_msg_load_list_failed", "mdm_msg_load_failed", "mdm_msg_error_n", "mdm_msg_no_view", "mdm_msg_no_create", "mdm_msg_no_approve", "mdm_msg_own_edit", "mdm_msg_own_submit", "mdm_msg_own_cancel", "mdm_msg_own_delete", "mdm_msg_only_edit", "mdm_msg_only_submit", "mdm_msg_only_approve", "mdm_msg_only_cancel", "mdm_msg_only_delete", "mdm_msg_created", "mdm_msg_create_failed", "mdm_msg_updated", "mdm_msg_update_failed", "mdm_msg_submitted", "mdm_msg_submit_failed", "mdm_msg_decided_n", "mdm_msg_approve_failed", "mdm_msg_cancelled", "mdm_msg_cancel_failed", "mdm_msg_delete_failed", "mdm_msg_system_status", "mdm_msg_bad_transition", "mdm_msg_status_failed", "mdm_msg_credit_unchecked",
    "mdm_from_date", "mdm_to_date", "mdm_any", "mdm_7_days", "mdm_this_month", "mdm_clear", "mdm_summary_filtered", "mdm_products_n", "mdm_box_requested", "mdm_box_approved", "mdm_total_amount_n", "mdm_change_to_n", "mdm_f_required", "mdm_f_max_n", "mdm_f_amount_required", "mdm_f_positive", "mdm_f_amount_over", "mdm_f_amount_full_n", "mdm_f_reason", "mdm_tab_details", "mdm_tab_timeline", "mdm_row_source_type", "mdm_row_total_quantity", "mdm_row_amount_collected", "mdm_pay_cash", "mdm_no_approval_info", "mdm_timeline_note", "mdm_note_dispatched", "mdm_note_fulfilled", "msub_qty_n", "md_load_more_partners", "lkg_unit", "mdm_msg_status_changed", "lkg_view_all", "mdm_pay_needed_title", "mdm_pay_needed_msg",
    // Milk subscriptions
    "msub_title", "msub_filters", "msub_customer_type", "msub_status", "msub_frequency", "msub_clear", "msub_apply", "msub_none", "msub_add", "msub_quantity_n", "msub_start_n", "msub_dow_n", "msub_dom_n", "msub_create", "msub_customer_type_req", "msub_partner_req", "msub_select", "msub_customer_id_req", "msub_customer_id_hint", "msub_product_id_req", "msub_product_id_hint", "msub_quantity_req", "msub_frequency_req", "msub_dow_req", "msub_dom_req", "msub_dom_select", "msub_start_req", "msub_end_opt", "msub_end_select", "msub_time", "msub_time_hint", "msub_info_weekly", "msub_info_monthly", "msub_info_daily", "msub_err_partner", "msub_err_customer_req", "msub_err_customer_bad", "msub_err_product_req", "msub_err_product_bad", "msub_err_quantity_req", "msub_err_quantity_bad", "msub_err_dom", "msub_err_dow", "msub_err_past", "msub_err_end", "msub_details", "msub_missing", "msub_retry", "msub_tab_details", "msub_tab_demands", "msub_tab_history", "msub_row_customer", "msub_row_product", "msub_row_quantity", "msub_row_start", "msub_row_end", "msub_row_time", "msub_row_dow", "msub_row_dom", "msub_no_end", "msub_suspend", "msub_activate", "msub_delete", "msub_cancel", "msub_demands_here", "msub_no_history", "msub_delete_q", "msub_generated_n", "msub_demand_n", "msub_demand_status_n",
    "low_stock_lbl", "low_stock_products", "bulk_update_lbl",
    // Milk returns, transfers, crates, batches and expiry.
    "mst_wastage_total", "mst_crates",
    "mst_store_id_not_found", "mst_partner_id_not_found", "mst_select_partner_for_return", "mst_invalid_partner", "mst_item_invalid_qty",
    "mst_item_qc_over", "mst_item_no_id", "mst_reason_required_for_type", "mst_error_prefix", "mst_return_requested",
    "mst_photo_upload_failed", "mst_photo_uploaded", "mst_photo_upload_error", "mst_transfer_created", "mst_create_unchecked",
    "mst_create_not_made", "mst_create_found", "create_unchecked", "create_found", "create_found_earlier", "create_not_made", "create_earlier_not_made",
    "create_not_sent", "supplier_due_unconfirmed", "supplier_due_not_reached", "supplier_due_found",
    "mst_policy_load_failed",
    "mst_policy_updated", "mst_ledger_load_failed", "mst_transactions_load_failed", "mst_transaction_recorded", "mst_insufficient_crates",
    "mst_aging_load_failed", "mst_inventory_load_failed", "mst_crates_added",
    "mst_batch_details", "mst_batch_not_found", "mst_batch_information", "mst_batch_number", "mst_batch", "mst_production_date",
    "mst_expiry_date", "mst_status", "mst_initial_quantity", "mst_available_quantity", "mst_this_batch_has_expired", "mst_this_batch_is_expiring_soon_within_3_days",
    "mst_batch_allocations", "mst_dispatch", "mst_allocated", "mst_status_2", "mst_edit_batch", "mst_delete_batch",
    "mst_are_you_sure_you_want_to_delete_this_batch_t", "mst_create_batch", "mst_update_batch", "mst_please_select_production_date", "mst_please_select_expiry_date", "mst_expiry_date_must_be_after_production_date",
    "mst_available_quantity_cannot_exceed_initial_qua", "mst_please_select_a_product", "mst_variant", "mst_batch_will_be_created_for_the_selected_varia", "mst_please_select_a_variant", "mst_production_date_2",
    "mst_select_production_date", "mst_expiry_date_2", "mst_select_expiry_date", "mst_initial_quantity_2", "mst_please_enter_initial_quantity", "mst_quantity_must_be_greater_than_0",
    "mst_available_quantity_2", "mst_please_enter_available_quantity", "mst_quantity_must_be_0_or_greater", "mst_unit", "mst_batch_number_optional", "mst_batches",
    "mst_no_batches_found", "mst_variant_2", "mst_prod", "mst_exp", "mst_available", "mst_expiring_soon",
    "mst_crate_aging_report", "mst_show_only_auto_charge_eligible", "mst_no_aging_data_available", "mst_total_overdue_partners", "mst_total_overdue_crates", "mst_total_overdue_amount",
    "mst_auto_charge_eligible", "mst_no_partners_with_overdue_crates", "mst_days_overdue", "mst_days", "mst_amount", "mst_last_issue",
    "mst_issued", "mst_returned", "mst_damaged", "mst_lost", "mst_auto_charge", "mst_adjustment",
    "mst_unknown_date", "mst_my_crates", "mst_no_crate_data_available", "mst_status_overview", "mst_current_pending_crates", "mst_outstanding_deposit",
    "mst_balance_breakdown", "mst_issued_crates", "mst_returned_crates", "mst_damaged_lost_crates", "mst_net_pending", "mst_recent_activity",
    "mst_view_all", "mst_no_recent_transactions", "mst_qty", "mst_return_crates", "mst_return_crates_functionality_coming_soon", "mst_view_full_history",
    "mst_crate_management", "mst_refresh", "mst_partner", "mst_all_partners_overview", "mst_back_to_overview", "mst_configure_crate_policy",
    "mst_set_deposit_amount_aging_days_and_auto_charg", "mst_factory_crate_stock", "mst_add_stock", "mst_at_factory", "mst_with_partners", "mst_total",
    "mst_overview", "mst_overdue_partners", "mst_overdue_crates", "mst_overdue_amount", "mst_actions", "mst_aging_report",
    "mst_policy", "mst_record_transaction", "mst_partners_with_overdue_crates", "mst_pending", "mst_pending_2", "mst_outstanding",
    "mst_full_ledger", "mst_no_partner_linked_to_your_account", "mst_pending_crates", "mst_damaged_lost", "mst_add_crate_stock", "mst_crates_received_at_factory_e_g_from_hq",
    "mst_quantity", "mst_reason_optional", "mst_e_g_received_from_hq", "mst_add", "mst_partner_crate_ledger", "mst_my_crate_ledger",
    "mst_no_ledger_data_available", "mst_unknown_partner", "mst_no_transactions_found", "mst_quantity_2", "mst_reason", "mst_reference",
    "mst_date", "mst_recorded_by", "mst_deposit_amount_must_be_between_0_and_10_000", "mst_aging_days_must_be_between_1_and_365", "mst_damage_penalty_must_be_between_0_and_5_000", "mst_auto_charge_after_must_be_greater_than_aging",
    "mst_crate_policy_settings", "mst_deposit_amount", "mst_deposit_amount_is_required", "mst_amount_must_be_between_0_and_10_000", "mst_aging_days", "mst_aging_days_is_required",
    "mst_days_must_be_between_1_and_365", "mst_damage_penalty", "mst_damage_penalty_is_required", "mst_penalty_must_be_between_0_and_5_000", "mst_auto_charge_after_days", "mst_auto_charge_days_is_required",
    "mst_must_be_greater_than_aging_days_and_less_tha", "mst_must_be_greater_than_aging_days", "mst_return_policy", "mst_save_policy", "mst_confirm_policy_update", "mst_are_you_sure_you_want_to_update_the_crate_po",
    "mst_confirm", "mst_record_crate_transaction", "mst_partner_2", "mst_please_select_a_partner", "mst_transaction_type", "mst_please_select_transaction_type",
    "mst_quantity_3", "mst_enter_quantity", "mst_quantity_is_required", "mst_reason_2", "mst_enter_reason_for_transaction", "mst_reason_is_required",
    "mst_reference_id_optional", "mst_delivery_dispatch_id", "mst_transaction_date", "mst_product", "mst_search", "mst_search_product",
    "mst_select_product", "mst_expiry_alerts", "mst_no_near_expiry_batches", "mst_batch_2", "mst_expiry", "mst_h_left",
    "mst_return_detail", "mst_return_not_found", "mst_return", "mst_partner_3", "mst_requested_at", "mst_updated_at",
    "mst_notes", "mst_items", "mst_req", "mst_acc", "mst_rej", "mst_evidence",
    "mst_ledger_impact", "mst_action", "mst_credit", "mst_debit", "mst_approve", "mst_reject",
    "mst_mark_in_transit", "mst_mark_arrived", "mst_start_qc", "mst_close_return", "mst_reject_return", "mst_reject_reason",
    "mst_invalid", "mst_qc_check", "mst_leakage_check", "mst_expiry_verified", "mst_half_consumed_rejected", "mst_temperature_c",
    "mst_result", "mst_damage_reason_code", "mst_qc_notes", "mst_item_reconciliation", "mst_item", "mst_requested",
    "mst_accepted", "mst_rejected", "mst_submitting", "mst_submit_qc", "mst_create_return_for_partner", "mst_request_return",
    "mst_submit_return_request", "mst_please_select_a_partner_first", "mst_please_add_at_least_1_item", "mst_please_add_at_least_1_evidence_photo", "mst_select_partner", "mst_select_a_partner",
    "mst_evidence_photos", "mst_add_photos_as_evidence_recommended_for_damag", "mst_uploading_photos", "mst_add_photo", "mst_photo",
    "mst_pickup_contact_name", "mst_pickup_contact_phone", "mst_items_2", "mst_add_item", "mst_no_items_added", "mst_condition",
    "mst_add_return_item", "mst_only_products_assigned_to_this_partner_are_s", "mst_no_products_assigned_to_this_partner_ask_fac", "mst_variant_optional", "mst_batch_required_for_expiry", "mst_batch_recommended",
    "mst_condition_2", "mst_quantity_requested", "mst_quantity_must_be_0", "mst_batch_is_required_for_expiry_reason", "mst_returns_factory_queue", "mst_returns",
    "mst_request_return_2", "mst_reason_3", "mst_no_returns_found", "mst_create_transfer", "mst_create_transfer_request", "mst_please_add_at_least_one_item",
    "mst_please_confirm_the_free_transfer", "mst_please_provide_a_reason_for_the_free_transfe", "mst_please_provide_a_price_justification_for_cus", "mst_sender_partner", "mst_select_the_partner_sending_the_stock", "mst_please_select_a_sender_partner",
    "mst_recipient_partner", "mst_please_select_a_recipient_partner", "mst_credit_limit_status", "mst_total_credit_limit", "mst_credit_used", "mst_credit_available",
    "mst_transfer_amount", "mst_this_transfer_will_exceed_the_credit_limit_b", "mst_pricing_mode", "mst_this_transfer_will_have_no_monetary_exchange", "mst_i_confirm_this_is_a_free_transfer", "mst_why_is_this_transfer_free",
    "mst_please_provide_a_reason_for_the_free_transfe_2", "mst_price_justification", "mst_please_explain_why_this_custom_price_is_bein", "mst_no_items_added_click_add_item_to_add_product", "mst_price", "mst_total_amount",
    "mst_notes_optional", "mst_add_any_notes_about_this_transfer", "mst_credit_limit_exceeded", "mst_this_transfer_amount", "mst_exceeds_the_available_credit_limit", "mst_do_you_want_to_proceed_anyway",
    "mst_proceed", "mst_variant_optional_2", "mst_available_batches_fifo_order", "mst_available_2", "mst_expiry_2", "mst_no_available_batches_found_for_this_product", "mst_not_enough_stock", "mst_in_stock_with_sender",
    "mst_unit_price", "mst_enter_price_per_unit", "mst_please_fill_all_required_fields", "mst_please_enter_unit_price_for_custom_pricing", "mst_approve_transfer", "mst_are_you_sure_you_want_to_approve_this_transf",
    "mst_execute_transfer", "mst_this_will_transfer_stock_ownership_are_you_s", "mst_execute", "mst_reject_transfer", "mst_are_you_sure_you_want_to_reject_this_transfe", "mst_reason_optional_2",
    "mst_cancel_transfer", "mst_are_you_sure_you_want_to_cancel_this_transfe", "mst_cancel_reason_optional", "mst_confirm_cancel", "mst_transfer_details", "mst_transfer_not_found",
    "mst_transfer_information", "mst_transfer_number", "mst_pricing_mode_2", "mst_sender", "mst_recipient", "mst_requested_2",
    "mst_approved", "mst_transferred", "mst_notes_2", "mst_cancelled", "mst_transfers", "mst_all_transfers",
    "mst_sent", "mst_received", "mst_search_transfers", "mst_no_transfers_found", "mst_transfer", "mst_new",
    "mst_from", "mst_to", "mst_items_3", "mst_item_s", "mst_filters", "mst_reset",
    "mst_apply", "mst_at", "mst_source", "mst_policy_2", "mst_ledger", "mst_wastage",
    "mst_no_wastage_records", "mst_pending_n_crates", "mst_per_unit_total",
    // Milk dispatches, trips and goods receipts.
    "mt_7_days", "mt_accepted", "mt_actual_end", "mt_actual_start", "mt_add_photo", "mt_agent_no_crates",
    "mt_all", "mt_all_delivered", "mt_amount", "mt_amount_collected", "mt_amount_mismatch", "mt_any",
    "mt_approved_demands_n", "mt_arrive", "mt_auto_force_at", "mt_auto_force_enabled", "mt_auto_force_hours", "mt_auto_force_in",
    "mt_auto_force_reached", "mt_auto_mode_note", "mt_auto_receive", "mt_cancel", "mt_cancel_confirm", "mt_cancel_dispatch",
    "mt_capacity_high", "mt_capacity_usage", "mt_cash", "mt_cash_trip", "mt_stop_paid", "mt_clear", "mt_close_trip",
    "mt_collected", "mt_collected_cash", "mt_complete", "mt_complete_dispatch", "mt_continue", "mt_crate_quantity",
    "mt_crates", "mt_crates_returned", "mt_crates_returned_stop", "mt_crates_over_held", "mt_crates_reading", "mt_create_dispatch", "mt_created", "mt_date",
    "mtg_configuration_updated", "chn_start_date", "chn_end_date", "mpr_edit_plan_tip", "mpr_msg_rule_load_failed", "msub_card_subscription", "msub_card_schedule", "mdm_approved_quantities", "mdm_approved_qty_label",
    "mt_default_mode", "mt_delete_confirm", "mt_delete_dispatch", "mt_deliver", "mt_deliver_all", "mt_deliver_at",
    "mt_delivered_l", "mt_deliveries", "mt_deliveries_open", "mt_delivery_breakdown", "mt_delivery_mode", "mt_description",
    "mt_discrepancy", "mt_discrepancy_reason", "mt_dispatch", "mt_dispatch_details", "mt_dispatch_information", "mt_dispatch_items",
    "mt_dispatch_summary", "mt_dispatched", "mt_dispatches", "mt_dispute", "mt_dispute_raised", "mt_dispute_resolved",
    "mt_dispute_type", "mt_dispute_window", "mt_dispute_window_hours", "mt_dispute_window_passed", "mt_distance", "mt_driver",
    "mt_dispatch_not_created", "mt_dispatch_in_doubt", "mt_dispatch_created_found", "mt_reject_qty_range", "mt_record_cash_collection", "mt_delivery_details", "mt_expected_amount", "mt_payment_method_req", "mt_enter_amount", "mt_amount_required", "mt_select_payment_method", "mt_mark_as_delivered", "mt_expected_cash_delivery", "mt_crates_returned_partner", "mt_pod_otp", "mt_share_delivery_otp", "mt_qty", "mt_partner_n", "mt_ending_odometer_optional", "mt_odometer", "mt_crates_returned_optional", "mt_pending_n", "mt_max_n", "mt_returned", "mt_force_confirm_list", "mt_trip_summary", "mt_settlement", "mt_need_to_hand_over", "mt_settlement_amount_handed_over", "mt_default_same_as_hand_over",
    "mt_invalid_settlement_amount", "mt_process_settlement", "mt_processing_notes_optional", "mt_additional_notes", "mt_no_trip_data",
    "mt_driver_optional", "mt_driver_settled", "mt_driver_settlement", "mt_end_odometer", "mt_enter_description", "mt_enter_failure_reason",
    "mt_enter_otp", "mt_error", "mt_evening", "mt_evidence", "mt_evidence_photo", "mt_evidence_photos",
    "mt_evidence_photos_n", "mt_expected", "mt_expected_cash", "mt_expected_invoice", "mt_expected_to_collect", "mt_failure_hint",
    "mt_failure_reason", "mt_fifo_note", "mt_force", "mt_force_confirm", "mt_force_grn", "mt_from_date",
    "mt_grn_auto_forced", "mt_grn_config", "mt_grn_details", "mt_grn_details_factory", "mt_grn_disputed", "mt_grn_information",
    "mt_dispatch_not_found", "mt_grn_management", "mt_grn_not_found", "mt_grn_number", "mt_grn_pending", "mt_grn_received", "mt_grn_resolved",
    "mm_daily_ops", "mm_drivers", "mm_notifications", "mm_pickups", "mm_pricing", "mm_returns_stock",
    "mm_routes", "mm_setup", "mm_shift_cutoffs", "mm_territories", "mm_trip_closure", "mm_vehicles",
    "mt_grns", "mt_invoice_value", "mt_item", "mt_items", "mt_items_verification", "mt_lock_resolution",
    "mt_locked", "mt_locked_tip", "mt_mark_failed", "mt_mark_stop_failed", "mt_mismatch_text", "mt_mode",
    "mt_morning", "mt_my_trips", "mt_next", "mt_no", "mt_no_approved_demands", "mt_no_damage",
    "mt_no_dispatches", "mt_no_grns", "mt_no_leakage", "mt_none_pickup", "mt_not_required_pickup", "mt_notes_optional",
    "mt_odometer_reading", "mt_optimize_route", "mt_otp_failed", "mt_otp_hint", "mt_otp_sent_phone", "mt_otp_verification",
    "mt_over_capacity", "mt_partner", "mt_partner_note", "mt_partners_count", "mt_payment_method", "mt_photo_file",
    "mt_pickup_notice", "mt_pod_otp_stop", "mt_previous", "mt_quality_checklist", "mt_quality_issues", "mt_quantity_differs",
    "mt_quantity_per_item", "mt_raise_dispute", "mt_receive_grn", "mt_received", "mt_record_cash", "mt_record_partial",
    "mt_reference_number", "mt_rejected", "mt_rejection_reason", "mt_reopen_dispute", "mt_resolution", "mt_resolution_notes",
    "mt_resolve", "mt_resolve_dispute", "mt_route", "mt_save", "mt_savings", "mt_search",
    "mt_select", "mt_select_driver", "mt_select_route", "mt_no_route_for_shift", "mt_open_routes", "mt_select_vehicle", "mt_send_otp", "mt_settle_driver",
    "mt_settlement_status", "mt_share_stop_otp", "mt_shift", "mt_show_otp", "mt_start", "mt_start_dispatch",
    "mt_start_odometer", "mt_start_odometer_prompt", "mt_status", "mt_step_basic", "mt_step_demands", "mt_step_review",
    "mt_step_vehicle", "mt_stop", "mt_stop_n", "mt_stop_na", "mt_strict_mode_note", "mt_summary_filtered",
    "mt_territory", "mt_this_month", "mt_to_date", "mt_today", "mt_tomorrow", "mt_total",
    "mt_total_liters", "mt_total_quantity", "mt_type", "mt_unknown", "mt_valid_amount", "mt_valid_hours",
    "mt_variant", "mt_vehicle", "mt_vehicle_optional", "mt_view_grns", "mt_within_expiry", "mt_yes",
    "mt_your_deliveries",
    // Dispute, GRN configuration and camera scan screens
    "mt_grn_created", "mt_grn_timeline", "mt_summary_no_items", "mt_accepted_lc", "mt_rejected_lc", "mt_resolved_at", "mt_resolution_summary", "mt_resolution_summary_note",
    "mt_accept", "mt_adjust_stock", "mt_auto_force_hours_hint", "mt_auto_force_hours_label", "mt_auto_force_settings", "mt_auto_generate_invoice",
    "mt_backfill_pos", "mt_create_adjustments", "mt_create_adjustments_note", "mt_default_mode_title", "mt_describe_issue", "mt_describe_issue_hint",
    "mt_description_title", "mt_disable", "mt_disable_pos_sync", "mt_disable_pos_sync_text", "mt_dispute_details", "mt_dispute_not_found",
    "mt_dispute_type_title", "mt_dispute_window_hours_hint", "mt_dispute_window_hours_label", "mt_dispute_window_title", "mt_enable_auto_force", "mt_enter_resolution_notes",
    "mt_error_picking_photo", "mt_evidence_optional", "mt_evidence_photos_label", "mt_evidence_photos_title", "mt_grn_configuration", "mt_invoice_settings",
    "mt_loading_grn_items", "mt_lock_dispute", "mt_lock_dispute_note", "mt_mode_auto", "mt_mode_strict", "mt_no_grn_items",
    "mt_ok", "mt_otp_settings", "mt_pos_sync", "mt_pos_sync_note", "mt_pos_sync_switch", "mt_reconcile_note",
    "mt_reconcile_options", "mt_reject", "mt_reject_qty", "mt_rejection_reason_optional", "mt_require_otp", "mt_resolution_notes_hint",
    "mt_resolution_notes_title", "mt_run", "mt_run_reconciliation", "mt_save_configuration", "mt_select_dispute_type", "mt_stock_adjustment_note",
    "mt_stock_adjustment_title", "mt_tolerance", "mt_tolerance_note", "mt_uploading_photos", "mt_window_closed", "mt_window_left_n",
    "mpk_scan_camera_hint", "mpk_error_scanning",
    "sync_completed", "sync_failed", "syncing_phase", "preparing_sync", "sync_batch_of", "sync_phase_count", "sync_summary", "sync_phase_products", "sync_phase_categories", "sync_phase_addons", "sync_op_product_create", "sync_op_product_edit", "sync_op_product_delete", "sync_op_product_change_out_of_stock", "sync_op_variant_create", "sync_op_variant_edit", "sync_op_variant_delete", "sync_op_product_category_create", "sync_op_product_category_edit", "sync_op_product_category_delete", "sync_op_price_category_add", "sync_op_price_category_edit", "sync_op_price_category_delete", "sync_op_expense_create", "sync_phase_addon_categories", "done",
    // the sync tiles' operations and groups
    "sync_op_price_category_enable_disable", "sync_op_product_change_fav", "sync_op_addon_create", "sync_op_addon_edit", "sync_op_addon_delete", "sync_op_addon_category_create", "sync_op_addon_category_edit", "sync_op_addon_category_delete", "sync_op_unit_create", "sync_op_batch_create", "sync_op_serial_create", "sync_op_stock_bulk_update", "sync_kind_inventory", "sync_kind_orders", "sync_kind_addons", "sync_kind_categories", "sync_kind_variant", "sync_kind_unit_create", "sync_kind_batch", "sync_kind_serial_number", "sync_kind_expense", "sync_kind_stock",
    // Bulk updates, the spreadsheet upload and the labels
    "bk_title", "bk_subtitle", "bk_search", "bk_select_all", "bk_clear", "bk_category", "bk_no_products",
    "bk_n_products_shown", "bk_prev", "bk_page_of", "bk_next", "bk_actions", "bk_actions_sub", "bk_sync_again",
    "bk_gst_tax", "bk_tax_toggle", "bk_tax_enabled", "bk_tax_disabled", "bk_tax_rate_hint", "bk_price_tax_storage",
    "bk_incl_tax", "bk_incl_tax_note", "bk_convert", "bk_convert_note", "bk_tax_notice", "bk_learn_more",
    "bk_apply_tax", "bk_sel_summary", "bk_products_selected", "bk_all_caps", "bk_variant_overrides", "bk_tax_status",
    "bk_enabled", "bk_disabled", "bk_incl_bulk", "bk_yes", "bk_no", "bk_convert_excl", "bk_fields_update", "none_lbl",
    "bk_update_prices", "bk_apply_easily", "bk_apply_to", "bk_scope_selected", "bk_scope_products",
    "bk_scope_variants", "bk_scope_store", "bk_change_type", "bk_mode_fixed", "bk_mode_pct", "bk_mode_amt",
    "bk_mode_fixed_hint", "bk_mode_pct_hint", "bk_mode_amt_hint", "bk_selling_price", "bk_mrp", "bk_purchase_price",
    "bk_enter_pct", "bk_enter_amt", "bk_apply_changes", "bk_product_variant", "bk_col_price", "bk_col_tax",
    "bk_col_purchase", "bk_incl_short", "bk_n_selected", "bk_unnamed", "bk_got_it", "bk_guide_title", "bk_step1",
    "bk_step1_body", "bk_step2", "bk_step2_body", "bk_step3", "bk_step3_body", "bk_step4", "bk_step4_body",
    "bk_step5", "bk_step5_body", "bk_examples", "bk_tax_guide_title", "bk_basics", "bk_basics_body", "bk_conv_switch",
    "bk_conv_switch_body", "bk_watch_out", "bk_watch_out_body", "bk_faq", "bk_sp_required", "bk_sp_invalid",
    "bk_mrp_required", "bk_mrp_invalid", "bk_pp_required", "bk_pp_invalid", "bk_enter_adjustment", "bk_select_one",
    "bk_select_field", "bk_rate_required", "bk_rate_invalid", "bk_rate_range", "bk_select_product", "bk_synced",
    "bk_sync_failed", "bk_updated_sync_failed", "bk_price_running", "bk_prices_sync_failed", "bk_tax_running",
    "bk_tax_sync_failed", "bk_item_needs_price", "bk_one_adjustment", "bk_no_items_with_scope", "bk_max_items",
    "bk_no_mix", "bk_scope_needs_price", "bk_one_value", "bk_max_ids", "bk_supported_xlsx", "bk_n_items", "bk_n_items_uploaded", "appt_repeat", "appt_time_invalid", "appt_next_discount",
    "bk_file_empty", "bk_designer_title", "bk_save_print", "bk_save_config", "bk_label_saved", "bk_label_not_saved",
    "bk_barcode_compulsory", "bk_max_fields", "bk_preview_hint", "bk_page_size_n", "bk_barcode_size_n",
    "bk_layout_adjust_n", "bk_content_n", "bk_page_size", "bk_fields_to_print", "bk_width_mm", "bk_height_mm",
    "bk_text_size_colon", "bk_text_size", "bk_pts", "bk_item_gap", "bk_px", "bk_f_barcode", "bk_f_product_name",
    "bk_f_unit", "bk_f_tax_rate", "bk_f_store_name", "bk_f_store_mobile", "bk_no_copies", "bk_quantity",
    "bk_enter_quantity", "bk_mode", "bk_copies_min", "bk_print_not_set_up", "bk_no_label_printer", "bk_labels_sent",
    "bk_printing_failed", "bk_custom_title", "bk_label_details", "bk_store_name_req", "bk_mobile_req",
    "bk_barcode_req", "bk_include_tax", "bk_layout_settings", "bk_barcode_required", "bk_custom_item",
    // Purchase bill reading (and the table status and payment mode they brought to light)
    "tbl_st_unavailable", "pai_bill", "pai_bill_parsed", "pai_bill_parsed_msg", "pai_bill_failed", "pai_processing_failed", "pai_auto_selected_supplier", "supplier_lbl", "pai_reason_name_similarity", "pai_reason_supplier_history",
    "pai_title", "pai_upload_purchase", "pai_all_bills", "pai_st_pending", "pai_st_processing", "pai_st_completed", "pai_st_failed", "pai_st_approved",
    "pai_st_rejected", "pai_no_bills", "pai_no_match", "pai_click_upload", "pai_clear_search", "pai_n_items", "pai_retry", "pai_delete_bill",
    "pai_delete_bill_q", "pai_search_bills", "pai_upload_bills", "pai_select_images", "pai_select_pdfs", "pai_selected_files", "pai_upload_n_files", "pai_preview_file",
    "pai_invoice_info", "pai_invoice_number", "pai_invoice_date", "pai_seller", "pai_contact_no", "pai_not_available", "pai_totals", "pai_taxable_amount",
    "pai_tax_amount", "pai_edit_approve", "pai_preview_unavailable", "pai_file_not_available", "pai_pdf_load_error", "pai_image_load_failed", "pai_review_bill", "pai_date",
    "pai_time", "pai_linked_supplier", "pai_parsed_supplier", "pai_linked", "pai_from_bill", "pai_unknown_supplier", "pai_gst_no", "pai_map_existing_supplier",
    "pai_add_new_supplier", "pai_suggested_suppliers", "pai_name_match", "pai_gst_match", "pai_pct_match", "pai_select", "pai_search_product_name", "pai_no_products",
    "pai_col_item_name", "pai_col_qty", "pai_col_price", "pai_col_tax", "pai_col_total", "pai_change_mapping", "pai_map_product", "pai_from",
    "pai_variant", "pai_fraction_qty", "pai_checking_suggestions", "pai_prev_suggestions", "pai_use", "pai_no_suggestions", "pai_item_total_wo_tax", "pai_total_tax",
    "pai_add_other_charge", "pai_no_extra_charges", "pai_grand_total_colon", "pai_amount_paid_required", "pai_cash_upi", "cheque", "pai_po_number", "pai_po_date",
    "pai_notes", "pai_save_approve", "pai_charge_type", "pai_map_product_variant", "pai_loading_ai", "pai_ai_suggestions", "pai_n_suggestion", "pai_n_suggestions",
    "pai_accept", "pai_search_product", "pai_new", "pai_start_typing", "pai_unnamed_product", "pai_n_variants", "pai_no_variants", "pai_select_variant",
    "pai_unnamed", "pai_price_stock", "pai_map", "pai_hsn_sac", "pai_tier_high", "pai_tier_good", "pai_tier_possible", "pai_tier_low",
    "pai_auto_linked_pct", "pai_auto_linked", "pai_manually_mapped", "pai_similar_product", "pai_network_issue", "pai_permission_missing", "pai_store_id_not_found", "pai_fetch_failed",
    "pai_load_unable", "pai_store_info_na", "pai_bill_deleted", "pai_delete_failed", "pai_delete_unable", "pai_retried", "pai_retry_failed", "pai_retry_unable",
    "pai_update_failed", "pai_save_unable", "pai_store_not_selected", "pai_create_from_bill_unable", "pai_create_unable", "pai_select_files", "pai_uploaded", "pai_upload_failed",
    "pai_upload_unable", "pai_supplier_linked", "pai_mapped_from_suggestion", "pai_ai_load_error", "pai_mapping_context_na", "pai_mapped_ai", "pai_mapped", "pai_mapped_variant",
    "pai_no_item_data", "pai_created_not_mapped", "pai_created_mapped", "pai_could_not_create", "pai_map_line_first", "pai_select_valid_supplier", "pai_choose_payment", "pai_already_approved",
    "pai_required", "pai_invalid_number", "pai_item_total_err", "pai_total_tax_err", "pai_fraction_line", "pai_link_supplier_first", "pai_purchase_created", "pai_create_review_unable",
    "table_setting_updated", "tbl_reserved",
    // Appointments
    "appt_ref_no", "appt_date", "appt_time", "appt_payment_method", "appt_assigned_staff", "appt_attachments_available", "appt_services", "appt_no_services", "appt_unknown_service", "appt_view_more", "appt_remark", "appt_booking_amount", "appt_accept", "appt_create_bill", "appt_completed", "appt_cancelled", "appt_canceled", "appt_reschedule", "appt_cancel_q", "appt_delete_q", "appt_no_address", "appt_shipping_address", "appt_attachments", "appt_attachment", "appt_title", "appt_create", "appt_search_hint", "appt_date_range", "appt_park_q", "appt_edit_title", "appt_add_item_cart", "appt_total_amount", "appt_booking_paid", "appt_customer", "appt_customer_mobile",
    "appt_customer_name", "appt_start", "appt_end", "appt_enter_remark", "appt_landmark", "appt_address", "appt_map",
    "appt_add_attachment", "appt_no_attachments", "appt_clear_all", "appt_view_file", "appt_remove",
    "appt_edit_booking", "appt_create_booking", "appt_select_staff", "appt_file_attached", "appt_files_attached",
    "appt_online_file", "appt_type_IN_STORE", "appt_type_PICKUP", "appt_type_DELIVERY", "appt_type_HOME_VISIT",
    "appt_type_CONSULTATION", "appt_pick_address", "appt_pick_delivery_address", "appt_selected_location",
    "appt_fetching_address", "appt_confirm_address", "appt_search_address", "appt_loading_address",
    "appt_address_not_found", "appt_my_location", "appt_zoom_in", "appt_zoom_out", "appt_gbv", "appt_collected",
    "appt_outstanding", "appt_tax", "appt_discounts", "appt_pending", "appt_scheduled", "appt_missed",
    "appt_no_pending", "appt_no_scheduled", "appt_no_completed", "appt_no_canceled", "appt_no_missed", "appt_refresh",
    "appt_analytics", "appt_total_revenue", "appt_total", "appt_payment_methods", "appt_staff_utilization",
    "appt_unknown", "appt_conversion_funnel", "appt_completion_rate", "appt_range_bad", "appt_from", "appt_to",
    "appt_days_ago", "appt_load_failed", "appt_try_later", "appt_delete_failed", "appt_perm_denied",
    "appt_name_required", "appt_name_short", "appt_mobile_required", "appt_mobile_ten", "appt_mobile_digits",
    "appt_mobile_zero", "appt_amount_required", "appt_amount_invalid", "appt_amount_negative", "appt_amount_zero",
    "appt_collected_invalid", "appt_collected_negative",
    "appt_address_required", "appt_address_short", "appt_bad_date", "appt_bad_booking", "appt_parked", "appt_addons",
    "appt_n_appointments",
    // Promotion posters
    "promo_preview", "promo_tap_choose_another", "promo_helper_quick",
    "promo_status_generating", "promo_status_failed", "promo_status_ready", "promo_status_idle",
    "promo_generate_poster", "promo_queued", "promo_generating", "promo_suggestions_failed", "promo_suggestion",
    "promo_applied", "promo_no_store", "promo_start_failed", "promo_no_job", "promo_timed_out", "promo_gen_failed",
    "promo_save_failed", "promo_saved_desktop", "promo_wa_share_failed", "promo_share_failed", "promo_request_failed",
    "promo_bad_reply", "promo_refused", "promo_choose_colour", "promo_from_palette", "promo_enter_colour",
    "promo_colour_eg", "promo_ok", "promo_size_ig_post", "promo_size_feed", "promo_size_story", "promo_size_wide",
    "promo_lang_hinglish", "promo_lang_ta", "promo_lang_te", "promo_lang_mr", "promo_lang_gu", "promo_offer_none",
    "promo_offer_percent", "promo_offer_flat", "promo_offer_bogo", "promo_offer_combo", "promo_col_auto",
    "promo_col_green", "promo_col_blue", "promo_col_skyblue", "promo_col_red", "promo_col_purple", "promo_col_orange",
    "promo_col_teal", "promo_col_dark", "promo_col_navy", "promo_create_poster", "promo_create_sub",
    "promo_hide_advanced", "promo_advanced", "promo_size", "promo_context", "promo_context_sub", "promo_categories",
    "promo_products", "promo_num_posters", "promo_variants_sub", "promo_text_language", "promo_theme",
    "promo_theme_sub", "promo_clear", "promo_theme_color", "promo_poster_bg", "promo_custom", "promo_product_service",
    "promo_offer_optional", "promo_offer_value", "promo_advanced_include", "promo_loading", "promo_refresh",
    "promo_include", "promo_advanced_prompt", "promo_style", "promo_selected", "promo_prompt", "promo_remove",
    "promo_offer_examples", "promo_ai_note", "promo_select_categories", "promo_select_products",
    "promo_search_categories", "promo_search_products", "promo_no_categories_match", "promo_no_categories",
    "promo_no_products_match", "promo_no_products", "promo_done", "promo_select_poster", "promo_tap_one",
    "promo_no_poster", "promo_privacy", "promo_det_store_name", "promo_det_mobile", "promo_det_alt_mobile",
    "promo_det_email", "promo_det_address", "promo_det_gst", "promo_det_fssai", "promo_det_logo",
    "promo_store_not_found", "promo_alt_mobile_hint", "promo_loading_suggestions", "promo_suggestions_for",
    "promo_use_in_create", "promo_no_suggestions", "promo_try_tomorrow", "promo_tab_create", "promo_tab_suggestions",
    // Language and welcome
    "down_sampl_file", "ch_lang", "eng", "hin", "ben", "welcome", "congo", "my_profile", "lang",
    // Onboarding
    "man_inv", "man_it_inv", "g_st", "pos", "cr_or_se_inv_to_cus", "tr_exp", "rec_man_all_exp", "sh_cat", "sh_sto",
    "eng_onl_cata", "pro_bus", "se_pro_off", "bus_ana", "set_bus_goal", "gr_bus", "in_bill_app",
    // Main navigation
    "home", "exit", "cr_new_sale", "inv", "sales", "profile",
    // Login and one-time password
    "welc", "send1", "otp1", "veri", "ent_mob", "ent_val_mob", "mobi_num", "send_otp", "otp", "sig_agree", "terms",
    "and", "priv_pol", "log_issue?", "click_num_for_whatsapp", "cont_whatsapp", "resend_otp", "otp_veri", "sent1",
    "on_mob_to_ver", "submit", "resend_in", "resent_otp",
    // Store registration and store choice
    "reg_store", "logout_permission", "logout", "menu_logout", "upl_banner", "st_logo", "sugg", "st_name", "enter_st_name", "name_req",
    "st_add", "enter_st_add", "add_req", "st_cat",
    "store_cat_kirana_store", "store_cat_electronics", "store_cat_supermarket", "store_cat_restaurant", "store_cat_cafe",
    "store_cat_food_beverage", "cat_req", "email", "enter_email", "email_req", "email__not_valid",
    "fssai_num", "fssai_num1", "fssai", "gst_num", "gst_num1", "gst", "sel_cat", "all", "store_created", "create_prod",
    "add_prod", "add_later", "how_to_add_prod", "for_tuts", "help_center", "num_gst", "web_link", "zom_swig", "mention",
    "finish", "skip", "sel_store", "owner", "cont", "sel_sto_to_cont", "logo", "no_img_sel", "allow_stor_perm",
    "perm_den", "cam", "banner", "auth_to_show_bal", "sto_cr", "sto_reg", "sto_upd", "err", "gall", "sto_del",
    // Home dashboard and quick links
    "sale_tod", "home_figures_kept", "home_figures_unknown", "tot_sal_tod", "tot_sal_ytd", "ytd_sal", "tot_amt_coll_cust", "to_coll", "quick_links",
    "cr_sale_for_cust", "add_sale", "man_prods_cat", "cre_inv", "change_table", "clr_tble", "invoice",
    "check_inv_sale_onl_ord", "orders", "man_exp", "exp", "man_cust_sup", "contacts", "check_rep_ana", "reports",
    "need_help", "support", "coll_rating", "cust_whats_msg", "know_more", "bizz_tools", "share_cata", "cre_bizz_promo",
    "cre_cust_flyer", "cre_bizz_card", "cre_bizz_card_for_you", "get_fssai_gst", "ez_steps", "need_help2", "onl_ord",
    "on_off_ord", "click_sha_link", "log_as",
    // Settings and account
    "edit_fssai", "edit_gst", "sto_link", "man_staff", "add_edit_staff", "ena_scr_lock", "inac_scr_lock",
    "app_settings", "print_settings", "def_print", "inv_settings", "def_inv", "app_info", "leg_info", "terms_priv_pol",
    "about_app", "version", "enter_customer_details", "logout_app", "del_acc_permission", "del_acc", "del_acc_perm",
    "sale_summ", "services", "add_services", "edit_services", "click_to_view_deet",
    // Sales summary and business card
    "sale", "today", "ytd", "no_data_found", "connect_internet_load_products", "top_5", "sale_amt", "as_of", "weekly",
    "assigned_staff", "monthly", "sale_trend", "share_bizz_card", "change_qr", "add_pay_qr", "note", "only_90_allowed",
    "msg_text", "share_options", "permission_denied", "share_your_card_with_vend_cust", "download", "custom_vis_card",
    "contact_for_custom_vis_card", "i_want_custom_vis_card", "samp_des", "ref_samp_des", "bizz_card_downloaded",
    "ent_val", "ent", "perm_deny", "no_perm", "no_perm_tag", "cont_for_mo_deets", "owner_only",
    "num_missing", "num_not_number", "num_below_zero", "num_whole_only", "num_zero", "num_too_large",
    // Store website, payment methods and units
    "onl", "offl", "pay_metd", "ena_pay_metd_fo_sto", "cash_on_del", "ena_cash_on_del", "onl_pay", "coming_soon",
    "ena_upi_wall_card", "cr_new_unit", "unit_name", "unit_val", "pl_ent_unit_val", "no_unit_found", "pl_sel_unit",
    "eg_pcs", "unit",
    // Confirmations and common messages
    "confirmation", "del_conf", "no", "yes", "curr_not_aval", "will_add_feat_soon", "ent_otp", "pl_try_again",
    "otp_sent", "allow_stor_to_pick_img", "bizz_card_sett_upd", "bizz_card_sett_not_upd", "st_unaval", "neg_qua_no",
    "out_of_stock", "canc", "remove", "gr_tot_neg", "share_or_print_recpt", "some_wrong", "cust_added", "cust_del",
    "due_upd", "proprietorship", "partnership", "pvt_ltd", "llp", "opc", "others", "req_subtd", "well_cont_you_soon",
    // Expenses and main menu
    "exp_added", "expense_list_kept", "expense_list_unknown", "exp_upd", "exp_cat_added", "exp_del", "exp_cat_del", "dashboard", "invoices", "sto_site", "bizz_pro",
    "bizz_card", "inv_sett", "sto_sett", "help_support",
    // Catalogue messages
    "disc_less_than_mrp", "prod_added", "failed_to_add_prod", "var_added", "failed_to_add_var", "prod_edited",
    // the catalogue's, stock's, add-ons' and offers' own toasts, each a key of the tables
    "Thank you, visit again!",
    "due_in_date", "due_out_date", "1. Sales Summary", "2. GST Rate Summary", "3. Order Type Summary", "4. Payment Mode Summary", "5. Other Details", "6. Product-wise Sales", "Advance Collected", "Amount Collected", "Bill Count", "Cancelled/Rejected Orders", "Complimentary Orders", "Generated: ", "Grand Total", "Gross Sales", "Invoice Range", "Item Discounts", "Net Sales", "Order Discounts", "Period: ", "Previous Due Collected", "Rate%", "Round Off", "Sales Returns", "Table Charges", "Taxable Value", "Waived Off", "Z-Report", "Generated:", "Period:", "Invoices:", "Items Discount:", "Orders Discount:", "Due Collected:", "Cancelled Orders:",
    "Please enter a tag name", "Tag already exists", "Product Name is Required to Generate the Barcode", "No batches found for this product", "No batches with available stock", "No batches expiring soon", "No expired batches", "placed", "picked", "declined",
    "disc_lost_conditions", "disc_lost_rules", "disc_lost_both", "Product saved offline. Will sync when online.", "Product deleted offline. Will sync when online.", "Variant saved offline. Will sync when online.", "Variant updated offline. Will sync when online.", "Variant deleted offline. Will sync when online.", "Category saved offline. Will sync when online.", "Category updated offline. Will sync when online.", "Category deleted offline. Will sync when online.", "Price category saved locally. Will sync when online.", "Price category updated locally. Will sync when online.", "Price category removed locally. Will sync when online.", "Status updated locally. Will sync when online.", "Addon saved offline. Will sync when online.", "Addon updated offline. Will sync when online.", "Addon deleted offline. Will sync when online.", "Unit saved locally. Will sync when online.", "Stock updated offline. Will sync when online.", "Stock Updated Successfully", "Stock added successfully", "Stock removed successfully", "Failed to update stock", "Stock can't be negative", "Failed to add add-on.", "Failed to edit add-on.", "Failed to delete add-on.", "Failed to add add-on category.", "Failed to edit add-on category.", "Failed to delete add-on category.", "Failed to fetch add-ons.", "Failed to fetch add-on categories.", "Added to favorites", "Removed from favorites", "Price Category Added", "Price Category Updated", "Price Category Deleted", "Price category updated", "Product edited successfully", "Please enter a product name", "Unit saved", "Stock Not Available", "Order deleted", "Orders deleted", "Failed to create batch", "Inventory synced successfully", "Sync failed", "Order switched to table dine-in successfully", "Failed to switch order to table dine-in", "Store status updated successfully", "Please check your connection and try again", "Failed to load table categories", "Failed to update table category", "Failed to delete table category", "Failed to load batches",
    "failed_to_edit_prod", "failed", "var_edited", "failed_to_edit_var", "stock_updt", "fail_to_updt_stock", "prod_del",
    "fail_to_del_prod", "var_del", "fail_to_del_var", "cat_del", "fail_to_del_cat", "cat_edited", "fail_to_edit_cat",
    "prod_ord_changd", "fail_to_change_prod_ord", "cat_ord_chngd", "fail_to_change_cat_ord", "st_stat_updt",
    "fail_to_updt_st_stat",
    // Periods, printer settings and receipt words
    "thanks", "this_month", "tod", "last_7_days", "last_30_days", "last_month", "this_year", "custom",
    "fail_updt_ord_data", "sel_pr_type", "save", "print_sett_saved", "fail_save_print_sett", "turn_on_bt", "date ",
    "items", "price", "total", "discount", "previous_due", "grand_total", "amt_due", "pow_by", "sel_printer", "st_desc",
    // Business types and staff
    "sel_bizz_type", "one_per_bizz", "sole_prop", "corp", "llc", "non_prof", "cant_add_own_num", "staff_added",
    "staff_updt", "staff_del", "share", "whats_app",
    // Cart, checkout and line editing
    "qty", "ent_qty", "ent_qty1", "ent_valid_qty", "qty_whole_only", "qty_whole_count", "serial_add_from_list",
    "Batch tracking not available", "No Item Selected, Double Tap to See the List of Items", "Please enter a cart name", "Item With Zero Amount can not be Added", "Stock not available for ", "Editable Product", "Batch selection enabled", "Held carts could not be saved", "No items in cart to hold", "Cart deleted", "All hold carts deleted", "Cart renamed successfully", "No hold cart found with id ", "Percent Type Charges Can not be Edited", "Failed to create KOT. Please try again.", "Bill & KOT serial reset", "Could not get the invoice: ", "Could not print the invoice: ", "This order has no invoice to print yet", "Failed to load PDF: ", "Quantity cannot be less than 1", "Item Quantity can not be 0 or delete the item", "Error loading table categories: ", "Table category deleted successfully", "Error deleting table category: ", "Invalid category data. Cannot edit.", "Invalid category ID. Cannot delete.", "ent_disc", "ent_valid_disc", "percent", "amt", "item_val",
    "disc_val", "cre_ord", "add_new_prod", "chng_view_to_grid", "search_by_prod_name", "search_by_cat_name",
    "search_by_service_name", "clr_cart_conf", "items_in_cart", "pl_add_items_in_cart", "checkout", "tax", "cust_mobi",
    "remarks", "upi", "pick_up", "zomato", "swiggy", "amt_coll", "unp_bill_req_cust_mob", "create", "in_stock",
    "var_aval", "no_var_aval", "cust_deets_req", "pri_stat", "switch_cart_view", "add_deets", "update", "ord_summ",
    "clr_cart", "itm_name", "prod_disc", "sub_tot", "grd_tot", "amt_less_than_grd_tot", "cust_name", "amt_coll_req",
    "need_to_coll", "need_to_ret", "sel_udhaar_or_disc", "ord_from", "sh_pri_recpt", "inv_cre", "ent_mrp",
    "ent_val_mrp", "upd_price_unit", "atl_one_var_or_price", "disc_price", "ent_val_disc_pri", "disc_less_mrp",
    "sub_del_var", "off", "alre_out_of_stock", "upd_st", "add_var", "edit_card", "edit", "del", "hide", "view",
    "aval_var", "curr_stock", "pl_sto_val", "use_dash", "sto_not_zero", "sto_not_neg", "variant", "add_new_var",
    // Contacts, dues and ledger
    "name", "ent_var_name", "select_cat", "name_is_req", "mob_num_req", "ten_dig_num", "add_opt", "edit_cont",
    "add_cont", "fill_all_fields", "updt_due_amt_from", "icon_on_top", "click_on_cust_name", "to_collect", "to_pay",
    "search_by_cont_name", "unknown", "address", "hello", "upd_due", "dlg_add_due", "dlg_edit_due", "can_btn",
    "dlg_add_supp_due", "dlg_edit_supp_due", "ord_count", "due_amt", "pay_in", "pay_out", "curr_due", "any_remark",
    "ent_remark", "send_pay_rem", "tot_sales", "tot_bal", "tot_amt", "ledger", "del_exp_conf",
    // Document registration, store editing, expenses and help
    "doc_reg", "renew_gst_fssai", "reg_in_three_steps", "cont_per_name", "ent_cont_per_name", "bizz_name",
    "ent_bizz_name", "ent_add", "bizz_type", "bizz_type_req", "doc_type", "sel_one_doc_type", "have_to_pay",
    "aft_dis_call", "get_exp_now", "edit_store", "sto_pho_req", "open_time", "close_time", "sel_date", "ent_date",
    "ent_amt", "exp_cat", "eg_rent_elec_wat_sal", "category", "add_new", "pl_ent_exp_cat", "exp_cat_ent", "add_exp",
    "expense", "exp_tod", "exp_ytd", "i_need_help", "cont_us", "faq_vids", "didnt_find", "chat_on_wa", "email_us",
    "inv_file", "sel_csv_xls", "upl_file", "no_file_sel", "sel_file_to_share", "share_on_wa", "upl_xl_file",
    "impo_xl_file", "unable_send_on_wa",
    // Sign-up referral code, bulk upload and product form
    "to", "ref_code", "how_it_works", "upl_csv", "sel_file_here", "upl", "downl_sample_csv", "stp_1", "stp_2", "stp_3",
    "add_product", "edit_product", "error_editing_product", "sel_img", "pl_ent_prod_name", "hide_main_menu_need_menu_price", "cat_is_req",
    "cat_name", "ent_cat_name", "add_category", "stock", "ent_val_sto", "ent_hsn_code", "hsn", "sel_gst_val",
    "ent_gst_sel", "search_by_name_hsn",
    // Invoice settings and invoice words
    "only_black_white", "inv_logo", "ena_disa", "qr", "qr_img", "def_qr_used", "pay_deets_text", "foot_note", "sig_img",
    "chng_sig_img", "sto_name_will_show", "thermal", "thank_you_for_your_order", "down_inv", "order_id", "order_date",
    "wa", "sel_save", "invoice_no", "custd", "walk_in", "test_cust", "item", "amt_paid", "amt_ret",
    // Video tutorial, payment details, order details and printers
    "vid_tut", "watch_on_kiravo_yt", "updt_pay_deets", "pay_via", "cash", "card", "amt_coll_greater", "upd_ord",
    "chg_ord_stat", "chg_ord_stat_from", "ord_deets", "print", "item_deets", "cust_deets", "trsc_deets", "pay_stat", "cust_paid", "tod_ord",
    "ytd_ord", "tot_ord", "sto_bill", "bt", "conn_to_print", "turn_on_bt_to_conn_print", "conn_dev", "test_print",
    "bt_dev", "scan_again", "set_default", "no_bt_dev_found", "no_usb_print_found", "powered_by",
    "choose_img_from_gall",
    // Promotions, rating collection and reports
    "chg_bg", "sel_new_img_to_chg_bg", "click_to_sel_bg_img", "heading", "desc", "txt_msg", "promo_downld",
    "ent_gbizz_url", "auto_coll_rating", "share_rating_url", "tc_apply", "step1", "step2", "step3", "ver_process_msg",
    "down_rep", "overall_rep", "start_less_end", "start_date", "end_great_start", "end_date", "pl_ent_start_end_date",
    "downl_sales_exp_inv_rep", "pl_trend", "profit", "tax_reps_next_rel", "repeat_cust", "repeat_cust_next_rel",
    "sto_rep", "sto_rep_next_rel",
    // Products, staff roles, store details and catalogue code
    "products", "categories", "del_cat_conf", "tax_report", "add_staff", "full_name", "ent_full_name", "ent_mob_num",
    "sel_user_type", "sel_user_type_staff", "staff", "manager", "man_staffs", "st_owner_access", "man_access",
    "man_stf_access", "staff_access", "notif", "store_deets", "store", "sel_per", "choose_summ_per", "ent_end_date",
    "onl_sto_sett", "scan_menu_qr", "add_logo_to_sto", "chg_logo_steps", "qr_down_succ", "scan_qr_for", "share_qr",
    "cat_preview", "prev_of_cat",
    // Order types, order statuses and a few labels
    "delivery", "dine_in", "take_away", "pending", "confirmed", "accepted", "cancelled", "preparing", "ready",
    "out_for_deliv", "delivered", "completed", "rejected", "returned", "terms_of_service", "amt_collected",
    "mobi_number",
    // Bulk upload, KOTs, invoice display options and stores
    "sample_file_downld", "fail_to_downld_sample_file", "select_file", "date", "bulk_upl", "use_exl", "use_rm_cat",
    "rm_cat", "use_barcode", "clr_cust", "tab_no", "pls_ad_item_to_cart", "kot", "are_you_sure_delete_kot",
    "upi_or_vpa_add", "bank_details", "hide_sgst_cgst_num", "hide_rupees_sym", "hide_mobile_num",
    "sel_at_lest_one_opti", "tot_bill_ord", "tot_onl_ord", "kot_created", "kot_not_created", "kot_deleted",
    "kot_not_deleted", "del_store_msg", "crt_new_str", "can_add_more_then_5", "str_limit",
    // Printer demo booking and new unit price
    "contact_us_req_submitted", "first_name", "last_name", "appoint_date_time", "msg_optional", "pincode", "pin_req",
    "address_req", "appoint_date_time_req", "last_name_req", "first_name_req", "book_print_demo", "our_agent_reach",
    "ent_unit_val", "ent_price", "new_price", "new_unit",
    // Tables, other charges and staff assignment
    "str_tbl", "tbl_cap_error", "mng_your_tbls", "all_tbls", "add_tbls", "no_tbl_found", "tbl_charge", "table",
    "tbl_no", "enr_tbl_no", "enr_vld_tble_no", "pending_kots", "tbl_not_avl", "crt_bill", "crt_kot", "sel_tbl",
    "tbl_count", "enr_tbl_count", "enr_vld_tbl_count", "crt_bulk_tbl", "tbl_charges", "tbl_capacity", "tbl_charge_type",
    "tbl_type", "tbl_type_private", "tbl_type_standing",
    "tbl_type_outdoor", "tbl_type_bar", "tbl_charge_fixed", "tbl_charge_hourly", "create_one_by_one", "tbl_is_occupide",
    "are_you_sure_disable_tbl", "are_you_sure_enable_tbl",
    "are_you_sure_delete_tbl", "disable", "enable", "created_by", "prd_upd_suc", "failed_prd_edit", "other_charges",
    "pls_enter_charge_name", "pls_enter_valid_charge_name", "pls_ent_amt", "pls_ent_valid_amt",
    "pls_ent_valid_name_and_valid", "sel_staff", "assign_staff",
    // Texts the code shows: toasts, form errors, the browser hand-off and video cards, cancel and order
    "stock_upd_success", "stock_upd_failed", "stock_upd_error", "table_marked_paid", "table_marked_paid_failed", "merged_table_not_freed",
    "qr_not_recognized", "fail_to_upload_inv", "failed_to_get_low_stock_product", "due_details_load_failed",
    "no_dues_to_share", "select_date_range", "add_at_least_one_email", "add_at_least_one_mobile",
    "one_or_more_emails_invalid", "one_or_more_mobiles_invalid", "select_at_least_one_channel",
    "select_at_least_one_report_type", "time_should_be_hhmm", "opened_in_browser", "opened_in_browser_text",
    "open_in_browser", "open_again", "plays_in_browser", "no_video", "cancel", "order",
    // The live order and appointment cards, the screen lock, the store PIN and the print-failure bar
    "new_online_order", "order_hash", "order_in_orders_list", "open_order", "close", "new_appointment",
    "auth_to_show_acc_bal", "password_for", "incorrect_password", "unlock", "set_pin", "change_pin", "reset_pin",
    "printing_failed_on", "retry", "dismiss",
    // In the Hindi table only
    "email_not_valid",

    // The counter: billing screen, checkout, table board, dashboard and settings.
    "order_confirming", "order_unconfirmed", "order_not_reached", "order_not_sent_unreachable", "order_check_confirm", "order_not_sent_again",
    "order_found_changed", "order_doubt_title", "order_doubt_found", "order_doubt_absent", "order_doubt_absent_held",
    "order_doubt_unchecked", "order_doubt_pending", "order_undecided", "order_product_not_synced", "order_doubt_undecided", "order_doubt_undecided_pending",
    "kot_doubt_undecided", "purchase_doubt_undecided", "purchase_confirming", "purchase_found", "purchase_unconfirmed",
    "purchase_earlier_unconfirmed",
    "purchase_not_reached", "purchase_undecided", "kot_confirming", "kot_unconfirmed", "kot_not_reached",
    "kot_undecided", "kot_found_changed", "edit_unconfirmed", "edit_not_reached", "kot_doubt_found",
    "kot_doubt_absent", "kot_doubt_pending", "due_unconfirmed", "due_not_reached", "due_undecided", "due_doubt_found", "expense_unconfirmed", "expense_not_reached", "expense_not_sent_unreachable", "expense_queued", "expense_queued_note", "cat_incomplete_offline", "expense_undecided", "expense_doubt_found", "expense_doubt_found_other", "expense_doubt_not_made", "purchase_doubt_found", "purchase_doubt_absent", "purchase_doubt_pending", "purchase_earlier_found",
    "add_item_to_cart", "add_temp_table", "add_temp_table_q", "addon_tax",
    "all_categories", "amt_invalid", "amt_too_large", "as_on",
    "birthday", "cancel_lbl", "cart_already_held", "cart_in_hold_q",
    "cart_name_hint", "cart_name_opt", "charges", "close_caps",
    "clr_cart_q", "clr_cart_sure", "coupon_codes", "coupon_codes_sub",
    "credit", "crt_print_kot", "ct_appointment", "ct_consultation",
    "ct_home_visit", "ct_in_store", "ct_pickup", "ct_retail",
    "ct_swiggy_dine_in", "ct_wholesale", "ct_zomato_dine_in", "customers",
    "disc_center", "disc_center_sub", "disc_simulator", "disc_simulator_sub",
    "edit_order", "ent_cust_mobi", "ent_cust_name", "enter_hint",
    "filters", "full_address", "g_total", "guests",
    "hold_again", "hold_cart", "item_tax", "item_total_bt",
    "main_menu", "main_tag", "manage_offers", "manage_offers_sub",
    "merge_btn", "merged_lbl", "merged_tables", "no_other_merged",
    "other_chg_tax", "paid_lbl", "period_lbl", "print_bill",
    "print_both", "print_kot", "purchase_lbl", "purchases_lbl",
    "qty_invalid", "qty_too_large", "rate_out_of_range", "round_off",
    "round_off_row", "scale_label_invalid", "scale_label_not_saved", "selected_lbl",
    "sub_total_it", "table_tax", "tables_lbl", "tbl_st_available",
    "tbl_st_billed", "tbl_st_new_order", "tbl_st_occupied", "tbl_st_pending", "tbl_st_reserved",
    "tot_items_amt", "total_disc", "total_tax", "variants_available",
    // The table board, the weight and unit dialogs, the printer screen, cart and invoice settings.
    "switch_store", "sales_suffix", "menu_milk", "milk_driver_home_note", "tbl_type_normal", "tbl_type_vip", "tbl_type_temp",
    "charge_type_hourly", "charge_type_fixed", "layout_customer", "layout_items", "layout_summary",
    "layout_loyaltyDiscount", "layout_amountCollect", "layout_otherCharge", "layout_staff", "layout_remark",
    "layout_orderStatus", "layout_dateTimeChange", "ct_others", "weight_grams", "price_paise", "print_bill_lbl",
    "category_name_lbl", "download_qr", "tbl_charge_tax_rate", "saved_printers", "scan_discover",
    "restart_required_q", "role_owner", "role_staff", "made_in_india", "for_atmanirbhar", "hourly_lbl", "daily_lbl",
    "weekly_lbl", "monthly_lbl", "level_low", "level_medium", "level_high", "customer_types", "payment_methods",
    "top_products", "category_wise_sale", "period_this_month", "period_last_month", "period_today",
    "period_yesterday", "period_last_3_months", "period_last_7_days", "period_last_year", "period_last_6_months",
    "period_overall", "period_custom", "thermal_tab", "a4_size_tab", "by_weight", "by_amount", "price_per_open",
    "stock_dash", "sold_dash", "left_dash", "create_sale", "menu_addons", "menu_ai", "menu_appointments",
    "menu_promotions", "menu_charges", "menu_custom_barcode", "menu_notification", "menu_price_category",
    "menu_product", "menu_settings", "menu_store_table", "hide_addons_lbl", "hide_addons_sub", "hide_price_cat_lbl",
    "hide_price_cat_sub", "hide_timestamps_lbl", "hide_timestamps_sub", "hide_table_sel_lbl", "hide_table_sel_sub",
    "hide_batch_lbl", "hide_tags_lbl", "hide_serial_lbl", "additional_settings", "reset_to_default_btn",
    "defaults_caps", "default_tax_rate", "default_unit", "select_unit_lbl", "weighing_scale_labels", "prefix_lbl",
    "item_code_length", "value_length", "value_lbl", "visibility_controls", "allowed_customer_types",
    "clear_all_lbl", "order_page_sequence", "drag_reorder_sales", "reset_all_settings_q", "save_changes_btn",
    "inv_custom_logo", "inv_logo_image", "store_logo_if_no_inv_img", "upload_sig_img", "alt_mobile_number",
    "enable_alt_qr_text", "alt_qr_text", "store_custom_settings", "hide_gst_number", "hide_fssai_number",
    "printer_setting_lbl", "auto_print_lbl", "print_only_bill", "print_order_kot_if_off", "print_only_kot",
    "print_for_kitchen", "bill_header_font_size", "bill_normal_font_size", "qr_code_size", "enable_item_name_wrap",
    "bill_height_adjust", "bill_settings_lbl", "show_bill_number", "reset_bill_everyday", "bill_no_label",
    "bill_no_prefix", "bill_no_serial", "show_kot_number", "kot_no_label", "kot_no_prefix", "kot_no_serial",
    "reset_kot_everyday", "reset_time_lbl", "thermal_field_sequence", "reorder_invoice_fields",
    "price_summary_settings", "hide_amount_paid", "hide_amount_returned", "show_bill_status", "show_payment_method",
    "show_payment_status", "a4_bill_setting", "a4_logo_lbl", "a4_logo_image", "store_logo_on_a4",
    "header_footer_notes", "footer_notes_lbl", "enable_note_below_name", "note_below_name", "note_below_addr_bold",
    "enable_note_below_footer", "note_below_footer", "note_below_footer_bold", "print_regional_lang",
    "default_order_type", "hide_order_type", "powered_by_lbl", "show_powered_by", "ok_lbl", "scan_auto_connect",
    "tbl_name_or_note", "no_category", "accept_order_q", "created_by_colon", "tbl_type_colon", "status_colon",
    "bill_amount_colon", "bill_no_colon_nl", "total_bill", "search_bill_no", "tax_colon", "no_categories_found",
    "tbl_category", "saving_dots", "choose_avail_tbl", "no_avail_tbl", "tbl_available", "confirm_selection",
    "udhaar_lbl", "del_temp_tbl", "mark_as_paid", "make_available", "item_cancelled", "tot_amt_wo_tax",
    "change_staff", "special_instructions", "add_edit_weight", "custom_weight_req", "special_instruction",
    "update_caps", "select_addons_caps", "quantity_lbl", "price_per_unit_req", "total_req", "addons_caps",
    "status_colon_nl", "connected_lbl", "disconnected_lbl", "already_connected", "connect_lbl", "del_sure_prefix",
    "scanning_devices", "scan_nearby_printers", "network_printer", "net_printer_named", "ip_address_hint", "port_lbl", "add_lbl",
    "no_printers_found", "no_saved_printers", "unnamed_device", "no_address", "test_lbl", "saved_lbl",
    "printer_setup_guide", "scanning_dots", "scan_in_progress", "scan_connect_saved", "edit_printer",
    "add_new_printer", "printer_nickname", "paper_size_lbl", "assigned_operations", "selected_category",
    "select_all_lbl", "clear_lbl", "cancel_caps", "save_caps", "tbl_name_colon", "tbl_no_colon", "time_spent_colon", "tspent_s", "tspent_m", "tspent_h", "tspent_d",
    "tbl_charge_colon", "reserved_on_colon", "order_time_colon", "created_by_colon2", "enter_pin_lbl",
    "select_tables_to_merge", "billing_not_available", "unmerge_tables_q", "qr_not_saved", "qr_capture_failed",
    "qr_error_occurred",
    // milk dashboards, reports and chains in the side menu
    "md_menu_dashboards", "md_menu_factory_dashboard", "md_menu_partner_dashboard", "md_menu_owner_comprehensive",
    "md_menu_partner_comprehensive", "md_menu_leakage_report", "md_menu_partner_performance", "md_menu_chains",
    "md_menu_hierarchy", "md_menu_commissions", "md_menu_profit_sharing", "md_menu_chain_performance",
    // chart series names
    "md_series_pending", "md_series_capacity", "md_series_fulfilled", "md_series_commission",
    // a number field's refusal of a typed key
    "tf_one_decimal_point", "tf_decimal_places", "tf_too_many_digits", "tf_typed", "tf_digits_only",
    // the driver settlement's methods and references
    "mt_settlement_method", "mt_select_settlement_method", "mt_transaction_id", "mt_enter_transaction_id",
    "mt_utr_reference", "mt_enter_utr_reference", "mt_reference_required",
    // order types the server names by code
    "code_online_delivery", "code_online_pickup",
    // the discount center's check of a compared condition
    "disc_cond_value_req",
    // the counter's questions and reports
    "cart_held_ok", "cart_restored_ok", "restore_failed_title", "restore_partial_title", "udhaar_q_less", "udhaar_q_zero", "invoice_setting_saved", "restore_replaces_cart", "Amount Collected is invalid", "Amount Collected is Invalid",
    // the price calculator's product search and the product picker sheet
    "mpr_search_product", "mpr_no_products_found", "ppk_title", "ppk_all", "ppk_search", "ppk_none",
    // the milk kit: refresh, retry and the empty list
    "mk_refresh", "mk_retry", "mk_nothing_found",
    // the milk masters (territories, routes and stops, vehicles, drivers) and the partner messages
    "mms_msg_request_failed", "mms_msg_failed_to_load_territories", "mms_msg_you_do_not_have_permission_to_manage_territories", "mms_msg_you_do_not_have_permission_to_create_territories", "mms_msg_territory_created_successfully", "mms_msg_failed_to_create_territory", "mms_msg_you_do_not_have_permission_to_update_territories", "mms_msg_territory_updated_successfully", "mms_msg_failed_to_update_territory", "mms_msg_you_do_not_have_permission_to_delete_territories", "mms_msg_territory_deleted_successfully", "mms_msg_failed_to_delete_territory", "mms_msg_failed_to_load_routes", "mms_msg_failed_to_load_route_stops", "mms_msg_failed_to_load_route", "mms_msg_you_do_not_have_permission_to_manage_routes", "mms_msg_you_do_not_have_permission_to_create_routes", "mms_msg_route_created_successfully", "mms_msg_failed_to_create_route", "mms_msg_you_do_not_have_permission_to_update_routes", "mms_msg_route_updated_successfully", "mms_msg_failed_to_update_route", "mms_msg_you_do_not_have_permission_to_manage_route_stops", "mms_msg_route_stop_created_successfully", "mms_msg_failed_to_create_route_stop", "mms_msg_you_do_not_have_permission_to_update_route_stops", "mms_msg_route_stop_updated_successfully", "mms_msg_failed_to_update_route_stop", "mms_msg_you_do_not_have_permission_to_delete_route_stops", "mms_msg_route_stop_deleted_successfully", "mms_msg_failed_to_delete_route_stop", "mms_msg_you_do_not_have_permission_to_update_route_seque", "mms_msg_route_sequence_updated_successfully", "mms_msg_the_route_is_still_loading", "mms_msg_failed_to_load_vehicles", "mms_msg_failed_to_load_vehicle", "mms_msg_failed_to_load_available_vehicles", "mms_msg_vehicle_created_successfully", "mms_msg_failed_to_create_vehicle", "mms_msg_vehicle_updated_successfully", "mms_msg_failed_to_update_vehicle", "mms_msg_the_vehicle_is_still_loading", "mms_msg_failed_to_load_drivers", "mms_msg_failed_to_load_driver", "mms_msg_failed_to_load_available_drivers", "mms_msg_driver_created_successfully", "mms_msg_failed_to_create_driver", "mms_msg_driver_updated_successfully", "mms_msg_failed_to_update_driver", "mms_msg_the_driver_is_still_loading", "mms_msg_failed_to_load_partners", "mms_msg_failed_to_load_partner", "mms_msg_you_do_not_have_permission_to_manage_partners", "mms_msg_failed_to_load_ledger", "mms_msg_failed_to_load_history", "mms_msg_failed_to_load_policy", "mms_msg_you_do_not_have_permission_to_create_partners", "mms_msg_partner_created_successfully", "mms_msg_failed_to_create_partner", "mms_msg_you_do_not_have_permission_to_update_partners", "mms_msg_partner_updated_successfully", "mms_msg_failed_to_update_partner", "mms_msg_you_do_not_have_permission_to_delete_partners", "mms_msg_partner_deleted_successfully", "mms_msg_failed_to_delete_partner", "mms_msg_failed_to_record_payment", "mms_msg_payment_recorded_successfully", "mms_msg_you_do_not_have_permission_to_update_policy", "mms_msg_policy_updated_successfully", "mms_msg_failed_to_update_policy", "mms_msg_failed_to_load_partner_products", "mms_msg_assigned_products_updated", "mms_msg_failed_to_update_assigned_products", "mms_msg_enter_a_valid_amount_positive_number", "mms_msg_enter_valid_product_id", "mms_territories", "mms_no_territories", "mms_add_territory", "mms_add_child", "mms_edit", "mms_delete", "mms_view_details", "mms_territory_details", "mms_type", "mms_code", "mms_status", "mms_parent", "mms_description", "mms_children", "mms_edit_territory", "mms_create_territory", "mms_update_territory", "mms_hint_region", "mms_hint_zone", "mms_hint_area", "mms_hint_city", "mms_err_territory_type", "mms_err_parent", "mms_territory_type_req", "mms_select_territory_type", "mms_parent_req", "mms_select_parent", "mms_valid_parents", "mms_none", "mms_name_req", "mms_territory_name", "mms_err_name", "mms_optional_code", "mms_optional_description", "mms_status_req", "mms_routes", "mms_filters", "mms_no_routes", "mms_add_route", "mms_shift_n", "mms_stops_n", "mms_km", "mms_min", "mms_territory", "mms_shift", "mms_clear", "mms_apply", "mms_edit_route", "mms_create_route", "mms_update_route", "mms_err_days", "mms_route_name_req", "mms_route_name", "mms_err_route_name", "mms_territory_req", "mms_select_territory", "mms_err_territory", "mms_no_territory", "mms_open_territories", "mms_shift_req", "mms_days_req", "mms_distance", "mms_optional", "mms_expected_time", "mms_route_stops", "mms_territory_n", "mms_bar_shift_n", "mms_no_stops", "mms_add_stop", "mms_delete_stop_q", "mms_add_route_stop", "mms_partner_req", "mms_select_partner", "mms_sequence_req", "mms_stop_order", "mms_cancel", "mms_add", "mms_err_required", "mms_edit_route_stop", "mms_partner_n", "mms_update", "mms_err_sequence", "mms_vehicles", "mms_no_vehicles", "mms_create_vehicle", "mms_edit_vehicle", "mms_update_vehicle", "mms_registration_req", "mms_err_registration", "mms_vehicle_type_req", "mms_capacity_req", "mms_err_capacity", "mms_err_capacity_bad", "mms_drivers", "mms_no_drivers", "mms_create_driver", "mms_ownership", "mms_edit_driver", "mms_update_driver", "mms_driver_name", "mms_err_driver_name", "mms_phone_req", "mms_phone_hint", "mms_err_phone", "mms_err_phone_bad", "mms_licence_opt", "mms_licence_hint", "mms_ownership_req", "mms_all", "mms_delete_territory_q", "mcode_REGION", "mcode_ZONE", "mcode_AREA", "mcode_CITY", "mcode_AVAILABLE", "mcode_IN_USE", "mcode_MAINTENANCE", "mcode_RETIRED", "mcode_TRUCK", "mcode_VAN", "mcode_BIKE", "mcode_CYCLE", "mcode_BLOCKED", "mcode_FACTORY_OWNED", "mcode_MONDAY", "mcode_TUESDAY", "mcode_WEDNESDAY", "mcode_THURSDAY", "mcode_FRIDAY", "mcode_SATURDAY", "mcode_SUNDAY",
    // the demand screens' own words, the dashboards' fallback cards and an unnamed partner
    "mdm_not_available", "mdm_demand_n", "mdm_today", "mdm_total_quantity_n", "mdm_add_to_demand", "mdm_update_line", "md_partner_n", "md_card_cash_collection", "md_card_target_n", "md_card_collected", "md_card_pending",
    // the subscription messages
    "mms_msg_start_date_cannot_be_in_the_past", "mms_msg_end_date_must_be_after_start_date", "mms_msg_failed_to_load_subscriptions", "mms_msg_failed_to_load_subscription", "mms_msg_this_subscription_is_no_longer_open_open_it_agai", "mms_msg_failed_to_create_subscription", "mms_msg_subscription_created_successfully", "mms_msg_failed_to_activate_subscription", "mms_msg_failed_to_suspend_subscription", "mms_msg_failed_to_delete_subscription", "mms_msg_subscription_deleted_successfully", "mms_msg_subscription_activated_successfully", "mms_msg_subscription_suspended_successfully", "msub_msg_expired_n",
    // batch statuses
    "mcode_ALLOCATED", "mcode_CONSUMED",
    // one wastage record
    "mst_wastage_total_one",
    // the milk form kit and the policy that could not be read
    "mk_save", "mk_error", "mpt_policy_unread",
    // the leakage reports generated in this session
    "lkg_no_reports_yet",
    // where an exported dashboard went
    "md_msg_exported_to_n",
    // appointments: an unreadable booking reply, no booking printer, a refused attachment address
    "appt_bad_reply", "appt_no_printer", "appt_file_refused",
    // the product form, the stock and label dialogs, Reports and the Z-report
    "% GST Rate Summary", "No GST data available", "+ Add New", "Add Custom Tag", "Add STOCK / Remove STOCK", "Advance Collected:",
    "Amount Collected:", "Apply Discount While Creating Order?",
    "Are you sure you want to reset the bill & kot serial", "Barcode", "Bill Count:", "CGST:",
    "Cancelled/Rejected Orders:", "Close", "Complimentary:", "Description", "Don't want to manage stock?", "Download",
    "Enable if this product expires (shelf life hours)", "Enter stock in: ", "Expense", "GST Report", "GST Tax Rate",
    "Gross Sales:", "HSN Code", "Hide From Main Menu ?", "IGST:", "Invoice Range:", "Item", "Item Discounts:",
    "Low Stock Alert Quantity", "Mode", "N/A", "Need Help ?", "Net Sales:", "No data available",
    "No report data available for the selected period.", "No. of Copies", "Order Discounts:", "Order Types",
    "Other Charges:", "Other Details", "Out Stock", "Payment Modes", "Perishable (Milk)",
    "Please check your registered Email Inbox or Whatsapp Mobile Number", "Previous Due Collected:",
    "Price includes Tax?", "Print", "Product Sales", "Profit", "Qty", "Rate", "Report Screen", "Report Setting",
    "Round Off:", "SGST:", "Sale", "Sales Report", "Sales Returns:", "Sales Summary", "Save & Continue",
    "Select applicable tags or add custom ones", "Share PDF", "Shelf life (hours)", "TOTAL", "Table Charges:", "Tags",
    "Tax Different from Default", "Taxable", "Taxable Turnover:", "Taxable Value:", "Total Tax", "Total Turnover:",
    "Waived Off:", "Z-Report Generated", "Z-Sales Report", "as_on_year", "date_to_date", "n_items_sold",
    "print_n_barcodes",
    "Sales", "Expenses", "Purchases", "No unit selected", "Select Unit", "food_tag_veg", "food_tag_non-veg", "food_tag_egg",
    "food_tag_special",
    // the booking's split payment refused
    "appt_split_negative", "appt_split_total",
    // the product form's warning of a price with tax above the MRP
    "price_tax_above_mrp",
    // the discount center: an offer stored without its id in the reply
    "disc_saved_no_id",
    // the poster builder's share and WhatsApp outcomes
    "promo_share_done", "promo_share_copied", "promo_wa_opened", "promo_wa_not_opened",
    // the expense insights, tabs and saved dialog
    "ei_active_day", "ei_active_time", "ei_amount", "ei_average_expense", "ei_breakdown", "ei_change", "ei_close",
    "ei_comparison", "ei_current_period", "ei_date", "ei_details", "ei_highest", "ei_lowest", "ei_median",
    "ei_no_breakdown", "ei_no_comparison", "ei_no_patterns", "ei_no_summary", "ei_no_top", "ei_no_trends",
    "ei_patterns", "ei_previous_period", "ei_summary", "ei_top", "ei_total_amount", "ei_total_transactions",
    "ei_transactions", "ei_transactions_avg", "ei_trends", "ei_unknown", "ei_insights", "exp_saved_title",
    "pin_enter_new", "pin_confirm_new", "pin_enter_current", "pin_set_caps", "pin_reset_caps", "submit_caps", "pin_current_required", "pin_current_wrong", "pin_four_digits", "pin_mismatch", "pin_incorrect", "pin_set_ok", "pin_reset_ok", "enable_admin_pin_q", "no_product_found_for",
    "store_is_service_provider_q", "store_disable_order_sound", "store_enable_gst", "pin_validate_title",
    "file_downloaded", "contact_download_q",
    "sync_status_title", "open_full_page",
    "exp_period_heading", "exp_filter_amount", "exp_delete_q",
    "os_bill_sales", "os_in_store", "os_online_sales", "os_only_online", "os_today_sales", "os_bill_online", "os_yesterday_sales", "os_created_at", "os_select_all",
    "ao_cat_inactive", "ao_n_out_of_stock", "ao_below_minimum", "ao_max_reached", "ao_min_reached", "ao_only_n_allowed", "ao_filter_by_cat", "ao_none_available", "ao_for_variant", "ao_product_addons", "ao_map_hint", "ao_none_mapped_variant", "ao_none_mapped_product", "ao_view_all_n", "ao_view_more_n", "ao_add_addons", "ao_price_for_size", "ao_addon_price", "ao_blank_default", "ao_product_level_price",
    "oc_delete_q", "oc_none_found", "oc_tap_plus", "oc_auto_apply", "oc_by_customer", "oc_by_customer_type", "oc_no_tax", "oc_tax_rate", "oc_tax_rate_lbl", "oc_edit_title", "oc_create_title", "oc_enter_name", "oc_enter_amount", "oc_enter_percentage", "oc_valid_amount", "oc_valid_percentage", "oc_percent_max", "oc_enter_tax", "oc_valid_tax", "oc_charge_name", "oc_charge_type", "oc_fixed_amount", "oc_percentage", "oc_percentage_value", "oc_enabled_note", "oc_auto_note", "oc_by_type_title", "oc_by_type_note", "oc_select_types", "oc_is_taxable", "oc_taxable_note", "oc_update_charge", "oc_create_charge",
    "pe_gen_ai",
    "pe_var_incl_tax",
    "ao_screen_title", "ao_tab_addons", "ao_tab_categories", "ao_others", "ao_search", "ao_add_addon", "ao_none_found", "ao_no_results", "ao_no_addons", "ao_tap_plus_first", "ao_try_other", "ao_affected_title", "ao_affected_text", "ao_affected_none", "ao_unnamed_product", "ao_unnamed_variant", "ao_direct", "ao_variants_with", "ao_continue_editing", "ao_load_products_failed", "ao_show_options", "ao_edit_addon", "ao_offline_history",
    "aov_name_req", "aov_name_short", "aov_name_long", "aov_price_req", "aov_price_nan", "aov_price_neg", "aov_price_max", "aov_hsn_len", "aov_hsn_digits", "aov_tax_nan", "aov_tax_neg", "aov_tax_max", "aov_min_nan", "aov_min_neg", "aov_max_nan", "aov_max_min1", "aov_max_max", "aov_max_ge_min", "aov_stock_req", "aov_stock_nan", "aov_stock_neg", "aov_stock_max", "aov_low_nan", "aov_low_neg", "aov_low_max", "aov_price_category", "aov_pc_nan", "aov_pc_neg", "aov_pc_max",
    "aof_edit_title", "aof_add_title", "aof_name", "aof_hsn", "aof_include_tax", "aof_min_qty", "aof_max_qty", "aof_manage_stock", "aof_current_stock", "aof_low_stock", "aof_price_categories", "aof_no_category", "aof_loading_categories", "aof_select_category", "aof_update_qty", "aof_stock_qty",
    // the stock screens' texts (keys are their English)
    " more batches", "Add Batch", "Add Serial Number", "Add Serial", "Add", "Additional Tracking", "All items verified! Ready to add to cart.", "Allow Batch Selection", "Allow manual batch selection during checkout", "Auto-generated if empty", "Available Batches (", "Available: ", "Back", "Batch Expiry Alert", "Batch Mismatch", "Batch Number", "Batch Selection", "Batch Tracking", "Belongs to", "Check each item:", "Cost per unit", "Create New Batch", "Device Identifiers", "Enable Batch Tracking to allow batch selection", "Enter Serial Number", "Enter or Scan Serial Number", "Expires: ", "Expiry Date", "Expiry date must be after manufacturing date", "Failed to load serial numbers", "IMEI", "Initial Quantity", "Invalid Serial Number", "Limit reached", "Loading batches...", "MAC Address", "Manage Serial Numbers", "Manage serial numbers and link them to batches for this product.", "Manufacturing Date", "New Batch", "Next", "No batch", "No batches available for this product", "No batches found", "No serial numbers available for this batch", "No unlinked serial numbers for this product", "OK", "OK, GOT IT", "Please select a batch first", "Please select the correct batch first", "Please verify the following items on the physical product on your shelf:", "Product", "Purchase Information", "Purchase Price", "Qty: ", "Quantity", "Remove", "Requires Serial Number", "Retry", "Scan Different", "Scan", "Select Batch", "Select Expiry Date", "Select Manufacturing Date", "Select Serials", "Select date", "Selected Serial", "Selected", "Selected: ", "Selection", "Serial Details", "Serial Number & Warranty Tracking", "Serial Number Format (Optional)", "Serial Number Management", "Serial Number is required", "Serial Number", "Serial Numbers", "Serial Selection", "Serial numbers and batch tracking will be required during checkout for products with these settings.", "Serial", "Serial: ", "Something went wrong", "Stock quantity", "Switch Batch", "Tap to ", "This product has variant-wise stock. Please select a variant to manage batch tracking.", "This serial belongs to a different batch. Do you want to switch to the correct batch?", "This serial is not linked to any batch. You can scan a different serial or proceed without batch.", "Track Manufacturing Date", "Track individual product units with unique serial numbers", "Track inventory by expiry dates & batches", "Type or scan serial number", "Unlink from batch", "Unlink", "Validation", "Verification Checklist", "Verification", "Verified ✓", "Verifying...", "View All Batches", "View", "Warranty Period (Months)", "Warranty Settings", "Warranty tracking is disabled.", "e.g., SN-{YYYY}-{0000} or regex pattern", "select", "Invalid Date", "Warranty Type", "Manufacturer", "Seller", "Extended", "Request timed out. Please check your connection.", "Request timed out. Please try again.", "Failed to load batches. Please try again.", "Serial number already selected", "Serial number is not valid", "Different batch", "Failed to unlink serial", "Serial unlinked from batch", "Maximum %s serial numbers allowed",
    // English texts the screens pass to the tables, and the contacts' suppliers tab
    "History", "Details", "Count", "Purchase", "GST", "Gender", "Email", "Sure Want to delete", "Date of Payment", "Enter valid 6 Digit OTP", "Can not Add more then ", "Select All", "Total Order", "Tax Rate %", "Share", "Search Expense", "Completed", "No internet", "Enter PIN", "suppliers",
    // the contacts screen's own words
    "Due More Than", "Due Less Than", "Due Filter", "Overall", "Page ", " of ", " (Total: ", "Items per page: ", "Go to page: ", "Add Supplier", " suppliers", "Rows:", "Go to:", "Total Contacts:  ", "Total Suppliers:  ",
    // the expense form and its category picker
    "No categories found", "Confirmation", "Edit Expense", "Update Expense", "No report types available.",
    // why a page or a help video did not open outside
    "No application could open this link.", "The page could not be opened in your browser.", "This address cannot be opened.", "No video is available.", "This video address cannot be opened.", "The video could not be opened in your browser.",
    // the expense page's filters, sort orders, rename dialog and charts
    "Expense More Than", "Expense Less Than", " to ", "Filter Options", "Apply Filter", "Name - A to Z", "Name - Z to A", "Low to High Expense", "High to Low Expense", "Created On - High to Low", "Created On - Low to High", "Please Enter New Category Name", "Edit Expense Name", "New Name", "Category Breakdown", "Spending Trend",
    // the splash screen's unlock button and loading line
    "Unlock", "Loading products...",
    "mtg_deliveries_first", "mtg_cash_recorded", "mtg_dispatch_cancelled", "mtg_dispatch_completed", "mtg_dispatch_deleted", "mtg_dispatch_started", "mtg_dispute_raised", "mtg_dispute_reopened", "mtg_dispute_resolved", "mtg_enter_grn_otp", "mtg_auto_receive_failed", "mtg_cancel_failed", "mtg_close_failed", "mtg_complete_failed", "mtg_create_failed", "mtg_delete_failed", "mtg_deliver_stop_failed", "mtg_force_failed", "mtg_get_otp_failed", "mtg_stop_otp_failed", "mtg_load_grn_failed", "mtg_load_config_failed", "mtg_load_grns_failed", "mtg_load_dispute_failed", "mtg_load_demands_failed", "mtg_load_cash_report_failed", "mtg_load_deliveries_failed", "mtg_load_dispatches_failed", "mtg_load_trip_failed", "mtg_arrived_failed", "mtg_delivered_failed", "mtg_stop_failed_failed", "mtg_optimize_failed", "mtg_settlement_failed", "mtg_receive_failed", "mtg_record_cash_failed", "mtg_send_otp_failed", "mtg_start_failed", "mtg_update_failed", "mtg_update_config_failed", "mtg_grn_auto_received", "mtg_config_updated", "mtg_grn_forced", "mtg_grn_received", "mtg_load_trip_first", "mtg_marked_arrived", "mtg_marked_delivered", "mtg_strict_only", "mtg_auto_only", "mtg_factory_forces", "mtg_factory_configures", "mtg_partner_receives", "mtg_stop_no_partner", "mtg_route_optimized", "mtg_settlement_negative", "mtg_settlement_done", "mtg_stop_delivered", "mtg_stop_arrived", "mtg_stop_failed", "mtg_demands_loading", "mtg_grn_partial", "mtg_grn_not_pending", "mtg_delivery_elsewhere", "mtg_dispatch_partial", "mtg_trip_closed", "mtg_wait_photos", "mtg_pos_sync_on", "mtg_pos_sync_off", "mtg_backfill_failed", "mtg_reconcile_failed", "mtg_invalid_otp",
    "mtg_reason", "mtg_status", "mtg_pod_title", "mtg_pod_subtitle", "mtg_pod_type", "mtg_otp_verified", "mtg_otp_pending", "mtg_pod_at",
    "mtg_raise_failed", "mtg_resolve_failed", "mtg_reopen_failed", "mtg_factory_resolves",
    "mtg_partner_n", "mtg_no_partner_in_items", "mtg_enter_valid_amount", "mtg_expected_for_partner",
    "mtg_verify_items", "mtg_quantity_mismatch", "mtg_accepted_hint", "mtg_rejected_hint", "mtg_reason_hint",
    "mtg_planned", "mtg_in_progress", "mtg_completed", "mtg_cancelled",
    "mtg_product_filter_n", "mtg_clear_filter",
    "mtg_open_pickup_queue", "mtg_demand_id", "mtg_batch_information", "mtg_batch_id", "mtg_batch_number", "mtg_production_date", "mtg_expiry_date", "mtg_available_quantity",
    "mtg_vehicle_information", "mtg_registration", "mtg_capacity", "mtg_driver_information", "mtg_name", "mtg_phone", "mtg_license", "mtg_timing_information", "mtg_planned_start", "mtg_system_information", "mtg_store_id", "mtg_created_at", "mtg_updated_at",
    "appt_order_failed",
    "appt_order_created", "order_created_ok", "order_edited_ok", "order_updated_ok", "order_deleted_ok",
    "appt_order_error",
    "ent_valid_price",
    "ent_valid_tax",
    "add_custom_price",
    "add_custom_weight",
    "enter_weight",
    "add_caps_btn",
    "add_amount",
    "add_weight",
    "weight_custom_tip",
    "disc_more_than_total",
    "coming_soon_dots",
    "addon_stock_na",
    "err_prefix",
    "err_adding_item",
    "selected_addons",
    "ps_price_summary", "ps_item_total_before_discount", "ps_other_charges", "ps_table_charges", "ps_subtotal",
    "ps_discount_breakdown", "ps_total_discount", "ps_items_discount", "ps_other_charges_discount",
    "ps_net_amounts_after_discount", "ps_items_net", "ps_other_charges_net", "ps_table_charges_net",
    "ps_total_net_amount", "ps_taxable_values", "ps_taxable_items", "ps_non_taxable_items",
    "ps_taxable_other_charges", "ps_taxable_table_charges", "ps_tax_breakdown", "ps_items_tax",
    "ps_other_charges_tax", "ps_table_charges_tax", "ps_total_tax", "ps_subtotal_before_round_off", "ps_round_off",
    "ps_grand_total", "ps_payment_details", "ps_previous_due", "ps_total_payable", "ps_advance_paid", "ps_paid", "ps_waived_off", "ps_remaining_due",
    "ps_status", "ps_fully_paid", "ps_return_amount", "od_accept_q", "od_decline_q", "od_make_table_running",
    "od_order_not_found", "od_bill_no_title", "od_reason", "od_comments", "od_bill_no", "od_table_no", "od_date",
    "od_guests", "od_assigned_staff", "od_payment_split", "od_customer_type", "od_na", "od_merged_tables",
    "od_merged_bill", "od_hsn", "od_batch", "od_serials", "od_add_ons", "od_bill_details", "od_print_a4", "od_accept",
    "od_decline", "od_assign_table", "od_tax", "od_disc", "oc_order_id", "oc_updated_at", "code_online_dine_in",
    "code_out_for_delivery", "code_paid", "code_partial", "chk_discount_q", "chk_clear_for_kot", "hc_no_item",
    "hc_title", "hc_delete_all_q", "hc_search", "hc_sort_date", "hc_name", "hc_total", "hc_n_selected",
    "hc_delete_selected", "hc_delete_selected_q", "hc_no_match", "hc_delete_q", "hc_preview", "hc_rename",
    "hc_delete", "hc_select_multiple", "hc_details", "hc_restore", "hc_cart_name", "hc_save", "hc_expired",
    "hc_expires_day", "hc_expires_days", "hc_cart_n", "hc_pax", "hc_off", "hc_charges", "hc_items_n", "hc_total_n",
    "hc_info", "hc_unnamed", "hc_items", "hc_items_lower", "hc_created", "hc_mobile", "hc_gst", "hc_address",
    "hc_type", "hc_customer", "hc_staff", "hc_items_count", "hc_bill_discount", "hc_percentage", "hc_fixed",
    "hc_value", "hc_discount", "hc_extra_charges", "hc_method", "hc_payment", "hc_remarks", "hc_one_cart",
    "hc_n_carts", "hc_restore_tip", "hs_not_found_q", "hs_chat_whatsapp", "hs_email_us", "hs_faqs", "hs_faq_videos",
    "hs_first_name_req", "hs_requested",
    "share_qr_code", "qr_unable_share", "qr_ready", "qr_text_copied", "qr_saved_at", "qr_open_location", "qr_shared_ok", "qr_saved_docs", "qr_saved_downloads", "qr_download_failed", "ok", "no_report_printer",
    // the share's toasts (clipboard and saved file)
    "share_copied", "share_file_saved",
    "purchase_fix_fields", "promo_load_more", "promo_theme_label", "promo_no_themes", "appt_addon_tax",
    "perm_secure", "perm_easy", "perm_made_with", "perm_in_india_for",
    "sign_in_to_continue",
    // a held cart's restore report
    "restore_n_restored", "restore_n_skipped", "restore_all_skipped", "restore_issues_found", "restore_remains_held",
    "restore_product_gone", "restore_variant_gone", "restore_item_error",
    // the line dialog's custom fields and remark
    "line_fields_tip", "line_add_field", "line_remark",
    // the milk batch controller's messages
    "mst_failed_to_load_batches", "mst_failed_to_load_batch", "mst_batch_created_successfully", "mst_failed_to_create_batch",
    "mst_batch_updated_successfully", "mst_failed_to_update_batch", "mst_batch_deleted_successfully", "mst_failed_to_delete_batch",
    // the demand form's snackbar titles
    "mdm_wait_title", "mdm_no_assigned_title", "mdm_catalogue_failed_title",
    // the trip close screen
    "mtc_start_time", "mtc_planned_end", "mtc_not_started", "mtc_not_set", "mtc_some_pending", "mtc_odometer_distance", "mtc_end_required", "mtc_valid_number", "mtc_greater_than_n", "mtc_greater_than_start", "mtc_km_n", "mtc_cash_reconciliation", "mtc_discrepancy_reason", "mtc_reason_required", "mtc_required_over_1", "mtc_no_deliveries", "mtc_expected", "mtc_collected", "mtc_method", "mtc_time", "mtc_dispatch_id_missing",
    // the one-time password screen's hint and the countdown's unit
    "otp_hint_6", "sec_unit",
    // the period sheet's labels, which are their own keys
    "This Month", "Last Month", "Today", "Last 3 Months", "Last 7 Days", "Last Year", "Last 6 Months", "Custom", "Yesterday",
    "Last 30 Days", "This Year",
    // the contact tables' column and the page bar's button
    "Edited By", "Go",
    // the customer history's title and its fill-ins
    "Customer Detail and History", "No Contact", "NA",
    // the store website page and its QR poster
    "Edit Bank Details", "Add Bank Details", "Self Delivery", "Edit Store Location", "Delivery Charges", "Inclusive of all taxes", "Delivery Charges above %s KM", "Further dist counted separately", "Free Delivery Charges above", "You got a free delivery", "Dunzo Delivery", "QR Code Ready", "Text copied to clipboard!", "QR Code saved at:", "Open File Location", "Scan Menu QR Code", "Website Item View", "List", "Grid",
    // the help video player's title
    "Video Tutorial",
    "ps_show_details", "ps_hide_details",
    // the discount center's and the purchase screens' texts (English and Hindi)
#define KIRAVO_BACKOFFICE_TEXTS \
    "Select Categories", "Select Variants", "Select Products", "Search categories…", "Search products or variants…", \
    "Search products…", "The catalogue is not available", "No results found", "Select All (", " selected", \
    " match(es)", "Showing ", "Cancel", "Add Selected", "Discount Center", "Manage offers, coupons and simulation", \
    "Category", "Variant", "Customer Type", "Time", "Day", "Bill Amount", "≥ (min)", "≤ (max)", "Condition ", \
    "Condition Type", "Operator", "Add ", "After time (HH:mm:ss)", "Before time (HH:mm:ss)", \
    "Minimum value (e.g. 500)", "Maximum value (e.g. 1000)", "Pick time", "Edit Coupon", "Create Coupon", \
    "Update the coupon details", "Link a coupon code to an offer", "Coupon Code *", "e.g. SAVE20", "🏷 Linked Offer *", \
    "Offer", "Expiry Date (optional)", "Save Changes", "Delete coupon?", "This coupon will be permanently deleted.", \
    "Delete", "Search coupons by code…", "Refresh", "Code", "Expiry", "Actions", "No coupons yet", \
    "Click \"Create Coupon\" to add one", "‹ Prev", "Next ›", "Discount on specific cart items", \
    "Discount on total bill amount", "Buy X items — get Y for free", "Coupon-code driven discount", "Offer Name *", \
    "e.g. Weekend Flash Sale", "Offer Type", "Discount Value", "Type", "Percentage (%)", "Flat Amount (₹)", \
    "Discount Value *", "Priority", "Max Discount Cap", "Limits & Validity", "Min Order Value", "Usage Limit", \
    "Per User Limit", "Start Date", "End Date", "Active From (time)", "Active Until (time)", "Conditions", \
    "No conditions yet. Click + to add.", "Rules", "No rules yet. Click + to add.", "Behaviour", "Auto Apply", \
    "Applies automatically — no coupon code needed", "Allow Stacking", "Can combine with other active offers", \
    "Exclusive", "No other offer applies at the same time", "Active", "Enable this offer immediately", "All Types", \
    "All Status", "Inactive", "Deactivate offer?", "Activate offer?", \
    "Are you sure you want to deactivate this offer?", "Are you sure you want to activate this offer?", "Deactivate", \
    "Activate", "Delete offer?", "This will permanently delete the offer.", "This offer has ", \
    " linked coupon(s). Continue?", "Edit Offer", "Create Offer", "Search offers by name…", "Offer Name", "Value", \
    "Unnamed", "No offers yet", "Click \"Create Offer\" to get started", "Total: ", "Select time", "Rule ", \
    "Rule Type", "Qty Rule", "Combo", "Buy Qty", "Items customer pays for", "Min items customer must buy", \
    "Get Qty (Free)", "Get Qty", "Items given for free", "Items receiving the discount", "Free Product", \
    "Select Free Product", "Leave empty to give the same product for free", "Combo Products", "Add Product", \
    "Min Qty from Combo", "Minimum items customer must pick from the combo", "🎁 Buy ", ", get ", " free", \
    " (same product)", "ⓘ Customer buys ", " item(s) and gets ", " at discounted price.", "Discount Simulator", \
    "Test how offers apply to a cart payload", "Cart Payload (JSON)", "Run Simulation", "Simulation Result", \
    "Result will appear here after running simulation.", "Serials: ", " more)", "Permission Denied", "Edit Purchase", \
    "Create Purchase", "Date is required", "Time is required", "Item Name", "Qty.", "P. Price", "Tax %", "Total", \
    "Batch: ", "Some lines were stored without batch or serial details; check them before saving.", \
    "Item Total (WithOut Tax):", "This field is required", "Invalid number format", "Total Tax:", "Discount ", \
    "Other Charges", "Add Other Charge", "No extra charges added.", "Grand Total:", "Amount Paid is required", \
    "Purchase Date is required", "Uploading...", "Attach Bills", "Open PDF", "See Bill", "Edit Bill", "Delete Bill", \
    "Or enter new charge type", "Amount", "Applied on total: ₹", "Discount: ₹", \
    "Are you sure you want to delete this purchase?", "No attached bill available", \
    "Sync Required after a purchase was saved", "Total Amount", "Total Purchase", "Search purchases...", \
    "+ Create Purchase", "No purchases found", "Manual Purchase", "Inv: ", " Items", "Edit", "No Bill", \
    "Purchase Saved! 🎉", "Serial Numbers (Required: ", "Quick Input (comma or newline separated):", \
    "SN001, SN002, SN003 or one per line", "Individual Serial Numbers:", "Enter serial number", "+ Add Serial Number", \
    " more serial number(s) required", "Unnamed Product", "Stock: ", "In Stock", "+ Add", "Current Stock: ", \
    "Enter a whole number above 0", "Price", "Batch Information (Optional)", "Enter batch number", "Add to Purchase", \
    "No products found", "Please select a valid 36-char UUID store id", "Failed to fetch offers", \
    "Offer name is required", "Enter valid discount value", "A percentage cannot be above 100", \
    "Failed to create offer", "Offer updated", "Offer created", "Failed to delete offer", "Offer deleted", \
    "Failed to update status", "Offer status updated", "Failed to fetch coupons", "Coupon code is required", \
    "Valid Offer ID is required", "Failed to save coupon", "Coupon updated", "Coupon created", \
    "Failed to delete coupon", "Coupon deleted", "Invalid simulator JSON", "Simulator payload must be a JSON object", \
    "The offer could not be loaded", "Please wait for the bill upload to finish", "Please select a Supplier", \
    "Please enter Purchase Date", "Please add at least one Product", "Total amount cannot be zero", \
    "Please enter Amount Paid", "Correct the quantity of ", "Purchase created successfully", \
    "Failed to create purchase", "Something went wrong: ", "Purchase updated successfully", \
    "Failed to update purchase", "Error updating purchase: ", "Unsupported file type", "Bill uploaded successfully", \
    "Bill upload failed", "Quantity must be a whole number above 0", "Enter dates as yyyy-MM-dd", \
    "Purchase not found", "Purchase deleted successfully", "Failed to delete purchase", "Date", "Invoice Number", \
    "Search Product Name", "Amount Paid", "PO Invoice Number", "PO Date", "Enter Notes / Details", "Name", "Serial #", \
    "Tax (%)", "Total Price", "Offers", "Coupons", "Simulator", "ITEM", "BILL", "BOGO", "COUPON", "PERCENT", "FLAT", \
    "SAVE PURCHASE", "EDIT PURCHASE", "NOT IN", "Error generating PDF: ", "Error generating PDF: the file could not be written", \
    "Invoice saved at: ", "Purchase Invoice saved and opened successfully",
    KIRAVO_BACKOFFICE_TEXTS
    // the purchase discount's range, the purchase popup, invoice remark and delete error, "Sync Required", a supplier's due
    "purchase_disc_range", "purchase_popup_message", "purchase_remark", "purchase_delete_error", "sync_required_title",
    "sync_required_body", "sync_later", "sync_now", "sup_to_paid", "sup_phone",
    // the GRN list's mode filter
    "mcode_STRICT",
    // the dispatch list's and detail's codes
    "mcode_PLANNED", "mcode_IN_PROGRESS", "mcode_COMPLETED", "mcode_CASH_DISCREPANCY", "mcode_PENDING", "mcode_ARRIVED", "mcode_DELIVERED", "mcode_PARTIAL", "mcode_FAILED", "mcode_FACTORY_DELIVERY", "mcode_LAST_MILE", "mcode_PARTNER_PICKUP", "mcode_LITER",
    // the table writes and the merge selection
    "tblw_merge_in_group", "tblw_merge_has_bill", "tblw_merge_unavailable", "tblw_merge_pick_two", "tblw_store_missing",
    "tblw_merge_failed", "tblw_merged", "tblw_merge_error", "tblw_no_group", "tblw_unmerge_failed", "tblw_unmerged",
    "tblw_unmerge_error", "tblw_deleted", "tblw_marked_paid", "tblw_staff_assigned", "tblw_moved", "tblw_created", "tblw_updated", "tblw_temp_created", "tblw_cat_created", "tblw_cat_updated", "tblw_cat_deleted",
    "Store category not found", "Please enter a name and category to generate the product image", "Table Number Can't Be Negative", "Table is not available to edit", "KOT Updated Successfully", "Please enter category name", "pcs_refresh", "pcs_none", "pcs_none_hint", "pcs_no_description", "pcs_add_button", "pcs_edit_title", "pcs_add_title", "pcs_description", "pcs_delete_title", "pcs_delete_question",
    // bank account toasts, the failed product's editor, the web view without its sandbox
    "bank_added", "Bank Details Updated", "Bank details submitted successfully", "Failed to submit bank details: ",
    "Please select a bank", "Bank details edited successfully", "Please check the required conditions before submitting",
    "Invalid store ID", "No bank details found", "Error", "Could not open product for editing: ", "sync_payload_not_object",
    "webview_no_sandbox",
    // the counter: a bill that cannot be read back, an edit refused for a line whose product is gone
    "bill_not_read", "edit_line_gone", "table_line_gone",
    // the checkout panel's line, charge, guests and split texts
    "no_special_instruction", "batch_serial", "batch_serial_edit", "serial_details", "serial_no_local", "guests_update", "confirm_caps", "oc_select_title", "oc_n_selected", "oc_none_enabled", "oc_in_cart", "oc_value_n", "oc_estimated", "oc_add_selected", "split_must_add_up",
    // the last sync's age, the sync button and a product's tax line
    "sync_never", "sync_just_now", "sync_minutes_ago", "sync_hours_ago", "sync_days_ago", "sync_inventory", "tax_incl_rate", "tax_rate_n",
    // the bulk stock dialog's two modes
    "bulk_update_by", "bulk_change_value",
    "bt_expiring_soon", "bt_expired", "Self Delivery Details", "Free Delivery", "From Above The Order Value", "Enter Charge",
    "Self Delivery Charges", "Distance(in kms)", "Enter Distance", "Extra Charges Above", "dl_total_above", "dl_km_applied",
    "Create Order", "Edit Order", "Delete Order", "Create KOT", "Edit KOT", "Delete KOT", "Promotional", "Online Order",
    "vd_print_kot", "vd_order_id", "vd_customer", "vd_enable", "vd_progress",
    // the on-screen receipt, its price summary and the invoice page
    "rcpt_mobile_no", "rcpt_bill_for", "ps_item_total_excl_tax", "ps_net_amount", "ps_detailed_breakdown",
    "ps_discount_distribution", "ps_net_amount_breakdown", "ps_total_net", "ps_taxable_values_title",
    "ps_tax_breakdown_title", "ps_items_igst", "ps_addon_tax", "ps_calculation_flow", "ps_after_discount", "ps_add_tax",
    "inv_customize_invoice", "inv_select_color", "inv_select_template", "inv_select_paper_size", "inv_no_invoice",
    "inv_downloading", "inv_download_complete", "inv_percent_complete",
    "addons_search_categories", "addons_display_order", "addons_edit_category", "addons_edit_add_on_category",
    "addons_add_add_on_category", "addons_e_g_extra_cheese", "addons_category_name_is_required",
    "addons_display_order_is_required", "addons_enter_a_valid_number", "addons_category_status",
    "addons_update_category", "addons_image_selected", "app_session_expired", "app_your_session_has_expired_please",
    "app_login", "auth_filter", "Please select at least one permission", "auth_want_to_restart_to_apply",
    "staff_module_order", "staff_module_onlineorder", "staff_module_kot", "staff_module_pickupbill", "staff_module_deliverybill", "staff_module_sale", "staff_module_invoice", "staff_module_expense", "staff_module_report", "staff_module_product", "staff_module_category", "staff_module_contacts", "staff_module_setting", "staff_module_tables", "staff_module_notification", "staff_module_support", "staff_module_bookingPrinter", "staff_module_supplier", "staff_module_purchase", "staff_module_appointment", "staff_module_salesSummary", "staff_module_store", "staff_module_staff", "staff_module_printerSetting", "staff_module_invoiceSetting", "staff_module_businessCard", "staff_module_promotion", "staff_module_businessTools", "staff_module_website", "staff_module_collectRatings", "staff_module_Discount_Setting", "staff_module_product_note", "staff_print_notification",
    "auth_assign_permission_access", "auth_no_mobile", "auth_staff_status", "auth_unblock", "auth_block",
    "auth_staff_dashboard", "auth_add_new_staff", "auth_unknown_staff", "contacts_update_supplier",
    "Please fill all the fields", "contacts_add_contact", "contacts_customer_paid_you_due_will",
    "contacts_you_paid_the_customer_due", "No file selected", "contacts_supplier_paid_any_purchase_due",
    "contacts_txn_id", "Opening Balance cannot be edited", "Purchase Due cannot be edited",
    "You don't have permission", "Opening Balance cannot be deleted", "contacts_no_supplier_selected",
    "contacts_no_records_founds", "contacts_purchase_id", "contacts_contact_info", "contacts_tax_info",
    "contacts_address_info", "contacts_other_info", "contacts_no_suppliers_found", "expenses_select_bank",
    "expenses_add_bank", "expenses_i_agree_to_all_the", "marketplace_no_orders_form_vendalo",
    "marketplace_nothing_in_progress", "marketplace_no_completed_orders", "net_waiting_for_connection_to_restore",
    "net_connecting", "net_auto_detecting_connection", "net_restart_application", "Notification Deleted",
    "notify_notification_settings", "notify_configure_notification_preferences_for_each",
    "notify_no_notification_settings_to_show", "notify_notification_sound", "notify_auto_print_options",
    "notify_save_settings", "orders_start_typing_to_search_bills", "orders_no_bills_found", "orders_grand_total",
    "orders_total_items", "orders_reason_for", "orders_please_select_a_reason_for", "orders_add_comment_optional",
    "No reason provided", "The order is in the cart: open Create Sale to edit it", "orders_selected",
    "Only COMPLETED, DELIVERED, CANCELLED Orders can be selected to delete", "Notifications are not available",
    "producteditor_no_hsn_found", "producteditor_read_less", "producteditor_read_more", "Barcode is required",
    "producteditor_add_more_images", "producteditor_add_image", "producteditor_add_new_unit",
    "producteditor_delete_unit", "producteditor_this_action_cannot_be_undone", "producteditor_edit_unit",
    "producteditor_category_optional", "producteditor_base_unit_optional", "products_total_stock",
    "products_create_first_batch", "products_reserved", "products_sold", "products_mfg", "products_cost",
    "products_add_stock", "products_remove_stock", "products_batch_history", "products_no_history_available",
    "products_expiring_batches", "products_no_batches_expiring_soon",
    "This product doesn't require serial numbers or batch tracking", "products_are_you_sure_you_want",
    "products_show_less", "products_available_add_ons", "products_update_selected_products_stock",
    "products_select_mode", "products_no_low_stock_products", "products_mrp",
    "Edit serial functionality - coming soon", "Edit batch functionality - coming soon",
    "No serial numbers to link.", "No batches available. Add a batch first.", "products_product_information",
    "products_not_required", "products_generate_bulk_serial_numbers", "products_link_to_batch",
    "products_no_serial_numbers_added_yet", "products_unlinked", "products_unlink_from_batch",
    "products_no_batches_created_yet", "products_units", "products_linked_serials", "products_expires",
    "products_view_linked_serials", "products_add_new_item", "products_generate_serial_numbers",
    "products_assigning_batch_for", "products_link_serials_to_batch", "products_currently_linked_to_batch",
    "products_link_selected_serials", "products_serial_numbers_in", "products_batch",
    "products_no_serials_linked_to_this", "products_database_not_initialized", "products_clear_local_history",
    "products_no_offline_stock_history_found", "Order details are not available", "products_no_stock_history_found",
    "purchases_no_supplier", "reports_automatically_generate_and_send_daily", "reports_enter_email_address",
    "reports_enter_10_digit_mobile_number", "reports_schedule_time", "reports_no_breakdown_available",
    "reports_clear_all", "reports_customer_types", "reports_filter_orders_by_customer_type",
    "reports_payment_methods", "reports_filter_by_payment_method", "reports_search_and_select_categories",
    "reports_no_categories_available_for_this", "reports_try_a_different_search_keyword",
    "reports_products_variants", "reports_search_and_select_products_or", "reports_type_to_search_or_no",
    "reports_variants", "Something Went Wrong", "shell_mandatory_update_required", "shell_new_update_available",
    "shell_update_now", "shell_please_select_a_submenu_item", "stock_days", "stock_mfg", "Store not selected",
    "Invalid date range", "Select at least one type", "store_bulk_soft_delete",
    "store_delete_expenses_orders_purchases_vendalo", "store_select_data_types", "store_reset_kot_bill_serial",
    "store_run_bulk_soft_delete", "store_this_action_will_soft_delete", "Vendalo is not available in this build",
    "store_something_went_wrong", "store_ai_image_generation_failed_please", "store_view",
    "sync_unable_to_sync_data_please", "sync_not_on_the_server_send", "sync_syncing", "sync_sync_pending",
    "sync_retry_failed", "sync_pending_operations", "sync_failed_operations", "sync_all_synced",
    "sync_no_pending_or_failed_operations", "sync_delete_failed_operation", "sync_this_will_remove_the_conflicted",
    "sync_pending", "No image selected", "Image cropping cancelled", "Permission denied", "ui_crop_image",
    "ui_crop", "ui_secure", "ui_easy_to_use", "Checking network speed...", "Retrying to Connect with Socket",
    "Could not open the file", "Could not open PDF", "addons_delete_named", "auth_unblock_staff_ask",
    "auth_block_staff_ask", "expenses_transaction", "orders_search_bills", "pe_synced_from_factory",
    "products_clear_offline_history_ask", "stock_serials", "splash_in_india", "splash_for_atmanirbhar",
    "Updated %1 products with new add-on data", "Warning: Changes saved but may not persist after app restart",
    "Out of stock", "This store cannot be deleted", "Error loading staff data", "Settings reset to defaults",
    "No settings to save", "Failed to save settings", "Settings saved successfully", "Store ID is required",
    "Failed to load other charges", "Charge ID is required", "Error Updating supplier: ",
    "Error deleting supplier: ", "Failed", "Attachment uploaded successfully", "Attachment upload failed",
    "No report URL found", "Invalid report URL", "Please Select at least 1 document type", "Failed to load orders",
    "Connected with Vendalo", "Please enter a valid Vendalo URL",
    "File size is too large. Please upload smaller files.", "Unexpected error occurred", "User ID not found",
    "Error loading settings", "No changes to save", "Error saving settings", "Error playing sound",
    "No Orders Selected", "No orders selected", "Order not found", "Bill Not Found", "Printing failed: ",
    "Printing failed on ", "KOT generated and print dialog opened.", "Failed to print KOT",
    "No printers configured.", "No printer is connected. The bill is kept for Retry.",
    "Printer added successfully!", "Failed to add printer. Try after some time", "Error adding printer: ",
    "Unexpected error adding printer: ", "Something went wrong while updating printer",
    "Printer Updated Successfully", "Failed to update printer. Try After some time", "Printer Deleted Successfully",
    "Failed to delete printer. Try After some time", "BLEServer.exe is missing. Please reinstall the app.",
    "Scan already in progress, please wait...", "Cannot scan. Please enable Bluetooth and restart the app.",
    "Bluetooth is turned off. Please enable Bluetooth.", "Failed to scan for printers", "No printers found.",
    "Error parsing printer data.", "Failed to fetch printers.", "Error connecting to ",
    "Something went wrong while fetching Printer items.", "Failed to add printer.", "Failed to edit printer.",
    "Failed to delete printer.", "Printer deleted successfully.",
    "Enter the printer's IP address and port (for example 192.168.1.50 and 9100).", "The product cannot be opened",
    "Batch created successfully", "Error creating batch", "Manufacturing date cannot be after expiry date",
    "Please enter valid quantity", "Please enter a valid quantity", "Please enter a valid number",
    "Serial is already linked to the only batch.", "Please select at least one serial.", "Please select a batch.",
    "Selected serials are already in this batch.", "Failed to load serial numbers: ", "Failed to load batches: ",
    "Please enter a valid count (1-1000)", "Start date cannot be after end date", "Saved to %1",
    "Error creating Z-Report PDF: ", "Error creating Z-Report PDF: the report could not be shared",
    "Scanning for printers...", "Windows download link not available", "Could not open download link",
    "Update Failed", "Validation failed: ", "Something went wrong while updating stock",
    "An image is already being generated. Please wait.", "Delivery Settings Updated Successfully",
    "Failed to Update Delivery Settings", "Error updating delivery settings", "Error: ", "Kindly Add Bank First",
    "Failed to capture QR code.", "QR file not saved properly.", "Unable to Share.",
    "Could not save the QR code to the Downloads folder", "QR Code saved to Downloads folder",
    "Error Occurred: QR not captured.", "QR Shared successfully", "QR saved to Documents folder",
    "Whatsapp not installed",
    // toasts named by a constant, and the store website's service rows
    "Device authentication is not available", "You have exceeded the limit", "Something went wrong. Please try again.",
    "Invoice settings are not loaded yet. Please try again.", "Unable to Cancel Accept\nTry After Sometimes",
    "Unable to Connect \n Try After Sometime", "Only the factory owner can do this",
    "Only the factory owner can resolve disputes", "This record is no longer open; open it again",
    "Agents cannot hold crates", "No internet connection", "svc_desc_delivery", "svc_desc_pickup", "svc_desc_dine_in",
    // field labels and hints
    "acc_number_lbl", "confirm_acc_number_lbl", "enter_acc_number", "enter_confirm_acc_number", "ifsc_code_lbl", "enter_ifsc_code", "order_more_than", "order_less_than", "search_by_staff_name", "search_by_supplier_name", "enter_prep_time", "tag_name_lbl", "enter_tag_name", "stock_update_by", "new_stock_value", "num_of_serials", "vehicle_no_eg", "vehicle_capacity_eg", "serial_prefix_eg", "enr_vld_tbl_capacity", "tbl_no_negative", "expense_popup_message", "exp_cat_edited", "sample_product_n", "sample_product_desc_n", "non_taxable_item",
    "contacts_due_amount_empty", "contacts_due_amount_not_number", "contacts_due_amount_not_positive", "contacts_due_date_empty",
    "contacts_due_remark_long", "contacts_due_select_date", "contacts_you_paid_the_supplier_due", "rng_press_ok",
    "rng_select_end", "rng_select_period", "tf_script_tags", "sto_status_fail",
    "notify_auto_print_kot", "notify_auto_print_order",
    "print_op_appointment", "print_op_barcode", "print_op_kot", "print_op_ledgerdata", "print_op_order", "print_op_report", "print_op_vendalo",
    "code_web",
    "split_cash_above", "split_cash_negative", "split_enter_cash",
    "batches_load_failed",
    "Low internet network", "Unstable Network", "Very slow internet connection", "Your internet connection is fluctuating frequently.",
    " orders from the order list ? ", " per ", "Are you sure you want to delete this order?", "Do you want to delete ", "Network", "unit_word",
    "  Off", "  Off upto ", " Applied - ", " Off",
    "Cloud Storage", "Connection Failed. Tap to retry.", "Edit Staff", "For Businesses", "Installed", "Latest", "Measuring network speed... Tap to retry", "Measuring...", "Network Speed: %s. Tap to re-measure", "Network speed not measured yet. Tap to measure", "Slow internet connection detected. Tap to re-measure", "Socket Connected", "Socket Disconnected. Tap to retry.", "View History",
    "Download Completed", "Download Failed", "Downloading... %s%", "Fetching file...", "Fresh", "Please try again later", "Saved to Desktop → %s",
    "Vendalo orders",
    "Batch number matches the product label", "Check for physical damage, proper packaging, and overall condition", "Expiry date matches", "Please select %s serial numbers", "Please select a batch", "Product Verification", "Product is in good condition", "Select Batch & Serial Numbers", "Select Serial Numbers", "Serial number(s) match", "Verify all %s serial numbers match", "Verify the batch number on the product matches \"%s\"", "Verify the expiry date matches \"%s\"", "Verify the serial number matches \"%s\"",
    "All pending changes have been synced.", "Could not delete: ", "Could not queue it: ", "Failed operation removed from sync queue.", "It is sent again with the next sync.", "Last sync: ", "Queued", "Removed", "Some pending changes could not be synced. Please try again.", "Sync Complete", "Sync Failed", "Sync products", "Syncing products...",
    "Address Line 1", "Address Line 2", "Bill Address", "City", "Company", "Company Name", "Due Amount", "High to Low Due", "Invalid email", "Low to High Due", "Mobile", "Opening Balance", "PAN", "PAN Number", "PIN Code", "PIN code must be 6 digits", "Pincode", "Please enter a valid GST number", "Please enter a valid PAN number", "Remark", "Remark cannot be more than 200 characters", "State", "Supplier Name",
    "Download Complete!", "Download completed successfully.\n\nThe installer has been saved to your Downloads folder.", "Download completed successfully.\n\nWould you like to install now?", "Downloading Update...", "Install Now", "Install Update", "Show in Folder", "Update Downloaded",
    "Account number is required", "Account numbers do not match", "IFSC Code is required", "Please confirm your account number",
    "Please Select or Enter the Start Date and End Date",
    "%s selections", "No filters applied",
    "Unknown Printer",
    "Failed to delete supplier", "Failed to fetch supplier dues", "Failed to fetch suppliers", "Failed to update supplier", "Supplier created successfully", "Supplier deleted successfully", "Supplier updated successfully",
    "High to Low Order", "Low to High Order", "ai_banner_limit", "ai_enter_prompt", "ai_gen_banner", "ai_gen_logo", "ai_gen_product", "ai_image_done", "ai_image_limit", "ai_logo_limit", "ai_no_image", "ai_unknown_error", "auth_staff_status_label", "close_time_hint", "dl_no_userprofile", "fail_to_get_cat", "notif_new_body", "notif_order_received", "open_time_hint", "sc_add_from_grid", "sc_add_highlighted", "sc_back_to_search", "sc_bill_discount", "sc_category", "sc_change_qty", "sc_close_dialog", "sc_create_order", "sc_create_sale", "sc_edit_last_line", "sc_find_product", "sc_held_carts", "sc_hold_cart", "sc_next_field", "sc_press_button", "sc_product_grid", "sc_search_field", "sc_search_field_m", "store_load_failed", "store_load_unreachable", "upload_failed", "usb_printer_settings", "vendalo_disconnect_q",
    "dl_failed_prefix",
    "Failed to fetch settings",
    "ai_gen_additional",
    "Bluetooth initialization failed. Please enable Bluetooth.", "Bluetooth not initialized", "Failed to connect to printer", "biz_llp", "biz_opc", "biz_partnership", "biz_private_limited", "biz_proprietorship", "gst_18", "ib_address", "ib_amount", "ib_amount_paid", "ib_bill_status", "ib_bill_to", "ib_disc_pct", "ib_discount", "ib_discount_tc", "ib_due_amount", "ib_extra_charges", "ib_item_total", "ib_kot_no", "ib_payment_method", "ib_payment_status", "ib_previous_due", "ib_remarks", "ib_scan_for_details", "ib_scan_to_pay", "ib_scan_to_visit", "ib_service", "ib_staff_name", "inv_faild_to_load", "kt_created_by", "kt_dine_in", "kt_kot_no", "kt_ordered_for", "kt_powered_by", "no_saved_printers_go", "paper_58mm", "paper_80mm", "sample_address", "sample_customer", "tap_scan_to_discover", "vnd_action_completed", "vnd_id", "vnd_mark_ready_q", "vnd_reject_q",
    "kp_item_remark", "kp_kot_no", "kp_order_remarks", "kp_order_type", "kp_print_time", "kp_staff", "kp_table_no", "kp_title",
    "Add Contact", "Addon Stock not available", "An unexpected error occurred. Please try again.", "Anniversary", "Automatically send reports at scheduled time", "Batch #", "Batch Not Available", "Batch added successfully", "Batch deleted successfully", "Birthday", "Connection Error", "DUE AMOUNT", "Delivery Channels", "Enable Daily Report", "Error loading product", "Failed to link", "Failed to parse product data. Please try again.", "Failed to unlink", "Female", "GST Rate Summary", "Include Excel in daily report", "Insufficient Quantity", "Invalid input data. Please check and try again.", "Male", "No internet connection. Please check your network and try again.", "Not enough items available in the selected batch.", "Other", "Product not found", "Report Selection", "Request Timeout", "Request timed out. Please check your connection and try again.", "Save Setting", "Schedule Time", "Selected batch is no longer available.", "Serial Number Mismatch", "Serial Number Unavailable", "Serial number added successfully", "Serial number deleted successfully", "Serial number does not belong to the selected batch.", "Serial number is not available or already in use.", "Serial number unlinked from batch", "Serial numbers linked to batch successfully", "TOTAL SALES", "The selected product could not be retrieved.", "Validation Error", "When enabled, Excel files are included with automated daily reports.", "contacts_enter_page_between", "contacts_page_of_total", "contacts_supplier_page", "contacts_txn_id_n", "contacts_valid_page_between", "stock_n_serials", "stock_selected_n_of", "sync_phase_master_data",
    "Confirmed", "Delivered", "Out for Delivery", "Preparing", "Unknown Bank",
    "Invalid response format from server", "Unable to open sync dialog. Please try again.", "Unknown error",
    "Batch Number *", "Serial Number *",
    "Amount (₹)", "Amount In Words:", "Authorized Signatory", "Date & Time: ", "EXPENSE RECEIPT", "Expense Type: ", "For %1:", "Item/Remark", "Phone: ", "Sub Total: ₹", "Total Amount: ₹",
    "Init failed", "Network error: ", "Network timeout: ", "Request timeout after 60 seconds", "Sync service init failed",
    "Expense Receipt", "exp_share_text",
    "Conflict: ", "Operation failed", "Rejected: ",
    "mcode_BASE", "mcode_CASH_SETTLEMENT", "mcode_DIGITAL_WALLET", "mcode_PARTNER_SPECIFIC", "mcode_PARTNER_TYPE", "mcode_SHIFT", "mcode_VOLUME",
    "mcode_AUTO_FORCED",
    // a milk quantity's unit
    "munit_litre", "munit_millilitre", "munit_piece", "munit_kilogram", "munit_gram",
    "mcode_APPROVED_BY_SENDER", "mcode_CHARGE", "mcode_CHEQUE", "mcode_FAIL", "mcode_ISSUE", "mcode_KG", "mcode_LENIENT", "mcode_LITERS", "mcode_LOSS", "mcode_PACKETS", "mcode_PASS", "mcode_RETURN", "mcode_TRANSFERRED",
    "addon_qty_range", "addon_stock_not_managed", "addon_tax_added", "addon_tax_included", "addon_unnamed",
    "tax_suffix_incl",
    "receipt_gst_in",
    "time_am", "time_pm",
    // the dairy's trip, settlement, GRN and assignment messages; Hold refused while editing
    "hold_refused_editing", "mdm_row_approved_total", "mgr_adjustments_n", "mgr_alert_error", "mgr_alert_line", "mgr_alerts_n", "mgr_and_n_more", "mgr_backfill_done", "mgr_errors_n", "mgr_ledger_adjustment_n", "mgr_no_mismatches", "mgr_processed_grns_n", "mgr_processed_items_n", "mgr_reconcile_result", "mpt_assigned_saving", "msc_load_failed", "msc_not_read", "msc_retry", "mst_crate_dashboard", "mst_only_sender_decides", "mt_crates_above_held", "mtc_cash_in_hand", "mtc_trip_closed_settled", "mtc_trip_closed_unsettled", "mtg_driver_already_settled", "mtg_trip_already_closed",
};
// clang-format on

const QSet<QString> kNotInEnglish{"email_not_valid"};
// No key is exempt in Hindi, so its table has to hold the whole of kAllKeys. The empty set stands
// here because membership_data passes one set of absent keys per language. A key left out of the
// Hindi table on purpose would be named here, and the expected size of 6268 lowered with it.
const QSet<QString> kNotInHindi{};
// Bengali lacks the same key as English. Looked up in Bengali, that key therefore comes back as
// itself, since neither the language's own table nor the English fallback has a text for it.
// Because the two gaps are one and the same key, the number of keys common to the three tables
// drops by one and not by two.
const QSet<QString> kNotInBengali{"email_not_valid"};
// Hindi and Bengali texts that are the English one: names, codes and abbreviations kept as written.
const QSet<QString> kSameAsEnglish{"otp", "GST", "hc_gst", "hsn", "od_hsn", "upi", "mcode_UPI", "kot", "IMEI", "llp",
                                   "opc", "llc", "zomato", "swiggy", "print_op_kot", "print_op_vendalo"};
// Keys whose text carries exactly one %s, in whichever table holds them. placeholdersWhereExpected
// reads the list in both directions: a listed text without its %s fails, and so does a %s in a
// text that is not listed. Places written as %1 and %2 are another form and are not counted, so a
// text such as "Selected: %1/%2" stays off the list.
const QSet<QString> kWithPlaceholder{"inv_percent_complete", "no_perm_tag", "expense_list_kept", "expense_queued_note", "num_missing", "num_not_number", "num_below_zero", "num_whole_only", "num_zero", "num_too_large", "no_saved_printers_go", "ai_gen_additional", "contacts_due_amount_not_number", "dl_total_above", "dl_km_applied", "sync_minutes_ago", "sync_hours_ago", "sync_days_ago", "tax_incl_rate", "tax_rate_n", "tax_suffix_incl", "enter_hint", "edit_line_gone", "pcs_delete_question", "log_as", "on_mob_to_ver", "order_hash", "order_in_orders_list", "password_for", "table_line_gone",
                                     "printing_failed_on", "appt_file_attached", "appt_files_attached", "appt_days_ago", "appt_load_failed", "appt_n_appointments",
                                     "promo_store_not_found", "promo_suggestions_for", "appt_units_added", "appt_added_items", "appt_addons_added",
                                     "appt_quantity_n", "appt_standard_unit", "appt_in_stock_n", "mms_delete_territory_q", "mdm_demand_n",
                                     "mdm_total_quantity_n", "md_partner_n", "md_card_target_n", "msub_msg_expired_n",
                                     "promo_share_copied", "no_product_found_for", "exp_period_heading",
                                     "Maximum %s serial numbers allowed", "qr_saved_downloads", "share_file_saved", "Delivery Charges above %s KM",
                                     "od_make_table_running", "chg_ord_stat_from", "net_printer_named", "tspent_s", "tspent_m", "tspent_h", "tspent_d", "chk_discount_q", "hc_n_selected", "hc_delete_selected_q", "hc_expires_day", "hc_expires_days", "hc_cart_n", "hc_pax", "hc_off", "hc_charges", "hc_items_n", "hc_total_n", "hc_items_lower", "hc_items_count", "hc_one_cart", "hc_n_carts",
                                     "restore_n_restored", "restore_n_skipped", "restore_product_gone", "restore_variant_gone", "restore_item_error",
                                     "oc_n_selected", "oc_value_n", "addons_delete_named",
                                     "Please select %s serial numbers", "Verify all %s serial numbers match",
                                     "Verify the batch number on the product matches \"%s\"",
                                     "Verify the expiry date matches \"%s\"", "Verify the serial number matches \"%s\"",
                                     "%s selections",
                                     "Network Speed: %s. Tap to re-measure", "Downloading... %s%", "Saved to Desktop → %s"};

// Turns the array into a set for the membership arithmetic. A key written twice in the array
// collapses into one entry here, so the set being as large as the array is what shows that the
// list has no duplicate; threeTablesInOrder makes that comparison. The set is built anew on each
// call, so a caller may subtract from it freely.
QSet<QString> allKeys()
{
    QSet<QString> keys;
    // The keys are read as UTF-8 because some of them are whole English texts with characters
    // outside ASCII, such as "Verified ✓" or "Search categories…". Decoded in another way they
    // would not equal the tables' keys, and membership would report them as both missing and
    // unexpected.
    for (const char *key : kAllKeys)
        keys.insert(QString::fromUtf8(key));
    return keys;
}

// Hands out the shipped tables, loaded on the first call and kept for the rest of the process. The
// object has to outlive the call because table() passes on references into it, and the tests hold
// such references while they loop. Tests that need a lookup of their own call LocalString::keys()
// again and leave this one alone.
const LocalString::Tables &tables()
{
    static const LocalString::Tables loaded = LocalString::keys();
    return loaded;
}

// Finds a shipped table by its exact name, without the fallbacks of the real lookup: "hi_IN" is
// found, "hi" or "hi_NP" is not. An unknown name gives an empty table and no error. A mistyped
// locale therefore shows as missing keys where a check asks for keys, but as nothing to check
// where a loop walks the table's own entries.
const LocalString::Table &table(const QString &locale)
{
    for (const auto &[name, t] : tables()) {
        if (name == locale)
            return t;
    }
    // Static because the function returns a reference: an empty table local to the call would be
    // destroyed before the caller could read it. One shared empty table is enough, as callers get
    // it as const.
    static const LocalString::Table none;
    return none;
}

// Returns the run of white space before the first other character. The pattern may match nothing,
// so the match succeeds for any text and a text without leading blanks gives an empty string. The
// blanks come back as they are, so a line break and a space are different results: " and " gives
// one space, while the text that starts with a line break before "Go to Store Settings" gives that
// line break.
QString leadingBlanks(const QString &s)
{
    return QRegularExpression(QStringLiteral("^\\s*")).match(s).captured();
}

// Returns the run of white space at the end of the text. The search goes from the left and takes
// the first place where blanks reach the end, so inner blanks are passed over and the whole final
// run is taken: "Need to collect " gives one space. A text made of blanks alone is returned whole
// by this function and by leadingBlanks.
QString trailingBlanks(const QString &s)
{
    return QRegularExpression(QStringLiteral("\\s*$")).match(s).captured();
}

// One English word as the tables' texts are compared: short forms spelled out, a plural as its singular.
QString englishWord(QString w)
{
    // Short forms the tables' English texts use, each with the word it is compared as. The targets
    // need not be pretty, only the same for both spellings: "logout" becomes "log", and "na"
    // becomes "n" because "N/A" is split into "n" and "a" and the "a" is dropped as filler. A new
    // entry widens what counts as one text, so it can hide two things that share a translation.
    static const QHash<QString, QString> spelled{
        {"qty", "quantity"}, {"amt", "amount"},     {"canceled", "cancelled"}, {"rej", "rejected"},
        {"acc", "accepted"}, {"disc", "discount"},   {"inv", "invoice"},        {"temp", "temperature"},
        {"min", "minute"},   {"mar", "march"},       {"apr", "april"},          {"jun", "june"},
        {"pvt", "private"},  {"ltd", "limited"},     {"liter", "litre"},        {"logout", "log"},
        {"req", "requested"}, {"g", "grand"},        {"config", "configuration"}, {"d", "details"},
        {"p", "purchase"},   {"na", "n"},
    };
    // The first lookup comes before the plural rules, so that a spelled-out form goes through them
    // too. "d" becomes "details" here and then "detail" below, which is also what the word
    // "details" written in full ends as. A word that is not in the table stays as it is.
    w = spelled.value(w, w);
    // The plural rules run from the special to the general, and the first that fits ends the
    // chain. "categories" becomes "category", "batches" becomes "batch" and "boxes" becomes "box";
    // with the plain "s" rule first these would end as "categorie", "batche" and "boxe". The
    // length check leaves words of up to three letters alone, and "address" and "status" keep
    // their last letter through the "ss" and "us" exceptions.
    if (w.size() > 3 && w.endsWith(QLatin1String("ies")))
        w = w.chopped(3) + 'y';
    else if (w.size() > 3 && (w.endsWith(QLatin1String("ches")) || w.endsWith(QLatin1String("shes"))
                              || w.endsWith(QLatin1String("xes"))))
        w.chop(2);
    else if (w.size() > 3 && w.endsWith('s') && !w.endsWith(QLatin1String("ss")) && !w.endsWith(QLatin1String("us")))
        w.chop(1);
    // The second lookup catches plurals of short forms, which the first one cannot know. "mins" is
    // not in the table, loses its "s" above, and "min" is then found and becomes "minute". Without
    // this step "mins" and "minutes" would count as different words.
    return spelled.value(w, w);
}

// The words of an English text, without figures, placeholders and filler words, sorted: two texts with the
// same words are one text.
QStringList englishWords(const QString &text)
{
    // Words that do not tell two texts apart. The single "s" is here for two reasons: it is what
    // remains of a possessive such as "Yesterday's" once the apostrophe splits the word, and it is
    // what remains of the placeholder %s. "to" and "from" are left out of the set on purpose of
    // meaning, since they are the whole text of some keys and have to stay comparable.
    static const QSet<QString> filler{"a", "an", "the", "s", "please", "is", "are", "you", "in", "of", "for", "at"};
    // A word is a run of Latin letters and digits; whatever stands between, such as blanks,
    // colons, brackets, currency signs or emoji, separates words and is dropped. The class has no
    // capitals, so the text has to be lower-cased before it is matched.
    static const QRegularExpression word(QStringLiteral("[a-z0-9]+"));
    QString lower = text.toLower();
    // Spelled out with blanks around it, so that a text with "&" and the same text with "and" give
    // the same words even where the sign touches its neighbours. "and" itself is not a filler
    // word, so it does count in the comparison.
    lower.replace('&', QLatin1String(" and "));
    // A hyphen between two letters is removed, which joins the halves: "Add-Ons" and "AddOns" both
    // end as "addon". The pattern looks at the neighbours without consuming them, so the letters
    // stay. A hyphen next to a figure is left and separates words, so "10-digit" gives "10", which
    // is dropped, and "digit".
    lower.replace(QRegularExpression(QStringLiteral("(?<=[a-z])-(?=[a-z])")), QString());
    // A set, so a word that occurs twice counts once and the order of the words is lost. "Total
    // amount" and "Amount total" are therefore one text to the checks that use this list.
    QSet<QString> out;
    // Traced with "Selected: %1/%2": the pattern finds "selected", "1" and "2", the two figures
    // are dropped, and the result is the single word "selected". "%s selected" gives the same
    // list, because its "s" is filler.
    for (auto it = word.globalMatch(lower); it.hasNext();) {
        const QString w = it.next().captured();
        bool figure = false;
        // The conversion is used for its success flag, the value is thrown away. It succeeds only
        // when the whole word is a number, so the "1" left of a %1 is dropped while "58mm" is kept
        // as a word that tells two paper sizes apart. A digit run too long for the type does not
        // convert and stays as a word.
        w.toLongLong(&figure);
        // The filler test looks at the word as it was written and the normal form is taken
        // afterwards, so the filler set holds plain spellings and not the results of englishWord.
        if (!figure && !filler.contains(w))
            out.insert(englishWord(w));
    }
    // The order in which a set gives its elements is not fixed. Sorting makes two lists of the
    // same words equal under ==, and gives sharedTranslations a stable key for its map. A text
    // that holds nothing but filler and figures ends as an empty list, equal to that of any other
    // such text.
    QStringList sorted(out.begin(), out.end());
    sorted.sort();
    return sorted;
}

// Pairs of English wordings of one thing, which may share a translation; each with the reason it was kept.
// Two wordings that name different things get their own words in the tables instead.
struct SameThing
{
    // Two or more wordings, compared by the words englishWords finds in them and not letter by
    // letter, so case, punctuation and plurals in an entry do not matter: "Discounts" here also
    // covers "discount". With three texts in an entry, any two of them count as a reviewed pair.
    QStringList texts;
    const char *why;
};
// Each entry has to earn its place: reviewedSynonymsAreNeededAndAlike fails for one that no table
// needs. Since reviewedAsOneThing stops at the first entry that fits, an entry whose pairs are
// covered by an earlier one is never counted as used and would be reported too. When a translation
// is made distinct, the entry that allowed the old one has to go as well.
const SameThing kSameThing[] = {
    {{"%s selected", "%s selections"}, "the count of chosen rows, worded by two screens"},
    {{"A percentage cannot be above 100", "Percentage cannot exceed 100"}, "one refusal of one field"},
    {{"ABSOLUTE", "Fixed Amount"}, "the code of a fixed-amount charge and its label"},
    {{"Absolute", "FIXED", "FLAT"}, "a fixed charge or discount against a percentage one, named three ways"},
    {{"Activate", "Enable"}, "one switch turned on"},
    {{"Active", "Enabled"}, "the state of a switch turned on"},
    {{"Add Image", "Add Photo"}, "one picture picked for a record"},
    {{"Alert", "WARNING"}, "a warning notice and its code"},
    {{"Alternate mobile number", "Alternative Mobile Number"}, "one field, spelled two ways"},
    {{"Analytics", "Insights"}, "the reports' figures page, named by two screens"},
    {{"Are you sure you want to accept this order?", "Do you want to accept the order?"}, "one question"},
    {{"At: ", "Time: "}, "the time a thing happened"},
    {{"Bill Details", "Invoice Information"}, "a sale's bill, which is its invoice"},
    {{"Bill upload failed", "Failed to upload bills"}, "one failure"},
    {{"Cart Details", "Cart Information"}, "one panel of the held cart"},
    {{"Comments:", "Remark:"}, "a free note on a record"},
    {{"Complete", "Execute", "Finish"}, "a button that ends a task"},
    {{"Completed", "Done", "Fulfilled"}, "the state of a task, demand or order that is ended"},
    {{"Continue", "Proceed"}, "go on to the next step"},
    {{"Cost", "P. Price"}, "the purchase price, which is what a product cost"},
    {{"Could not load the batches", "Failed to load batches"}, "one failure"},
    {{"Create", "Generate"}, "a button that makes a new report or record"},
    {{"Created", "Generated"}, "the state of a report or record just made"},
    {{"Credit", "Udhaar"}, "udhaar is the shop's word for credit"},
    {{"Credit Limit Exceeded", "Credit limit has been exceeded"}, "one notice"},
    {{"Current Due", "Current outstanding"}, "the balance still owed"},
    {{"DECLINED", "REJECTED"}, "two codes for one refusal"},
    {{"DUE", "Outstanding"}, "the balance still owed and its code"},
    {{"Deactivate", "Disable"}, "one switch turned off"},
    {{"Decline", "Reject"}, "one refusal"},
    {{"Delete", "Remove"}, "a record taken away"},
    {{"Delivery Breakdown", "Delivery Details"}, "one panel of a delivery's lines"},
    {{"Disabled", "INACTIVE"}, "the state of a switch turned off and its code"},
    {{"Discounts", "OFF"}, "a discount, as a label and as the word after its figure"},
    {{"Dispatched", "Sent"}, "milk sent out is milk dispatched"},
    {{"Email is not valid", "Invalid email"}, "one refusal of one field"},
    {{"End Date", "To date"}, "the last day of a range"},
    {{"Enter or Scan Serial Number", "Type or scan serial number"}, "one field's hint"},
    {{"Error creating batch", "Failed to create batch"}, "one failure"},
    {{"Expires", "Expiry"}, "when a batch or offer ends"},
    {{"Failed to load partner", "The partner could not be loaded"}, "one failure"},
    {{"From", "to"}, "a range reads 'A से B' / 'A থেকে B': the word after the first date joins the two"},
    {{"From date", "Start Date"}, "the first day of a range"},
    {{"Get Started", "Start"}, "begin"},
    {{"ISSUE", "Issued"}, "stock issued and its code"},
    {{"Item", "Product"}, "a product sold is an item of the catalogue"},
    {{"Know More", "Learn more"}, "one link to more help"},
    {{"Log Out", "Logout"}, "one action, spelled two ways"},
    {{"N/A", "Not available", "Unavailable"}, "a value the record does not have"},
    {{"NEW ORDER", "PLACED"}, "an order placed is a new order to the kitchen"},
    {{"No Add-Ons Available", "No AddOns"}, "one empty list"},
    {{"No batches expiring soon", "No near-expiry batches"}, "one empty list"},
    {{"No predictions available", "No predictive insights available"}, "one empty list"},
    {{"No variants", "No variants available"}, "one empty list"},
    {{"Overall", "Total"}, "the sum of all"},
    {{"Overview", "Summary"}, "a page's first tab of figures"},
    {{"PICKED", "PICKED_UP"}, "two codes for one pickup done"},
    {{"Payment Methods", "Payment Modes"}, "how a sale is paid"},
    {{"Percent", "Percentage"}, "a share of a hundred"},
    {{"Pick", "Select"}, "choose"},
    {{"Pick time", "Select time"}, "choose a time"},
    {{"Please add items in cart", "Please add items to cart"}, "one notice"},
    {{"Preview File", "View File"}, "open a file to read"},
    {{"Quantity must be > 0", "Quantity must be greater than 0"}, "one refusal of one field"},
    {{"Reject qty", "Rejected qty"}, "the quantity turned back"},
    {{"Return Completed", "Return has been completed"}, "one notice"},
    {{"Save Configuration", "Save Settings"}, "store the settings of a page"},
    {{"Schedule Time", "Scheduled Time"}, "the time a delivery is set for"},
    {{"To Paid", "To Pay"}, "the amount the shop owes a supplier"},
    {{"Transaction ID", "Txn Id"}, "one payment's reference"},
    {{"Validate", "Verify"}, "check an entry"},
    {{"Validation", "Verification"}, "the check of an entry"},
};

// 1 + the index in kSameThing of the pair the two texts' words make, or 0.
int reviewedAsOneThing(const QStringList &a, const QStringList &b)
{
    // The entries are tried in the order of the array and the first that holds both wordings wins.
    // The arguments are word lists as englishWords returns them; passing raw words in another
    // order would match nothing, as the comparison below is on whole sorted lists.
    for (qsizetype i = 0; i < qsizetype(std::size(kSameThing)); ++i) {
        // The two flags start anew for each entry, so both wordings have to stand in the same one.
        // A wording found in one entry and its partner found in another do not add up: with "Pick"
        // and "Select" in one entry and "Pick time" in the next, "Pick time" against "Select" is
        // still not reviewed.
        bool hasA = false, hasB = false;
        for (const QString &text : kSameThing[i].texts) {
            // The entry's texts are reduced in the same way as the tables' texts, which is what
            // lets one entry stand for several spellings. For "N/A" the list is just "n", and for
            // "Not available" it is "available" and "not".
            const QStringList words = englishWords(text);
            hasA = hasA || words == a;
            hasB = hasB || words == b;
        }
        // The result is the index plus one, which leaves zero free to mean that no entry fits and
        // lets callers use it as a condition. An answer of 1 stands for the first entry;
        // reviewedSynonymsAreNeededAndAlike takes the one off again before it records the index.
        if (hasA && hasB)
            return int(i) + 1;
    }
    // Also reached when just one of the two wordings is listed, so a partly known pair counts as
    // not reviewed and distinctTextsDistinctTranslations reports it.
    return 0;
}

// Two keys of a table with one translation and English texts of different words.
struct SharedTranslation
{
    // The shared translation with blanks at its ends removed, then for each side the key that
    // stands for its wording and the English text of that key. Other keys with the same wording
    // are not named, so a repaired text may have to be changed under more keys than a message
    // shows.
    QString text, keyA, englishA, keyB, englishB;
    // The word lists of the two English texts, carried along so that callers need not work them
    // out again. They differ in each pair that sharedTranslations returns, because they come from
    // different keys of one map.
    QStringList a, b;
};
// Collects the pairs of differently worded English texts that one table gives a single
// translation. It first groups the table's keys by translation, then keeps one key per English
// wording within a group, then lists each pair of those wordings. A group with one wording gives
// nothing, two give one pair and three give three. The groups come out in no fixed order, so a
// caller that prints the pairs sorts them first.
QList<SharedTranslation> sharedTranslations(const LocalString::Table &own)
{
    const LocalString::Table &en = table("en_US");
    QHash<QString, QStringList> keysOf; // a translation -> the keys giving it
    // A key without an English text has nothing to be compared by and is left out, which is the
    // case of email_not_valid in Hindi. The translations are trimmed before they are grouped,
    // because a reader cannot tell two texts apart by a blank at the end: a label and the same
    // label with a trailing space fall into one group.
    for (auto it = own.begin(); it != own.end(); ++it)
        if (en.contains(it.key()))
            keysOf[it.value().trimmed()] << it.key();
    QList<SharedTranslation> out;
    for (auto t = keysOf.begin(); t != keysOf.end(); ++t) {
        // Keyed by the word list and not by the English text, so "Total Amount" and "Total
        // amount:" are one entry and do not form a pair with each other. The map is ordered, which
        // makes the pairs within a group come out in the same order from run to run.
        QMap<QStringList, QString> keyOfWords; // each wording once, by its first key
        QStringList keys = t.value();
        // Sorted so that the key kept for a wording is the alphabetically first one, whatever
        // order the table was walked in. Without it the same fault could be reported under
        // different keys in different runs.
        keys.sort();
        // The first key of a wording is kept and later ones are passed over. An insert without the
        // check would replace the kept key by the last one, since a map holds one value per key.
        for (const QString &key : keys)
            if (!keyOfWords.contains(englishWords(en.value(key))))
                keyOfWords.insert(englishWords(en.value(key)), key);
        // The inner loop starts one past the outer one, so a pair is listed once and a wording is
        // not paired with itself. Both word lists are stored in the result from the map's keys,
        // and the English texts are read back through the kept keys.
        for (auto i = keyOfWords.begin(); i != keyOfWords.end(); ++i)
            for (auto j = std::next(i); j != keyOfWords.end(); ++j)
                out.push_back({t.key(), i.value(), en.value(i.value()), j.value(), en.value(j.value()), i.key(),
                               j.key()});
    }
    return out;
}

} // namespace

// The three tables as shipped: membership, the texts that are fixed, placeholders and blanks.
class TablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fixes the number, names and order of the shipped tables and the size of the key list. A new
    // key has to be added to kAllKeys and to the tables, and the figures here, in membership_data
    // and in sharedByAll raised with it.
    void threeTablesInOrder()
    {
        // Comes first because a failed QCOMPARE leaves the function: with fewer than three tables
        // the index accesses below would reach past the end.
        QCOMPARE(tables().size(), size_t(3));
        QCOMPARE(tables()[0].first, QStringLiteral("en_US"));
        QCOMPARE(tables()[1].first, QStringLiteral("hi_IN"));
        QCOMPARE(tables()[2].first, QStringLiteral("bn_IN"));
        // The length of the array as written, duplicates included. Together with the next line
        // this separates two mistakes: a wrong figure fails here, while a key that stands twice
        // passes here if the figure was raised for it and fails on the size of the set.
        QCOMPARE(std::size(kAllKeys), size_t(6268));
        QCOMPARE(allKeys().size(), 6268);
    }

    // One row per table with the keys it may lack and the number it has to hold. The sizes follow
    // from the key list: 6268 less the one absent key is 6267 for English and Bengali, and Hindi,
    // with nothing absent, has the full 6268.
    void membership_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QSet<QString>>("absent");
        QTest::addColumn<int>("size");
        QTest::newRow("English") << "en_US" << kNotInEnglish << 6267;
        QTest::newRow("Hindi") << "hi_IN" << kNotInHindi << 6268;
        QTest::newRow("Bengali") << "bn_IN" << kNotInBengali << 6267;
    }
    // Compares a table with the key list in both directions, so a key added to a table without
    // being listed fails as surely as a listed key that the table lacks. The keys themselves are
    // named in the message, which a comparison of sizes could not do.
    void membership()
    {
        QFETCH(QString, locale);
        QFETCH(QSet<QString>, absent);
        QFETCH(int, size);
        const LocalString::Table &t = table(locale);
        // The table's keys are copied into a set of the same kind as the expected one, as the two
        // differences below need sets on both sides.
        QSet<QString> held;
        for (auto it = t.begin(); it != t.end(); ++it)
            held.insert(it.key());
        // The keys the language may lack are taken off the full list. A key named as absent that
        // the table does hold is then reported as unexpected, so the lists of gaps cannot fall
        // behind the tables when a missing text is added.
        const QSet<QString> expected = allKeys() - absent;
        QVERIFY2((held - expected).isEmpty(),
                 qPrintable("unexpected: " + QStringList((held - expected).values()).join(", ")));
        QVERIFY2((expected - held).isEmpty(),
                 qPrintable("missing: " + QStringList((expected - held).values()).join(", ")));
        // With both differences empty the table and the expected set hold the same keys, so what
        // can still go wrong here is the figure in the row. It fails when a key was added to the
        // list and to the tables and the count in membership_data was left as it was.
        QCOMPARE(t.size(), size);
    }

    // Counts the keys that all three tables have. The membership rows look at one table at a time;
    // this one would notice if the gaps of two languages stopped being the same key, since the
    // count would then fall by two.
    void sharedByAll()
    {
        int shared = 0;
        // The chain of && gives a bool, which is added to the count as 1 or 0. For email_not_valid
        // the first lookup already fails, so it adds 0 and the sum ends one below the 6268 keys.
        for (const QString &key : allKeys())
            shared += table("en_US").contains(key) && table("hi_IN").contains(key) && table("bn_IN").contains(key);
        QCOMPARE(shared, 6267);
    }

    // Every English text has a Hindi and a Bengali one of its own; only names and codes read the same.
    void everyEnglishTextIsTranslated_data()
    {
        // The two rows leave English out, since it is the side the others are compared with.
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    // Walks the English table and sorts each key that is wrong into one of three lists, so that
    // one run names every fault of a kind. The walk starts from English, so a key that English
    // lacks is not looked at here; membership covers it.
    void everyEnglishTextIsTranslated()
    {
        QFETCH(QString, locale);
        const LocalString::Table &english = table("en_US");
        const LocalString::Table &t = table(locale);
        QStringList missing, empty, same;
        for (auto it = english.begin(); it != english.end(); ++it) {
            // The order of the questions matters. Reading a key the table lacks gives an empty
            // text, so without the first question a missing key would be listed as an empty one.
            // The comparison with English comes last and is exact, blanks and case included.
            if (!t.contains(it.key()))
                missing << it.key();
            else if (t.value(it.key()).trimmed().isEmpty())
                empty << it.key();
            else if (t.value(it.key()) == it.value() && !kSameAsEnglish.contains(it.key()))
                same << it.key();
        }
        // The three lists are checked one after the other and the first that is not empty ends the
        // row. A run that reports missing keys may therefore hide empty ones, which appear once
        // the missing keys are filled in.
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join(", ")));
        QVERIFY2(empty.isEmpty(), qPrintable("empty: " + empty.join(", ")));
        QVERIFY2(same.isEmpty(), qPrintable("in English: " + same.join(", ")));
        // Keeps the list of exceptions short: a key that was renamed or dropped has to leave
        // kSameAsEnglish too. Being on the list allows a text to equal the English one and does
        // not demand it, so the exact spelling of such a text is fixed elsewhere, as fixedTexts
        // does for the two delivery services in Bengali.
        for (const QString &key : kSameAsEnglish)
            QVERIFY2(english.contains(key), qPrintable("listed but gone: " + key));
    }

    // Builds the rows of texts that are compared letter by letter. The first block gives a key
    // with its text in three languages, the second gives English texts alone, and a few single
    // rows follow. A wording changed in a table on purpose has to be changed here as well.
    void fixedTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        const struct
        {
            // The key comes first and then the texts in the order of the shipped tables. For keys
            // that are their own English text, such as "Confirmed", the first two columns are
            // alike; the row still proves that the English table holds the key, which a lookup
            // that falls back to the key could not show.
            const char *key, *en, *hi, *bn;
        } all[] = {
            {"ch_lang", "Choose Your Language", "अपनी भाषा चुनें", "আপনার ভাষা চয়ন করুন"},
            // a weight the cashier types, not the reader's own ("अपना वज़न", "নিজের ওজন" read as one's body weight)
            {"custom_weight_req", "Custom Weight *", "मनचाहा वज़न *", "পছন্দমতো ওজন *"},
            {"add_custom_weight", "Add Custom Weight", "मनचाहा वज़न जोड़ें", "পছন্দমতো ওজন যোগ করুন"},
            {"eng", "English", "अंग्रेज़ी", "ইংরেজি"},
            {"hin", "Hindi", "हिंदी", "হিন্দি"},
            {"ben", "Bengali", "बंगाली", "বাংলা"},
            {"lang", "Language", "भाषा", "ভাষা"},
            {"version", "Version 2.0.7", "संस्करण 2.0.7", "সংস্করণ 2.0.7"},
            {"log_as", "Logged in as %s", "%s के रूप में लॉग इन किया गया है", "%s হিসেবে লগইন করেছেন"},
            {"on_mob_to_ver", "on your Mobile number (%s) to verify", "सत्यापित करने के लिए अपने मोबाइल नंबर (%s) पर",
             "আপনার মোবাইল নম্বরে (%s) যাচাই করতে"},
            // The ready-made catalogue is not a raw-material list.
            {"rm_cat", "Ready-Made Catalog", "रेडीमेड कैटलॉग", "রেডিমেড ক্যাটালগ"},
            {"use_rm_cat", "Using Ready-Made Catalog", "रेडीमेड कैटलॉग का उपयोग करें", "রেডিমেড ক্যাটালগ ব্যবহার করুন"},
            // A refused right or storage permission speaks the session's language.
            {"permission_denied", "Permission Denied", "अनुमति नहीं मिली", "অনুমতি দেওয়া হয়নি"},
            // The bill discount's figure after the discount, the table form, the order tabs, the GST and HSN
            // pickers, the variant delete dialog and the bulk stock dialog say what they show.
            {"disc_val", "Discounted Value", "छूट के बाद की राशि", "ছাড়ের পরের মূল্য"},
            // The on-screen receipt's and the invoice page's words.
            {"rcpt_mobile_no", "Mobile No.", "मोबाइल नं.", "মোবাইল নং"},
            {"rcpt_bill_for", "Bill for", "बिल किसके लिए", "বিল যার জন্য"},
            {"inv_customize_invoice", "Customize Invoice", "इनवॉइस बदलें", "ইনভয়েস সাজান"},
            {"inv_downloading", "Downloading", "डाउनलोड हो रहा है", "ডাউনলোড হচ্ছে"},
            {"inv_download_complete", "Download Complete! Preparing Print...", "डाउनलोड पूरा! प्रिंट तैयार हो रहा है...",
             "ডাউনলোড সম্পূর্ণ! প্রিন্ট তৈরি হচ্ছে..."},
            {"tbl_charge_type", "Table Charges Type", "टेबल चार्ज का प्रकार", "টেবিল চার্জের ধরন"},
            {"sto_bill", "Store Bills", "स्टोर के बिल", "স্টোরের বিলগুলো"},
            {"ent_gst_sel", "Enter GST Value or Select", "GST मान डालें या चुनें", "GST-এর মান লিখুন বা বেছে নিন"},
            {"sel_gst_val", "Select GST Value", "GST मान चुनें", "GST-এর মান বেছে নিন"},
            {"search_by_name_hsn", "Search by item name or HSN code", "आइटम के नाम या HSN कोड से खोजें", "আইটেমের নাম বা HSN কোড দিয়ে খুঁজুন"},
            {"upd_price_unit", "Update Your Product's Price and Unit", "अपने प्रोडक्ट की कीमत और यूनिट अपडेट करें", "আপনার পণ্যের দাম আর ইউনিট আপডেট করুন"},
            {"sub_del_var", "Submit & Delete Variant", "जमा करें और वेरिएंट हटाएं", "জমা দিন আর ভ্যারিয়েন্ট মুছে ফেলুন"},
            {"use_exl", "Using Excel", "एक्सेल से", "এক্সেল দিয়ে"},
            {"use_barcode", "Using Barcode", "बारकोड से", "বারকোড দিয়ে"},
            {"bulk_update_by", "Update By", "इतना बदलें", "এতটা বদলান"},
            {"bulk_change_value", "Change Value", "नया मान", "নতুন মান"},
            // The online-store payment settings: cash on delivery and the online payment methods.
            {"onl_pay", "Online Payment", "ऑनलाइन पेमेंट", "অনলাইন পেমেন্ট"},
            {"cash_on_del", "Cash on delivery", "कैश ऑन डिलीवरी", "ক্যাশ অন ডেলিভারি"},
            {"ena_cash_on_del", "Enable cash on delivery payment method", "कैश ऑन डिलीवरी पेमेंट का तरीका चालू करें",
             "ক্যাশ অন ডেলিভারি পেমেন্টের পদ্ধতি চালু করুন"},
            {"ena_upi_wall_card", "Enable UPI / Card / Wallets / Netbanking payment methods",
             "UPI / कार्ड / वॉलेट / नेटबैंकिंग पेमेंट के तरीके चालू करें", "UPI / কার্ড / ওয়ালেট / নেটব্যাংকিং পেমেন্টের পদ্ধতি চালু করুন"},
            {"onl", "Online", "ऑनलाइन", "অনলাইন"},
            {"offl", "Offline", "ऑफ़लाइन", "অফলাইন"},
            // The staff form: its fields, checks and answers. The rights heading is drawn with a blank after it.
            {"full_name", "Full Name", "पूरा नाम", "পুরো নাম"},
            {"mobi_num", "Mobile Number", "मोबाइल नंबर", "মোবাইল নম্বর"},
            {"sel_user_type", "Select User Type", "यूज़र का प्रकार चुनें", "ইউজারের ধরন বেছে নিন"},
            {"sel_user_type_staff", "Select User Type for this staff", "इस स्टाफ के लिए यूज़र का प्रकार चुनें",
             "এই স্টাফের জন্য ইউজারের ধরন বেছে নিন"},
            {"auth_assign_permission_access", "Assign Permission / Access", "अनुमति / पहुँच दें", "অনুমতি / অ্যাক্সেস দিন"},
            {"submit", "Submit", "सबमिट करें", "জমা দিন"},
            {"view", "View", "देखें", "দেখুন"},
            {"ent_full_name", "Please enter full name", "कृपया पूरा नाम डालें", "অনুগ্রহ করে পুরো নাম লিখুন"},
            {"ent_mob_num", "Please enter mobile number", "कृपया मोबाइल नंबर डालें", "অনুগ্রহ করে মোবাইল নম্বর লিখুন"},
            {"ent_val_mob", "Please enter valid mobile number", "कृपया सही मोबाइल नंबर डालें", "অনুগ্রহ করে সঠিক মোবাইল নম্বর লিখুন"},
            {"cant_add_own_num", "You can't add your own number", "आप अपना ख़ुद का नंबर नहीं जोड़ सकते", "আপনি নিজের নম্বর যোগ করতে পারবেন না"},
            {"staff_added", "Staff added successfully", "स्टाफ सफलतापूर्वक जोड़ा गया", "স্টাফ সফলভাবে যোগ হয়েছে"},
            {"staff_updt", "Staff updated successfully", "स्टाफ सफलतापूर्वक अपडेट हो गया", "স্টাফ সফলভাবে আপডেট হয়েছে"},
            // A download that cannot find the Windows profile folder says why, under its lead-in.
            {"dl_no_userprofile", "Unable to access Desktop: USERPROFILE environment variable not found",
             "डेस्कटॉप नहीं खुल सका: USERPROFILE एनवायरनमेंट वेरिएबल नहीं मिला",
             "ডেস্কটপ খোলা যায়নি: USERPROFILE এনভায়রনমেন্ট ভেরিয়েবল পাওয়া যায়নি"},
            {"dl_failed_prefix", "Failed to download the file: ", "फ़ाइल डाउनलोड नहीं हो सकी: ", "ফাইল ডাউনলোড করা যায়নি: "},
            // The sale's add-on stock toast, the batch and serial dialogs' counts and the serial screen's toasts.
            {"Addon Stock not available", "Addon Stock not available", "ऐड-ऑन का स्टॉक नहीं है", "অ্যাড-অনের স্টক নেই"},
            {"stock_n_serials", "%1 serials", "%1 सीरियल", "%1টি সিরিয়াল"},
            {"stock_selected_n_of", "Selected: %1/%2", "चुने गए: %1/%2", "বাছাই করা: %1/%2"},
            {"Serial number added successfully", "Serial number added successfully", "सीरियल नंबर जोड़ दिया गया", "সিরিয়াল নম্বর যোগ করা হয়েছে"},
            {"Batch added successfully", "Batch added successfully", "बैच जोड़ दिया गया", "ব্যাচ যোগ করা হয়েছে"},
            {"Serial numbers linked to batch successfully", "Serial numbers linked to batch successfully", "सीरियल नंबर बैच से जोड़ दिए गए", "সিরিয়াল নম্বরগুলি ব্যাচের সঙ্গে যুক্ত করা হয়েছে"},
            // The order filters' statuses, the contact history's figures and ledger rows, and the Z-report's GST card.
            {"Confirmed", "Confirmed", "कन्फ़र्म", "কনফার্মড"},
            {"Preparing", "Preparing", "तैयार हो रहा है", "প্রস্তুত হচ্ছে"},
            {"Out for Delivery", "Out for Delivery", "डिलीवरी के लिए निकला", "ডেলিভারির পথে"},
            {"Delivered", "Delivered", "डिलीवर हो गया", "ডেলিভারি হয়েছে"},
            {"TOTAL SALES", "TOTAL SALES", "कुल बिक्री", "মোট বিক্রি"},
            {"DUE AMOUNT", "DUE AMOUNT", "बकाया राशि", "বকেয়া টাকা"},
            {"contacts_txn_id_n", "Txn Id #%1", "लेनदेन आईडी #%1", "লেনদেন আইডি #%1"},
            {"contacts_supplier_page", "Page %1 / %2  •  %3 suppliers", "पेज %1 / %2  •  %3 सप्लायर", "পৃষ্ঠা %1 / %2  •  %3 সাপ্লায়ার"},
            {"GST Rate Summary", "GST Rate Summary", "GST दर सारांश", "GST হারের সারাংশ"},
            // The sync dialog's failures, the AI image's and the table categories' fallbacks.
            {"Unable to open sync dialog. Please try again.", "Unable to open sync dialog. Please try again.", "सिंक डायलॉग नहीं खुल सका। कृपया फिर से कोशिश करें।", "সিঙ্ক ডায়ালগ খোলা যায়নি। অনুগ্রহ করে আবার চেষ্টা করুন।"},
            {"Unknown error", "Unknown error", "अज्ञात त्रुटि", "অজানা ত্রুটি"},
            {"Invalid response format from server", "Invalid response format from server", "सर्वर से मिला जवाब सही रूप में नहीं है", "সার্ভারের উত্তরের ধরন সঠিক নয়"},
        };
        // Each entry becomes three rows, one per language, so a wrong Hindi text does not keep the
        // Bengali one from being checked. The language goes into the row's name because a name
        // should stand for one row when it is read in a report or used to run that row alone.
        for (const auto &row : all) {
            // The texts are decoded as UTF-8, the encoding of the literals above. The locale and
            // the key are passed as plain C strings, which Qt Test stores as QString in a data
            // row, so they fit the columns declared as QString.
            QTest::addRow("en %s", row.key) << "en_US" << row.key << QString::fromUtf8(row.en);
            QTest::addRow("hi %s", row.key) << "hi_IN" << row.key << QString::fromUtf8(row.hi);
            QTest::addRow("bn %s", row.key) << "bn_IN" << row.key << QString::fromUtf8(row.bn);
        }
        // English texts whose blanks, breaks, case or punctuation matter.
        const std::pair<const char *, const char *> english[] = {
            {"send1", "We will send you a "},
            {"otp1", "One Time Password "},
            {"veri", "on your Mobile number to verify"},
            {"sig_agree", "By Signing up you agree to our "},
            {"and", " and "},
            {"log_issue?", "Facing any issue with login ?"},
            {"resend_in", "Resend OTP in "},
            {"create_prod", " Create your first product to start billing."},
            {"help_center", " Help Center"},
            {"tot_sal_tod", "Total sale amount of today "},
            {"del_conf", "Are you sure you want to delete  ?"},
            {"eg_pcs", "Eg: Pcs,Full,Half Plate,1 Box,0.5 Box, KG, "},
            {"date ", "Date: "},
            {"date", "Date: "},
            {"email__not_valid", "Email is not valid"},
            {"amt_less_than_grd_tot", "Amount collected is less than grand total , Customer name is required "},
            {"need_to_coll", "Need to collect "},
            {"need_to_ret", "Need to return "},
            {"aft_dis_call", " after having discussion call with our expert"},
            {"eg_rent_elec_wat_sal", "Ex - Rent, Electricity, Water, ABC Salary, Grocery, etc. "},
            {"auto_coll_rating", "You can collect rating from your customer automatically on order completion or "},
            {"pl_ent_start_end_date", "Please enter start date and end date to "},
            {"add_logo_to_sto", "Add logo to your store to make it more attractive! "},
            {"chg_logo_steps", "\nGo to Store Settings > Edit Store > Add Logo"},
            {"down_inv", "*Download your invoice*"},
            {"pick_up", "PICK UP"},
            {"dine_in", "DINE IN"},
            {"out_for_deliv", "OUT FOR DELIVERY"},
            {"pending", "PENDING"},
            {"others", "OTHERS"},
            {"failed", "failed"},
            {"kot_not_deleted", "KOT NOt Deleted"},
            {"no_perm", "You dont have permission to access this feature."},
            {"no_perm_tag", "You dont have permission to access this feature.: %s"},
            // the store, sign-in, staff, remark, report and QR screens' own wording
            {"upl_banner", "Upload Store Banner"},
            {"st_cat", "Select Store Category"},
            {"open_time", "Open Time"},
            {"close_time", "Close Time"},
            {"fssai_num1", "FSSAI number"},
            {"gst_num1", "GST Number"},
            {"logout_app", "Logout out from the app"},
            {"menu_logout", "Logout"},
            {"ena_disa", "Enable/Disable"},
            {"otp", "OTP "},
            {"ent_mob", "Enter Your Mobile Number"},
            {"add_prod", "Add your first product"},
            {"man_staffs", "Manage Staffs"},
            {"ent_remark", "Enter Remark if any"},
            {"sale_trend", "Sales Trend"},
            {"No GST data available", "No GST data available"},
            {"pl_trend", "P & L Trend"},
            {"sel_at_lest_one_opti", "Select At least One Option:"},
            {"change_qr", "Change QR Code"},
            {"exp_ytd", "Yesterday's Expense "},
            {"impo_xl_file",
             "Import Excel file with item name,description - optional, categoryName - optional,MRP "
             "(Required),Price,Rate Unit (optional),taxRate (%) (optional),hsnCode (optional),Image url "
             "(optional),barcode (optional)"},
        };
        // The key is put in quotes in the row's name so that a blank in it can be seen: "date" and
        // "date " are two different keys that carry the same text "Date: ", and without quotes
        // their rows would look the same.
        for (const auto &[key, text] : english)
            QTest::addRow("en '%s'", key) << "en_US" << key << QString::fromUtf8(text);
        // the counter's and the line editor's quantity header, in Hindi's own word
        QTest::newRow("hi qty") << "hi_IN"
                                << "qty"
                                << QStringLiteral("मात्रा");
        // This key is on the list of texts allowed to equal the English one, so
        // everyEnglishTextIsTranslated says nothing about it. The row fixes the capitals that the
        // Bengali table is to show; the next row does the same for the other service.
        QTest::newRow("bn zomato") << "bn_IN"
                                   << "zomato"
                                   << "ZOMATO";
        QTest::newRow("bn swiggy") << "bn_IN"
                                   << "swiggy"
                                   << "SWIGGY";
    }
    // Reads straight from the named table, without the lookup's fallbacks, so a text that would be
    // filled in from English does not pass as a Hindi or Bengali one.
    void fixedTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Asked first so that a missing key fails with its name. Without it the comparison below
        // would set an empty text against the expected one, and a row that expected an empty text
        // would pass.
        QVERIFY2(table(locale).contains(key), qPrintable(key));
        // An exact comparison, so the blanks at the ends count. "Need to collect " without its
        // last space would fail here, and on a screen the amount would run into the word.
        QCOMPARE(table(locale).value(key), text);
    }

    // Looks at each text of each table, not just at the listed keys, which is how a %s typed into
    // a plain text is found. On a screen such a text would show the two characters, as nothing
    // fills it in.
    void placeholdersWhereExpected()
    {
        for (const auto &[locale, t] : tables()) {
            for (auto it = t.begin(); it != t.end(); ++it) {
                // Exactly one placeholder is asked for, so a listed text with two fails as well.
                // LocalString::fill puts the same value into each place it finds, and a second %s
                // would show that value twice.
                const int expected = kWithPlaceholder.contains(it.key()) ? 1 : 0;
                // Counts the two characters together, so a percent sign on its own is not taken
                // for a placeholder: "Downloading... %s%" counts as one. Places such as %1 are not
                // counted either.
                QVERIFY2(it.value().count(QLatin1String("%s")) == expected, qPrintable(locale + " " + it.key()));
            }
        }
        // Hindi and Bengali put the number first.
        QVERIFY(table("hi_IN").value("log_as").startsWith("%s"));
        QVERIFY(table("bn_IN").value("log_as").startsWith("%s"));
    }

    // Joined pieces keep the blanks at their ends in every language, so sentences still read.
    void piecesKeepTheirBlanks()
    {
        // The English blanks are the measure. A piece that is drawn before a value, such as
        // "Resend OTP in ", ends with a space in English and has to end with the same one in the
        // other languages.
        const LocalString::Table &en = table("en_US");
        for (const QString locale : {"hi_IN", "bn_IN"}) {
            const LocalString::Table &t = table(locale);
            for (auto it = t.begin(); it != t.end(); ++it) {
                // A key that English lacks has no blanks to be compared with. Without this line
                // email_not_valid in Hindi would be held against an empty text, and a blank at its
                // ends would be reported as a fault.
                if (!en.contains(it.key()))
                    continue;
                const QString &english = en.value(it.key());
                // The two runs of blanks are compared as strings, so their length and kind count:
                // one space does not stand for two, nor a space for a line break. The text between
                // them is not looked at.
                QVERIFY2(leadingBlanks(it.value()) == leadingBlanks(english) &&
                             trailingBlanks(it.value()) == trailingBlanks(english),
                         qPrintable(locale + " '" + it.key() + "'"));
            }
        }
    }

    // Two English texts that name different things never share one Hindi or Bengali text: "Total Amount" and
    // "Total Quantity" one "মোট পরিমাণ" leave a reader unable to tell the columns apart. Every pair of keys with
    // one translation is compared: their English texts must be one text (alike but for case, punctuation,
    // figures, a plural, a short form or a filler word), or one pair of kSameThing below, reviewed as two
    // wordings of one thing.
    void distinctTextsDistinctTranslations_data()
    {
        // English is not among the rows because two English texts of different words cannot be one
        // text; the question arises for translations only.
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    // Lists the pairs that share a translation and are not in the reviewed list, and fails if any
    // is left. There are two ways to settle a report: give the two things their own words in the
    // table, or, where both wordings do name one thing, add the pair to kSameThing with its
    // reason.
    void distinctTextsDistinctTranslations()
    {
        QFETCH(QString, locale);
        QStringList shared;
        // An answer of zero means that no reviewed entry holds both wordings. Texts that differ
        // just in case, figures, plurals or filler words do not get this far, because
        // sharedTranslations has already counted them as one wording.
        for (const SharedTranslation &s : sharedTranslations(table(locale)))
            if (!reviewedAsOneThing(s.a, s.b))
                shared << s.text + ": " + s.keyA + " \"" + s.englishA + "\", " + s.keyB + " \"" + s.englishB + '"';
        // The pairs come from a hash and so in no fixed order; sorted, the message reads the same
        // from run to run and pairs with one translation stand together, as each line begins with
        // it.
        shared.sort();
        // One check on the whole list, outside the loop, so the message shows all the pairs that
        // need work and not just the first.
        QVERIFY2(shared.isEmpty(), qPrintable(locale + ": one text for different things:\n" + shared.join('\n')));
    }

    // One English text with a figure of its own ("7 days") writes that figure in one script in every key of a
    // language that gives it: the dispatch list's "7 দিন" beside the pickup list's "৭ দিন" read as two hands.
    void oneFigureOneScript_data()
    {
        // Both languages have digits of their own beside the Latin ones, which is what makes the
        // mixture possible.
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    // Groups the keys by their English text, where that text holds a figure, and asks of each
    // group whether the language writes its figures in one way. Two different English texts may
    // differ in their script, since the check compares within a group and not across the whole
    // table.
    void oneFigureOneScript()
    {
        QFETCH(QString, locale);
        // Places to be filled are not figures of the text itself. Without taking them out, the 1
        // of a %1 would count as a Latin digit, and a text with Bengali digits and a place would
        // seem to mix two scripts.
        static const QRegularExpression place(QStringLiteral("%\\d|%s"));
        // 1: Latin digits, 2: the language's own digits.
        const auto hands = [](QString text) {
            // The text was passed by value, so removing the places changes the lambda's copy and
            // not the table.
            text.remove(place);
            // Bits and not a count: 0 for a text without digits, 1 for Latin digits, 2 for the
            // language's own and 3 where both occur in one text. Several digits of one kind set
            // the same bit again, so "30 days" and "7 days" both give 1.
            int found = 0;
            // isDigit accepts the decimal digits of any script, so Devanagari and Bengali ones
            // count too. The comparison with 0x80 separates the ASCII digits from those: "৭" lies
            // above it and sets the second bit.
            for (const QChar c : std::as_const(text))
                if (c.isDigit())
                    found |= c.unicode() < 0x80 ? 1 : 2;
            // Used below as a yes or no question on the English text and as a value to be compared
            // on the translations.
            return found;
        };
        const LocalString::Table &en = table("en_US");
        const LocalString::Table &own = table(locale);
        // Grouped by the trimmed English text, so "7 days" and "7 days " belong together. The keys
        // of a group may sit on different screens, which is how two spellings of one figure come
        // about.
        QHash<QString, QStringList> byEnglish;
        // Keeps the English texts with a digit of their own. A text whose only figures come from
        // its places, such as "Page %1 / %2", gives 0 once the places are removed and is left out.
        for (auto it = en.begin(); it != en.end(); ++it)
            if (hands(it.value()))
                byEnglish[it.value().trimmed()] << it.key();
        QStringList mixed;
        for (auto group = byEnglish.begin(); group != byEnglish.end(); ++group) {
            // Collects the different answers of a group. "7 দিন" gives 1 and "৭ দিন" gives 2, so
            // the set holds two values and the group is reported. A text that spells the number as
            // a word gives 0, which also counts as a way of its own beside a text with a digit.
            QSet<int> seen;
            QStringList shown;
            // Keys the language lacks are passed over, so a gap is not mistaken for a text without
            // figures. Every text of the group is noted for the message, since it is not known
            // which of them is to be changed.
            for (const QString &key : std::as_const(group.value()))
                if (own.contains(key)) {
                    seen.insert(hands(own.value(key)));
                    shown << key + " \"" + own.value(key) + '"';
                }
            // One value means the group agrees, and an empty set, where the language has none of
            // the keys, passes as well. The check does not prefer a script; it asks for the same
            // one throughout.
            if (seen.size() > 1)
                mixed << group.key() + ": " + shown.join(QStringLiteral(", "));
        }
        // Sorted because the groups come from a hash, whose order may differ between runs.
        mixed.sort();
        QVERIFY2(mixed.isEmpty(), qPrintable(locale + ": one figure in two hands:\n" + mixed.join('\n')));
    }

    // The reviewed list holds only what a table still needs, and none of its pairs sets apart two words that
    // name different things (amount and quantity, received and accepted, ...).
    void reviewedSynonymsAreNeededAndAlike()
    {
        // Works in two steps: first it finds which reviewed entries the tables make use of, then
        // it goes through the entries and checks both that they are used and what words they join.
        QSet<int> used;
        // The uses in Hindi and Bengali are added up in one set, so an entry needed by one of the
        // two languages is enough to keep it. The index is stored without the offset that
        // reviewedAsOneThing adds, so that it can be compared with the loop variable below.
        for (const QString locale : {"hi_IN", "bn_IN"})
            for (const SharedTranslation &s : sharedTranslations(table(locale)))
                if (const int i = reviewedAsOneThing(s.a, s.b); i)
                    used.insert(i - 1);
        // Pairs of words that must not be declared one thing, however alike two translations look.
        // The list guards against settling a report of distinctTextsDistinctTranslations by adding
        // an entry where the table is what should change, as for an amount and a quantity.
        static const QList<std::pair<QString, QString>> different{
            {"amount", "quantity"}, {"price", "quantity"}, {"received", "accepted"}, {"accept", "reject"},
            {"cancelled", "rejected"}, {"credit", "pending"}, {"debit", "credit"}, {"expired", "overdue"},
            {"clear", "delete"}, {"paid", "received"}, {"profit", "loss"}, {"customer", "supplier"},
            {"tomorrow", "yesterday"}, {"approved", "accepted"}, {"close", "disable"}, {"volume", "quantity"},
        };
        // The entries are walked by index because the set holds indices, and the message needs the
        // entry's texts.
        for (qsizetype i = 0; i < std::size(kSameThing); ++i) {
            // An entry that no pair of either table led to is reported. This happens after a
            // translation was made distinct, after a key was dropped, or when an earlier entry
            // already covers the same two wordings.
            QVERIFY2(used.contains(i), qPrintable(QStringLiteral("no table needs the reviewed pair ")
                                                  + kSameThing[i].texts.join(" / ")));
            // The words of the entry's texts are thrown together, since what matters is whether
            // two opposed words meet anywhere in it. {"Total Amount", "Total Quantity"} would give
            // "total", "amount" and "quantity" and fail on the first pair of the list.
            QSet<QString> all;
            for (const QString &text : kSameThing[i].texts)
                for (const QString &w : englishWords(text))
                    all.insert(w);
            // The words of the list go through englishWord as the entry's own did, so they can be
            // written in plain form here and still match after plurals and short forms are folded.
            // One of the two words alone is fine: "Credit" beside "Udhaar" has "credit" but
            // neither "pending" nor "debit".
            for (const auto &[x, y] : different)
                QVERIFY2(!(all.contains(englishWord(x)) && all.contains(englishWord(y))),
                         qPrintable(kSameThing[i].texts.join(" / ") + ": " + x + " and " + y));
        }
    }

    // A Hindi or Bengali text is in its own script, unless it is an abbreviation or brand kept as is.
    void translationsAreInTheirScript_data()
    {
        // The script is given as a character class for the Unicode block of the language:
        // Devanagari from 0900 to 097F and Bengali from 0980 to 09FF. Qt Test pairs this function
        // with its test by name, so it does not matter that other tests stand between the two.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("script");
        QTest::newRow("Hindi") << "hi_IN"
                               << "[\\x{0900}-\\x{097F}]";
        QTest::newRow("Bengali") << "bn_IN"
                                 << "[\\x{0980}-\\x{09FF}]";
    }
    // Every key the code passes to the tables (QML `LocalString.tr`, the screens' `t`/`tr` helpers, C++
    // `localText` and `LocalString::instance().tr/text`) has an English text: no raw key on a screen.
    void everyKeyTheCodeUsesIsInEnglish()
    {
        // Five ways of naming a key with a string literal. They overlap: LocalString.tr("home") is
        // found by the first three, since a dot is no word character and so also satisfies the
        // second. A key is therefore counted more than once, which does no harm to the checks
        // below. A key held in a variable is not found, as each pattern needs the quote right
        // after the bracket.
        const QRegularExpression calls[] = {
            QRegularExpression(QStringLiteral("\\bLocalString\\.tr\\(\\s*\"([^\"]+)\"")),
            QRegularExpression(QStringLiteral("(?<![\\w])(?:t|tr)\\(\\s*\"([a-z][a-z0-9_?]*)\"")),
            QRegularExpression(QStringLiteral("\\.(?:t|tr)\\(\\s*\"([a-z][a-z0-9_?]*)\"")),
            QRegularExpression(QStringLiteral("\\blocalText\\(\\s*(?:QStringLiteral\\()?\"([^\"]+)\"")),
            QRegularExpression(QStringLiteral("LocalString::instance\\(\\)\\.(?:tr|text)\\(\\s*(?:QStringLiteral\\()?\"([^\"]+)\"")),
        };
        // Snake-case names are keys; a call with an English text shows that text where no table has it.
        const QRegularExpression keyShape(QStringLiteral("^[a-z][a-z0-9_?]*$"));
        // Checked against the English table alone, because it is the last one the lookup asks
        // before it gives up and shows the key itself. Whether the other languages have the text
        // too is for everyEnglishTextIsTranslated to say.
        const LocalString::Table &english = table("en_US");
        QStringList missing;
        // Counts matches and not different keys, so the figure grows with each use of a text. It
        // serves the check after the loop, which makes sure that something was read at all.
        int seen = 0;
        // Walks the source tree itself, through a path compiled in as KIRAVO_SOURCE_DIR, so this
        // test has to run where the sources still lie at that path. Subdirectories are included,
        // and the name filters leave out everything but QML, C++ and JavaScript.
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {"*.qml", "*.cpp", "*.h", "*.js"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // A file that cannot be read fails the test at once. Passing over it would let its
            // keys go unchecked without a word.
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Read in one piece, as a call may be broken over two lines: the patterns allow white
            // space, line breaks included, between the bracket and the quote.
            const QString text = QString::fromUtf8(f.readAll());
            // Each pattern goes over the whole text on its own. A key found by several patterns is
            // reported once in the end, since the list of missing keys is freed of duplicates.
            for (const QRegularExpression &re : calls) {
                for (auto m = re.globalMatch(text); m.hasNext();) {
                    const QString key = m.next().captured(1);
                    // The first, fourth and fifth pattern also capture whole English texts, such
                    // as "Today" or "No batches found". These are shown as they are when no table
                    // has them, so they are not faults here; screenTextsReachHindi looks after
                    // those that QML passes.
                    if (!keyShape.match(key).hasMatch())
                        continue;
                    ++seen;
                    // The file is named by its path below the source directory, so the message
                    // does not depend on where the tree was checked out.
                    if (!english.contains(key))
                        missing << QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).relativeFilePath(path) + ": " + key;
                }
            }
        }
        // Guards against passing on nothing. With a wrong directory, or after a change of the
        // helpers' names that the patterns no longer fit, the list of missing keys would be empty
        // and the check after this one would succeed without having looked at a key.
        QVERIFY(seen > 500);
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
    }

    // No screen uses qsTr (no translator is installed: it shows English in every language), and every
    // English text a screen passes to the tables as its key has a Hindi text.
    void screenTextsReachHindi()
    {
        // The name has to begin at a word boundary, and blanks before the bracket are allowed. The
        // pattern looks at text and not at syntax, so the call is found in a comment as well.
        const QRegularExpression qsTrCall(QStringLiteral("\\bqsTr\\s*\\("));
        // The same call as the first pattern of the key check, and the only one needed here: a
        // capture of any text between quotes, from which the snake-case keys are sorted out below.
        const QRegularExpression call(QStringLiteral("\\bLocalString\\.tr\\(\\s*\"([^\"]+)\""));
        const QRegularExpression keyShape(QStringLiteral("^[a-z][a-z0-9_?]*$"));
        // the staff form's switch row shows this fixed name as it is
        const QSet<QString> shownAsWritten{QStringLiteral("isEnablePrintNotification")};
        // Asked of Hindi and not of English, because an English text used as a key reads correctly
        // in English even where no table has it. In a Hindi session the same gap shows an English
        // line.
        const LocalString::Table &hindi = table("hi_IN");
        QStringList faults;
        int screens = 0;
        // Just the QML files, as the call looked for is the one QML makes and qsTr is QML's own
        // function.
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Counted before the file is opened, so the figure stands for files found; the loop
            // ends the test anyway if one of them cannot be read.
            ++screens;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            const QString name = QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).relativeFilePath(path);
            // One line per file is enough here: the match asks whether the call occurs, not how
            // often, and the file's name tells where to look.
            if (qsTrCall.match(text).hasMatch())
                faults << name + ": qsTr";
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString key = m.next().captured(1);
                // A text is a fault when it is not shaped like a key, is not shown as written on
                // purpose, and has no Hindi entry. "Today" begins with a capital and so has to be
                // in the table, while "home" has the shape of a key and is left to
                // everyKeyTheCodeUsesIsInEnglish.
                if (!keyShape.match(key).hasMatch() && !shownAsWritten.contains(key) && !hindi.contains(key))
                    faults << name + ": " + key;
            }
        }
        // Like the count of matches in the test before, this keeps an empty or moved source
        // directory from passing as a clean one.
        QVERIFY(screens > 100);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // Walks a whole table, so a text that was pasted in English under any key is found even when
    // it differs from the English table's text and so escapes the comparison in
    // everyEnglishTextIsTranslated.
    void translationsAreInTheirScript()
    {
        QFETCH(QString, locale);
        QFETCH(QString, script);
        const QRegularExpression native(script);
        // What may stand without a letter of the language: capitals, figures, blanks and a few
        // signs, from the first character to the last. "GST" and "A4" pass, "Gst" does not. The
        // class has no lower-case letters, so an English sentence cannot slip through it.
        const QRegularExpression abbreviation(QStringLiteral("^([A-Z0-9 ./&()%-]+)$"));
        const LocalString::Table &t = table(locale);
        for (auto it = t.begin(); it != t.end(); ++it) {
            // Checked first with a message of its own, since a text of nothing but blanks would
            // satisfy the pattern for abbreviations below.
            QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(it.key()));
            // One character of the script is enough, so a sentence may keep Latin abbreviations,
            // figures and placeholders inside it, as "HSN कोड" does. The abbreviation pattern is
            // the way out for texts that have no such character at all.
            QVERIFY2(native.match(it.value()).hasMatch() || abbreviation.match(it.value()).hasMatch(),
                     qPrintable(locale + " " + it.key() + ": " + it.value()));
        }
    }

    // A message that tells the cashier which button to press names it as the button reads in that
    // language (a Hindi screen shows no "SAVE PURCHASE").
    void messagesNameTheirButtonAsShown_data()
    {
        // A message and its button are given as two keys. For the purchase messages the button's
        // key is its English label, since that is how the purchase screen's texts are stored; for
        // the others it is a short key.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        // Eleven messages, taken with three languages below, make 33 rows. A message that comes to
        // name a button belongs in this list; the check cannot find such messages by itself.
        const QList<std::pair<const char *, const char *>> rows{
            {"order_unconfirmed", "create"},          {"order_not_reached", "create"},
            {"order_doubt_absent", "create"},         {"purchase_unconfirmed", "SAVE PURCHASE"},
            {"purchase_earlier_unconfirmed", "SAVE PURCHASE"},
            {"purchase_not_reached", "SAVE PURCHASE"}, {"kot_unconfirmed", "crt_kot"},
            {"kot_not_reached", "crt_kot"},           {"expense_unconfirmed", "add_exp"},
            {"expense_not_reached", "add_exp"},       {"expense_not_sent_unreachable", "add_exp"}};
        // English is included this time: there too a button may be renamed while the message goes
        // on quoting the old label. The language goes into the row's name, because the same
        // message stands in three rows.
        for (const char *locale : {"en_US", "hi_IN", "bn_IN"})
            for (const auto &[message, button] : rows)
                QTest::newRow(qPrintable(QString::fromLatin1(locale) + " " + message)) << QString::fromLatin1(locale)
                                                                                     << QString::fromLatin1(message)
                                                                                     << QString::fromLatin1(button);
    }
    // Looks for the button's whole label inside the message, in the same language's table, so
    // changing either text without the other is noticed.
    void messagesNameTheirButtonAsShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        QFETCH(QString, button);
        const LocalString::Table &t = table(locale);
        // Both keys have to be there before the labels are compared. A missing button would read
        // as an empty text, every string contains the empty one, and the check below would then
        // pass without having compared anything.
        QVERIFY2(t.contains(message) && t.contains(button), qPrintable(message + " / " + button));
        // Case is ignored because a button may be drawn in capitals where the sentence writes the
        // word normally. The Hindi and Bengali scripts have no case, so for them the comparison is
        // on the letters as they are.
        QVERIFY2(t.value(message).contains(t.value(button), Qt::CaseInsensitive),
                 qPrintable(locale + " " + message + ": " + t.value(message) + " (button: " + t.value(button) + ")"));
    }
};

// Key → language in force → English → the key itself.
class LookupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows follow a key down the chain: a text of the language itself, a key one language has
    // alone, a key none has, and then locales without a table of their own. In the last group the
    // text column shows which step of the chain is expected to answer.
    void chain_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Hindi text") << "hi_IN"
                                    << "ch_lang"
                                    << "अपनी भाषा चुनें";
        // The same key as in the Hindi row, so the two together show that the locale and not the
        // key decides the text.
        QTest::newRow("Bengali text") << "bn_IN"
                                      << "ch_lang"
                                      << "আপনার ভাষা চয়ন করুন";
        // Keys that once fell back to English have their own texts now.
        QTest::newRow("Hindi has resent_otp") << "hi_IN"
                                              << "resent_otp"
                                              << "OTP फिर से भेजें";
        QTest::newRow("Hindi has 'date '") << "hi_IN"
                                           << "date "
                                           << "तारीख़: ";
        QTest::newRow("Bengali has enter_customer_details") << "bn_IN"
                                                            << "enter_customer_details"
                                                            << "গ্রাহকের বিবরণ লিখুন";
        QTest::newRow("Bengali has search_by_service_name") << "bn_IN"
                                                            << "search_by_service_name"
                                                            << "পরিষেবার নাম দিয়ে খুঁজুন";
        QTest::newRow("Bengali has services") << "bn_IN" << "services" << "পরিষেবা";
        // The key exists in Hindi alone, so English has nowhere to fall back to and shows the key.
        // The lookup does not search the tables of other languages: the Hindi text must not appear
        // in an English session, nor in the Bengali one of the next row.
        QTest::newRow("Hindi-only key in English") << "en_US"
                                                   << "email_not_valid"
                                                   << "email_not_valid";
        QTest::newRow("Hindi-only key in Bengali") << "bn_IN"
                                                   << "email_not_valid"
                                                   << "email_not_valid";
        // The counterpart of the two rows above: with Hindi in force the very same key does have a
        // text.
        QTest::newRow("Hindi-only key in Hindi") << "hi_IN"
                                                 << "email_not_valid"
                                                 << "ईमेल सही नहीं है";
        // A key that no table holds, tried in three languages. It comes back unchanged, which is
        // what lets a screen pass an English text as its key and still show something readable.
        QTest::newRow("no table has Discard Draft, en") << "en_US"
                                                 << "Discard Draft"
                                                 << "Discard Draft";
        QTest::newRow("no table has Discard Draft, hi") << "hi_IN"
                                                 << "Discard Draft"
                                                 << "Discard Draft";
        QTest::newRow("no table has Discard Draft, bn") << "bn_IN"
                                                 << "Discard Draft"
                                                 << "Discard Draft";
        // There is no table for this locale, but one of the same language, and the language part
        // before the underscore is what counts.
        QTest::newRow("English for India") << "en_IN"
                                           << "ch_lang"
                                           << "Choose Your Language";
        // The same step for Hindi. If it were left out, the row would give "Language" from the
        // English table and not the Hindi word.
        QTest::newRow("Hindi of another country") << "hi_NP"
                                                  << "lang"
                                                  << "भाषा";
        // No table has this language, so the English one answers. The next row shows the same for
        // the plain C locale, the one a system without language settings reports.
        QTest::newRow("language without a table") << "fr_FR"
                                                  << "ch_lang"
                                                  << "Choose Your Language";
        QTest::newRow("C locale") << "C"
                                  << "lang"
                                  << "Language";
        // Without any locale the English table is not asked either, and the key itself comes back.
        // This differs from an unknown language such as the French row, where English steps in.
        QTest::newRow("no language in force") << ""
                                              << "ch_lang"
                                              << "ch_lang";
    }
    void chain()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // A lookup of its own with freshly loaded tables, so the process-wide one keeps its
        // language. deviceLanguageInForceAtStart, further down in this class, relies on that.
        LocalString lookup(LocalString::keys(), locale);
        // The two calls are asked for the same key and have to agree, so C++ and QML callers
        // cannot show different words for one key.
        QCOMPARE(lookup.text(key), text);
        QCOMPARE(lookup.tr(key), text);
    }

    // A server's message shown as sent: a key in its words, one of the English table's texts in the language's
    // words for it, anything else as it came.
    void sentText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The message is not a key but the English text of one. It is found by its text, and the
        // answer is the language's word for that key.
        QTest::newRow("Hindi, an English text") << "hi_IN" << "Tables merged successfully" << "टेबल सफलतापूर्वक जोड़ी गईं";
        QTest::newRow("Bengali, an English text") << "bn_IN" << "Tables merged successfully" << "টেবিল সফলভাবে যুক্ত হয়েছে";
        // Blanks around a message do not keep it from being found, and they are not carried over
        // into the text shown.
        QTest::newRow("Bengali, blanks around") << "bn_IN" << " Tables merged successfully " << "টেবিল সফলভাবে যুক্ত হয়েছে";
        // A server may also send a key; it is then looked up like any other.
        QTest::newRow("Hindi, a key") << "hi_IN" << "ch_lang" << "अपनी भाषा चुनें";
        QTest::newRow("Hindi, a settled table") << "hi_IN" << "Table marked paid" << "टेबल का भुगतान हो गया";
        QTest::newRow("Bengali, a sale's answer") << "bn_IN" << "Order created successfully" << "অর্ডার সফলভাবে তৈরি হয়েছে";
        // A sentence that the English table does not have is shown as it came. A wrong guess at a
        // translation would be worse than an English line, and here the name and the number would
        // be lost with it.
        QTest::newRow("Hindi, the server's own words") << "hi_IN" << "Table 4 is locked by Asha" << "Table 4 is locked by Asha";
        // An English text of the tables with its places filled: the language's text with the same values.
        QTest::newRow("Bengali, a refusal with a time") << "bn_IN" << "Demand submission cutoff has passed (03:30)."
                                                         << "চাহিদা জমার শেষ সময় (03:30) পেরিয়ে গেছে।";
        // The English table holds this sentence with a place where the time stands. The time is
        // taken out of the message and set into the Hindi sentence, where it lands in the middle
        // and not at the end.
        QTest::newRow("Hindi, a refusal with a time") << "hi_IN" << "Demand submission cutoff has passed (15:00)."
                                                       << "मांग जमा करने का समय (15:00) निकल चुका है।";
        // In English the filled sentence has to come out exactly as it went in, brackets and full
        // stop included, so taking the values out and putting them back must lose nothing.
        QTest::newRow("English, a refusal with a time") << "en_US" << "Demand submission cutoff has passed (03:30)."
                                                         << "Demand submission cutoff has passed (03:30).";
        // The words are nearly those of the sentence above, but "at" replaces the brackets. The
        // fixed part of the text has to match as a whole; a partial likeness leaves the message as
        // it was sent.
        QTest::newRow("Hindi, a near text stays as sent") << "hi_IN" << "Demand submission cutoff has passed at 03:30."
                                                           << "Demand submission cutoff has passed at 03:30.";
        // The dairy dashboards' alerts and activities: the server's sentences with its names and figures.
        QTest::newRow("Hindi, an alert's title") << "hi_IN" << "Credit near limit" << "क्रेडिट सीमा के करीब";
        // Two values in one sentence, a name of several words and a percentage. The name has to be
        // taken whole, and the digits stay in the script in which the server sent them.
        QTest::newRow("Bengali, an alert's message") << "bn_IN" << "Sharma Dairy Distributors has used 92% of its credit."
                                                      << "Sharma Dairy Distributors তার ক্রেডিটের 92% ব্যবহার করেছে।";
        QTest::newRow("Bengali, a dispatch") << "bn_IN" << "Dispatch left for Morning Loop (3 stops)"
                                              << "Morning Loop-এর পথে ডিসপ্যাচ রওনা হয়েছে (3টি স্টপ)";
        // The amount comes first in English and last but one in Hindi, the customer the other way
        // round. A value therefore has to follow the number of its place: filled in by order of
        // appearance, the sentence would say that the booth was collected from the amount.
        QTest::newRow("Hindi, a payment, its places swapped") << "hi_IN" << "Cash ₹300.00 collected from Gupta Booth"
                                                               << "Gupta Booth से नकद ₹300.00 वसूला गया";
        QTest::newRow("English, a dispatch") << "en_US" << "Dispatch left for Morning Loop (3 stops)"
                                              << "Dispatch left for Morning Loop (3 stops)";
        QTest::newRow("English, an English text") << "en_US" << "Tables merged successfully" << "Tables merged successfully";
        // An empty message stays empty and is not matched with some text of the table.
        QTest::newRow("Hindi, empty") << "hi_IN" << "" << "";
    }
    void sentText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Built anew for each row with the row's language, so no row depends on what an earlier
        // one has set.
        LocalString lookup(LocalString::keys(), locale);
        QCOMPARE(lookup.sentText(message), shown);
    }

    // The exact table first, then any table of the same language that holds the key, then English.
    void orderOfTables_data()
    {
        // The rows are answered by the small tables that orderOfTables makes up, not by the
        // shipped ones, since those have no two tables of one language and could not show the
        // difference.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Two tables of Hindi have the key "a", and the one named exactly like the locale wins
        // although the other stands before it in the list.
        QTest::newRow("exact beats an earlier table of the language") << "hi_XX"
                                                                      << "a"
                                                                      << "a-hi_XX";
        // The exact table exists but lacks the key. The search goes on to another table of the
        // same language and does not jump to English.
        QTest::newRow("same language, other table holds it") << "hi_IN"
                                                             << "c"
                                                             << "c-hi_XX";
        // No table has this exact name, so the tables of the language are tried in the order of
        // the list, and hi_IN stands before hi_XX.
        QTest::newRow("first table of the language") << "hi_ZZ"
                                                     << "a"
                                                     << "a-hi_IN";
        // Neither Hindi table has "b", so English answers; it comes last although it stands first
        // in the list. The row after this one takes a key that is nowhere and gets the key back.
        QTest::newRow("English after the language") << "hi_IN"
                                                    << "b"
                                                    << "b-en";
        QTest::newRow("the key last") << "hi_IN"
                                      << "d"
                                      << "d";
    }
    void orderOfTables()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Each value names its key and its table, so a wrong result tells at once which table was
        // asked: "a-en" in place of "a-hi_IN" would mean that English came too early.
        LocalString::Tables own;
        own.emplace_back("en_US", LocalString::Table{{"a", "a-en"}, {"b", "b-en"}});
        own.emplace_back("hi_IN", LocalString::Table{{"a", "a-hi_IN"}});
        own.emplace_back("hi_XX", LocalString::Table{{"a", "a-hi_XX"}, {"c", "c-hi_XX"}});
        // The tables are moved into the lookup, so they must not be read from the local variable
        // after this line.
        LocalString lookup(std::move(own), locale);
        QCOMPARE(lookup.text(key), text);
    }

    void fillReplacesEveryPlaceholder()
    {
        // Two places and one value: both are filled with it. The shipped texts have at most one
        // place of this form, as placeholdersWhereExpected makes sure, so this behaviour shows in
        // made-up texts like this one.
        QCOMPARE(LocalString::fill("%s to %s", "9876543210"), QStringLiteral("9876543210 to 9876543210"));
        // A text without a place is returned as it is, and the value is dropped and not added at
        // the end.
        QCOMPARE(LocalString::fill("no placeholder", "x"), QStringLiteral("no placeholder"));
        LocalString hindi(LocalString::keys(), "hi_IN");
        // Looks the key up and fills it in one step. The Hindi text begins with its place, so the
        // number has to stand at the start and be followed by the blank of the text; the line
        // after next makes sure that no place is left.
        const QString text = hindi.trFill("log_as", "9876543210");
        QVERIFY(text.startsWith("9876543210 "));
        QVERIFY(!text.contains("%s"));
        LocalString english(LocalString::keys(), "en_US");
        // Here the place sits between brackets in the middle of the sentence, and the text around
        // it must come through unchanged.
        QCOMPARE(english.trFill("on_mob_to_ver", "98765"), QStringLiteral("on your Mobile number (98765) to verify"));
    }

    // Runs before anything changes the process-wide lookup.
    void deviceLanguageInForceAtStart()
    {
        // The process-wide lookup starts with the system's locale before any choice is stored or
        // restored. The tests before this one in the class, and the whole class before it, work on
        // private lookups or read the tables alone; one that called setLocale on the shared
        // instance would have to stand after it.
        QCOMPARE(LocalString::instance().locale(), QLocale::system().name());
        QCOMPARE(LocalString::instance().tables().size(), size_t(3));
        // The English text of this key is the key itself, so the line holds for an English system
        // and for one whose language has no table. It presumes a test environment that is not set
        // to Hindi or Bengali.
        QCOMPARE(LocalString::instance().text("Cancel"), QStringLiteral("Cancel"));
    }

    void changingTheLanguage()
    {
        LocalString lookup(LocalString::keys(), "en_US");
        // Two signals are watched because they mean different things: languageChanged is sent when
        // another language comes into force, rebuildRequested when screens have to be made anew,
        // even for the same language.
        QSignalSpy changed(&lookup, &LocalString::languageChanged);
        QSignalSpy rebuild(&lookup, &LocalString::rebuildRequested);
        // Noted before the first call, so that the change below can be seen in it. The test asks
        // that the number differ afterwards, not by how much.
        const int revision = lookup.revision();

        // Setting the language that is already in force must not send the signal, as what hangs on
        // it would be worked out again for nothing.
        lookup.setLocale("en_US");
        QCOMPARE(changed.count(), 0);
        // A different language sends the signal once, and right away: the count is checked without
        // letting the event loop run. The revision has moved as well by then, and the texts are
        // those of the new language.
        lookup.setLocale("bn_IN");
        QCOMPARE(changed.count(), 1);
        QVERIFY(lookup.revision() != revision);
        QCOMPARE(lookup.text("lang"), QStringLiteral("ভাষা"));
        // setLocale changes the texts and leaves the screens standing. Asking for a rebuild is
        // what updateLocale adds, as the next steps show.
        QCOMPARE(rebuild.count(), 0);

        // The rebuild is requested from the event loop, also when the language stays.
        lookup.updateLocale("hi_IN");
        // The text has already changed while the request for a rebuild has not been sent yet. Code
        // that runs between the two sees the new language on the old screens.
        QCOMPARE(lookup.text("lang"), QStringLiteral("भाषा"));
        QCOMPARE(rebuild.count(), 0);
        // Waits by running the event loop until the signal comes or a second has passed. Without
        // the loop the queued request would not be delivered at all.
        QVERIFY(rebuild.wait(1000));
        // The same language again: the request for a rebuild is sent a second time, as the count
        // of two shows.
        lookup.updateLocale("hi_IN");
        QTRY_COMPARE(rebuild.count(), 2);
        // Two changes in all, to Bengali and to Hindi. The first call with English and the last
        // with Hindi set what was there already and add nothing, although the latter did ask for a
        // rebuild.
        QCOMPARE(changed.count(), 2);
    }
};

// The stored choice, its restore at registration and a selection.
class LanguageSelectionTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // One file for the whole class, in a directory that is removed with the test object. The tests
    // open it a second time to see what has really reached the disk, so the path has to be the
    // same in each place.
    QString prefsPath() const { return m_dir.filePath("prefs.json"); }

private Q_SLOTS:
    // Runs before each test and before each data row, so no row sees what another has stored. The
    // steps build on each other: the file goes first, then the shared preferences are opened on
    // the now missing file, then the old controller is dropped.
    void init()
    {
        QFile::remove(prefsPath());
        // Has to follow the removal, because the preferences take up what the file holds:
        // selectingStoresAndApplies uses this same call to imitate a new start.
        Preferences::resetShared(prefsPath());
        // A controller left from the previous row would still carry its selected language, and the
        // tests are about what a newly registered one does.
        Registry::instance().reset();
        LocalString::instance().setLocale("xx_YY"); // stands for the device's language
    }
    // Puts the device's own language back, since the lookup is shared by the process and the
    // classes that follow would otherwise start with the language of the last row here.
    void cleanup()
    {
        Registry::instance().reset();
        LocalString::instance().setLocale(LocalString::deviceLocale());
    }

    // The columns are the stored value, the locale the controller reports, the tile that is
    // ticked, the name shown in the settings, and the locale in force afterwards. The last ones
    // can differ: a locale that is not offered is in force while no tile is ticked.
    void restoresAtRegistration_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("settingsEntry");
        QTest::addColumn<QString>("inForce");
        QTest::newRow("nothing stored") << QVariant() << "en_US"
                                        << "en_US"
                                        << "English"
                                        << "xx_YY";
        QTest::newRow("Hindi") << QVariant("hi_IN") << "hi_IN"
                               << "hi_IN"
                               << "हिंदी"
                               << "hi_IN";
        QTest::newRow("Bengali") << QVariant("bn_IN") << "bn_IN"
                                 << "bn_IN"
                                 << "বাংলা"
                                 << "bn_IN";
        // A value with a language and no country is read as English of the United States, which is
        // then both selected and put in force.
        QTest::newRow("no underscore") << QVariant("en") << "en_US"
                                       << "en_US"
                                       << "English"
                                       << "en_US";
        // Stored but empty is not the same as not stored: the language in force becomes English
        // here, whereas with nothing stored the device's language stays.
        QTest::newRow("empty") << QVariant("") << "en_US"
                               << "en_US"
                               << "English"
                               << "en_US";
        // Pieces after the second are dropped, so "bn_IN_x" is restored as "bn_IN" and finds its
        // tile.
        QTest::newRow("extra pieces") << QVariant("bn_IN_x") << "bn_IN"
                                      << "bn_IN"
                                      << "বাংলা"
                                      << "bn_IN";
        // A well-formed locale that is not on offer is kept and put in force as it is. No tile
        // matches it, which the empty third column stands for, and the settings entry falls back
        // to the name of English, the language whose texts the lookup would show as well.
        QTest::newRow("not offered") << QVariant("fr_FR") << "fr_FR"
                                     << ""
                                     << "English"
                                     << "fr_FR";
    }
    // Stores the row's value, registers a controller and then looks at the controller, the lookup
    // and the preferences. The value is written before the controller exists, because the restore
    // happens when it is registered.
    void restoresAtRegistration()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, locale);
        QFETCH(QString, ticked);
        QFETCH(QString, settingsEntry);
        QFETCH(QString, inForce);
        // Written just for a valid value, so the row with nothing stored leaves the key absent.
        // Writing toString() of the invalid one would store an empty string and turn it into a
        // different case.
        if (stored.isValid())
            Preferences::shared().setString(LanguageSelectionController::kPreferenceKey, stored.toString());

        // The registry takes over the controller and hands back a plain pointer, which is good
        // until the registry is reset in cleanup. A controller that is merely constructed does not
        // restore anything, as offeredLanguages shows.
        auto *controller = Registry::instance().put<LanguageSelectionController>(
            std::make_unique<LanguageSelectionController>(), false);
        QCOMPARE(controller->selectedLocale(), locale);
        QCOMPARE(controller->locale(), locale);
        // Goes through the offered languages and asks for each that it be selected exactly when it
        // is the ticked one. With an empty name in the row the right side is false throughout, so
        // the check then says that none is selected.
        for (const auto &language : LanguageSelectionController::languages())
            QCOMPARE(controller->isSelected(language.locale), language.locale == ticked);
        // The name is the language's own, so the settings show "हिंदी" and not "Hindi". For a
        // locale without a tile it is "English" rather than an empty entry.
        QCOMPARE(controller->selectedNativeName(), settingsEntry);
        QCOMPARE(LocalString::instance().locale(), inForce);
        // Restoring never writes the preference.
        QCOMPARE(Preferences::shared().contains(LanguageSelectionController::kPreferenceKey), stored.isValid());
    }

    // Follows a selection through its effects: the value on disk, the controller's state, the
    // texts of the shared lookup and the request for a rebuild. It then repeats the same choice,
    // makes two quick ones, and starts anew from the file.
    void selectingStoresAndApplies()
    {
        auto *controller = Registry::instance().put<LanguageSelectionController>(
            std::make_unique<LanguageSelectionController>(), false);
        // The spies are set up after the registration, so whatever the restore may have sent is
        // not counted and the figures below belong to the selections.
        QSignalSpy written(&Preferences::shared(), &Preferences::valueChanged);
        QSignalSpy selected(controller, &LanguageSelectionController::selectedLocaleChanged);
        QSignalSpy rebuild(&LocalString::instance(), &LocalString::rebuildRequested);

        controller->selectLanguage("bn_IN");
        QCOMPARE(written.count(), 1);
        // Opens a second Preferences object on the same file and reads the value from there. The
        // shared object would answer from its own state; this shows that the choice is on disk as
        // soon as the call returns. The key is written out here, so a change of the constant that
        // lost the users' stored choice would be noticed.
        QCOMPARE(Preferences(prefsPath()).getString("selectedLanguage").value_or(""), QStringLiteral("bn_IN"));
        QCOMPARE(selected.count(), 1);
        QVERIFY(controller->isSelected("bn_IN"));
        QVERIFY(!controller->isSelected("en_US"));
        QCOMPARE(controller->selectedNativeName(), QStringLiteral("বাংলা"));
        // The lookup has the new language at once, before the event loop has run, and the text
        // below is already the Bengali one.
        QCOMPARE(LocalString::instance().locale(), QStringLiteral("bn_IN"));
        QCOMPARE(LocalString::instance().text("ch_lang"), QStringLiteral("আপনার ভাষা চয়ন করুন"));
        // The request for a rebuild comes from the event loop, so it has to be waited for; the
        // earlier checks ran before it. That leaves the tapped screen standing while its own
        // handler is still running.
        QVERIFY(rebuild.wait(1000));

        // The language already selected: written again, rebuilt again.
        controller->selectLanguage("bn_IN");
        // The value is written and announced again although it has not changed, while the next
        // line shows that the controller does not announce a change of its selection. The rebuild
        // is asked for a second time all the same.
        QCOMPARE(written.count(), 2);
        QCOMPARE(selected.count(), 1);
        QTRY_COMPARE(rebuild.count(), 2);

        // Of two quick taps the later one decides.
        controller->selectLanguage("hi_IN");
        // Called right after the other selection, without letting the event loop run in between.
        // The file, the controller and the texts all have to show this later choice, so no delayed
        // step of the first one may come back over it.
        controller->selectLanguage("en_US");
        QCOMPARE(Preferences(prefsPath()).getString("selectedLanguage").value_or(""), QStringLiteral("en_US"));
        QCOMPARE(controller->selectedLocale(), QStringLiteral("en_US"));
        QCOMPARE(LocalString::instance().text("ch_lang"), QStringLiteral("Choose Your Language"));

        // The next start restores the last choice.
        Registry::instance().reset();
        // Opening the shared preferences again on the same file stands for a new start of the
        // program. The registry was reset before, which removed the first controller, so the
        // pointer to it must not be used from here on.
        Preferences::resetShared(prefsPath());
        auto *next = Registry::instance().put<LanguageSelectionController>(
            std::make_unique<LanguageSelectionController>(), false);
        // English is also what a controller shows with nothing stored, so this line alone would
        // not tell the two apart; the value read from the file above shows that the choice was
        // there to be restored.
        QCOMPARE(next->selectedLocale(), QStringLiteral("en_US"));
    }

    // Works on a controller that is not registered, so neither the preferences nor the language in
    // force play a part, and the list must be the same whatever the user chose.
    void offeredLanguages()
    {
        LanguageSelectionController controller;
        const QVariantList list = controller.languageList();
        QCOMPARE(list.size(), 3);
        // Locale, English name and own name for each language, in the order in which the tiles are
        // shown. The names are fixed texts of the controller and do not come from the tables.
        const QStringList expected[] = {
            {"en_US", "English", "English"}, {"hi_IN", "Hindi", "हिंदी"}, {"bn_IN", "Bengali", "বাংলা"}};
        // Goes by position, so a changed order fails even when the three entries are all there.
        // The size was checked before the loop, which makes the index access good.
        for (int i = 0; i < 3; ++i) {
            const QVariantMap entry = list[i].toMap();
            QCOMPARE(entry.value("locale").toString(), expected[i][0]);
            QCOMPARE(entry.value("name").toString(), expected[i][1]);
            QCOMPARE(entry.value("nativeName").toString(), expected[i][2]);
        }
        QCOMPARE(controller.selectedLocale(), QStringLiteral("en_US")); // before the hook runs
    }
};

// The language screen, offscreen.
class LanguageScreenTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Owned through its parent, the test object, so it lives until after cleanupTestCase and is
    // still there when the items made with it are deleted.
    QQmlEngine *m_engine = nullptr;
    // Has no parent and is deleted by hand in cleanupTestCase. It is kept for the whole class,
    // while the screen inside it is made anew.
    QQuickWindow *m_window = nullptr;
    // The screen at present in the window, or null before the first build and after a failed one.
    // Lying inside the window makes it a visual child but gives the window no ownership, so build
    // and cleanupTestCase delete it.
    QQuickItem *m_screen = nullptr;
    // Belongs to the registry; this is a plain pointer that is good until the registry is reset at
    // the end of the class.
    LanguageSelectionController *m_controller = nullptr;

    // Searches the visual children from the given item downwards and returns the first with the
    // name, or null. It goes by childItems and not by QObject children, because items that a
    // repeater or a view creates hang in the visual tree without having to be QObject children of
    // the item they are shown in.
    static QQuickItem *findItem(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Depth first: a branch is searched to its end before the next sibling is looked at. With
        // unique names the order does not matter; with a name used twice the one higher up in the
        // order of the items wins.
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    // Null for a name that is not there or while no screen is built. The tests use the result
    // directly, so a test first makes sure that build succeeded.
    QQuickItem *item(const QString &name) const { return findItem(m_screen, name); }

    // Builds the screen anew, as the rebuild after a selection does.
    bool build()
    {
        // The old screen goes before the new one is made, so two screens never lie in the window
        // together and a click cannot reach the wrong one. Deleting null on the first call is
        // allowed.
        delete m_screen;
        // Cleared because the function may return early below. The pointer would otherwise still
        // refer to the deleted screen, and cleanupTestCase would delete it a second time.
        m_screen = nullptr;
        QQmlComponent component(m_engine, QUrl("qrc:/Kiravo/i18n/qml/LanguageSelectionScreen.qml"));
        // The controller is handed over as an initial property, so it is set before the screen's
        // bindings are first worked out; set after creation, they would first run without one. It
        // is passed as a QObject pointer, a type QML takes without knowing the class.
        QObject *object =
            component.createWithInitialProperties({{"controller", QVariant::fromValue<QObject *>(m_controller)}});
        m_screen = qobject_cast<QQuickItem *>(object);
        // Covers two cases: the component could not be created, and then object is null and the
        // delete does nothing, or it was created with a root that is no item, and then it has to
        // be removed here because nobody else holds it. The component's error text is printed, as
        // the false result says nothing about the reason.
        if (!m_screen) {
            qWarning().noquote() << component.errorString();
            delete object;
            return false;
        }
        // An item is drawn and gets mouse events only as part of a window's item tree. This call
        // puts it there; the object itself remains in the care of this class.
        m_screen->setParentItem(m_window->contentItem());
        // The root takes its size from the window here, as nothing else lays it out. Without a
        // size the tiles would have no place to be clicked.
        m_screen->setSize(m_window->size());
        return true;
    }

    // Reads a property of a grouped value, "border.color". QQmlProperty understands the dotted
    // path, whereas QObject::property would look for a property of that very name and give an
    // invalid value.
    QColor borderOf(const QString &locale) const
    {
        return QQmlProperty::read(item("languageTile_" + locale), "border.color").value<QColor>();
    }

private Q_SLOTS:
    // The order matters: preferences and registry are emptied first, so the controller registered
    // at the end finds no stored language; fonts and QML types are there before the engine loads a
    // screen; and the window is shown before anything is clicked or drawn.
    void initTestCase()
    {
        Preferences::resetShared(m_dir.filePath("prefs.json"));
        Registry::instance().reset();
        Theme::loadFonts();
        // Makes the program's QML types known. It has to come before the first component is
        // loaded, since the screen's imports are resolved at that moment.
        kiravo::registerQmlModule();
        m_engine = new QQmlEngine(this);
        // Adds the root of the resources as a place to look for QML modules, so that an import is
        // found in the files compiled into the program and not on the disk.
        m_engine->addImportPath("qrc:/");
        m_window = new QQuickWindow;
        m_window->resize(480, 360);
        m_window->show();
        // Waits until the window is really shown. Before that no frame is drawn and a simulated
        // click may be lost, and the tests would fail now and then for a reason that has nothing
        // to do with the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // One controller serves both tests, so each of them selects its starting language itself
        // and does not count on what the one before has left.
        m_controller = Registry::instance().put<LanguageSelectionController>(
            std::make_unique<LanguageSelectionController>(), false);
    }
    // Takes things down in the order of their use: the screen, which is bound to the controller
    // and lies in the window, then the window, and the controller with the registry after both. At
    // the end the shared lookup gets the device's language back for the class that follows.
    void cleanupTestCase()
    {
        delete m_screen;
        delete m_window;
        Registry::instance().reset();
        LocalString::instance().setLocale(LocalString::deviceLocale());
    }

    // The title stands for the texts that do change with the language; the names of the languages,
    // which do not, are listed in the test itself.
    void showsEachLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "en_US"
                                 << "Choose Your Language";
        QTest::newRow("Hindi") << "hi_IN"
                               << "अपनी भाषा चुनें";
        QTest::newRow("Bengali") << "bn_IN"
                                 << "আপনার ভাষা চয়ন করুন";
    }
    // Selects a language, builds the screen afterwards and compares title, ticks, borders and
    // names. Building after the selection is needed for the border, which a screen already shown
    // does not change, as tapSelectsWithoutLeaving demonstrates.
    void showsEachLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        m_controller->selectLanguage(locale);
        QVERIFY(build());
        QCOMPARE(item("languageTitle")->property("text").toString(), title);

        // Read from the theme and not written as a figure, so the test follows when the theme's
        // colour is changed.
        const QColor accent = Theme::instance().primary();
        const QString names[][3] = {
            {"en_US", "English", "English"}, {"hi_IN", "Hindi", "हिंदी"}, {"bn_IN", "Bengali", "বাংলা"}};
        // The letter shown on each tile, in the order of the names above: the first letter of the
        // language's name in its own script.
        const QString letters[] = {"E", "ह", "ব"};
        for (int i = 0; i < 3; ++i) {
            const QString &tile = names[i][0];
            // Has to come before the other lines of the loop, which use the items without asking.
            // Here a missing tile fails with its locale; the names of its parts are not checked in
            // this way.
            QVERIFY2(item("languageTile_" + tile), qPrintable(tile));
            // Compares two truth values, so it asks at once that the chosen tile be ticked and
            // that the others not be. For Hindi the three tiles have to give false, true, false.
            QCOMPARE(item("languageTick_" + tile)->property("checked").toBool(), tile == locale);
            // The same form for the border: the accent colour on the chosen tile and any other
            // colour elsewhere. What the other colour is remains open.
            QCOMPARE(borderOf(tile) == accent, tile == locale);
            // Language names are never translated.
            QCOMPARE(item("languageName_" + tile)->property("text").toString(), names[i][1]);
            QCOMPARE(item("languageNativeName_" + tile)->property("text").toString(), names[i][2]);
            // The letter belongs to the tile and not to the language in force, so it is the same
            // in the three rows of the test.
            QCOMPARE(item("languageLetter_" + tile)->property("text").toString(), letters[i]);
        }
        // Tiles follow the offered order, 10 pixels apart.
        QQuickItem *en = item("languageTile_en_US");
        QQuickItem *hi = item("languageTile_hi_IN");
        // The gap is the top of the second tile less the bottom edge of the first. That it is
        // positive also proves the order of the two; with the tiles exchanged the result would be
        // negative.
        QCOMPARE(hi->y() - (en->y() + en->height()), 10.0);
        QCOMPARE(item("languageToolbar")->height(), 60.0);

        // Gives the scene time to draw with the new items before the picture is taken; the checks
        // above read properties and did not need a frame.
        QTest::qWait(50);
        // Draws the window to a picture named after the language. The check asks that there be one
        // and does not compare it with an earlier picture; that is for the eye.
        QVERIFY(!kiravo::test::renderToPng(m_window, "language-screen-" + locale).isEmpty());
    }

    // Presses a tile as a user does and looks at the screen before and after it is built anew. The
    // screen must stay, take over the choice in its tick and title, and change the border with the
    // rebuild.
    void tapSelectsWithoutLeaving()
    {
        // Sets a known start, since the test before ends with another language. This selection
        // also queues a request for a rebuild, which must be out of the way before the spy below
        // begins to count.
        m_controller->selectLanguage("en_US");
        QVERIFY(build());
        QCoreApplication::processEvents(); // delivers that selection's rebuild request
        QSignalSpy rebuild(&LocalString::instance(), &LocalString::rebuildRequested);
        QQuickItem *bengali = item("languageTile_bn_IN");
        // The middle of the tile in the coordinates of the window, which is what mouseClick
        // expects; the tile's own coordinates would hit a spot near the upper left corner. It is
        // worked out from the tile's size, so a changed layout does not break it.
        const QPointF centre = bengali->mapToScene(QPointF(bengali->width() / 2, bengali->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());

        // Read straight after the click, without waiting: selecting and storing are done within
        // the handling of the tap.
        QCOMPARE(m_controller->selectedLocale(), QStringLiteral("bn_IN"));
        QCOMPARE(Preferences::shared().getString("selectedLanguage").value_or(""), QStringLiteral("bn_IN"));
        // The tick follows at once; the border waits for the rebuild.
        QVERIFY(item("languageTick_bn_IN")->property("checked").toBool());
        QVERIFY(!item("languageTick_en_US")->property("checked").toBool());
        // Holds for the screen as it stands, before the rebuild. If the border began to follow the
        // selection at once this line would fail, and the next build would no longer be needed for
        // it.
        QVERIFY(borderOf("bn_IN") != Theme::instance().primary());
        // The title changes on the standing screen, because its text hangs on the lookup's
        // language and not on the building of the screen.
        QCOMPARE(item("languageTitle")->property("text").toString(), QStringLiteral("আপনার ভাষা চয়ন করুন"));
        // One tap asks for one rebuild. The macro runs the event loop until the count is reached,
        // as the request is still queued when the click returns.
        QTRY_COMPARE(rebuild.count(), 1);

        // The test does the rebuild itself, as there is no program around it here that would
        // answer the request. Afterwards both borders are right: the new tile has the accent and
        // the old one has lost it.
        QVERIFY(build());
        QCOMPARE(borderOf("bn_IN"), Theme::instance().primary());
        QVERIFY(borderOf("en_US") != Theme::instance().primary());
        // With Bengali in force the tile still reads "Bengali" in English, so the name cannot come
        // from the tables, where this word has a translation.
        QCOMPARE(item("languageName_bn_IN")->property("text").toString(), QStringLiteral("Bengali"));
    }
};

// Screens shown in a Hindi session: the live order and appointment cards, the screen-lock prompt and the
// print-failure bar show no English word of the English table.
class HindiScreensTest : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;
    // Shared by the tests of the class, which put one screen after the other into it. Each test
    // holds its screen in a unique_ptr, so the screen is gone at the end of the test and its texts
    // are not found by the next one.
    QQuickWindow *m_window = nullptr;

    // Lower-case words of the English texts that the Hindi table does not use itself (KOT, GST, ...).
    static QSet<QString> englishWords()
    {
        // Inside this class the name refers to this function and not to the one at the top: it
        // takes no text and gives single words of the whole English table. Words of fewer than
        // three letters are left out, as "OK" or a unit would be reported without meaning
        // anything.
        const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        QSet<QString> hindi;
        // Gathers the Latin words that occur in Hindi texts first. They are allowed on a Hindi
        // screen, and the list of them keeps itself up to date with the table.
        for (const QString &text : std::as_const(table("hi_IN")))
            for (auto m = word.globalMatch(text); m.hasNext();)
                hindi.insert(m.next().captured().toLower());
        QSet<QString> out;
        for (const QString &text : std::as_const(table("en_US")))
            for (auto m = word.globalMatch(text); m.hasNext();) {
                // Compared in lower case on both sides, so "Close" and "CLOSE" are one word.
                // englishShown lowers the shown words in the same way before it asks.
                const QString w = m.next().captured().toLower();
                // What remains are words that a Hindi text has no reason to show. An abbreviation
                // such as KOT occurs in the Hindi table and is taken out here, whereas "close"
                // stays.
                if (!hindi.contains(w))
                    out.insert(w);
            }
        return out;
    }
    // Collects the texts that can be seen below an item, going down the visual tree and adding to
    // the caller's list. The order is that of the tree, with an item's own text before those of
    // its children.
    static void texts(QQuickItem *item, QStringList &out)
    {
        // An invisible item ends the search in its branch, as nothing below it is shown either.
        // Without this, texts of closed parts of a screen would be reported.
        if (!item || !item->isVisible())
            return;
        // Asked by class name because these classes of Qt Quick are not part of its public
        // headers. A type derived from them counts too, so a label of the controls library is
        // found as a text.
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput"))
            out << item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            texts(child, out);
    }
    // Looks through the whole window and names each English word with the text it stands in. It
    // starts at the window's content item and not at the screen under test, since an opened dialog
    // is shown in a layer over the window and not inside the item that declares it.
    QStringList englishShown()
    {
        // Worked out once for the class, as it goes through both tables. The tables do not change
        // with the language in force, so the result stays right.
        static const QSet<QString> english = englishWords();
        QStringList shown;
        texts(m_window->contentItem(), shown);
        QStringList found;
        const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        for (const QString &t : std::as_const(shown))
            for (auto m = word.globalMatch(t); m.hasNext();) {
                const QString w = m.next().captured();
                // The word is kept as it was written and followed by the full text.
                // screenLockPrompt relies on this form when it takes the account's name out of the
                // list, so the two have to be changed together.
                if (english.contains(w.toLower()))
                    found << w + " in \"" + t + "\"";
            }
        return found;
    }
    // Makes an item from a piece of QML, puts it into the window and returns it, or null with the
    // error printed. The caller owns the item and has to delete it; the tests give it to a
    // unique_ptr for that.
    QQuickItem *make(const QByteArray &qml)
    {
        QQmlComponent component(m_engine);
        // The two imports are put in front so that the tests write just the item. The address is
        // that of a file that need not exist: QML resolves relative names against it, so the
        // snippet sees the types of that directory as a real file there would.
        component.setData("import QtQuick\nimport Kiravo\n" + qml, QUrl(QStringLiteral("qrc:/Kiravo/app/qml/HindiTest.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        // Either the QML did not compile or its root is not an item. The error text is printed
        // here because the tests can check just the pointer.
        if (!item) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        item->setParentItem(m_window->contentItem());
        // Items that fill their parent or centre a dialog need a size to work with, and a new root
        // item has none.
        item->setSize(m_window->size());
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Theme::loadFonts();
        kiravo::registerQmlModule();
        // Set before any screen is made, on the shared lookup that the screens read. It stays for
        // the whole class and is undone in cleanupTestCase.
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath("qrc:/");
        m_window = new QQuickWindow;
        // The size of a common small laptop screen, so the cards and the bar are laid out with
        // room for their full texts.
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // A test of the tests: the others pass when no English word is found, and with an empty
        // word list none would ever be. One word known to be English and absent from the Hindi
        // table shows that the list works.
        QVERIFY(englishWords().contains("close"));
    }
    // Deletes the window, which is empty by then, as each test has removed its own item, and gives
    // the shared lookup the device's language back.
    void cleanupTestCase()
    {
        delete m_window;
        LocalString::instance().setLocale(LocalString::deviceLocale());
    }

    void liveCards_data()
    {
        // The rows give the kind of event and the values that come with it. The customer's name in
        // the appointment is in Devanagari, so an English word found on the card comes from the
        // card's own texts and not from the data of the row.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("shownPart");
        QTest::newRow("order") << "order" << QVariantMap{{"orderId", 7}} << "liveOrderDialog";
        QTest::newRow("appointment") << "appointment"
                                     << QVariantMap{{"referenceId", "apt1"}, {"appointmentDate", "2024-04-07"},
                                                    {"walkin_customer", QVariantMap{{"name", "मीरा"}}}}
                                     << "liveAppointmentCard";
    }
    void liveCards()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, args);
        QFETCH(QString, shownPart);
        // The layer is owned by the test function, so it is removed between the two rows and also
        // when a check fails and the function returns early.
        std::unique_ptr<QQuickItem> layer(make("LiveEventLayer {}"));
        QVERIFY(layer);
        // The dialog is found by its object name among the QObject children of the layer. It is
        // asked for as a plain QObject, since a popup is not an item and would not be found in the
        // visual tree.
        QObject *dialog = layer->findChild<QObject *>("liveEventDialog");
        QVERIFY(dialog);
        // The QML function takes its arguments without types, and such a function is called from
        // C++ with QVariant for each of them. Other types in Q_ARG would not match it, the call
        // would return false, and the check would fail.
        QVERIFY(QMetaObject::invokeMethod(dialog, "showKind", Q_ARG(QVariant, kind), Q_ARG(QVariant, args)));
        // Opening runs over several frames, and "opened" becomes true at the end of it. Looking at
        // the texts earlier could miss parts that are not visible yet, and the test would pass
        // without having seen them.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Leaves time for texts that are set or laid out just after opening, as the check that
        // follows looks once and does not wait.
        QTest::qWait(100);
        const QStringList english = englishShown();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
        // Closed before the layer is deleted at the end of the function, so the dialog is on its
        // way out when the next row opens its own.
        QMetaObject::invokeMethod(dialog, "close");
    }

    // Asks for the user's password as the program does and reads the texts of the prompt. Where
    // the platform shows no prompt of its own the test is skipped and not passed.
    void screenLockPrompt()
    {
        // The dialog is put into an item because make needs an item as the root, and a dialog by
        // itself is none.
        std::unique_ptr<QQuickItem> prompt(make("Item { DeviceUnlockDialog {} }"));
        QVERIFY(prompt);
        // A coroutine, since authenticate waits for the user's answer. It takes the reason by
        // value: the text has to live as long as the waiting lasts, and a reference to the
        // caller's temporary would be gone by then. It captures nothing, so it does not depend on
        // the lambda object either.
        auto ask = [](QString reason) -> QCoro::Task<> {
            // However the prompt ends, it ends quietly here: an exception that reports a refusal
            // or the cancel below is caught, as the test is about the words on the prompt and not
            // about the answer.
            try {
                co_await DeviceAuth::authenticate(std::move(reason));
            } catch (const std::exception &) {
            }
        };
        // Runs at once up to the point where it waits, so the next line can already ask whether a
        // prompt is open. The reason is a key of the tables and shows in Hindi, which makes it
        // part of what is checked.
        ask(LocalString::instance().text(QStringLiteral("auth_to_show_acc_bal")));
        if (!DeviceAuth::instance().prompting())
            QSKIP("no password prompt on this platform");
        QTest::qWait(100);
        // The prompt names the signed-in system account ("root" on a build machine): the user's own name.
        const passwd *account = getpwuid(getuid());
        // An account without an entry gives a null pointer, and the name is then empty. The name
        // is the system's text in the local encoding and not one of the program's.
        const QString user = account ? QString::fromLocal8Bit(account->pw_name) : QString();
        QStringList english = englishShown();
        // Takes out the entries whose word is the account's name. For the account "root" an entry
        // reads: root in "...", and begins with the name, the blank and the quote that
        // englishShown writes. With an empty name nothing is removed, since the shortened prefix
        // would otherwise be compared with every entry.
        english.removeIf([&](const QString &w) { return !user.isEmpty() && w.startsWith(user + QLatin1String(" in \"")); });
        // Comes before the check, because a failing check leaves the function and the prompt would
        // then stay open for the tests after it, with the coroutine still waiting.
        DeviceAuth::instance().cancel();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
    }

    // Shows the bar with one failed print and looks for English words on it. The bar needs
    // something that hands it the failures, and a small object in QML takes that part here.
    void printFailureBar()
    {
        std::unique_ptr<QQuickItem> bar(make(
            "Item { PrintFailures { width: 900; dispatcher: QtObject { property KeyedRecordModel failedPrints: "
            "KeyedRecordModel { Component.onCompleted: setRecords([{ key: \"1\", printer: \"काउंटर\", message: \"त्रुटि\" }], \"key\") } "
            "function retryFailed(i) {} function dismissFailed(i) {} } } }"));
        QVERIFY(bar);
        // The record is added when the model is completed, and the row for it is made after that,
        // so the bar gets a moment before its texts are read.
        QTest::qWait(100);
        QStringList shown;
        texts(m_window->contentItem(), shown);
        // Makes sure that the bar shows its row at all. A hidden bar has no texts, and the check
        // for English words would pass on it.
        QVERIFY(shown.join(" ").contains("काउंटर"));
        // Gathered anew and not taken from the list above, since this function also pairs each
        // word with the text it was found in.
        const QStringList english = englishShown();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(", ")));
    }
};

// Runs the classes in the order in which they are named. Those that work on private lookups come
// first, because deviceLanguageInForceAtStart needs the shared one untouched; the classes after
// them set its language.
int main(int argc, char **argv)
{
    // Has to come before the application object, which may already look into the user's home
    // directory for settings and paths. Done first, it keeps the tests away from the real files of
    // whoever runs them.
    kiravo::test::isolateHome();
    QApplication app(argc, argv);
    return kiravo::test::runAll<TablesTest, LookupTest, LanguageSelectionTest, LanguageScreenTest, HindiScreensTest>(
        argc, argv);
}

#include "tst_i18n.moc"
