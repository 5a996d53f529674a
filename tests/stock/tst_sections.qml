import QtQuick
import QtTest
import Kiravo

Item {
    id: root
    width: 800
    height: 700

    // The product form as its state (ProductFormState) holds it.
    Component {
        id: formComp
        QtObject {
            property bool wantToManageStock: true
            property bool batchTrackingEnabled: false
            property bool allowBatchSelection: false
            property bool createNewBatch: false
            property var selectedBatchId: undefined
            property string batchNumberText: ""
            property var batchManufacturingDate: undefined
            property string batchManufacturingDateText: ""
            property var batchExpiryDate: undefined
            property string batchExpiryDateText: ""
            property bool trackManufacturingDate: true
            property var variantBatchManufacturingDates: [new Date(2025, 0, 1), new Date(2025, 1, 1)]
            property var variantBatchManufacturingDateTexts: ["01/01/2025", "01/02/2025"]
            property string purchasePriceText: ""
            property bool requiresSerialNumber: false
            property bool trackIMEI: false
            property bool trackMACAddress: false
            property string serialNumberFormat: ""
            property bool hasWarranty: true
            property int warrantyPeriodMonths: 12
            property string warrantyPeriodText: "12"
            property string warrantyType: "MANUFACTURER"
        }
    }
    Component {
        id: batchControllerComp
        QtObject {
            // The batches with stock left, as the controller keeps them.
            property KeyedRecordModel availableBatches: KeyedRecordModel {}
            property bool isLoading: false
            property int loads: 0
            function loadBatches(productId, variantId) { loads++ }
        }
    }
    Component { id: batchSectionComp; ResponsiveBatchTrackingSection { width: 700 } }
    Component { id: serialSectionComp; SerialNumberWarrantySection { width: 700 } }
    Component { id: badgeComp; ExpiryStatusIndicator {} }
    Component { id: toastSpy; SignalSpy { target: Toasts; signalName: "toastRequested" } }
    Component { id: addBatchComp; AddBatchDialog { width: 500 } }
    Component { id: addSerialComp; AddSerialDialog { width: 500 } }

    TestCase {
        name: "StockSections"
        when: windowShown

        function findChild(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const hit = findChild(kids[i], name)
                if (hit)
                    return hit
            }
            if (item.contentItem && item.contentItem !== item)
                return findChild(item.contentItem, name)
            return null
        }
        function days(n) { return new Date(Date.now() + n * 24 * 3600 * 1000) }

        function test_batchSectionFollowsTheForm() {
            const form = createTemporaryObject(formComp, root)
            const controller = createTemporaryObject(batchControllerComp, root)
            const section = createTemporaryObject(batchSectionComp, root, { form: form, batchController: controller,
                                                                           product: { id: 5 }, isEdit: true })
            verify(section.visible)
            verify(!findChild(section, "batchBody").visible)
            section.setBatchTracking(true)
            verify(findChild(section, "batchBody").visible)
            form.allowBatchSelection = true
            section.setBatchTracking(false)
            compare(form.allowBatchSelection, false)

            form.batchTrackingEnabled = true
            const available = [{ id: 1, batchNumber: "A", availableQuantity: 2, expiryDate: days(40) },
                               { id: 4, batchNumber: "D", availableQuantity: 1 },
                               { id: 5, batchNumber: "E", availableQuantity: 3, expiryDate: days(10) },
                               { id: 6, batchNumber: "F", availableQuantity: 5 }]
            // Four batches: the first three are rows, the fourth is counted under them.
            controller.availableBatches.setRecords(available, "id")
            compare(findChild(section, "availableHeading").text, "Available Batches (4)")
            verify(findChild(section, "moreBatches").visible)
            verify(findChild(section, "batchRow_5").visible)
            verify(!findChild(section, "batchRow_6").visible)
            controller.availableBatches.setRecords(available.slice(0, 3), "id")
            compare(findChild(section, "availableHeading").text, "Available Batches (3)")
            verify(!findChild(section, "moreBatches").visible)
            section.tapBatch(4)
            compare(form.selectedBatchId, 4)
            section.tapBatch(4)
            compare(form.selectedBatchId, undefined)
            section.tapBatch(1)
            section.selectMode(true)
            compare(form.selectedBatchId, undefined)
            verify(findChild(section, "newBatchForm").visible)

            form.wantToManageStock = false
            verify(!section.visible)
        }

        function test_newProductAlwaysShowsTheForm() {
            const form = createTemporaryObject(formComp, root, { batchTrackingEnabled: true })
            const controller = createTemporaryObject(batchControllerComp, root)
            const section = createTemporaryObject(batchSectionComp, root, { form: form, batchController: controller })
            wait(0)
            compare(controller.loads, 0)
            verify(findChild(section, "newBatchForm").visible)
            verify(!findChild(section, "viewAllBatches").visible)
            section.selectMode(false)
            verify(findChild(section, "newBatchForm").visible)
        }

        function test_variantWiseStockShowsOnlyTheNotice() {
            const form = createTemporaryObject(formComp, root, { batchTrackingEnabled: true })
            const section = createTemporaryObject(batchSectionComp, root, { form: form, product: { id: 5, isProductWiseStock: false },
                                                                           isEdit: true })
            verify(findChild(section, "variantWiseNotice").visible)
            verify(!findChild(section, "batchBody").visible)
        }

        function test_datesOfTheNewBatch() {
            const form = createTemporaryObject(formComp, root, { batchTrackingEnabled: true })
            const section = createTemporaryObject(batchSectionComp, root, { form: form })
            section.pickManufacturing(new Date(2025, 2, 5))
            compare(form.batchManufacturingDateText, "05/03/2025")
            verify(section.pickExpiry(new Date(2025, 2, 5)))
            verify(!section.pickExpiry(new Date(2025, 2, 4)))
            compare(form.batchExpiryDateText, "05/03/2025")
            section.setTrackManufacturingDate(false)
            compare(form.batchManufacturingDateText, "")
            compare(form.variantBatchManufacturingDates, [undefined, undefined])
            compare(form.variantBatchManufacturingDateTexts, ["", ""])
        }

        // An expiry before the manufacturing day is refused with the "Invalid Date" notice.
        function test_expiryBeforeManufacturingIsAnInvalidDate() {
            const form = createTemporaryObject(formComp, root, { batchTrackingEnabled: true })
            const section = createTemporaryObject(batchSectionComp, root, { form: form })
            const toasts = createTemporaryObject(toastSpy, root)
            section.pickManufacturing(new Date(2025, 2, 5))
            verify(!section.pickExpiry(new Date(2025, 2, 4)))
            compare(toasts.count, 1)
            compare(toasts.signalArguments[0][0], "Invalid Date\nExpiry date must be after manufacturing date")
        }

        function test_warrantyTypeIsLabelled() {
            const form = createTemporaryObject(formComp, root)
            const section = createTemporaryObject(serialSectionComp, root, { form: form })
            compare(findChild(section, "warrantyTypeLabel").text, "Warranty Type")
            compare(findChild(section, "warrantyTypeBox").currentText, "Manufacturer")
        }

        function test_serialAndWarranty() {
            const form = createTemporaryObject(formComp, root)
            const section = createTemporaryObject(serialSectionComp, root, { form: form })
            section.setRequiresSerial(true)
            form.trackIMEI = true
            form.serialNumberFormat = "SN-{0000}"
            section.setRequiresSerial(false)
            section.setRequiresSerial(true)
            compare(form.trackIMEI, false)
            compare(form.serialNumberFormat, "")
            compare(form.hasWarranty, false)
            compare(form.warrantyPeriodMonths, 0)
            compare(form.warrantyPeriodText, "0")
            section.setWarranty(true)
            compare(form.warrantyPeriodMonths, 12)
            section.setMonthsText("abc")
            compare(form.warrantyPeriodMonths, 12)
            compare(form.warrantyPeriodText, "abc")
            section.setAllowBatchSelection(true)
            compare(form.allowBatchSelection, false) // batch tracking is off
            verify(!findChild(section, "allowBatchSwitch").enabled)
            verify(!findChild(section, "serialManagementCard").visible)
        }

        function test_expiryBadge_data() {
            return [{ tag: "29 days", d: 29, label: "Expiring Soon" }, { tag: "31 days", d: 31, label: "Fresh" },
                    { tag: "yesterday", d: -1, label: "Expired" }]
        }
        function test_expiryBadge(data) {
            const badge = createTemporaryObject(badgeComp, root, { expiryDate: days(data.d) })
            compare(findChild(badge, "expiryLabel").text, data.label)
            const none = createTemporaryObject(badgeComp, root)
            verify(!none.visible)
        }

        function test_addDialogsHandBackTheirValues() {
            let got = null
            const batch = createTemporaryObject(addBatchComp, root, { onAdd: (v) => got = v })
            verify(!batch.submit())
            findChild(batch, "batchNumberField").text = " B7 "
            findChild(batch, "quantityField").text = "4"
            verify(batch.submit())
            compare(got.batchNumber, "B7")
            compare(got.quantity, 4)
            compare(got.purchasePrice, 0)

            const serial = createTemporaryObject(addSerialComp, root, { product: { trackIMEI: true }, onAdd: (v) => got = v })
            verify(findChild(serial, "imeiField").visible)
            verify(!findChild(serial, "macField").visible)
            verify(!serial.submit())
            findChild(serial, "serialField").text = " SN1 "
            verify(serial.submit())
            compare(got.serialNumber, "SN1")
            compare(got.imei, undefined)
        }
    }
}
