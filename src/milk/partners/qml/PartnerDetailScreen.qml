import QtQuick
import QtQuick.Controls
import Kiravo

// One milk partner ("partnerId") in four tabs: details with its live credit figures, the policy link,
// the ledger with "Record payment" (the factory owner) and the history. Only the partner of this id
// shows; a figure that could not be read shows as unavailable, never as ₹0.00.
Page {
    id: page
    objectName: "partnerDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property int partnerId: args && args.partnerId !== undefined && args.partnerId !== null ? Number(args.partnerId) : 0
    property var controller: MilkScreens.controller("initPartnerBindings", "PartnerController")
    readonly property var access: MilkScreens.access()
    readonly property bool canManage: !!access && !!access.userAccess && access.canManagePartners()
    readonly property bool isOwner: !!access && access.isFactoryOwner
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === String(partnerId) && slot.loaded
    readonly property var p: holds ? slot.record : ({})
    readonly property bool mine: holds
    readonly property var credit: controller && mine ? controller.credit : ({ available: false })
    readonly property bool creditLoading: !!controller && controller.isCreditLoading
    readonly property var ledger: controller && mine ? controller.ledgerEntries : null
    readonly property int ledgerCount: ledger ? ledger.count : 0
    readonly property var history: controller && mine ? controller.historyEntries : null
    readonly property int historyCount: history ? history.count : 0
    readonly property real total: controller && mine ? controller.ledgerTotalOutstanding : 0
    property int tab: 0
    property bool ledgerLoaded: false
    property bool historyLoaded: false
    property bool confirmingDelete: false
    property bool paying: false
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    function text(v) { return v === null || v === undefined || v === "" ? LocalString.tr("N/A", LocalString.revision) : String(v) }
    function amount(v) { const n = Number(v); return v === null || v === undefined || v === "" || !isFinite(n) ? 0 : n }
    // A server's stamp as the local time in the language in force.
    function stamp(v) { return v ? MilkScreens.dateTime(String(v), LocalString.revision) : "" }
    readonly property var rows: ["Name", "Phone", "Email", "Code", "Type", "Status"]
    readonly property var rowKeys: ({ "Name": "mpt_row_name", "Phone": "mpt_row_phone", "Email": "mpt_row_email",
                                      "Code": "mpt_row_code", "Type": "mpt_row_type", "Status": "mpt_status" })
    function value(label) {
        switch (label) {
        case "Name": return text(p.name)
        case "Phone": return text(p.phone)
        case "Email": return text(p.email)
        case "Code": return text(p.code)
        case "Type": return p.partnerType ? code(p.partnerType) : LocalString.tr("N/A", LocalString.revision)
        default: return p.status ? code(p.status) : LocalString.tr("N/A", LocalString.revision)
        }
    }
    function figure(key) { return credit.available ? MilkScreens.money(amount(credit[key])) : t("mpt_unavailable") }

    Component.onCompleted: if (controller && partnerId > 0) controller.openDetail(partnerId)
    onTabChanged: {
        if (!controller) return
        if (tab === 2 && !ledgerLoaded) { ledgerLoaded = true; controller.loadLedger(partnerId) }
        if (tab === 3 && !historyLoaded) { historyLoaded = true; controller.loadHistory(partnerId) }
    }
    Connections {
        target: page.controller
        function onDeleteFinished(ok) { if (ok) page.confirmingDelete = false }
        function onPaymentFinished(id, ok) { if (ok && id === page.partnerId) page.paying = false }
    }

    header: MilkAppBar { title: page.holds && page.p.name ? page.p.name : page.t("mpt_details") }

    BusyIndicator { anchors.centerIn: parent; running: !page.holds && !!page.slot && page.slot.isLoading; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.holds && !!page.slot && !page.slot.isLoading
        Text { textFormat: Text.PlainText; objectName: "partnerMissing"; text: page.t("mpt_missing"); color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "partnerRetry"; label: page.t("mpt_retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: if (page.controller) page.controller.openDetail(page.partnerId) }
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: page.holds
        TabBar {
            id: tabs
            width: parent.width
            currentIndex: page.tab
            onCurrentIndexChanged: page.tab = currentIndex
            TabButton { objectName: "partnerTab_details"; text: page.t("mpt_tab_details") }
            TabButton { objectName: "partnerTab_policies"; text: page.t("mpt_tab_policies") }
            TabButton { objectName: "partnerTab_ledger"; text: page.t("mpt_tab_ledger") }
            TabButton { objectName: "partnerTab_history"; text: page.t("mpt_tab_history") }
        }
        Flickable {
            width: parent.width
            height: body.height - tabs.height - body.spacing
            contentHeight: tabColumn.height + 20
            clip: true
            Column {
                id: tabColumn
                width: parent.width
                spacing: 8

                // ---- details
                Text { textFormat: Text.PlainText; visible: page.tab === 0; text: page.t("mpt_basic_info"); font.bold: true; font.pixelSize: 15 }
                Repeater {
                    model: page.rows
                    Row {
                        visible: page.tab === 0
                        spacing: 10
                        Text { textFormat: Text.PlainText; text: page.t(page.rowKeys[modelData]) + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                        Text { textFormat: Text.PlainText; objectName: "partnerField_" + modelData; text: page.value(modelData); font.pixelSize: 13
                               color: modelData === "Status" ? ((page.p.status || "") === "ACTIVE" ? "#43A047" : "#E53935") : "#212529"
                               font.bold: modelData === "Status" }
                    }
                }
                Text { textFormat: Text.PlainText; visible: page.tab === 0; text: page.t("mpt_address"); font.bold: true; font.pixelSize: 15; topPadding: 6 }
                Text { textFormat: Text.PlainText; objectName: "partnerField_Address"; visible: page.tab === 0; text: page.text(page.p.address)
                       font.pixelSize: 13; width: parent.width; wrapMode: Text.Wrap }
                Text { textFormat: Text.PlainText; visible: page.tab === 0; text: page.t("mpt_financial"); font.bold: true; font.pixelSize: 15; topPadding: 6 }
                Row {
                    visible: page.tab === 0 && page.creditLoading
                    spacing: 8
                    BusyIndicator { width: 20; height: 20; running: parent.visible }
                    Text { textFormat: Text.PlainText; text: page.t("mpt_loading_balance"); font.pixelSize: 13; color: "grey" }
                }
                Row {
                    visible: page.tab === 0 && !page.creditLoading
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpt_current_outstanding") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "partnerCurrentOutstanding"; text: page.figure("currentBalance"); font.pixelSize: 13
                           color: page.credit.available ? "#212529" : "#E53935" }
                }
                Row {
                    visible: page.tab === 0 && !page.creditLoading
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpt_available_credit") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "partnerAvailableCredit"; text: page.figure("availableCredit"); font.pixelSize: 13
                           color: page.credit.available ? "#212529" : "#E53935" }
                }
                Row {
                    visible: page.tab === 0
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpt_credit_limit") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "partnerField_CreditLimit"; text: MilkScreens.money(page.amount(page.p.creditLimit)); font.pixelSize: 13 }
                }
                Row {
                    visible: page.tab === 0 && page.p.partnerType !== "AGENT"
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpt_crate_limit") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "partnerField_CrateLimit"; text: String(page.p.crateLimit || 0); font.pixelSize: 13 }
                }
                Row {
                    visible: page.tab === 0 && page.p.gstNumber !== null && page.p.gstNumber !== undefined
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpt_gst") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; text: page.text(page.p.gstNumber); font.pixelSize: 13 }
                }
                Column {
                    visible: page.tab === 0 && page.p.partnerType === "BOOTH" && !!page.p.ownershipModel
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mpt_ownership"); font.bold: true; font.pixelSize: 15; topPadding: 6 }
                    Row {
                        spacing: 10
                        Text { textFormat: Text.PlainText; text: page.t("mpt_ownership_model") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                        Text { textFormat: Text.PlainText; text: page.p.ownershipModel ? page.code(page.p.ownershipModel) : ""; font.pixelSize: 13 }
                    }
                    Row {
                        visible: !!page.p.parentPartnerId
                        spacing: 10
                        Text { textFormat: Text.PlainText; text: page.t("mpt_parent_id") + ":"; width: 170; color: "grey"; font.pixelSize: 13 }
                        Text { textFormat: Text.PlainText; text: String(page.p.parentPartnerId || ""); font.pixelSize: 13 }
                    }
                }
                Row {
                    visible: page.tab === 0 && page.canManage
                    spacing: 10
                    topPadding: 8
                    CustomButtons { objectName: "partnerEdit"; label: page.t("mpt_edit"); buttonWidth: 150
                                    onTapped: Navigator.push("/milkDistribution/partners/create", { partnerId: page.partnerId }) }
                    CustomButtons { objectName: "partnerDelete"; label: page.t("mpt_delete"); buttonWidth: 150; color: "#E53935"
                                    onTapped: page.confirmingDelete = true }
                }

                // ---- policies
                Rectangle {
                    visible: page.tab === 1
                    width: parent.width; height: 110; radius: 10; border.color: "#E0E0E0"
                    Column {
                        x: 14; y: 14
                        spacing: 12
                        Text { textFormat: Text.PlainText; text: page.t("mpt_policy_title"); font.bold: true; font.pixelSize: 15 }
                        CustomButtons { objectName: "partnerEditPolicy"; visible: page.canManage; label: page.t("mpt_edit_policy"); buttonWidth: 180
                                        onTapped: Navigator.push("/milkDistribution/partners/policy", { partnerId: page.partnerId }) }
                    }
                }

                // ---- ledger
                BusyIndicator { visible: page.tab === 2 && !!page.controller && page.controller.isLedgerLoading && page.ledgerCount === 0; running: visible }
                Rectangle {
                    visible: page.tab === 2 && !(!!page.controller && page.controller.isLedgerLoading && page.ledgerCount === 0)
                    width: parent.width; height: balanceColumn.height + 24; radius: 10; border.color: "#E0E0E0"
                    Column {
                        id: balanceColumn
                        x: 14; y: 12
                        width: parent.width - 28
                        spacing: 4
                        Text { textFormat: Text.PlainText; objectName: "partnerLedgerLabel"; font.pixelSize: 13; color: "grey"
                               text: page.total < 0 ? page.t("mpt_advance") : page.t("mpt_total_outstanding") }
                        Text { textFormat: Text.PlainText; objectName: "partnerLedgerTotal"; font.pixelSize: 20; font.bold: true
                               color: page.total < 0 ? "#43A047" : "#212529"
                               text: MilkScreens.money(Math.abs(page.total)) }
                        Text { textFormat: Text.PlainText; visible: page.total < 0; text: page.t("mpt_advance_note"); color: "#43A047"
                               font.pixelSize: 12; width: parent.width; wrapMode: Text.Wrap }
                    }
                }
                CustomButtons {
                    objectName: "recordPaymentButton"
                    visible: page.tab === 2 && page.isOwner && !(!!page.controller && page.controller.isLedgerLoading && page.ledgerCount === 0)
                    label: "💳 " + page.t("mpt_record_payment"); buttonWidth: 200
                    color: page.controller && page.controller.isRecordingPayment ? "#9E9E9E" : "#0E7CF4"
                    onTapped: if (page.controller && !page.controller.isRecordingPayment) { paymentForm.reset(); page.paying = true }
                }
                Text { textFormat: Text.PlainText; objectName: "ledgerEmpty"; visible: page.tab === 2 && page.ledgerCount === 0 && !(page.controller && page.controller.isLedgerLoading)
                       text: page.t("mpt_no_ledger"); color: "grey"; font.pixelSize: 14 }
                Repeater {
                    model: page.tab === 2 ? page.ledger : null
                    delegate: Rectangle {
                        required property var record
                        required property int index
                        readonly property var e: record
                        readonly property bool debit: e.direction === "DEBIT"
                        objectName: "ledgerEntry_" + index
                        width: tabColumn.width; height: Math.max(entryColumn.height, 30) + 16; radius: 8; border.color: "#E0E0E0"
                        Column {
                            id: entryColumn
                            x: 10; y: 8
                            width: parent.width - 160
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: e.entryType ? page.code(e.entryType) : page.t("mpt_entry"); font.bold: true; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; visible: !!e.note; text: e.note || ""; font.pixelSize: 12; width: parent.width; elide: Text.ElideRight }
                            Text { textFormat: Text.PlainText; text: page.stamp(e.createdAt); font.pixelSize: 12; color: "grey" }
                        }
                        Text { textFormat: Text.PlainText; objectName: "ledgerAmount_" + index; anchors.right: parent.right; anchors.rightMargin: 12
                               anchors.verticalCenter: parent.verticalCenter; font.bold: true; font.pixelSize: 14
                               color: debit ? "#E53935" : "#43A047"
                               text: (debit ? "-" : "+") + MilkScreens.money(page.amount(e.amount)) }
                    }
                }

                // ---- history
                BusyIndicator { visible: page.tab === 3 && !!page.controller && page.controller.isHistoryLoading; running: visible }
                Text { textFormat: Text.PlainText; objectName: "historyEmpty"; visible: page.tab === 3 && page.historyCount === 0 && !(page.controller && page.controller.isHistoryLoading)
                       text: page.t("mpt_no_history"); color: "grey"; font.pixelSize: 14 }
                Repeater {
                    model: page.tab === 3 && !(page.controller && page.controller.isHistoryLoading) ? page.history : null
                    delegate: Rectangle {
                        required property var record
                        required property int index
                        readonly property var h: record
                        readonly property bool demand: String(h.type || "").toUpperCase() === "DEMAND"
                        objectName: "historyEntry_" + index
                        width: tabColumn.width; height: historyColumn.height + 16; radius: 8; border.color: "#E0E0E0"
                        Column {
                            id: historyColumn
                            x: 10; y: 8
                            width: parent.width - 160
                            spacing: 2
                            Text { textFormat: Text.PlainText; objectName: "historyType_" + index; text: MilkScreens.codeText(String(h.type || ""), LocalString.revision).replace(/_/g, " "); font.bold: true; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; text: h.status ? page.code(h.status) : ""; font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; text: page.stamp(h.createdAt); font.pixelSize: 12; color: "grey" }
                        }
                        Column {
                            anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: demand ? page.t("mpt_qty") : page.t("mpt_amount"); font.pixelSize: 11; color: "grey" }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; font.bold: true; font.pixelSize: 14
                                   objectName: "historyAmount_" + index
                                   // A demand's quantity in litres where its lines come to litres, packs of no known size in their units.
                                   text: demand ? MilkScreens.entryQuantity(h, LocalString.revision) : MilkScreens.money(page.amount(h.amount)) }
                        }
                    }
                }
            }
        }
    }

    // The confirmation of a deletion, over the bottom of the screen.
    Rectangle {
        objectName: "partnerDeleteConfirm"
        visible: page.confirmingDelete
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        height: 96
        color: "white"
        border.color: "#BDBDBD"
        Text { textFormat: Text.PlainText; x: 16; y: 14; font.pixelSize: 14; text: page.t("mpt_delete_q") }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 10
            spacing: 8
            Button { objectName: "partnerDeleteNo"; text: page.t("mpt_no"); onClicked: page.confirmingDelete = false }
            Button { objectName: "partnerDeleteYes"; text: page.t("mpt_yes")
                     onClicked: if (page.controller && !page.controller.isSaving) page.controller.removePartner(page.partnerId) }
        }
    }

    // "Record payment": over the whole screen; a tap beside it does not close it.
    Rectangle {
        id: paymentLayer
        objectName: "recordPaymentDialog"
        visible: page.paying
        anchors.fill: parent
        color: "#80000000"
        MouseArea { anchors.fill: parent; onClicked: {} }
        Rectangle {
            id: paymentForm
            width: Math.max(420, Math.min(560, page.width - 40))
            height: paymentColumn.height + 40
            anchors.centerIn: parent
            radius: 12
            color: "white"
            property string type: "CREDIT"
            property string method: "CASH"
            readonly property bool busy: !!page.controller && page.controller.isRecordingPayment
            function reset() { type = "CREDIT"; method = "CASH"; amountField.text = ""; noteField.text = "" }
            Column {
                id: paymentColumn
                x: 20; y: 20
                width: parent.width - 40
                spacing: 10
                Text { textFormat: Text.PlainText; text: page.t("mpt_record_payment"); font.bold: true; font.pixelSize: 17 }
                MilkDropdown { width: parent.width; label: page.t("mpt_transaction_type"); namePrefix: "paymentType"
                               choices: ["CREDIT", "DEBIT"]
                               labels: (c) => c === "CREDIT" ? page.t("mpt_credit_received") : page.t("mpt_debit_charge")
                               current: paymentForm.type; onChosen: (v) => paymentForm.type = v }
                Text { textFormat: Text.PlainText; text: page.t("mpt_type_note"); font.pixelSize: 12; color: "grey"; width: parent.width; wrapMode: Text.Wrap }
                MyTextField { id: amountField; objectName: "paymentAmount"; numberRule: "amount"; validatesUntouched: false; width: parent.width; name: page.t("mpt_amount_req")
                              hintText: page.t("mpt_amount_hint"); keyboardType: "decimal" }
                MilkDropdown { width: parent.width; label: page.t("mpt_payment_method"); namePrefix: "paymentMethod"
                               choices: ["CASH", "UPI", "CARD", "BANK_TRANSFER", "OTHER"]; labels: (c) => page.code(c)
                               current: paymentForm.method; onChosen: (v) => paymentForm.method = v }
                MyTextField { id: noteField; objectName: "paymentNote"; width: parent.width; name: page.t("mpt_note_opt"); maxLines: 2; minLines: 2 }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    Button { objectName: "paymentCancel"; text: page.t("mpt_cancel"); onClicked: page.paying = false }
                    Button { objectName: "paymentRecord"; enabled: !paymentForm.busy
                             text: paymentForm.busy ? "…" : page.t("mpt_record")
                             onClicked: if (page.controller && !paymentForm.busy && amountField.validate())
                                            page.controller.recordPayment(page.partnerId, amountField.text, paymentForm.type, paymentForm.method, noteField.text) }
                }
            }
        }
    }
}
