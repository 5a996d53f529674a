import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "Charges Settings" page: every other charge of the store, a table on a desktop-wide
// window (cards below 1024), its switch, edit and delete; the form adds or edits one. Changing charges
// takes the store-settings edit right: without it the page only shows them.
Rectangle {
    id: page
    objectName: "otherChargesListScreen"
    color: "white"
    property var charges: Registry.get("OtherChargesController")
    readonly property bool isDesktop: width >= 1024
    readonly property bool mayEdit: Utils.hasPermission("setting", "edit", Utils.permissionRevision)
    readonly property var list: charges ? charges.otherCharges : null

    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    function valueText(c) {
        return c.type === "percentage" ? Number(c.value || 0).toFixed(2) + "%" : "₹" + Number(c.value || 0).toFixed(2)
    }
    // The charge's kind in the language in force ("PERCENTAGE", "FIXED" in English); another kind as sent.
    function typeName(c) {
        if (c.type === "percentage") return page.tr("oc_percentage").toUpperCase()
        if (c.type === "fixed") return page.tr("charge_type_fixed")
        return (c.type || "").toUpperCase()
    }
    function taxText(c) { return AddOnScreenRules.plainDecimal(c.taxRate || 0) + "%" }
    function typesText(c) { return (c.customerTypes || []).map(t => LocalString.codeText(t, t.replace(/_/g, " "), LocalString.revision)).join(", ") }
    // The switch follows the charge's row (the model changes it in place).
    function currentEnabled(c) { return !!c && c.enabled }
    function dialogs() { const w = Window.window; return w && w.utilsWidget ? w.utilsWidget : ownDialogs }
    function openForm(charge) {
        if (!mayEdit) { Utils.showToast(tr("perm_den")); return }
        form.openFor(charge, Window.window ? Window.window.width : page.width)
    }
    function toggle(c, on) {
        if (!mayEdit) { Utils.showToast(tr("perm_den")); return }
        charges.setChargeEnabled(c.id, on)
    }
    function confirmDelete(c) {
        if (!mayEdit) { Utils.showToast(tr("perm_den")); return }
        dialogs().showConfirmationDialog((d) => d.closeWith(false),
                                         (d) => { d.closeWith(true); page.charges.removeCharge(c.id) },
                                         { message: tr("oc_delete_q") + " \"" + (c.name || "") + "\"?" })
    }

    Component.onCompleted: if (charges) charges.load()
    // One labelled line of a card: the label and ":" in a fixed column, then the value.
    component InfoRow: RowLayout {
        property string label
        property string value
        property color valueColor: "#212121"
        Label { textFormat: Text.PlainText; Layout.preferredWidth: 120; text: parent.label + ":"; color: "#616161" }
        Label { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; text: parent.value; color: parent.valueColor }
    }
    UtilsWidget { id: ownDialogs }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: page.tr("other_charges"); showBackButton: false }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: page.charges && page.charges.isLoading; visible: running }
            Column {
                anchors.centerIn: parent; spacing: 8
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage !== ""
                Label { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "⚠"; font.pixelSize: 32; color: "#C62828" }
                Label { textFormat: Text.PlainText; objectName: "chargesError"; text: page.charges ? page.charges.errorMessage : ""; color: "#C62828" }
                Button { objectName: "chargesRetry"; text: page.tr("retry"); anchors.horizontalCenter: parent.horizontalCenter; onClicked: page.charges.load() }
            }
            Column {
                objectName: "chargesEmpty"
                anchors.centerIn: parent; spacing: 6
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage === "" && !(page.list && page.list.count > 0)
                Label { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; font.bold: true; text: page.tr("oc_none_found") }
                Label { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; color: "grey"; text: page.tr("oc_tap_plus") }
            }
            ListView {
                id: listView
                objectName: "chargesList"
                anchors.fill: parent; anchors.margins: 12; clip: true; spacing: page.isDesktop ? 0 : 8
                visible: page.charges && !page.charges.isLoading && page.charges.errorMessage === "" && !!page.list && page.list.count > 0
                model: page.list
                onDragEnded: if (contentY < -60 && page.charges) page.charges.load()
                // The table's headings, widths in the proportions 2, 2, 1, 1, 2, 2, 1, 1.
                header: page.isDesktop ? tableHeader : null
                delegate: Loader {
                    id: chargeRow
                    required property var record
                    required property int index
                    width: ListView.view.width
                    readonly property var charge: chargeRow.record
                    readonly property int row: chargeRow.index
                    sourceComponent: page.isDesktop ? tableRow : card
                }
            }
        }
    }
    RoundButton {
        objectName: "addChargeButton"
        visible: page.mayEdit
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 24
        width: 56; height: 56; highlighted: true
        text: "+"; font.pixelSize: 26
        onClicked: page.openForm(null)
    }

    readonly property var weights: [2, 2, 1, 1, 2, 2, 1, 1]
    function cellWidth(total, i) { return total * weights[i] / 12 }

    Component {
        id: tableHeader
        Rectangle {
            width: listView.width; height: 40; color: "#ECEFF1"
            Row {
                anchors.fill: parent
                Repeater {
                    model: ["name", "mt_type", "value_lbl", "mpt_status", "menu_settings", "customer_types", "tax", "mst_actions"]
                    Label {
                        textFormat: Text.PlainText; width: page.cellWidth(listView.width, index); height: 40
                        leftPadding: 8; verticalAlignment: Text.AlignVCenter; font.bold: true; elide: Text.ElideRight
                        text: page.tr(modelData)
                    }
                }
            }
        }
    }
    Component {
        id: tableRow
        Rectangle {
            objectName: "chargeRow_" + parent.row
            readonly property var c: parent.charge
            height: 52; color: parent.row % 2 === 0 ? "white" : "#F7F9FA"
            Row {
                anchors.fill: parent
                Label { textFormat: Text.PlainText; width: page.cellWidth(listView.width, 0); height: 52; leftPadding: 8; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight; text: c.name || "" }
                Item {
                    width: page.cellWidth(listView.width, 1); height: 52
                    Rectangle {
                        x: 8; anchors.verticalCenter: parent.verticalCenter; radius: 10; height: 22; width: typeText.implicitWidth + 16
                        color: c.type === "percentage" ? "#E3F2FD" : "#FFF3E0"
                        Label { id: typeText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 11; text: page.typeName(c) }
                    }
                }
                Label { textFormat: Text.PlainText; objectName: "chargeValue"; width: page.cellWidth(listView.width, 2); height: 52; leftPadding: 8; verticalAlignment: Text.AlignVCenter; text: page.valueText(c) }
                Item {
                    width: page.cellWidth(listView.width, 3); height: 52
                    Switch { objectName: "chargeEnabled"; anchors.verticalCenter: parent.verticalCenter; checked: page.currentEnabled(c); enabled: page.mayEdit && !page.charges.isTogglingStatus
                             onToggled: { const on = checked; checked = Qt.binding(() => page.currentEnabled(c)); page.toggle(c, on) } }
                }
                Flow {
                    width: page.cellWidth(listView.width, 4); height: 52; spacing: 4; leftPadding: 8; topPadding: 14
                    Rectangle { visible: c.autoApply === true; radius: 8; color: "#E8F5E9"; height: 20; width: autoText.implicitWidth + 12
                                Label { id: autoText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 10; color: "#2E7D32"; text: page.tr("oc_auto_apply") } }
                    Rectangle { visible: c.applyAccordingToCustomerType === true; radius: 8; color: "#E3F2FD"; height: 20; width: byText.implicitWidth + 12
                                Label { id: byText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 10; color: "#1565C0"; text: page.tr("oc_by_customer") } }
                }
                Label {
                    textFormat: Text.PlainText; objectName: "chargeTypes"
                    width: page.cellWidth(listView.width, 5); height: 52; leftPadding: 8; verticalAlignment: Text.AlignVCenter
                    maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight
                    readonly property bool none: (c.customerTypes || []).length === 0
                    color: none ? "grey" : "#212121"; text: none ? page.tr("all") : page.typesText(c)
                }
                Label { textFormat: Text.PlainText; objectName: "chargeTax"; width: page.cellWidth(listView.width, 6); height: 52; leftPadding: 8; verticalAlignment: Text.AlignVCenter
                        maximumLineCount: 2; wrapMode: Text.Wrap
                        color: c.isTaxable ? "#212121" : "grey"; text: c.isTaxable ? page.taxText(c) : page.tr("oc_no_tax") }
                Row {
                    width: page.cellWidth(listView.width, 7); height: 52
                    ToolButton { objectName: "editCharge"; text: "✎"; visible: page.mayEdit; ToolTip.visible: hovered; ToolTip.text: page.tr("edit"); onClicked: page.openForm(c) }
                    ToolButton { objectName: "deleteCharge"; text: "🗑"; visible: page.mayEdit; palette.buttonText: "#C62828"; ToolTip.visible: hovered; ToolTip.text: page.tr("del"); onClicked: page.confirmDelete(c) }
                }
            }
        }
    }
    Component {
        id: card
        Rectangle {
            objectName: "chargeCard_" + parent.row
            readonly property var c: parent.charge
            implicitHeight: cardColumn.implicitHeight + 20; radius: 8; border.color: "#E0E0E0"
            ColumnLayout {
                id: cardColumn
                x: 10; y: 10; width: parent.width - 20; spacing: 4
                RowLayout {
                    Label { textFormat: Text.PlainText; Layout.fillWidth: true; font.bold: true; elide: Text.ElideRight; text: c.name || "" }
                    Switch { objectName: "chargeEnabled"; checked: page.currentEnabled(c); enabled: page.mayEdit && !page.charges.isTogglingStatus
                             onToggled: { const on = checked; checked = Qt.binding(() => page.currentEnabled(c)); page.toggle(c, on) } }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                InfoRow { label: page.tr("mt_type"); value: page.typeName(c) }
                InfoRow { label: page.tr("value_lbl"); value: page.valueText(c) }
                InfoRow { label: page.tr("mpt_status"); value: page.currentEnabled(c) ? page.tr("bk_enabled") : page.tr("bk_disabled")
                          valueColor: page.currentEnabled(c) ? "#2E7D32" : "#C62828" }
                InfoRow { visible: c.isTaxable === true; label: page.tr("oc_tax_rate_lbl"); value: page.taxText(c) }
                Row {
                    spacing: 6; visible: c.autoApply === true || c.applyAccordingToCustomerType === true
                    Rectangle { visible: c.autoApply === true; radius: 8; color: "#E8F5E9"; height: 20; width: a.implicitWidth + 12
                                Label { id: a; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 10; color: "#2E7D32"; text: page.tr("oc_auto_apply") } }
                    Rectangle { visible: c.applyAccordingToCustomerType === true; radius: 8; color: "#E3F2FD"; height: 20; width: b.implicitWidth + 12
                                Label { id: b; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 10; color: "#1565C0"; text: page.tr("oc_by_customer_type") } }
                }
                InfoRow { visible: (c.customerTypes || []).length > 0; label: page.tr("customer_types"); value: page.typesText(c) }
                Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0"; visible: page.mayEdit }
                RowLayout {
                    visible: page.mayEdit
                    Button { objectName: "editCharge"; Layout.fillWidth: true; flat: true; text: page.tr("edit"); onClicked: page.openForm(c) }
                    Button { objectName: "deleteCharge"; Layout.fillWidth: true; flat: true; palette.buttonText: "#C62828"; text: page.tr("del"); onClicked: page.confirmDelete(c) }
                }
            }
        }
    }

    OtherChargeFormDialog { id: form; charges: page.charges; onSaved: if (page.charges) page.charges.load() }
}
