import QtQuick
import QtQuick.Controls
import Kiravo

// A new standing order: the customer (an active partner, or a direct customer by its id), the factory
// product picked by its name, the quantity, the frequency with its day, the start and optional end dates and the
// preferred delivery time. The checks run on save; each failing one shows under its input.
MilkFormShell {
    id: page
    objectName: "subscriptionCreateScreen"
    property var controller: MilkScreens.controller("initSubscriptionBindings", "SubscriptionController")
    property var partners: MilkScreens.controller("initSubscriptionBindings", "PartnerController")
    property var inventory: Registry.get("InventoryController")
    property var product: null
    readonly property var activePartners: partners && partners.list ? partners.list.items.filter((p) => p.status === "ACTIVE") : []
    property string customerType: "CORPORATE_CONSUMER"
    property var partnerId: null
    property string frequency: "DAILY"
    property string startDate: Qt.formatDate(new Date(), "yyyy-MM-dd")
    property string endDate: ""
    property int dayOfWeek: 0
    property int dayOfMonth: 0
    property var errors: ({})
    readonly property var weekdays: ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    title: t("msub_create")
    saveLabel: t("msub_create")
    saveName: "saveSubscription"
    firstField: customerId

    function whole(t) { return /^[0-9]+$/.test(t) ? parseInt(t, 10) : NaN }
    function check() {
        const e = {}
        if (customerType === "PARTNER") {
            if (partnerId === null) e.partner = t("msub_err_partner")
        } else {
            const c = customerId.text.trim()
            if (c === "") e.customer = t("msub_err_customer_req")
            else if (isNaN(whole(c))) e.customer = t("msub_err_customer_bad")
        }
        if (!product) e.product = t("mst_please_select_a_product")
        // A text that is no figure: the rule's words under the field; a figure of 0 or less: the form's own.
        const quantityOk = quantity.validate()
        const q = quantity.text.trim()
        if (q === "") e.quantity = t("msub_err_quantity_req")
        else if (quantityOk && !(Number(q) > 0)) e.quantity = t("msub_err_quantity_bad")
        if (frequency === "MONTHLY" && dayOfMonth === 0) e.day = t("msub_err_dom")
        errors = e
        return Object.keys(e).length === 0 && quantityOk
    }

    Component.onCompleted: {
        if (partners) partners.loadFirstPage()
        if (inventory && inventory.productList.count === 0) inventory.refreshProducts(false)
    }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) { if (action === "create") page.finished(ok) }
    }

    validate: () => {
        if (!page.controller || page.controller.isSaving) return false
        if (!page.check()) return false
        if (page.frequency === "WEEKLY" && page.dayOfWeek === 0) { page.missing(page.t("msub_err_dow")); return false }
        const today = Qt.formatDate(new Date(), "yyyy-MM-dd")
        if (page.startDate < today) { page.missing(page.t("msub_err_past")); return false }
        if (page.endDate !== "" && page.endDate < page.startDate) { page.missing(page.t("msub_err_end")); return false }
        return true
    }
    onSubmit: {
        const body = {
            customerId: page.customerType === "PARTNER" ? Number(page.partnerId) : page.whole(customerId.text.trim()),
            customerType: page.customerType,
            productId: Number(page.product.id),
            quantity: Number(quantity.text.trim()),
            frequency: page.frequency,
            startDate: page.startDate,
            endDate: page.endDate === "" ? null : page.endDate,
            preferredDeliveryTime: deliveryTime.text.trim() === "" ? null : deliveryTime.text.trim()
        }
        if (page.frequency === "WEEKLY") body.dayOfWeek = page.dayOfWeek
        if (page.frequency === "MONTHLY") body.dayOfMonth = page.dayOfMonth
        page.controller.run("create", "", body)
    }

    Text { textFormat: Text.PlainText; text: page.t("msub_customer_type_req"); font.bold: true; font.pixelSize: 13 }
    MilkChoiceChips {
        width: parent.width; namePrefix: "subscriptionType_"
        choices: ["CORPORATE_CONSUMER", "SOCIETY_HOSTEL", "PARTNER"]; current: page.customerType; labels: (c) => page.code(c)
        onChosen: (v) => { page.customerType = v; page.partnerId = null; customerId.text = "" }
    }
    Text { textFormat: Text.PlainText; visible: page.customerType === "PARTNER"; text: page.t("msub_partner_req"); font.bold: true; font.pixelSize: 13 }
    KComboBox {
        objectName: "subscriptionPartner"
        visible: page.customerType === "PARTNER"
        width: parent.width
        model: page.activePartners
        textRole: "name"
        currentIndex: page.activePartners.findIndex((p) => Number(p.id) === Number(page.partnerId))
        displayText: currentIndex < 0 ? page.t("msub_select") : (page.activePartners[currentIndex].name || LocalString.tr("N/A", LocalString.revision))
        onActivated: (i) => page.partnerId = page.activePartners[i].id
    }
    MyTextField { id: customerId; objectName: "subscriptionCustomerId"; visible: page.customerType !== "PARTNER"; width: parent.width
                  name: page.t("msub_customer_id_req"); hintText: page.t("msub_customer_id_hint"); keyboardType: "number" }
    Text { textFormat: Text.PlainText; objectName: "subscriptionCustomerError"; color: "#E53935"; font.pixelSize: 12
           visible: text !== ""; text: page.errors.partner || page.errors.customer || "" }
    // The list holds the catalogue's loaded pages only: a typed name is looked up in the whole store catalogue too.
    MilkProductPicker { width: parent.width; namePrefix: "subscriptionProduct"; products: page.inventory ? page.inventory.productList : []
                        found: page.inventory ? page.inventory.catalogueMatches : null
                        foundText: page.inventory ? page.inventory.catalogueMatchesQuery : ""
                        onSearched: (text) => { if (page.inventory) page.inventory.searchCatalogue(text) }
                        current: page.product; onPicked: (p) => page.product = p }
    Text { textFormat: Text.PlainText; objectName: "subscriptionProductError"; color: "#E53935"; font.pixelSize: 12
           visible: text !== ""; text: page.errors.product || "" }
    MyTextField { id: quantity; objectName: "subscriptionQuantity"; validatesUntouched: false
                  validator: (t) => String(t).trim() === "" ? "" : NumberRules.error(t, shownName, "amountOrZero"); width: parent.width; name: page.t("msub_quantity_req"); keyboardType: "decimal" }
    Text { textFormat: Text.PlainText; objectName: "subscriptionQuantityError"; color: "#E53935"; font.pixelSize: 12
           visible: text !== ""; text: page.errors.quantity || "" }
    Text { textFormat: Text.PlainText; text: page.t("msub_frequency_req"); font.bold: true; font.pixelSize: 13 }
    MilkChoiceChips {
        width: parent.width; namePrefix: "subscriptionFrequency_"
        choices: ["DAILY", "WEEKLY", "MONTHLY"]; current: page.frequency; labels: (c) => page.code(c)
        onChosen: (v) => { page.frequency = v; page.dayOfWeek = 0; page.dayOfMonth = 0 }
    }
    Text { textFormat: Text.PlainText; visible: page.frequency === "WEEKLY"; text: page.t("msub_dow_req"); font.bold: true; font.pixelSize: 13 }
    MilkChoiceChips {
        visible: page.frequency === "WEEKLY"
        width: parent.width; namePrefix: "subscriptionWeekday_"
        choices: page.weekdays; current: page.dayOfWeek > 0 ? page.weekdays[page.dayOfWeek - 1] : ""
        labels: (c) => MilkScreens.weekday(page.weekdays.indexOf(c) + 1, LocalString.revision)
        onChosen: (v) => { const d = page.weekdays.indexOf(v) + 1; page.dayOfWeek = page.dayOfWeek === d ? 0 : d }
    }
    Text { textFormat: Text.PlainText; visible: page.frequency === "MONTHLY"; text: page.t("msub_dom_req"); font.bold: true; font.pixelSize: 13 }
    KComboBox {
        objectName: "subscriptionMonthDay"
        visible: page.frequency === "MONTHLY"
        width: parent.width
        model: 31
        currentIndex: page.dayOfMonth - 1
        displayText: page.dayOfMonth > 0 ? String(page.dayOfMonth) : page.t("msub_dom_select")
        delegate: ItemDelegate { width: parent ? parent.width : 100; text: String(index + 1) }
        onActivated: (i) => page.dayOfMonth = i + 1
    }
    Text { textFormat: Text.PlainText; objectName: "subscriptionDayError"; color: "#E53935"; font.pixelSize: 12
           visible: text !== ""; text: page.errors.day || "" }
    Text { textFormat: Text.PlainText; text: page.t("msub_start_req"); font.bold: true; font.pixelSize: 13 }
    Button { objectName: "subscriptionStartDate"; text: "🗓 " + MilkScreens.dateTime(page.startDate, LocalString.revision); onClicked: { picker.forEnd = false; picker.open() } }
    Text { textFormat: Text.PlainText; text: page.t("msub_end_opt"); font.bold: true; font.pixelSize: 13 }
    Row {
        spacing: 8
        Button { objectName: "subscriptionEndDate"; text: page.endDate === "" ? "🗓 " + page.t("msub_end_select") : MilkScreens.dateTime(page.endDate, LocalString.revision)
                 onClicked: if (page.endDate === "") { picker.forEnd = true; picker.open() } }
        Button { objectName: "subscriptionEndDateClear"; visible: page.endDate !== ""; text: "✕"; onClicked: page.endDate = "" }
    }
    MyTextField { id: deliveryTime; objectName: "subscriptionDeliveryTime"; width: parent.width
                  name: page.t("msub_time"); hintText: page.t("msub_time_hint") }
    Rectangle {
        width: parent.width; height: info.implicitHeight + 20; radius: 8
        color: "#E3F2FD"; border.color: "#90CAF9"
        Text { textFormat: Text.PlainText; id: info; objectName: "subscriptionInfo"; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap
               font.pixelSize: 13
               text: page.frequency === "WEEKLY" ? page.t("msub_info_weekly")
                     : page.frequency === "MONTHLY" ? page.t("msub_info_monthly")
                     : page.t("msub_info_daily") }
    }

    Popup {
        id: picker
        property bool forEnd: false
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            readonly property date start: new Date(page.startDate + "T00:00:00")
            firstDate: picker.forEnd ? start : new Date()
            lastDate: new Date(Date.now() + (picker.forEnd ? 730 : 365) * 86400000)
            selectedDate: picker.forEnd ? new Date(start.getTime() + 30 * 86400000) : new Date()
            onPicked: (d) => {
                const text = Qt.formatDate(d, "yyyy-MM-dd")
                if (picker.forEnd) page.endDate = text; else page.startDate = text
                picker.close()
            }
        }
    }
}
