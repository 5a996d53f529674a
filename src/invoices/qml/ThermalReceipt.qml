import QtQuick
import QtQuick.Controls
import Kiravo

// The on-screen copy of the 80 mm receipt: one order (or, without one, the store's header with a sample
// bill number and customer, and the sample order's items and totals), each line switched by the holder's
// receipt settings. It scrolls itself: the item rows are a list's rows, made only while they are in view
// (a long bill opens as fast as a short one); the header and the totals are the list's header and footer.
// The lines are read from an `InvoiceOrder` (given, or made from the order map): the list asks its table
// for the rows it shows, and the lines never cross into QML whole.
Item {
    id: root
    objectName: "thermalReceipt"
    property var order: null                  // order map (its lines may be left out when `invoice` is given); null: settings mode
    property var invoice: null                // the order's InvoiceOrder, when the caller holds one
    property var holder: Registry.get("InvoiceController")
    property var storeController: Registry.get("StoreController")
    readonly property var store: storeController ? storeController.selectedStore : ({})
    readonly property bool withOrder: order !== null && order !== undefined && order.id !== undefined && order.id !== null
    // The invoice shown: the one given, or the order map's (the sample order's, worded in the window's
    // language, without an order).
    readonly property var shownInvoice: invoice ? invoice
                                                : LocalString.revision < 0 ? null : InvoiceDocuments.invoiceOf(withOrder ? order : ({}))
    readonly property bool hideRupee: holder ? holder.hideRupeeSymbol : false
    readonly property real cardWidth: Window.width > 0 && Window.width < 600 ? Window.width * 0.96 : Math.max(320, Window.width * 0.45)

    function s(v) { return v === undefined || v === null ? "" : String(v) }
    // The receipt's own words in the window's language; the store's and the order's texts stay as typed.
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return LocalString.codeText(c, c.replace(/_/g, " "), LocalString.revision) }
    readonly property var columnKeys: ({ "Items": "items", "Services": "services", "Qty": "Qty", "Price": "price", "Amount": "amt" })
    function columnTitle(name) { return columnKeys[name] !== undefined ? t(columnKeys[name]) : name }
    function amount(v) { return InvoiceDocuments.formatAmount(Number(v) || 0, hideRupee) }

    // The card's left edge and its text column's width.
    readonly property real cardX: Math.max(0, (width - cardWidth) / 2)
    readonly property real innerWidth: cardWidth - 50
    InvoiceLineTable {
        id: lineTable
        invoice: root.shownInvoice
        sequence: root.holder ? root.holder.thermalItemFieldSequence : []
        hideRupeeSymbol: root.hideRupee
        serviceProvider: root.storeController ? root.storeController.isServiceProvider : false
        revision: LocalString.revision
    }
    // (read once per change: every cell reads its column's width)
    readonly property var columns: lineTable.columns
    implicitWidth: cardWidth
    implicitHeight: table.contentHeight

    component ReceiptRow: Item {
        property string label
        property string value
        property bool bold: false
        property color valueColor: "#212529"
        property bool multiline: false
        width: root.innerWidth
        height: Math.max(l.implicitHeight, v.implicitHeight) + 4
        Text { textFormat: Text.PlainText; id: l; anchors.left: parent.left; anchors.top: parent.top; anchors.topMargin: 2; text: parent.label; font.pixelSize: 13; font.bold: parent.bold }
        Column {
            id: v
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 2
            width: parent.width * 0.6
            Repeater {
                model: parent.parent.multiline ? InvoiceDocuments.textLines(parent.parent.value) : [parent.parent.value]
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    width: v.width
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: modelData
                    font.pixelSize: 13
                    font.bold: v.parent.bold
                    color: v.parent.valueColor
                }
            }
        }
    }

    component Lines: Column {
        property string text
        property int align: Text.AlignHCenter
        property bool bold: false
        property real size: 14
        property color textColor: "#212529"
        width: root.innerWidth
        Repeater {
            model: InvoiceDocuments.textLines(parent.text)
            delegate: Item {
                required property string modelData
                width: root.innerWidth
                height: modelData === "" ? 4 : t.implicitHeight
                Text {
                    textFormat: Text.PlainText
                    id: t
                    visible: modelData !== ""
                    width: parent.width
                    horizontalAlignment: parent.parent.align
                    wrapMode: Text.Wrap
                    text: modelData
                    font.bold: parent.parent.bold
                    font.pixelSize: parent.parent.size
                    color: parent.parent.textColor
                }
            }
        }
    }

    ListView {
        id: table
        objectName: "itemTable"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: lineTable
        // The white card behind the header, the rows and the footer.
        Rectangle {
            parent: table.contentItem
            z: -1
            x: root.cardX
            y: table.originY + 8
            width: root.cardWidth
            height: table.contentHeight - 20
            color: "white"
            border.color: "#34000000"
            border.width: 1
        }

        header: Column {
            x: root.cardX + 20
            width: root.innerWidth
            spacing: 0
            Item { width: 1; height: 18 }
            Item { width: 1; height: 10 }
            MyCachedNetworkImage {
                objectName: "receiptLogo"
                readonly property string logoUrl: InvoiceDocuments.receiptLogoUrl(root.holder ? root.holder.printStoreLogoUrl : "", root.s(root.store.logo))
                visible: root.holder !== null && root.holder.showLogoUrl && logoUrl !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200; height: visible ? 150 : 0
                radius: 8
                imageUrl: logoUrl
            }
            Item { width: 1; height: 10 }
            Lines { objectName: "storeName"; text: root.s(root.store.name); bold: true; size: 20 }
            Lines {
                objectName: "headerNote"
                visible: root.holder && root.holder.headerNotesBelowAddressEnable && root.holder.headerNotesBelowAddressController !== ""
                text: root.holder ? root.holder.headerNotesBelowAddressController : ""
                size: 20
                bold: root.holder ? root.holder.headerNoteBold : false
            }
            Lines { text: root.s(root.store.address) }
            Row {
                objectName: "mobileLine"
                visible: root.holder && !root.holder.hideMobileNumber
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5
                KIcon { name: "phone"; size: 13; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    objectName: "mobileText"
                    text: root.holder && root.holder.alternateMobileController !== "" ? root.holder.alternateMobileController : root.s(root.store.mobile)
                }
            }
            Item { width: 1; height: 2; visible: root.holder && root.holder.hideMobileNumber }
            Text {
                textFormat: Text.PlainText
                visible: root.s(root.store.gstNumber) !== "" && root.holder && !root.holder.hideGstNumber
                width: root.innerWidth; horizontalAlignment: Text.AlignHCenter
                objectName: "gstLine"
                text: root.t("receipt_gst_in") + root.s(root.store.gstNumber)
            }
            Text {
                textFormat: Text.PlainText
                visible: root.s(root.store.fssaiNumber) !== "" && root.holder && !root.holder.hideFSSAINumber
                width: root.innerWidth; horizontalAlignment: Text.AlignHCenter
                text: "FSSAI- " + root.s(root.store.fssaiNumber)
            }
            Item { width: 1; height: 5 }
            Rectangle { width: root.innerWidth; height: 1; color: "#E0E0E0" }
            Item { width: 1; height: 5 }
            ReceiptRow {
                objectName: "billNoRow"
                visible: root.holder && root.holder.enableBillNo
                label: root.holder && root.holder.billNoLabel !== "" ? root.holder.billNoLabel : root.t("od_bill_no_title")
                // (the two fields it reads: the whole order with its lines was converted for each call)
                value: root.withOrder ? InvoiceDocuments.billNoOf({ "billNo": root.order.billNo, "id": root.order.id })
                                      : (root.holder ? root.holder.billNoPrefix + root.holder.storeBillSerial : "")
            }
            Item { width: 1; height: 5 }
            ReceiptRow {
                objectName: "dateRow"
                label: root.t("od_date")
                value: root.withOrder ? InvoiceDocuments.receiptDate(root.s(root.order.forDate), root.s(root.order.createdAt))
                                      : InvoiceDocuments.receiptDate("", "")
            }
            Column {
                objectName: "customerBlock"
                width: root.innerWidth
                spacing: 5
                readonly property bool sample: !root.withOrder
                readonly property bool hasCustomer: root.withOrder && (root.s(root.order.customerName) !== "" || root.s(root.order.customerPhone) !== "")
                ReceiptRow { visible: parent.sample; label: root.t("cust_deets"); value: root.t("test_cust") }
                ReceiptRow { visible: parent.sample; label: root.t("rcpt_mobile_no"); value: "1234567890" }
                ReceiptRow { visible: parent.hasCustomer; label: root.t("custd"); value: root.withOrder ? root.s(root.order.customerName) : ""; multiline: true }
                ReceiptRow { visible: parent.hasCustomer && root.s(root.order.customerPhone) !== ""; label: root.t("rcpt_mobile_no"); value: root.withOrder ? root.s(root.order.customerPhone) : "" }
                ReceiptRow { visible: parent.hasCustomer && root.s(root.order.customerGst) !== ""; label: root.t("GST"); value: root.withOrder ? root.s(root.order.customerGst) : "" }
                ReceiptRow { visible: parent.hasCustomer && root.s(root.order.addressLine1) !== ""; label: root.t("address"); value: root.withOrder ? root.s(root.order.addressLine1) : ""; multiline: true }
            }
            ReceiptRow {
                visible: root.withOrder && root.s(root.order.assignedStaffName) !== ""
                label: root.t("od_assigned_staff")
                value: root.withOrder ? root.s(root.order.assignedStaffName) : ""
            }
            Item { width: 1; height: 5 }
            ReceiptRow {
                objectName: "tableOrTypeRow"
                readonly property int tableNo: root.withOrder ? (Number(root.order.tableNo) || 0) : 0
                label: tableNo !== 0 ? root.t("tab_no") : root.t("rcpt_bill_for")
                value: tableNo !== 0 ? String(tableNo)
                     : root.code(root.withOrder && root.s(root.order.customerType) !== "" ? root.s(root.order.customerType) : "PICKUP")
            }
            Item { width: 1; height: 10 }

            // Item table
            Row {
                Repeater {
                    model: root.columns
                    delegate: Text {
                        objectName: "columnHead"
                        textFormat: Text.PlainText
                        required property var modelData
                        width: root.innerWidth * modelData.width
                        text: root.columnTitle(modelData.title)
                        color: "#828282"
                        font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: modelData.alignEnd ? Text.AlignRight : Text.AlignLeft
                    }
                }
            }
        }

        delegate: Row {
            required property var cells
            x: root.cardX + 20
            Repeater {
                model: parent.cells
                delegate: Column {
                    id: cell
                    required property var modelData
                    required property int index
                    width: root.innerWidth * (index < root.columns.length ? root.columns[index].width : 0)
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: modelData.text
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                        font.bold: modelData.bold
                        horizontalAlignment: modelData.alignEnd ? Text.AlignRight : Text.AlignLeft
                    }
                    Loader {
                        active: !!cell.modelData.remark
                        visible: active
                        width: parent.width
                        sourceComponent: Text { textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; text: root.t("purchase_remark") + (cell.modelData.remark || ""); color: "#CC0E7CF4"; font.weight: Font.Medium; font.pixelSize: 11 }
                    }
                    Loader {
                        active: !!cell.modelData.batch
                        visible: active
                        sourceComponent: Text { textFormat: Text.PlainText; topPadding: 2; text: root.t("Batch: ") + (cell.modelData.batch || ""); color: "#828282"; font.pixelSize: 12 }
                    }
                    Loader {
                        active: !!cell.modelData.serials
                        visible: active
                        width: parent.width
                        sourceComponent: Text { textFormat: Text.PlainText; topPadding: 2; wrapMode: Text.Wrap; text: cell.modelData.serials || ""; color: "#828282"; font.pixelSize: 12 }
                    }
                    Loader {
                        active: !!cell.modelData.description
                        visible: active
                        width: parent.width
                        sourceComponent: Text { textFormat: Text.PlainText; wrapMode: Text.Wrap; maximumLineCount: 2; text: cell.modelData.description || ""; font.pixelSize: 12 }
                    }
                }
            }
        }

        footer: Column {
            x: root.cardX + 20
            width: root.innerWidth
            spacing: 0
            Item {
                visible: root.withOrder && root.s(root.order.remarks) !== ""
                width: root.innerWidth
                height: visible ? Math.max(remarkLabel.implicitHeight, remarkText.implicitHeight) : 0
                Text { textFormat: Text.PlainText; id: remarkLabel; text: root.t("line_remark"); color: "#212529"; font.weight: Font.DemiBold }
                Text {
                    textFormat: Text.PlainText
                    id: remarkText
                    x: remarkLabel.width + 8
                    width: parent.width - x
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: root.withOrder ? root.s(root.order.remarks) : ""
                    color: "#CC0E7CF4"
                    font.weight: Font.Medium
                }
            }
            Rectangle { width: root.innerWidth; height: 1; color: "#828282" }
            GstPriceSummarySingleExpand {
                width: root.innerWidth
                invoice: root.shownInvoice
                holder: root.holder
            }
            Item {
                objectName: "receiptQr"
                visible: root.holder && root.holder.showInvoiceQr
                readonly property var qr: root.holder ? InvoiceDocuments.receiptQr(root.holder.enableAlternateQrString, root.holder.alternateQrString,
                                                                                  root.holder.paymentQrImageLink, root.holder.paymentQrText,
                                                                                  root.s(root.store.websiteUrl)) : ({})
                width: root.innerWidth
                height: visible ? 90 : 0
                QrCodeItem {
                    anchors.centerIn: parent
                    visible: parent.qr.image === ""
                    width: 80; height: 80
                    text: parent.qr.text || ""
                }
                MyCachedNetworkImage {
                    anchors.centerIn: parent
                    visible: parent.qr.image !== ""
                    width: 80; height: 80
                    radius: 10
                    imageUrl: parent.qr.image || ""
                }
            }
            Item { width: 1; height: 10 }
            // The server's default footer ("Thank you, visit again!") in the window's language; a store's own as typed.
            Lines { objectName: "footer"; text: root.holder ? LocalString.sentText(root.holder.footerText, LocalString.revision) : ""; bold: true; textColor: "#212529" }
            Lines {
                visible: root.holder && root.holder.belowFooterNotesEnable && root.holder.belowFooterNotesController !== ""
                text: root.holder ? root.holder.belowFooterNotesController : ""
                size: 20
                bold: root.holder ? root.holder.belowFooterNotesBold : false
            }
    
            Item { width: 1; height: 112 }
        }
    }
}
