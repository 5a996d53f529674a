import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The billing screen's right-hand checkout panel: the sale in progress section by section in the order
// of the cart settings, the quick actions on top and the order (or KOT) actions at the foot.
Rectangle {
    id: panel
    objectName: "cartSummaryScreen"
    color: "white"
    property var table: null
    property bool isOrder: true
    // The amount collected field shows a refusal of what was typed.
    property bool amountRefused: false
    property var sale: Registry.get("Sale")
    property var payment: Registry.get("SalePayment")
    property var saleTable: Registry.get("SaleTable")
    property var submission: Registry.get("OrderSubmission")
    property var customer: Registry.get("CustomerForm")
    readonly property alias model: vm
    // The "Customers" action waits for the name field a bounded number of times (40 ms apart); a customer
    // section made later (its loader is asynchronous, slow on a loaded PC) takes the focus when it shows.
    readonly property int focusAttemptLimit: 25
    property int focusAttempts: 0
    property bool customerFocusWanted: false
    readonly property alias focusLoopRunning: focusLoop.running
    readonly property bool orderMode: vm.orderMode
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // A payment method's name in the language in force, when the tables have it.
    function methodLabel(m) {
        // "CASH + UPI": each part on its own.
        return String(m).split(" + ").map(part => {
            const key = part.toLowerCase()
            const shown = LocalString.tr(key, LocalString.revision)
            return shown === key ? part : shown
        }).join(" + ")
    }

    signal editLineRequested(int index)
    signal leavePageRequested()

    CheckoutPanel {
        id: vm
        table: panel.table
        startInOrderMode: panel.isOrder
        onCustomerFocusRequested: { panel.focusAttempts = 0; panel.customerFocusWanted = true; focusLoop.restart() }
        onChargesDialogRequested: chargesDialog.open()
        onDiscountDialogRequested: discountDialog.open()
        onStaffDialogRequested: staffDialog.openFor()
        onEditLineRequested: (index) => panel.editLineRequested(index)
        onLeavePageRequested: panel.leavePageRequested()
    }
    Component.onCompleted: vm.start()

    Connections {
        target: panel.payment
        ignoreUnknownSignals: true
        function onShowCustomerSectionChanged() {
            if (!panel.payment.showCustomerSection)
                panel.customerFocusWanted = false
        }
    }
    Timer {
        id: focusLoop
        interval: 40; repeat: true
        onTriggered: {
            const field = panel.findByName(sectionColumn, "customerNameField")
            if (field && field.visible) {
                panel.customerFocusWanted = false
                field.focusField()
                stop()
            } else if (++panel.focusAttempts >= panel.focusAttemptLimit) {
                if (vm.sections.indexOf("customer") < 0)
                    panel.customerFocusWanted = false
                stop()
            }
        }
    }

    function findByName(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const hit = findByName(kids[i], name)
            if (hit) return hit
        }
        return null
    }
    // The shown one only: a section the layout replaced lingers, hidden, until it is deleted.
    function findShownByName(item, name) {
        if (!item || !item.visible) return null
        if (item.objectName === name) return item
        const kids = item.children
        for (let i = 0; i < kids.length; ++i) {
            const hit = findShownByName(kids[i], name)
            if (hit) return hit
        }
        return null
    }
    // Tab from the customer's last field: the amount's section, when it is still being made, takes the focus
    // once it shows.
    property bool amountFocusWanted: false
    function focusAmount() {
        const f = findShownByName(sectionColumn, "amountCollectedField")
        amountFocusWanted = !f
        if (f) f.focusField()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Quick actions: pinned on top, out of the Tab order; in one row where every name shows whole in its
        // tile, else in as many columns as hold them (a narrow panel: "Customers" in a 40 wide tile).
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: quickGrid.rows === 1 ? 58 : quickGrid.rows * 50 + 8
            color: "white"
            z: 2
            layer.enabled: flick.contentY > 0
            GridLayout {
                id: quickGrid
                anchors.fill: parent; anchors.margins: 4; rowSpacing: 4; columnSpacing: 4
                // The widest name, measured again as each tile is made or its name changes (a Repeater's items
                // are no property a binding follows).
                property real widest: 0
                function measure() {
                    let w = 0
                    for (let i = 0; i < quickRepeater.count; ++i) {
                        const tile = quickRepeater.itemAt(i)
                        if (tile)
                            w = Math.max(w, tile.labelWidth)
                    }
                    widest = w
                }
                readonly property int count: Math.max(1, quickRepeater.count)
                columns: Math.max(1, Math.min(count, Math.floor((width + columnSpacing) / (widest + 8 + columnSpacing))))
                readonly property int rows: Math.ceil(count / columns)
                Repeater {
                    id: quickRepeater
                    model: vm.quickActions
                    delegate: Rectangle {
                        readonly property var action: model.record
                        readonly property real labelWidth: quickLabel.implicitWidth
                        onLabelWidthChanged: quickGrid.measure()
                        Component.onCompleted: quickGrid.measure()
                        objectName: "quick_" + action.key
                        Layout.fillWidth: true; Layout.fillHeight: true
                        radius: 8
                        color: action.highlighted ? "#E3F2FD" : "white"
                        border.color: action.highlighted ? "#1565C0" : "#E0E0E0"
                        activeFocusOnTab: false
                        Column {
                            anchors.centerIn: parent; width: parent.width - 4
                            Label { textFormat: Text.PlainText; text: action.icon; horizontalAlignment: Text.AlignHCenter; width: parent.width }
                            Label {
                                id: quickLabel
                                textFormat: Text.PlainText
                                text: action.label; width: parent.width; elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter; font.pixelSize: 11
                                font.bold: action.highlighted; color: action.highlighted ? "#1565C0" : "black"
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: vm.tapQuickAction(action.key) }
                    }
                }
            }
        }

        Flickable {
            id: flick
            objectName: "checkoutScroll"
            Layout.fillWidth: true; Layout.fillHeight: true
            clip: true
            contentHeight: sectionColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: sectionColumn
                objectName: "sectionColumn"
                width: flick.width
                spacing: 8
                padding: 8
                Repeater {
                    objectName: "sectionRepeater"
                    model: vm.sections
                    delegate: Loader {
                        objectName: "section_" + modelData
                        width: sectionColumn.width - 16
                        // The first two sections and the cart's lines are in the panel's first frame; the
                        // rest, below them, are made over the frames after it.
                        asynchronous: index > 1 && modelData !== "items"
                        // The customer's section is made when it is first opened (most sales never open it), then kept.
                        property bool made: modelData !== "customer" || (!!panel.payment && panel.payment.showCustomerSection)
                        active: made
                        // Once made it stays: the binding gives way to true the first time the section opens
                        // (a handler of `active` writing `made` looped through the binding).
                        onMadeChanged: if (made) made = true
                        sourceComponent: {
                            switch (modelData) {
                            case "customer": return customerSection
                            case "items": return itemsSection
                            case "summary": return summarySection
                            case "loyaltyDiscount": return loyaltySection
                            case "amountCollect": return amountSection
                            case "otherCharge": return chargesSection
                            case "staff": return staffSection
                            case "remark": return remarkSection
                            case "orderStatus": return statusSection
                            case "dateTimeChange": return dateSection
                            }
                            return null
                        }
                    }
                }
                // The kitchen ticket's remark: made for a ticket only (an order's panel is made without it).
                Loader {
                    active: !vm.orderMode
                    visible: active && vm.sections.length > 0
                    width: sectionColumn.width - 16
                    sourceComponent: MyTextField {
                        objectName: "kotRemarkField"
                        name: panel.t("remarks"); maxLines: 3; minLines: 2
                        text: panel.saleTable ? panel.saleTable.kotRemarkController : ""
                        onEdited: (t) => panel.saleTable.kotRemarkController = t
                    }
                }
                Item { width: 1; height: vm.orderMode ? 200 : 100 }
            }
        }

        // The order (or KOT) actions, the payment chips and the totals that decide them.
        CheckoutActionBar {
            screen: panel
            onGuestsRequested: guestsDialog.open()
        }
    }

    // ---- sections ------------------------------------------------------------------------------------------

    Component {
        id: customerSection
        Column {
            spacing: 6
            visible: panel.payment && panel.payment.showCustomerSection
            height: visible ? implicitHeight : 0
            function takeWantedFocus() {
                // A later call can come after the screen is gone (an edit's billing page closed).
                if (typeof panel === "undefined" || !panel)
                    return
                // Only the section in the panel's layout (a removed one lingers until it is deleted).
                if (visible && panel.customerFocusWanted && panel.findByName(sectionColumn, "customerNameField") === nameField) {
                    panel.customerFocusWanted = false
                    focusLoop.stop()
                    nameField.focusField()
                }
            }
            onVisibleChanged: if (visible) Qt.callLater(takeWantedFocus)
            Component.onCompleted: Qt.callLater(takeWantedFocus)
            // A shown error goes with its cause: a customer picked, the sale paid, emptied or made.
            Connections {
                target: vm
                function onCustomerChanged() {
                    if (nameField.errorText !== "")
                        nameField.validate()
                    if (mobileField.errorText !== "")
                        mobileField.validate()
                }
            }
            MyTextField {
                id: nameField
                objectName: "customerNameField"
                width: parent.width; name: panel.t("cust_name"); hintText: panel.t("ent_cust_name"); maxLength: 100
                text: panel.customer ? panel.customer.name : ""
                validator: function () { return vm.nameError }
                onEdited: (t) => vm.editCustomerName(t)
                nextHandler: function () { vm.leaveCustomerField(); mobileField.focusField() }
                onDone: vm.leaveCustomerField()
                // Down reaches the suggestion cards.
                Keys.onDownPressed: (event) => { event.accepted = suggestions.focusCard(0, nameField) }
            }
            RowLayout {
                width: parent.width
                MyTextField {
                    id: mobileField
                    objectName: "customerMobileField"
                    Layout.fillWidth: true; name: panel.t("cust_mobi"); hintText: panel.t("ent_cust_mobi")
                    maxLength: 10; inputFilter: "digits"; keyboardType: "number"
                    borderColor: vm.isMobileValid ? "#BDBDBD" : "#D32F2F"
                    text: panel.customer ? panel.customer.mobile : ""
                    validator: function () { vm.validateCustomer(); return vm.mobileError }
                    onEdited: (t) => vm.editCustomerMobile(t)
                    nextHandler: function () {
                        vm.leaveCustomerField()
                        if (vm.showMoreCustomerDetails) gstField.focusField(); else panel.focusAmount()
                    }
                    onDone: vm.leaveCustomerField()
                    Keys.onDownPressed: (event) => { event.accepted = suggestions.focusCard(0, mobileField) }
                }
                RoundButton {
                    objectName: "moreCustomerDetails"
                    focusPolicy: Qt.NoFocus
                    text: vm.showMoreCustomerDetails ? "−" : "+"
                    palette.buttonText: "#D32F2F"
                    onClicked: vm.showMoreCustomerDetails = !vm.showMoreCustomerDetails
                }
            }
            Flow {
                id: suggestions
                objectName: "customerSuggestions"
                width: parent.width; spacing: 6
                readonly property var customers: Registry.get("CustomerController")
                // The field the cards were entered from: Up from the first row and Esc go back to it.
                property var fromField: null
                function focusCard(i, from) {
                    if (from) fromField = from
                    const card = visible ? cardRepeater.itemAt(i) : null
                    if (!card) return false
                    card.forceActiveFocus(Qt.TabFocusReason)
                    return true
                }
                function backToField() { if (fromField) fromField.focusField() }
                visible: customers && customers.customerSuggestions.count > 0
                         && panel.customer && (panel.customer.name !== "" || panel.customer.mobile !== "")
                Repeater {
                    id: cardRepeater
                    model: parent.visible ? parent.customers.customerSuggestions : null
                    delegate: Rectangle {
                        id: sugg
                        required property var record
                        required property int index
                        objectName: "customerSuggestion_" + sugg.index
                        readonly property real due: sugg.record.dueAmount || 0
                        width: (parent.width - 6) / 2; height: width / 3.2; radius: 8
                        color: panel.customer && (sugg.record.mobile || "") === panel.customer.mobile.trim()
                               && (sugg.record.name || "") === panel.customer.name.trim() ? "#E8F5E9" : "white"
                        border.color: activeFocus ? "#0E7CF4" : "#E0E0E0"
                        border.width: activeFocus ? 3 : 1
                        // Arrows move between the cards (two a row), Enter or Space picks one, Esc goes back.
                        Keys.onPressed: (event) => {
                            const k = event.key
                            if (k === Qt.Key_Return || k === Qt.Key_Enter || k === Qt.Key_Space) {
                                // Picking empties the suggestions and destroys this card: its ids go with it.
                                const list = suggestions
                                vm.pickSuggestion(sugg.index); list.backToField()
                            } else if (k === Qt.Key_Right) {
                                suggestions.focusCard(sugg.index + 1)
                            } else if (k === Qt.Key_Left) {
                                if (sugg.index > 0) suggestions.focusCard(sugg.index - 1)
                            } else if (k === Qt.Key_Down) {
                                suggestions.focusCard(sugg.index + 2)
                            } else if (k === Qt.Key_Up) {
                                if (sugg.index >= 2) suggestions.focusCard(sugg.index - 2); else suggestions.backToField()
                            } else if (k === Qt.Key_Escape) {
                                suggestions.backToField()
                            } else {
                                return
                            }
                            event.accepted = true
                        }
                        Column {
                            anchors.fill: parent; anchors.margins: 6
                            RowLayout {
                                width: parent.width
                                Label { textFormat: Text.PlainText; Layout.fillWidth: true; text: sugg.record.name || ""; elide: Text.ElideRight; font.bold: true }
                                Label { textFormat: Text.PlainText; text: sugg.record.mobile || "" }
                            }
                            Row {
                                spacing: 6
                                Label {
                                    objectName: "customerSuggestionDue_" + sugg.index
                                    textFormat: Text.PlainText
                                    text: "₹" + due.toFixed(2)
                                    color: due > 0 ? "#D32F2F" : due < 0 ? "#2E7D32" : "#333333"
                                }
                                // A customer who has ordered before, with the time of the last order.
                                Rectangle {
                                    objectName: "repeatChip_" + sugg.index
                                    visible: sugg.record.isRepeated === true
                                    width: repeatText.implicitWidth + 10; height: repeatText.implicitHeight + 4; radius: 9; color: "#E3F2FD"
                                    Label { id: repeatText; objectName: "repeatChipText_" + sugg.index; textFormat: Text.PlainText; anchors.centerIn: parent
                                            font.pixelSize: 11; color: "#1565C0"
                                            text: "⟳ " + panel.t("appt_repeat") + (sugg.record.lastOrderTimeAgo ? " (" + sugg.record.lastOrderTimeAgo + ")" : "") }
                                }
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: vm.pickSuggestion(sugg.index) }
                    }
                }
            }
            MyTextField {
                id: gstField
                objectName: "customerGstField"
                visible: vm.showMoreCustomerDetails
                width: parent.width; name: "GST"; maxLength: 100
                text: panel.customer ? panel.customer.gstNumber : ""
                onEdited: (t) => panel.customer.gstNumber = t
                nextHandler: function () { addressField.focusField() }
            }
            MyTextField {
                id: addressField
                objectName: "customerAddressField"
                visible: vm.showMoreCustomerDetails
                width: parent.width; name: panel.t("full_address"); minLines: 2; maxLines: 4; maxLength: 400
                // A multi-line field's typing replaces its binding: follow the cart's text (a cleared cart).
                readonly property string held: panel.customer ? panel.customer.addressLine1 : ""
                text: held
                onHeldChanged: if (text !== held) text = held
                onEdited: (t) => panel.customer.addressLine1 = t
                nextHandler: function () { birthdayField.focusField() }
                suffixIcon: Component {
                    AbstractButton {
                        objectName: "addressMapButton"
                        width: 30; height: 30
                        focusPolicy: Qt.NoFocus
                        onClicked: Toasts.toastRequested(panel.t("coming_soon_dots"))
                        contentItem: Label { textFormat: Text.PlainText; text: "📍"; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                    }
                }
            }
            MyTextField {
                id: birthdayField
                objectName: "customerBirthdayField"
                visible: vm.showMoreCustomerDetails
                width: parent.width; name: panel.t("birthday"); readOnly: true
                text: panel.customer ? panel.customer.birthday : ""
                nextHandler: function () { birthdayPicker.open() }
                onTapped: birthdayPicker.open()
            }
        }
    }

    Component {
        id: itemsSection
        Column {
            spacing: 4
            Rectangle {
                objectName: "collapsedItemsBar"
                visible: panel.payment && !panel.payment.showItems
                // The figures keep their width; the label stands beside them when its line fits there, and above
                // them otherwise (a narrow panel in Bengali: one word a line, a word wider than the room under
                // the figures).
                width: parent.width; height: visible ? Math.max(40, collapsedRow.implicitHeight + 16) : 0; radius: 8; color: "#F5F5F5"
                GridLayout {
                    id: collapsedRow
                    anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 8
                    columns: collapsedLabel.implicitWidth + columnSpacing + collapsedText.implicitWidth <= width ? 2 : 1
                    rowSpacing: 2
                    Label { id: collapsedLabel; textFormat: Text.PlainText; objectName: "collapsedItemsLabel"; text: panel.t("tot_items_amt")
                            Layout.fillWidth: true; wrapMode: Text.WrapAtWordBoundaryOrAnywhere }
                    Label { id: collapsedText; textFormat: Text.PlainText; objectName: "collapsedItemsText"; text: vm.collapsedBarText; font.bold: true
                            Layout.alignment: Qt.AlignRight; Layout.minimumWidth: implicitWidth }
                }
                MouseArea { anchors.fill: parent; onClicked: panel.payment.showItems = true }
            }
            Column {
                visible: panel.payment && panel.payment.showItems
                width: parent.width
                RowLayout {
                    width: parent.width
                    Label { textFormat: Text.PlainText; text: panel.t("itm_name"); Layout.fillWidth: true; font.bold: true }
                    Label { textFormat: Text.PlainText; text: panel.t("qty"); Layout.preferredWidth: 90; horizontalAlignment: Text.AlignHCenter; font.bold: true }
                    Label { textFormat: Text.PlainText; text: panel.t("amt"); Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight; font.bold: true }
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "emptyCartText"
                    visible: vm.lineModel.count === 0
                    text: panel.t("add_item_to_cart"); color: "grey"; height: 60; verticalAlignment: Text.AlignVCenter
                }
                ListView {
                    objectName: "cartLineList"
                    width: parent.width
                    height: Math.min(contentHeight, panel.height * 0.55)
                    clip: true; interactive: contentHeight > height
                    model: vm.lineModel
                    reuseItems: true
                    delegate: Column {
                        // The line's shown values (the model's one role); nested lists have their own modelData.
                        readonly property var lineData: model.record
                        width: ListView.view.width
                        spacing: 2
                        RowLayout {
                            width: parent.width
                            Label {
                                textFormat: Text.PlainText
                                objectName: "lineName_" + index
                                Layout.fillWidth: true; text: lineData.name; wrapMode: Text.Wrap; font.bold: true
                                MouseArea { anchors.fill: parent; onClicked: vm.toggleDetails(index) }
                            }
                            RowLayout {
                                Layout.minimumWidth: 90
                                ToolButton { text: "−"; focusPolicy: Qt.NoFocus; palette.buttonText: "#D32F2F"
                                             onClicked: lineData.loose ? vm.step(index, true) : vm.minus(index) }
                                // The quantity can be typed: Enter applies it (a refused value is told and the
                                // line's own shows again), Escape or leaving the field restores it.
                                TextField {
                                    id: qtyField
                                    objectName: "lineQty_" + index
                                    readonly property string held: lineData.quantityText
                                    text: held
                                    onHeldChanged: text = held
                                    // Wide enough for the whole quantity ("0.75 KG" keeps its "0."), never
                                    // narrower than a count's box.
                                    TextMetrics { id: qtyMetrics; font: qtyField.font; text: qtyField.held }
                                    Layout.preferredWidth: Math.max(50, Math.ceil(qtyMetrics.advanceWidth) + leftPadding + rightPadding + 6)
                                    leftPadding: 2; rightPadding: 2; topPadding: 2; bottomPadding: 2
                                    horizontalAlignment: Text.AlignHCenter
                                    selectByMouse: true
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    Accessible.name: panel.t("qty")
                                    // The rule's words while a quantity is typed (the line's own text is no refusal).
                                    readonly property string numberError: text === held ? ""
                                        : (LocalString.revision, NumberRules.error(vm.quantityFigure(index, text), panel.t("qty"), "quantity"))
                                    ToolTip.visible: activeFocus && numberError !== ""
                                    ToolTip.text: numberError
                                    function apply() {
                                        if (text !== held)
                                            vm.typeQuantity(index, text)
                                        text = held
                                        selectAll()
                                    }
                                    onActiveFocusChanged: activeFocus ? selectAll() : (text = held)
                                    Keys.onReturnPressed: apply()
                                    Keys.onEnterPressed: apply()
                                    Keys.onEscapePressed: { text = held; focus = false }
                                }
                                ToolButton { text: "+"; focusPolicy: Qt.NoFocus; palette.buttonText: "#2E7D32"
                                             onClicked: lineData.loose ? vm.step(index, false) : vm.plus(index) }
                            }
                            Label { textFormat: Text.PlainText; Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight; text: lineData.total }
                        }
                        RowLayout {
                            width: parent.width
                            Label { textFormat: Text.PlainText; text: panel.t(lineData.remark === "" ? "no_special_instruction" : "special_instruction"); font.pixelSize: 11; color: "grey" }
                            ToolButton { text: lineData.remark === "" ? "+" : "✎"; focusPolicy: Qt.NoFocus
                                         onClicked: instructionDialog.openFor(index, lineData.remark) }
                            Item { Layout.fillWidth: true }
                            ToolButton { text: "ⓘ"; focusPolicy: Qt.NoFocus; rotation: lineData.expanded ? 180 : 0
                                         onClicked: vm.toggleDetails(index) }
                            ToolButton { objectName: "deleteLine_" + index; text: "🗑"; focusPolicy: Qt.NoFocus
                                         onClicked: deleteDialog.openFor(index) }
                            ToolButton { objectName: "editLine_" + index; visible: vm.orderMode; text: "✎"; focusPolicy: Qt.NoFocus
                                         onClicked: panel.editLineRequested(index) }
                        }
                        Label { textFormat: Text.PlainText; visible: lineData.remark !== ""; text: lineData.remark; color: "#D32F2F"; elide: Text.ElideRight; width: parent.width }
                        Label {
                            textFormat: Text.PlainText
                            objectName: "addAddOns_" + index
                            visible: lineData.canAddAddons
                            text: "⊕ " + panel.t("appt_addons"); color: "#1565C0"; font.pixelSize: 11
                            MouseArea { anchors.fill: parent; onClicked: addOnDialog.openFor(index, false) }
                        }
                        Label {
                            textFormat: Text.PlainText
                            visible: lineData.addonText !== ""
                            width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 11
                            text: "✎ " + panel.t("appt_addons") + ": " + lineData.addonText + (lineData.addonMore !== "" ? ", " + lineData.addonMore : "")
                            ToolTip.visible: addonHover.containsMouse && lineData.addonRest !== ""
                            ToolTip.text: lineData.addonRest
                            MouseArea { id: addonHover; anchors.fill: parent; hoverEnabled: true
                                        onClicked: addOnDialog.openFor(index, true) }
                        }
                        Column {
                            visible: lineData.expanded
                            width: parent.width
                            Repeater {
                                model: lineData.details
                                delegate: RowLayout {
                                    width: parent ? parent.width : 0
                                    Label { textFormat: Text.PlainText; objectName: "lineDetailLabel_" + index; text: modelData.label; color: "grey"; font.bold: true; font.pixelSize: 11; Layout.fillWidth: true }
                                    Label { textFormat: Text.PlainText; objectName: "lineDetailValue_" + index; text: modelData.value; color: "grey"; font.bold: true; font.pixelSize: 11 }
                                    Label { textFormat: Text.PlainText; objectName: "lineDetailStruck_" + index; visible: !!modelData.struck
                                            text: modelData.struck || ""; color: "grey"; font.bold: true; font.pixelSize: 11; font.strikeout: true }
                                }
                            }
                        }
                        Rectangle {
                            objectName: "batchBox_" + index
                            visible: lineData.showBatchBox
                            width: parent.width; height: visible ? batchCol.implicitHeight + 8 : 0
                            radius: 8; color: "#E3F2FD"
                            Column {
                                id: batchCol; x: 4; y: 4; width: parent.width - 8; spacing: 4
                                RowLayout {
                                    width: parent.width
                                    Label { textFormat: Text.PlainText; objectName: "batchSerialTitle"; text: panel.t("batch_serial"); font.bold: true; Layout.fillWidth: true }
                                    ToolButton { visible: lineData.canEditBatch; text: "✎"; focusPolicy: Qt.NoFocus
                                                 ToolTip.text: panel.t("batch_serial_edit"); onClicked: vm.changeBatchSerial(index) }
                                    ToolButton { visible: lineData.serials.length > 0; text: "ⓘ"; focusPolicy: Qt.NoFocus
                                                 ToolTip.text: panel.t("serial_details"); onClicked: serialDialog.openFor(lineData.serials) }
                                }
                                Flow {
                                    width: parent.width; spacing: 4
                                    Repeater {
                                        model: lineData.batchChips
                                        delegate: Rectangle {
                                            height: 20; radius: 10; width: Math.min(chip.implicitWidth + 12, 220)
                                            color: Qt.rgba(0, 0, 0, 0.05); border.color: modelData.color
                                            Label { textFormat: Text.PlainText; id: chip; anchors.centerIn: parent; width: parent.width - 10; elide: Text.ElideRight
                                                    text: modelData.text; color: modelData.color; font.pixelSize: 11 }
                                        }
                                    }
                                }
                                Flow {
                                    visible: lineData.serials.length > 0
                                    width: parent.width; spacing: 4
                                    Repeater {
                                        model: lineData.shownSerials.concat(lineData.hiddenSerials !== "" ? [lineData.hiddenSerials] : [])
                                        delegate: Rectangle {
                                            height: 20; radius: 10; width: Math.min(serialText.implicitWidth + 12, 160); border.color: "#BDBDBD"
                                            Label { textFormat: Text.PlainText; id: serialText; anchors.centerIn: parent; width: parent.width - 10; elide: Text.ElideRight
                                                    text: modelData; font.pixelSize: 11 }
                                        }
                                    }
                                }
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
                    }
                }
            }
        }
    }

    Component { id: summarySection; CheckoutPriceSummary { checkout: vm } }
    Component { id: loyaltySection; CheckoutLoyalty { checkout: vm } }

    Component {
        id: amountSection
        Column {
            spacing: 4
            // The panel is held for the call: it may be gone by then (its page closed).
            Component.onCompleted: {
                const owner = panel
                Qt.callLater(() => { if (owner && owner.amountFocusWanted) owner.focusAmount() })
            }
            MyTextField {
                objectName: "amountCollectedField"
                width: parent.width; name: panel.t("amt_coll"); keyboardType: "decimal"; numberRule: "amountOrZero"
                maxLength: 100; textInputAction: "done"
                text: panel.payment ? panel.payment.amountCollectedController : ""
                validator: function (t) { return t === "" ? panel.t("amt_coll_req") : "" }
                onEdited: (t) => vm.editAmountCollected(t)
                // Enter in the amount collected bills the sale (the first order button).
                onDone: (t) => { if (inputItem.activeFocus && !refused) vm.tapOrderButton(0) }
                onRefusedChanged: panel.amountRefused = refused
                Component.onDestruction: panel.amountRefused = false
            }
            Label {
                textFormat: Text.PlainText
                objectName: "amountHint"
                visible: vm.amountHint !== ""
                text: "ⓘ " + vm.amountHint; color: "#E65100"
            }
        }
    }

    Component {
        id: chargesSection
        Column {
            visible: vm.appliedCharges.count > 0
            spacing: 6
            Label { textFormat: Text.PlainText; text: panel.t("other_charges"); font.bold: true }
            // One row per charge by name: a new amount re-reads the row's data instead of rebuilding the
            // row, so the amount field keeps the focus while the cashier types.
            Repeater {
                model: vm.appliedCharges
                delegate: RowLayout {
                    id: chargeRow
                    readonly property var charge: model.record
                    width: parent ? parent.width : 0
                    // The charge's name wraps where the row is short of room (a narrow panel), never cut.
                    Label { textFormat: Text.PlainText; text: "• " + (chargeRow.charge.name || ""); wrapMode: Text.WrapAtWordBoundaryOrAnywhere; Layout.fillWidth: true; Layout.preferredWidth: 110 }
                    Label { textFormat: Text.PlainText; visible: chargeRow.charge.percentage === true; text: chargeRow.charge.valueText || ""; color: "#1565C0" }
                    RoundButton { text: "×"; focusPolicy: Qt.NoFocus; palette.buttonText: "#D32F2F"; onClicked: vm.removeCharge(chargeRow.charge.name) }
                    TextField {
                        id: chargeAmount
                        objectName: "chargeAmount_" + (chargeRow.charge.name || "")
                        readonly property string shown: chargeRow.charge.amountText || ""
                        // The name and the amount share the row 5 : 3; the amount never narrower than "0.00".
                        Layout.preferredWidth: 66; Layout.fillWidth: true; Layout.minimumWidth: 64
                        placeholderText: "0.00"
                        readOnly: chargeRow.charge.percentage === true; activeFocusOnTab: !readOnly
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the charge.
                        readonly property string shownName: String(chargeRow.charge.name || "").trim()
                        readonly property string numberError: readOnly || text.trim() === "" ? ""
                                                              : (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                        readonly property string errorText: numberError
                        function validate() { return numberError === "" }
                        ToolTip.visible: activeFocus && errorText !== ""; ToolTip.text: errorText
                        Component.onCompleted: text = shown
                        onShownChanged: if (!activeFocus) text = shown
                        // A refused amount stays as typed, with its refusal, until it is mended.
                        onActiveFocusChanged: if (!activeFocus && numberError === "") text = shown
                        onTextEdited: vm.editChargeAmount(chargeRow.charge.name, text)
                        TapHandler { enabled: chargeAmount.readOnly; onTapped: vm.editChargeAmount(chargeRow.charge.name, "") }
                    }
                }
            }
        }
    }

    Component {
        id: staffSection
        RowLayout {
            MyTextField {
                objectName: "staffField"
                Layout.fillWidth: true; name: panel.t("sel_staff"); readOnly: true
                text: panel.payment ? panel.payment.staffNameController : ""
                onTapped: staffDialog.openFor()
            }
            ToolButton { text: "⊖"; palette.buttonText: "#D32F2F"; focusPolicy: Qt.NoFocus; onClicked: vm.removeStaff() }
        }
    }

    Component {
        id: remarkSection
        MyTextField {
            objectName: "remarkField"
            name: panel.t("remarks"); minLines: 2; maxLines: 3
            readonly property string held: panel.payment ? panel.payment.remarkController : ""
            text: held
            onHeldChanged: if (text !== held) text = held
            onEdited: (t) => panel.payment.remarkController = t
        }
    }

    Component {
        id: statusSection
        Rectangle {
            objectName: "orderStatusCard"
            visible: vm.showStatusSection
            height: visible ? 40 : 0; radius: 8; border.color: "#E0E0E0"
            RowLayout {
                anchors.fill: parent; anchors.margins: 8
                Label { textFormat: Text.PlainText; text: "◷ " + (panel.payment ? panel.methodLabel(panel.payment.orderStatus).replace(/_/g, " ") : ""); Layout.fillWidth: true }
                Label { textFormat: Text.PlainText; text: "✎" }
            }
            MouseArea { anchors.fill: parent; onClicked: statusDialog.open() }
        }
    }

    Component {
        id: dateSection
        RowLayout {
            visible: vm.showDateTimeSection
            height: visible ? implicitHeight : 0
            MyTextField {
                Layout.fillWidth: true; name: LocalString.tr("mpk_date", LocalString.revision); readOnly: true; activeFocusOnTab: false
                text: panel.payment ? panel.payment.orderDateController : ""
                onTapped: orderDatePicker.open()
            }
            MyTextField {
                Layout.fillWidth: true; name: LocalString.tr("mpk_time", LocalString.revision); readOnly: true; activeFocusOnTab: false
                text: panel.payment ? DateTimeUtils.shownClockText(panel.payment.orderTimeController, LocalString.revision) : ""
                onTapped: { vm.markDateEdited(); timeDialog.open() }
            }
        }
    }

    // ---- dialogs ---------------------------------------------------------------------------------------------

    // The question and the split are made the first time they are asked for, then kept.
    Loader {
        active: vm.question !== "" || item !== null
        sourceComponent: Dialog {
            id: questionDialog
            objectName: "checkoutQuestion"
            anchors.centerIn: Overlay.overlay
            modal: true
            visible: vm.question !== ""
            title: vm.questionKind === "discount" ? panel.t("confirmation") : panel.t("kot")
            closePolicy: Popup.NoAutoClose
            // A fixed width: a wrapping label and the button box sized from the dialog loop otherwise.
            width: 380
            // Keyboard: Yes has the focus, Tab moves to No, Enter presses the focused button, Escape is No.
            onOpened: questionYes.forceActiveFocus(Qt.TabFocusReason)
            Label { textFormat: Text.PlainText; text: vm.question; wrapMode: Text.Wrap; width: 332 }
            footer: DialogButtonBox {
                Button { id: questionNo; objectName: "questionNo"; text: panel.t("no"); onClicked: vm.answerQuestion(false)
                    Keys.onReturnPressed: clicked(); Keys.onEnterPressed: clicked(); Keys.onEscapePressed: vm.answerQuestion(false) }
                Button { id: questionYes; objectName: "questionYes"; text: panel.t("yes"); highlighted: true; onClicked: vm.answerQuestion(true)
                    Keys.onReturnPressed: clicked(); Keys.onEnterPressed: clicked(); Keys.onEscapePressed: vm.answerQuestion(false) }
            }
        }
    }

    Loader {
        active: vm.splitOpen || item !== null
        sourceComponent: Dialog {
            id: splitDialog
            objectName: "splitDialog"
            DialogFocus.firstField: true
            anchors.centerIn: Overlay.overlay
            width: Math.max(300, panel.Window.width * 0.3)
            modal: true
            visible: vm.splitOpen
            closePolicy: Popup.NoAutoClose
            title: panel.methodLabel("CASH + UPI").toUpperCase()
            onVisibleChanged: if (visible) cashField.focusField()
            Component.onCompleted: if (visible) cashField.focusField()
            Column {
                width: parent.width; spacing: 8
                MyTextField {
                    id: cashField; objectName: "splitCashField"
                    width: parent.width; name: panel.t("cash"); keyboardType: "decimal"; numberRule: "amountOrZero"; textInputAction: "done"
                    selectOnFocus: true
                    text: vm.splitCash
                    onEdited: (t) => vm.editSplitCash(t)
                    onDone: (t) => { if (inputItem.activeFocus) vm.submitSplit() }
                }
                // Enter on the read-only UPI part submits, as on the cash part.
                MyTextField { objectName: "splitUpiField"; width: parent.width; name: panel.t("upi"); readOnly: true; text: vm.splitUpi
                              textInputAction: "done"; onSubmitted: vm.submitSplit() }
                Label { objectName: "splitError"; textFormat: Text.PlainText; visible: vm.splitError !== ""; text: vm.splitError; color: "#D32F2F" }
            }
            footer: DialogButtonBox {
                Button { text: panel.t("close"); onClicked: vm.closeSplit() }
                Button { objectName: "splitSubmit"; text: panel.t("submit").toUpperCase(); highlighted: true; onClicked: vm.submitSplit() }
            }
        }
    }

    // The admin PIN for a pending table's tickets: the shared PIN dialog in its validate mode.
    // Made when first asked for.
    Loader { id: kotPinPrompt; active: false; sourceComponent: AdminPinPrompt {} }
    Connections {
        target: vm
        function onPinOpenChanged() {
            if (!vm.pinOpen)
                return
            kotPinPrompt.active = true
            kotPinPrompt.item.showAdminPinValidationDialog().then(ok => { if (ok === true) vm.pinAccepted(); else vm.cancelPin() })
        }
    }

    LazyPopup { id: chargesDialog; sourceComponent: OtherChargesSelectionDialog { vm: panel.model } }

    // The bill discount: the same dialog as Ctrl+D on the billing screen.
    LazyPopup { id: discountDialog; sourceComponent: BillDiscountDialog {} }

    LazyPopup {
        id: staffDialog
        sourceComponent: Dialog {
            id: staffDialogPopup
            objectName: "staffPickDialog"
            anchors.centerIn: Overlay.overlay
            width: 360; height: Math.max(300, panel.Window.height * 0.75)
            modal: true
            title: panel.t("sel_staff")
            readonly property var users: Registry.get("UserController")
            function openFor() { if (users) users.reloadFromFirstPage(""); open() }
            ListView {
                anchors.fill: parent; clip: true
                model: staffDialogPopup.users ? staffDialogPopup.users.staffGroups : null
                delegate: Column {
                    id: staffGroup
                    required property var record
                    width: ListView.view.width
                    Label { textFormat: Text.PlainText; text: staffGroup.record.type; font.bold: true; color: "grey" }
                    Repeater {
                        model: staffGroup.record.members
                        delegate: ItemDelegate {
                            width: parent.width
                            text: (modelData.name || "") + "  " + (modelData.mobile || "")
                            onClicked: { vm.pickStaff(modelData.id, modelData.name || "", modelData.mobile || ""); staffDialogPopup.close() }
                        }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: statusDialog
        sourceComponent: Dialog {
            id: statusDialogPopup
            objectName: "orderStatusDialog"
            anchors.centerIn: Overlay.overlay
            modal: true
            title: LocalString.tr("layout_orderStatus", LocalString.revision)
            Column {
                Repeater {
                    model: vm.statusOptions
                    delegate: ItemDelegate {
                        text: modelData.text
                        font.bold: panel.payment && panel.payment.orderStatus === modelData.label
                        palette.text: panel.payment && panel.payment.orderStatus === modelData.label ? "#1565C0" : "grey"
                        onClicked: { vm.setOrderStatus(modelData.label); statusDialogPopup.close() }
                    }
                }
            }
        }
    }

    LazyPopup {
        id: instructionDialog
        sourceComponent: Dialog {
            id: instructionDialogPopup
            objectName: "instructionDialog"
            DialogFocus.firstField: true
            anchors.centerIn: Overlay.overlay
            modal: true
            title: panel.t("special_instruction")
            property int lineIndex: -1
            function openFor(i, text) { lineIndex = i; instructionField.text = text; open(); instructionField.forceActiveFocus() }
            TextField { id: instructionField; width: 280; onAccepted: instructionDialogPopup.submit() }
            function submit() { vm.setInstruction(lineIndex, instructionField.text); close() }
            footer: DialogButtonBox { Button { text: panel.t("submit").toUpperCase(); highlighted: true; onClicked: instructionDialogPopup.submit() } }
        }
    }

    LazyPopup {
        id: addOnDialog
        sourceComponent: Dialog {
            id: addOnDialogBox
            objectName: "lineAddOnDialog"
            anchors.centerIn: Overlay.overlay
            width: Math.max(360, panel.Window.width * 0.4); height: Math.max(400, panel.Window.height * 0.6)
            modal: true
            padding: 0
            property bool taken: false
            function openFor(i, editing) {
                const picker = vm.addOnPickerFor(i, editing)
                if (!picker) return
                taken = false
                pickerLoader.picker = picker
                pickerLoader.active = true
                open()
            }
            onClosed: { vm.closeAddOnPicker(taken); pickerLoader.active = false }
            Loader {
                id: pickerLoader
                property var picker: null
                anchors.fill: parent
                active: false
                sourceComponent: AddOnsScreen {
                    picker: pickerLoader.picker
                    onAccepted: { addOnDialogBox.taken = true; addOnDialogBox.close() }
                    onDone: addOnDialogBox.close()
                }
            }
        }
    }

    LazyPopup {
        id: deleteDialog
        sourceComponent: Dialog {
            id: deleteDialogPopup
            DialogKeys.onReturnPressed: deleteYesButton.clicked()
            DialogKeys.onEscapePressed: deleteDialogPopup.close()
            anchors.centerIn: Overlay.overlay
            modal: true
            title: LocalString.tr("confirmation")
            property int lineIndex: -1
            function openFor(i) { lineIndex = i; open() }
            Label { textFormat: Text.PlainText; text: LocalString.tr("del_conf") }
            footer: DialogButtonBox {
                Button { text: LocalString.tr("no"); onClicked: deleteDialogPopup.close() }
                Button { id: deleteYesButton; objectName: "deleteYes"; text: LocalString.tr("yes"); onClicked: { vm.deleteLine(deleteDialogPopup.lineIndex); deleteDialogPopup.close() } }
            }
        }
    }

    LazyPopup {
        id: serialDialog
        sourceComponent: Dialog {
            id: serialDialogPopup
            DialogKeys.onReturnPressed: serialDialogPopup.close()
            DialogKeys.onEscapePressed: serialDialogPopup.close()
            anchors.centerIn: Overlay.overlay
            width: 500; modal: true
            title: panel.t("serial_details")
            property var rows: []
            function openFor(serials) { rows = vm.serialDetails(serials); open() }
            Column {
                width: parent.width
                Label { textFormat: Text.PlainText; visible: serialDialogPopup.rows.length === 0; text: panel.t("serial_no_local") }
                Repeater {
                    model: serialDialogPopup.rows
                    delegate: Column {
                        Label { textFormat: Text.PlainText; text: modelData.serial; font.bold: true }
                        Repeater { model: modelData.lines; delegate: Label { textFormat: Text.PlainText; text: modelData; color: "grey" } }
                    }
                }
            }
            footer: DialogButtonBox { Button { text: panel.t("close"); onClicked: serialDialogPopup.close() } }
        }
    }

    LazyPopup {
        id: guestsDialog
        sourceComponent: Dialog {
            id: guestsDialogPopup
            anchors.centerIn: Overlay.overlay
            modal: true
            title: panel.t("guests_update")
            onOpened: { guestsField.checked = false; guestsField.text = panel.payment ? String(panel.payment.pax) : "1"; guestsField.forceActiveFocus() }
            function confirm() { if (guestsField.validate() && vm.setGuests(guestsField.text)) guestsDialogPopup.close() }
            Column {
                spacing: 4
                TextField { id: guestsField; objectName: "guestsField"; placeholderText: panel.t("od_guests"); inputMethodHints: Qt.ImhDigitsOnly
                            // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                            readonly property string shownName: panel.t("od_guests")
                            readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "wholeQuantity"))
                            property bool checked: false
                            readonly property string errorText: checked ? numberError : ""
                            function validate() { checked = true; return numberError === "" }
                            onAccepted: guestsDialogPopup.confirm() }
                Label { objectName: "guestsError"; textFormat: Text.PlainText; visible: guestsField.errorText !== ""; text: guestsField.errorText; color: "#D32F2F" }
            }
            footer: DialogButtonBox { Button { objectName: "guestsConfirm"; text: panel.t("confirm_caps"); highlighted: true; onClicked: guestsDialogPopup.confirm() } }
        }
    }

    LazyPopup {
        id: birthdayPicker
        sourceComponent: Dialog {
            id: birthdayPickerPopup
            anchors.centerIn: Overlay.overlay
            modal: true
            CalendarPicker {
                firstDate: new Date(1900, 0, 1); lastDate: new Date(); selectedDate: new Date()
                onPicked: (d) => {
                    panel.customer.birthday = Qt.formatDate(d, "dd-MM-yyyy")
                    birthdayPickerPopup.close()
                    panel.focusAmount()
                }
            }
        }
    }

    LazyPopup {
        id: orderDatePicker
        sourceComponent: Dialog {
            id: orderDatePickerPopup
            anchors.centerIn: Overlay.overlay
            modal: true
            onClosed: vm.markDateEdited()
            CalendarPicker {
                firstDate: new Date(Date.now() - 4015 * 86400000); lastDate: new Date(Date.now() + 365 * 86400000)
                selectedDate: panel.payment ? panel.payment.selectedDate : new Date()
                onPicked: (d) => { vm.pickDate(d); orderDatePickerPopup.close() }
            }
        }
    }

    LazyPopup {
        id: timeDialog
        sourceComponent: Dialog {
            id: timeDialogPopup
            DialogFocus.firstField: true
            anchors.centerIn: Overlay.overlay
            modal: true
            title: LocalString.tr("appt_time", LocalString.revision)
            RowLayout {
                SpinBox { id: hourBox; from: 0; to: 23; value: new Date().getHours() }
                SpinBox { id: minuteBox; from: 0; to: 59; value: new Date().getMinutes() }
            }
            footer: DialogButtonBox { Button { text: panel.t("ok"); onClicked: { vm.pickTime(hourBox.value, minuteBox.value); timeDialogPopup.close() } } }
        }
    }
}
