import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's receipt settings: the mode new GRNs get, auto-force and the dispute window. A save sends
// the whole configuration with the changes merged over the last one loaded.
Page {
    id: page
    objectName: "grnConfigScreen"
    property var controller: MilkScreens.controller("initGrnConfigBindings", "GrnConfigController")
    readonly property var config: controller ? controller.config : ({})
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    Component.onCompleted: if (controller) controller.reload()

    header: MilkAppBar { title: page.t("mt_grn_config"); showBack: false }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && !page.controller.loaded && page.controller.isLoading; visible: running }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        visible: !!page.controller && page.controller.loaded
        MilkDropdown { width: Math.min(parent.width, 480); label: page.t("mt_default_mode"); namePrefix: "grnDefaultMode"; choices: ["STRICT", "AUTO"]
                       current: page.config.defaultMode || ""; onChosen: (v) => page.controller.update({ defaultMode: v }) }
        Text { textFormat: Text.PlainText; objectName: "grnModeNote"; color: "grey"; wrapMode: Text.Wrap; width: Math.min(parent.width, 480)
               text: page.config.defaultMode === "AUTO" ? page.t("mt_auto_mode_note") : page.t("mt_strict_mode_note") }
        Switch { objectName: "grnAutoForce"; text: page.t("mt_auto_force_enabled"); checked: !!page.config.autoForceEnabled
                 onToggled: page.controller.update({ autoForceEnabled: checked }) }
        Row {
            spacing: 8
            MyTextField { id: forceHours; objectName: "grnAutoForceHours"; width: 200; name: page.t("mt_auto_force_hours"); keyboardType: "number"
                          text: page.config.autoForceHours !== undefined && page.config.autoForceHours !== null ? String(page.config.autoForceHours) : "" }
            MyTextField { id: windowHours; objectName: "grnDisputeHours"; width: 200; name: page.t("mt_dispute_window_hours"); keyboardType: "number"
                          text: page.config.disputeWindowHours !== undefined && page.config.disputeWindowHours !== null ? String(page.config.disputeWindowHours) : "" }
        }
        CustomButtons {
            objectName: "saveGrnConfig"
            label: page.t("mt_save")
            onTapped: {
                const a = parseInt(forceHours.text, 10), b = parseInt(windowHours.text, 10)
                if (isNaN(a) || a < 0 || isNaN(b) || b < 0) { Toasts.toastRequested(page.t("mt_valid_hours")); return }
                page.controller.update({ autoForceHours: a, disputeWindowHours: b })
            }
        }
    }
}
