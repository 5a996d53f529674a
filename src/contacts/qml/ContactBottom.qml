import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The contact book: a Customers tab (due cards, search, sort, due range, paged table) and a Suppliers
// tab (search, paged table), with the shared period on the toolbar and the customer export.
Rectangle {
    id: root
    objectName: "contactBottom"
    color: "#F8F9FA"
    property var customerController: ContactsBook.customers()
    property var dateRangeController: ContactsBook.dateRange()
    property var supplierController: ContactsBook.suppliers()
    property int selectedTab: 0
    property string customerGoToPage: ""
    property string supplierGoToPage: ""
    readonly property int rev: Utils.permissionRevision
    readonly property real winW: Window.width > 0 ? Window.width : width
    readonly property real winH: Window.height > 0 ? Window.height : height

    UtilsWidget { id: dialogs }

    function can(module, action) { return Utils.hasPermission(module, action, rev) }
    function empty(v) { return v === undefined || v === null || String(v) === "" }
    function periodKey() { return dateRangeController.keyAt(dateRangeController.selectedPeriodIndex) }
    function periodLabel() {
        return LocalString.tr(dateRangeController.periodLabels[dateRangeController.selectedPeriodIndex] || "", LocalString.revision)
    }
    // Every customer reload keeps the period on the chip and the due range typed in its dialog.
    function reloadCustomers() {
        customerController.getCustomerList(periodKey(), customerController.dueMoreThanController,
                                           customerController.dueLessThanController)
    }
    function reloadSuppliers(isPagination) { supplierController.loadSuppliers(false, isPagination === true) }
    function dueColor(v, nearBlack) {
        const d = Number(v) || 0
        return d > 0 ? "#2E7D32" : d < 0 ? "#D32F2F" : (nearBlack ? "#212529" : "black")
    }
    function rupees(v) { return "₹ " + Utils.twoDecimals(Number(v) || 0) }

    Component.onCompleted: {
        customerController.dueLessThanController = ""
        customerController.dueMoreThanController = ""
        Qt.callLater(() => {
            dateRangeController.selectedPeriodIndex = 2
            customerController.currentPage = 1
            root.reloadCustomers()
        })
    }
    Component.onDestruction: customerController.searchKeyword = ""

    function switchTab(index) {
        if (selectedTab === index)
            return
        selectedTab = index
        if (index !== 0)
            reloadSuppliers(false)
        else
            reloadCustomers()
    }

    // --- dialogs -------------------------------------------------------------------------------
    Component {
        id: periodSheet
        PeriodPickerSheet {
            id: sheet
            width: root.winW * 0.5
            picker: PeriodPicker { dateRange: root.dateRangeController }
            onSelected: result => {
                if (root.selectedTab !== 0) {
                    root.supplierController.currentPage = 1
                    root.reloadSuppliers(false)
                } else {
                    root.customerController.startDateController = result.startDate || ""
                    root.customerController.endDateController = result.endDate || ""
                    root.reloadCustomers()
                }
            }
        }
    }
    function openPeriod() { dialogs.showTavoDialog(periodSheet, { width: winW * 0.5, barrier: true }) }

    function exportList() {
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
            d.closeWith(true)
            root.customerController.exportCustomerList()
        }, { message: LocalString.tr("contact_download_q", LocalString.revision) })
    }

    Component {
        id: sortDialog
        Column {
            id: sortBox
            property var dialog: null
            property int choice: root.customerController.sortingId
            width: root.winW * 0.5 - 8
            spacing: 4
            Repeater {
                model: root.customerController.sortOptions
                delegate: RadioButton {
                    required property var modelData
                    objectName: "sortOption" + modelData.id
                    text: LocalString.tr(modelData.name, LocalString.revision)
                    checked: sortBox.choice === modelData.id
                    onToggled: sortBox.choice = modelData.id
                }
            }
            CustomButtons {
                objectName: "sortSubmit"
                label: LocalString.tr("submit", LocalString.revision)
                buttonWidth: sortBox.width - 20
                onTapped: {
                    root.customerController.setFilterOption(sortBox.choice)
                    root.reloadCustomers()
                    if (sortBox.dialog) sortBox.dialog.closeWith(true)
                    root.customerController.searchByContact(root.customerController.searchKeyword)
                }
            }
        }
    }

    Component {
        id: dueRangeDialog
        Column {
            id: rangeBox
            property var dialog: null
            width: root.winW * 0.5 - 8
            spacing: 10
            MyTextField {
                id: dueMoreThan
                objectName: "dueMoreThanField"
                width: parent.width; name: LocalString.tr("Due More Than", LocalString.revision); keyboardType: "number"
                numberRule: "signedWhole"; numberOptional: true
                text: root.customerController.dueMoreThanController
                onEdited: v => root.customerController.dueMoreThanController = v
            }
            MyTextField {
                id: dueLessThan
                objectName: "dueLessThanField"
                width: parent.width; name: LocalString.tr("Due Less Than", LocalString.revision); keyboardType: "number"
                numberRule: "signedWhole"; numberOptional: true
                text: root.customerController.dueLessThanController
                onEdited: v => root.customerController.dueLessThanController = v
            }
            CustomButtons {
                objectName: "dueRangeSubmit"
                label: LocalString.tr("submit", LocalString.revision)
                buttonWidth: rangeBox.width - 20
                // A bound that is no whole number is said under its field, and the list is not read as if filtered.
                onTapped: {
                    if (![dueMoreThan.validate(), dueLessThan.validate()].every(v => v))
                        return
                    root.reloadCustomers()
                    if (rangeBox.dialog) rangeBox.dialog.closeWith(true)
                }
            }
        }
    }

    property bool formEdit: false
    property int formId: 0
    Component {
        id: customerForm
        CustomerForm { isEdit: root.formEdit; customerId: root.formId }
    }
    function openCustomerForm(edit, id) {
        formEdit = edit
        formId = id
        dialogs.showTavoDialog(customerForm, { width: winW * 0.4 })
    }

    property int rowIndex: -1
    Component { id: historyPage; CustomerHistory { index: root.rowIndex } }
    property var dueCustomer: null
    Component { id: dueEdit; CustomerDueEdit { customer: root.dueCustomer } }
    function openHistory(index) {
        rowIndex = index
        dialogs.showDialogPage(historyPage, {})
    }
    function customerMenu(index, key) {
        const c = customerController.customerAt(index)
        rowIndex = index
        if (key === "due") {
            if (!can("contacts", "edit"))
                return Navigator.toNamed("/permissionDenied")
            dueCustomer = c
            dialogs.showWebDialog(dueEdit, { width: winW * 0.4, height: winH * 0.6 })
        } else if (key === "edit") {
            if (!can("contacts", "edit"))
                return Navigator.toNamed("/permissionDenied")
            customerController.fillFormFrom(c)
            openCustomerForm(true, c.id)
        } else if (key === "delete") {
            if (!can("contacts", "delete"))
                return Navigator.toNamed("/permissionDenied")
            dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
                root.customerController.deleteCustomer(c.id)
                d.closeWith(true)
            }, {})
        }
    }

    property string detailId: "0"
    property bool supplierEdit: false
    property string supplierEditId: ""
    property var supplierDueArgs: ({ supplierId: "0", currentDue: 0 })
    Component { id: supplierDetails; SupplierDetailsScreen { supplierId: root.detailId } }
    Component { id: supplierPage; AddSupplierPage { isEdit: root.supplierEdit; supplierId: root.supplierEdit ? root.supplierEditId : null } }
    Component { id: supplierDue; DueUpdateSupplier { supplierId: root.supplierDueArgs.supplierId; currentDue: root.supplierDueArgs.currentDue } }
    function openSupplierDetail(index, s) {
        supplierController.selectSupplierAt(index)
        detailId = empty(s.id) ? "0" : String(s.id)
        dialogs.showDialogPage(supplierDetails, { height: winH * 0.9 })
    }
    function supplierMenu(index, s, key) {
        if (key === "edit") {
            if (!can("supplier", "edit"))
                return Navigator.toNamed("/permissionDenied")
            supplierController.fillFormFromIndex(index)
            supplierEdit = true
            supplierEditId = empty(s.id) ? "" : String(s.id)
            dialogs.showDialogPage(supplierPage, {})
        } else if (key === "delete") {
            if (!can("supplier", "delete"))
                return Navigator.toNamed("/permissionDenied")
            dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => {
                pendingSupplierConfirm = d
                root.supplierController.deleteSupplierAsync(String(s.id))
            }, {})
        } else if (key === "due") {
            if (!can("supplier", "edit"))
                return Navigator.toNamed("/permissionDenied")
            const dueFor = empty(s.id) ? "0" : String(s.id)
            supplierDueArgs = { supplierId: dueFor, currentDue: Number(s.dueAmount) || 0 }
            // The row shows the supplier's due as the server has it after the dialog.
            dialogs.showWebDialog(supplierDue, { width: winW * 0.4, height: winH * 0.7 })
                .then(() => { if (dueFor !== "0") root.supplierController.refreshSupplier(dueFor) })
        }
    }
    property var pendingSupplierConfirm: null
    Connections {
        target: root.supplierController
        function onSupplierDeleted() {
            if (root.pendingSupplierConfirm) {
                root.pendingSupplierConfirm.closeWith(true)
                root.pendingSupplierConfirm = null
            }
        }
    }
    function addSupplier() {
        if (!can("supplier", "add"))
            return Navigator.toNamed("/permissionDenied")
        supplierEdit = false
        dialogs.showWebDialog(supplierPage, { width: winW * 0.5, height: winH * 0.9 })
    }

    // --- toolbar and tabs ----------------------------------------------------------------------
    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("contacts", LocalString.revision)
        showBackButton: false
        Rectangle {
            objectName: "periodChip"
            width: periodText.implicitWidth + 40; height: 34; radius: 8
            color: "#E7F1FF"
            Row {
                anchors.centerIn: parent
                spacing: 6
                Text { textFormat: Text.PlainText; text: "▦"; font.pixelSize: 13 }
                Text { textFormat: Text.PlainText; id: periodText; objectName: "periodLabel"; text: root.periodLabel(); font.pixelSize: 13; color: Theme.primary }
            }
            TapHandler { onTapped: root.openPeriod() }
        }
        Rectangle {
            objectName: "exportButton"
            visible: root.can("contacts", "view")
            width: 34; height: 34; radius: 17; color: "#E9ECEF"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⇩"; font.pixelSize: 16 }
            TapHandler { onTapped: root.exportList() }
        }
    }

    TabBar {
        id: tabs
        objectName: "contactTabs"
        anchors.top: bar.bottom
        width: parent.width
        currentIndex: root.selectedTab
        onCurrentIndexChanged: root.switchTab(currentIndex)
        TabButton { objectName: "customersTab"; text: LocalString.tr("customers", LocalString.revision) }
        TabButton { objectName: "suppliersTab"; text: LocalString.tr("suppliers", LocalString.revision) }
    }

    // --- customers tab ---------------------------------------------------------------------------
    Loader {
        id: customersBody
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: root.selectedTab === 0
        active: true
        sourceComponent: root.can("contacts", "view") ? customersTab : deniedCustomers
    }
    Component {
        id: deniedCustomers
        Item { PermissionAwareWidget { anchors.centerIn: parent; permission: "contacts"; centered: true; wholeTag: true; backgroundColor: "#1AFFC107" } }
    }
    Component {
        id: customersTab
        Flickable {
            id: customerScroll
            contentHeight: customerColumn.implicitHeight + 70
            clip: true
            onDragEnded: if (contentY < -60) { root.customerController.currentPage = 1; root.reloadCustomers() }
            ColumnLayout {
                id: customerColumn
                x: 16
                width: customerScroll.width - 32
                spacing: 12
                Item { implicitHeight: 4 }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; objectName: "totalContacts"; text: LocalString.tr("Total Contacts:  ", LocalString.revision) + root.customerController.totalItems; font.bold: true }
                    Item { Layout.fillWidth: true }
                    PermissionAwareWidget {
                        permission: "contacts"
                        child: Component {
                            CustomButtons {
                                objectName: "dueFilterButton"
                                label: LocalString.tr("Due Filter", LocalString.revision)
                                buttonWidth: 120
                                onTapped: dialogs.showTavoDialog(dueRangeDialog, { width: root.winW * 0.5 })
                            }
                        }
                    }
                }
                // due cards
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    readonly property real d: root.customerController.totalDueAmount - root.customerController.totalAmountToPay
                    Repeater {
                        model: [
                            { key: "all", index: 0 },
                            { key: "toCollect", index: 1 },
                            { key: "toPay", index: 2 }
                        ]
                        delegate: Rectangle {
                            id: card
                            required property var modelData
                            readonly property real d: parent.d
                            readonly property bool chosen: root.customerController.dueFilterIndex === modelData.index
                            readonly property color tone: modelData.index === 0 ? (d > 0 ? "#2E7D32" : "#D32F2F")
                                                          : modelData.index === 1 ? "#0E7CF4" : "#D32F2F"
                            objectName: "dueCard_" + modelData.key
                            Layout.fillWidth: true
                            implicitHeight: 64
                            radius: 10
                            border.color: "#E9ECEF"
                            color: chosen ? Qt.rgba(Qt.color(tone).r, Qt.color(tone).g, Qt.color(tone).b, 0.3) : "white"
                            Column {
                                anchors.centerIn: parent
                                spacing: 4
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    color: card.tone; font.bold: true; font.pixelSize: 12
                                    text: (card.modelData.index === 0 ? "⇅ " : card.modelData.index === 1 ? "↓ " : "↑ ")
                                          + (card.modelData.index === 0 ? LocalString.tr("Overall", LocalString.revision)
                                             : LocalString.tr(card.modelData.index === 1 ? "to_collect" : "to_pay", LocalString.revision))
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "dueCardValue_" + card.modelData.key
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    font.bold: true; font.pixelSize: 15
                                    text: root.customerController.isLoading ? "…"
                                          : card.modelData.index === 0 ? root.rupees(Math.abs(card.d))
                                          : card.modelData.index === 1 ? root.rupees(root.customerController.totalDueAmount)
                                          : root.rupees(Math.abs(root.customerController.totalAmountToPay))
                                }
                            }
                            TapHandler {
                                onTapped: {
                                    root.customerController.dueFilterIndex = card.modelData.index
                                    root.customerController.dueType = card.modelData.key
                                    root.reloadCustomers()
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    MyTextField {
                        id: customerSearch
                        objectName: "customerSearchField"
                        Layout.fillWidth: true
                        hintText: LocalString.tr("search_by_cont_name", LocalString.revision)
                        prefixIcon: Component { Text { textFormat: Text.PlainText; text: "⌕"; font.pixelSize: 13 } }
                        suffixIcon: Component {
                            Text {
                                textFormat: Text.PlainText
                                objectName: "sortIcon"
                                text: "☰"; font.pixelSize: 16; color: Theme.primary
                                TapHandler { onTapped: dialogs.showTavoDialog(sortDialog, { width: root.winW * 0.5 }) }
                            }
                        }
                        onEdited: v => {
                            root.customerController.searchKeyword = v
                            root.customerController.currentPage = 1
                            root.reloadCustomers()
                        }
                    }
                    CustomButtons {
                        objectName: "addContactButton"
                        label: LocalString.tr("Add Contact", LocalString.revision)
                        buttonWidth: 150
                        onTapped: root.can("contacts", "add") ? root.openCustomerForm(false, 0) : Navigator.toNamed("/permissionDenied")
                    }
                }
                LoadingPanel { visible: root.customerController.isLoading; Layout.fillWidth: true; implicitHeight: 200 }
                EmptyState {
                    objectName: "customersEmpty"
                    visible: !root.customerController.isLoading && root.customerController.customerCount === 0
                    Layout.fillWidth: true
                }
                CustomerTable {
                    objectName: "customerTable"
                    visible: !root.customerController.isLoading && root.customerController.customerCount > 0
                    Layout.fillWidth: true
                    controller: root.customerController
                    onRowOpened: index => root.openHistory(index)
                    onMenuChosen: (index, key) => root.customerMenu(index, key)
                }
                PageBar {
                    visible: !root.customerController.isLoading && root.customerController.customerCount > 0
                    Layout.fillWidth: true
                    objectName: "customerPageBar"
                    currentPage: root.customerController.currentPage
                    totalPages: root.customerController.totalPages
                    totalItems: root.customerController.totalItems
                    pageSize: root.customerController.pageSize
                    isLoading: root.customerController.isLoading
                    isLoadingMore: root.customerController.isLoadingMore
                    summary: LocalString.tr("contacts_page_of_total", LocalString.revision).arg(currentPage).arg(totalPages).arg(totalItems)
                    sizeLabel: LocalString.tr("Items per page: ", LocalString.revision)
                    goLabel: LocalString.tr("Go to page: ", LocalString.revision)
                    invalidPageToast: LocalString.tr("contacts_valid_page_between", LocalString.revision).arg(totalPages)
                    goText: root.customerGoToPage
                    onGoTextEdited: t => root.customerGoToPage = t
                    onPageRequested: page => {
                        root.customerController.currentPage = page
                        root.reloadCustomers()
                    }
                    onPageJumped: root.customerGoToPage = ""
                    onPageSizeChosen: size => {
                        root.customerController.pageSize = size
                        root.customerController.currentPage = 1
                        root.reloadCustomers()
                    }
                }
            }
        }
    }

    // --- suppliers tab -----------------------------------------------------------------------------
    Loader {
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: root.selectedTab === 1
        active: root.selectedTab === 1
        sourceComponent: root.can("supplier", "view") ? suppliersTab : deniedSuppliers
    }
    Component {
        id: deniedSuppliers
        Item { PermissionAwareWidget { anchors.centerIn: parent; permission: "supplier"; centered: true; wholeTag: true; backgroundColor: "#1AFFC107" } }
    }
    Component {
        id: suppliersTab
        Flickable {
            id: supplierScroll
            contentHeight: supplierColumn.implicitHeight + 70
            clip: true
            onDragEnded: if (contentY < -60) { root.supplierController.currentPage = 1; root.reloadSuppliers(false) }
            ColumnLayout {
                id: supplierColumn
                x: 16
                width: supplierScroll.width - 32
                spacing: 12
                Item { implicitHeight: 4 }
                Text { textFormat: Text.PlainText; objectName: "totalSuppliers"; text: LocalString.tr("Total Suppliers:  ", LocalString.revision) + root.supplierController.responseTotalItems; font.bold: true }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    MyTextField {
                        objectName: "supplierSearchField"
                        Layout.fillWidth: true
                        hintText: LocalString.tr("search_by_supplier_name", LocalString.revision)
                        text: root.supplierController.searchController
                        prefixIcon: Component { Text { textFormat: Text.PlainText; text: "⌕"; font.pixelSize: 13 } }
                        suffixIcon: Component {
                            Text {
                                textFormat: Text.PlainText
                                visible: root.supplierController.searchQuery !== ""
                                text: "✕"; font.pixelSize: 14
                                TapHandler { onTapped: root.supplierController.clearSearch() }
                            }
                        }
                        onEdited: v => {
                            root.supplierController.searchController = v
                            root.supplierController.onSearchChanged(v, false)
                        }
                    }
                    CustomButtons {
                        objectName: "addSupplierButton"
                        label: LocalString.tr("Add Supplier", LocalString.revision)
                        buttonWidth: 150
                        onTapped: root.addSupplier()
                    }
                }
                LoadingPanel { visible: root.supplierController.isLoading; Layout.fillWidth: true; implicitHeight: 200 }
                EmptyState {
                    objectName: "suppliersEmpty"
                    visible: !root.supplierController.isLoading && root.supplierController.suppliers.count === 0
                    Layout.fillWidth: true
                }
                SupplierTable {
                    objectName: "supplierTable"
                    visible: !root.supplierController.isLoading && root.supplierController.suppliers.count > 0
                    Layout.fillWidth: true
                    listHeight: root.winH * 0.58
                    controller: root.supplierController
                    onRowOpened: (index, s) => root.openSupplierDetail(index, s)
                    onMenuChosen: (index, s, key) => root.supplierMenu(index, s, key)
                }
                PageBar {
                    visible: !root.supplierController.isLoading && root.supplierController.suppliers.count > 0
                    Layout.fillWidth: true
                    objectName: "supplierPageBar"
                    currentPage: root.supplierController.currentPage
                    totalPages: root.supplierController.totalPages
                    totalItems: root.supplierController.totalItems
                    pageSize: root.supplierController.pageSize
                    isLoading: root.supplierController.isLoading
                    isLoadingMore: root.supplierController.isLoadingMore
                    summary: LocalString.tr("contacts_supplier_page", LocalString.revision).arg(currentPage).arg(totalPages).arg(totalItems)
                    sizeLabel: LocalString.tr("Rows:", LocalString.revision)
                    goLabel: LocalString.tr("Go to:", LocalString.revision)
                    invalidPageToast: LocalString.tr("contacts_enter_page_between", LocalString.revision).arg(totalPages)
                    goText: root.supplierGoToPage
                    onGoTextEdited: t => root.supplierGoToPage = t
                    onPageRequested: page => {
                        root.supplierController.currentPage = page
                        root.reloadSuppliers(true)
                    }
                    onPageJumped: root.supplierGoToPage = ""
                    onPageSizeChosen: size => {
                        root.supplierController.pageSize = size
                        root.supplierController.currentPage = 1
                        root.reloadSuppliers(false)
                    }
                }
            }
        }
    }
}
