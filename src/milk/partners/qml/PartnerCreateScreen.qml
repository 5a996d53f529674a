import QtQuick
import QtQuick.Controls
import Kiravo

// The partner form: a new partner without "partnerId", else that partner's record to edit, with its
// assigned factory products changed on the spot (sent whole at each change). An edit fills only from
// the record of this id and saves only onto it; a save while one runs is ignored.
MilkFormShell {
    id: page
    objectName: "partnerCreateScreen"
    readonly property var args: Navigator.arguments
    readonly property int partnerId: args && args.partnerId !== undefined && args.partnerId !== null ? Number(args.partnerId) : 0
    readonly property bool editing: partnerId > 0
    property var controller: MilkScreens.controller("initPartnerBindings", "PartnerController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: editing && !!slot && slot.recordId === String(partnerId) && slot.loaded
    readonly property bool loadedHere: editing && !!controller && controller.formLoadedId === partnerId
    readonly property bool failed: editing && loadedHere && !holds
    readonly property bool assignedReady: editing && !!controller && controller.assignedId === partnerId
    readonly property var assigned: assignedReady ? controller.partnerAssignedProducts : null
    readonly property int assignedCount: assigned ? assigned.count : 0
    property bool filled: false
    property string partnerType: "DISTRIBUTOR"
    property string status: "ACTIVE"
    property string ownershipModel: ""
    property var parentPartnerId: null
    property bool allowDriverManagement: false
    property bool allowVehicleManagement: false
    property bool picking: false
    property var errors: ({})
    readonly property var parents: controller && controller.list
                                   ? controller.list.items.filter((p) => p.partnerType === "DISTRIBUTOR") : []
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    function decimalText(v) {
        if (v === null || v === undefined || v === "") return ""
        const n = Number(v)
        return Number.isInteger(n) ? n.toFixed(1) : String(n)
    }
    function fill() {
        if (filled || !holds || !loadedHere) return
        const p = slot.record
        const policy = controller.partnerPolicy
        nameField.text = p.name || ""
        phoneField.text = p.phone || ""
        emailField.text = p.email || ""
        addressField.text = p.address || ""
        gstField.text = p.gstNumber || ""
        codeField.text = p.code || ""
        creditField.text = decimalText(p.creditLimit)
        crateField.text = p.crateLimit === null || p.crateLimit === undefined ? "" : String(p.crateLimit)
        partnerType = p.partnerType || "DISTRIBUTOR"
        status = p.status || "ACTIVE"
        ownershipModel = p.ownershipModel || ""
        parentPartnerId = p.parentPartnerId === undefined ? null : p.parentPartnerId
        allowDriverManagement = policy.allowDriverManagement === true
        allowVehicleManagement = policy.allowVehicleManagement === true
        filled = true
    }
    onHoldsChanged: fill()
    onLoadedHereChanged: fill()

    title: editing ? t("mpt_edit_title") : t("mpt_create_title")
    saveLabel: editing ? t("mpt_update") : t("mpt_create_title")
    saveName: "savePartner"
    firstField: nameField

    Component.onCompleted: {
        if (!controller) return
        if (editing) controller.openForm(partnerId)
        fill()
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) { page.finished(ok) }
        function onAssignedFinished(id, clear) { if (id === page.partnerId && clear) { productIdField.text = ""; variantIdField.text = "" } }
    }
    function form() {
        return { name: nameField.text, phone: phoneField.text, email: emailField.text, address: addressField.text,
                 gstNumber: gstField.text, partnerType: partnerType, status: status, creditLimit: creditField.text,
                 crateLimit: partnerType === "AGENT" ? "0" : crateField.text, code: codeField.text,
                 ownershipModel: ownershipModel, parentPartnerId: parentPartnerId,
                 allowDriverManagement: allowDriverManagement, allowVehicleManagement: allowVehicleManagement }
    }
    validate: () => {
        if (!page.controller || page.controller.isSaving) return false
        if (page.editing && !page.holds) { page.missing(page.t("mpt_not_loaded")); return false }
        page.errors = page.controller.formErrors(page.form())
        const limits = [creditField].concat(page.partnerType === "AGENT" ? [] : [crateField]).map((f) => f.validate()).every((ok) => ok)
        return Object.keys(page.errors).length === 0 && limits
    }
    onSubmit: {
        if (partnerType === "AGENT") crateField.text = "0"
        controller.savePartner(editing ? partnerId : 0, form())
    }

    // The edited partner could not be loaded: nothing of another partner is shown or saved.
    Column {
        width: parent.width
        visible: page.editing && !page.holds
        spacing: 8
        BusyIndicator { visible: !page.failed; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "partnerFormMissing"; visible: page.failed; text: page.t("mpt_missing"); color: "#E53935"; font.pixelSize: 14 }
        CustomButtons { objectName: "partnerFormRetry"; visible: page.failed; label: page.t("mpt_retry"); buttonWidth: 140
                        onTapped: { page.filled = false; page.controller.openForm(page.partnerId) } }
    }

    Text { textFormat: Text.PlainText; text: page.t("mpt_type_req"); font.bold: true; font.pixelSize: 13 }
    MilkChoiceChips {
        width: parent.width; namePrefix: "partnerType_"
        choices: ["FACTORY", "DISTRIBUTOR", "BOOTH", "AGENT"]; current: page.partnerType; labels: (c) => page.code(c)
        onChosen: (v) => { page.partnerType = v; if (v === "AGENT") crateField.text = "0" }
    }
    Rectangle {
        objectName: "agentNotice"
        visible: page.partnerType === "AGENT"
        width: parent.width; height: agentText.height + 16; radius: 8
        color: "#FFF8E1"; border.color: "#FFA000"
        Text { textFormat: Text.PlainText; id: agentText; x: 10; y: 8; width: parent.width - 20; wrapMode: Text.Wrap
               text: "⚠ " + page.t("mpt_agent_notice"); color: "#8D6E00"; font.pixelSize: 13 }
    }
    Column {
        visible: page.partnerType !== "FACTORY"
        width: parent.width
        spacing: 4
        Text { textFormat: Text.PlainText; text: page.t("mpt_fleet"); font.bold: true; font.pixelSize: 13 }
        Row {
            spacing: 10
            Switch { objectName: "allowDrivers"; checked: page.allowDriverManagement; onToggled: page.allowDriverManagement = checked }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: page.t("mpt_allow_drivers"); font.pixelSize: 13 }
                Text { textFormat: Text.PlainText; text: page.t("mpt_allow_drivers_sub"); font.pixelSize: 11; color: "grey" }
            }
        }
        Row {
            spacing: 10
            Switch { objectName: "allowVehicles"; checked: page.allowVehicleManagement; onToggled: page.allowVehicleManagement = checked }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: page.t("mpt_allow_vehicles"); font.pixelSize: 13 }
                Text { textFormat: Text.PlainText; text: page.t("mpt_allow_vehicles_sub"); font.pixelSize: 11; color: "grey" }
            }
        }
    }

    // Assigned factory products (editing only), changed at once.
    Column {
        objectName: "assignedPanel"
        visible: page.editing && page.holds
        width: parent.width
        spacing: 6
        Text { textFormat: Text.PlainText; text: page.t("mpt_assigned_title"); font.bold: true; font.pixelSize: 13 }
        Text { textFormat: Text.PlainText; text: page.t("mpt_assigned_note"); font.italic: true; font.pixelSize: 12; color: "grey"
               width: parent.width; wrapMode: Text.Wrap }
        Rectangle {
            width: parent.width; height: assignedColumn.height + 20; radius: 8; border.color: "#BDBDBD"
            Column {
                id: assignedColumn
                x: 10; y: 10
                width: parent.width - 20
                spacing: 8
                BusyIndicator { visible: !!page.controller && page.controller.isAssignedProductsLoading; running: visible; width: 24; height: 24 }
                Text { textFormat: Text.PlainText; objectName: "assignedEmpty"
                       visible: !(page.controller && page.controller.isAssignedProductsLoading) && page.assignedCount === 0
                       text: page.t("mpt_no_assigned"); color: "grey"; font.pixelSize: 13 }
                Flow {
                    width: parent.width
                    spacing: 6
                    visible: !(page.controller && page.controller.isAssignedProductsLoading)
                    Repeater {
                        model: page.assigned
                        delegate: Rectangle {
                            required property var record
                            readonly property var a: record
                            readonly property bool hasVariant: a.variantId !== null && a.variantId !== undefined
                            objectName: "assigned_" + a.productId + "_" + (hasVariant ? a.variantId : "none")
                            height: 28; width: chipLabel.implicitWidth + 40; radius: 14
                            color: "#E3F2FD"; border.color: "#90CAF9"
                            Text { textFormat: Text.PlainText; id: chipLabel; x: 10; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12
                                   text: "P:" + a.productId + (hasVariant ? " • V:" + a.variantId : "") }
                            Text { textFormat: Text.PlainText; objectName: "assignedDelete_" + a.productId + "_" + (hasVariant ? a.variantId : "none")
                                   anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                                   text: "✕"; font.pixelSize: 12; color: "#1565C0"
                                   MouseArea { anchors.fill: parent; anchors.margins: -4
                                               onClicked: page.controller.removeAssigned(page.partnerId, a.productId, hasVariant ? a.variantId : null) } }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Button { objectName: "assignedPick"; text: page.t("mpt_pick")
                             onClicked: { productPicker.open(); picker.open() } }
                    MyTextField { id: productIdField; objectName: "assignedProductId"; width: (parent.width - 200) / 2
                                  name: page.t("mpt_product_id"); keyboardType: "number" }
                    MyTextField { id: variantIdField; objectName: "assignedVariantId"; width: (parent.width - 200) / 2
                                  name: page.t("mpt_variant_id"); keyboardType: "number" }
                    Button { objectName: "assignedAdd"; text: page.t("mpt_add_short")
                             onClicked: page.controller.addAssigned(page.partnerId, productIdField.text, variantIdField.text) }
                }
                Text { textFormat: Text.PlainText; text: page.t("mpt_assigned_tip"); font.pixelSize: 11; color: "grey" }
            }
        }
    }

    MyTextField { id: nameField; objectName: "partnerName"; width: parent.width; name: page.t("mpt_name_req") }
    Text { textFormat: Text.PlainText; objectName: "partnerNameError"; color: "#E53935"; font.pixelSize: 12; visible: text !== ""; text: page.errors.name || "" }
    MyTextField { id: phoneField; objectName: "partnerPhone"; width: parent.width; name: page.t("mpt_phone_req"); keyboardType: "phone" }
    Text { textFormat: Text.PlainText; objectName: "partnerPhoneError"; color: "#E53935"; font.pixelSize: 12; visible: text !== ""; text: page.errors.phone || "" }
    MyTextField { id: emailField; objectName: "partnerEmail"; width: parent.width; name: page.t("mpt_email"); keyboardType: "email" }
    MyTextField { id: addressField; objectName: "partnerAddress"; width: parent.width; name: page.t("mpt_address_req"); maxLines: 2; minLines: 2 }
    Text { textFormat: Text.PlainText; objectName: "partnerAddressError"; color: "#E53935"; font.pixelSize: 12; visible: text !== ""; text: page.errors.address || "" }
    MyTextField { id: gstField; objectName: "partnerGst"; width: parent.width; name: page.t("mpt_gst") }
    MyTextField { id: codeField; objectName: "partnerCode"; width: parent.width; name: page.t("mpt_row_code") }
    MyTextField { id: creditField; objectName: "partnerCreditLimit"; numberRule: "amountOrZero"; numberOptional: true; width: parent.width; name: page.t("mpt_credit_limit_rs"); keyboardType: "decimal" }
    MyTextField { id: crateField; objectName: "partnerCrateLimit"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mpt_crate_limit"); keyboardType: "number"
                  readOnly: page.partnerType === "AGENT"; fieldEnabled: page.partnerType !== "AGENT" }

    Column {
        visible: page.partnerType === "BOOTH"
        width: parent.width
        spacing: 8
        MilkDropdown { width: parent.width; label: page.t("mpt_ownership_model"); namePrefix: "partnerOwnership"
                       choices: ["OWNED", "DISTRIBUTOR_OWNED"]; labels: (c) => page.code(c); current: page.ownershipModel
                       onChosen: (v) => page.ownershipModel = v }
        Text { textFormat: Text.PlainText; visible: page.ownershipModel === "DISTRIBUTOR_OWNED"; text: page.t("mpt_parent"); font.bold: true; font.pixelSize: 13 }
        KComboBox {
            objectName: "partnerParent"
            visible: page.ownershipModel === "DISTRIBUTOR_OWNED"
            width: parent.width
            model: page.parents.map((p) => p.name || LocalString.tr("N/A", LocalString.revision))
            currentIndex: page.parents.findIndex((p) => Number(p.id) === Number(page.parentPartnerId))
            displayText: currentIndex < 0 ? page.t("mpt_select") : currentText
            onActivated: (i) => page.parentPartnerId = page.parents[i].id
        }
    }

    Text { textFormat: Text.PlainText; text: page.t("mpt_status_req"); font.bold: true; font.pixelSize: 13 }
    MilkChoiceChips {
        width: parent.width; namePrefix: "partnerStatus_"
        choices: ["ACTIVE", "INACTIVE"]; current: page.status; labels: (c) => page.code(c)
        onChosen: (v) => page.status = v
    }

    // The factory product picker: the store's catalogue pages (a listing of its own), searched after a
    // pause in typing.
    ProductPicker { id: productPicker }
    Popup {
        id: picker
        objectName: "factoryProductPicker"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        modal: true
        width: Math.min(900, page.width - 40)
        height: page.height * 0.85
        x: (page.width - width) / 2
        y: page.height - height
        closePolicy: Popup.CloseOnEscape
        property var product: null
        property var variant: null
        readonly property var variants: product && product.haveVariant && product.variants ? product.variants : []
        onOpened: { product = null; variant = null; pickerSearch.text = "" }
        background: Rectangle { color: "white"; radius: 16 }
        Timer { id: searchTimer; interval: 350; onTriggered: productPicker.search(pickerSearch.text) }
        Column {
            objectName: "factoryProductPickerBody"
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            Item {
                width: parent.width; height: 32
                Text { textFormat: Text.PlainText; text: page.t("mpt_pick_title"); font.bold: true; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                ToolButton { objectName: "pickerClose"; anchors.right: parent.right; text: "✕"; onClicked: picker.close() }
            }
            TextField { id: pickerSearch; objectName: "pickerSearch"; width: parent.width; placeholderText: page.t("mpt_search")
                        onTextEdited: searchTimer.restart() }
            Row {
                width: parent.width
                height: parent.height - 32 - pickerSearch.height - 20
                spacing: 10
                Item {
                    width: picker.product ? parent.width * 0.55 : parent.width
                    height: parent.height
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: productPicker.rows.count === 0; color: "grey"
                           text: productPicker.loading ? page.t("mpt_loading") : page.t("mpt_no_products") }
                    ListView {
                        id: productList
                        objectName: "pickerProducts"
                        anchors.fill: parent
                        clip: true
                        model: picker.visible ? productPicker.rows : null
                        onAtYEndChanged: if (atYEnd && count > 0) productPicker.nextPage()
                        delegate: Rectangle {
                            required property var product
                            readonly property var pr: product
                            objectName: "pickerProduct_" + pr.id
                            width: productList.width; height: 48
                            color: picker.product && picker.product.id === pr.id ? "#E3F2FD" : "white"
                            Column {
                                x: 10; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: pr.name || LocalString.tr("N/A", LocalString.revision); font.pixelSize: 13 }
                                Text { textFormat: Text.PlainText; text: "ID: " + pr.id; font.pixelSize: 11; color: "grey" }
                            }
                            MouseArea { anchors.fill: parent; onClicked: { picker.product = pr; picker.variant = null } }
                        }
                    }
                }
                Column {
                    visible: !!picker.product
                    width: parent.width * 0.45 - 10
                    height: parent.height
                    spacing: 8
                    Text { textFormat: Text.PlainText; visible: picker.variants.length === 0; text: page.t("mpt_no_variants"); color: "grey"; font.pixelSize: 13 }
                    ListView {
                        id: variantList
                        width: parent.width
                        height: parent.height - useButton.height - 16
                        clip: true
                        model: picker.variants
                        delegate: Rectangle {
                            readonly property var v: modelData
                            objectName: "pickerVariant_" + v.id
                            width: variantList.width; height: 44
                            color: picker.variant && picker.variant.id === v.id ? "#E3F2FD" : "white"
                            Column {
                                x: 10; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: v.name || page.t("mpt_variant_id_n").arg(v.id); font.pixelSize: 13 }
                                Text { textFormat: Text.PlainText; text: page.t("mpt_vid_n").arg(v.id); font.pixelSize: 11; color: "grey" }
                            }
                            MouseArea { anchors.fill: parent; onClicked: picker.variant = v }
                        }
                    }
                    CustomButtons {
                        id: useButton
                        objectName: "pickerUse"
                        label: page.t("mpt_use_this"); buttonWidth: parent.width
                        onTapped: {
                            if (!picker.product) { Utils.showToast(page.t("mpt_select_product")); return }
                            if (picker.variants.length > 0 && !picker.variant) { Utils.showToast(page.t("mpt_select_variant")); return }
                            page.controller.pickAssigned(page.partnerId, picker.product.id, picker.variant ? picker.variant.id : null)
                            picker.close()
                        }
                    }
                }
            }
        }
    }
}
