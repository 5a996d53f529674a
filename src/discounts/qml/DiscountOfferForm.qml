import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The offer form inside the create and edit dialogs. It keeps nothing of the offer: every control reads
// and writes the controller's form state.
Item {
    id: form
    objectName: "offerForm"
    property var c: null
    property bool isEdit: false
    property var dialog: null
    property bool conditionsExpanded: true
    property bool rulesExpanded: false
    implicitWidth: 900
    // The form scrolls in its own area, so the wheel moves it wherever the pointer is over the body.
    implicitHeight: Math.min(body.implicitHeight, (Overlay.overlay ? Overlay.overlay.height : 768) * 0.95 - 160)

    readonly property var types: ["ITEM", "BILL", "BOGO", "COUPON"]
    readonly property var typeColours: ({ "ITEM": "#3B82F6", "BILL": "#10B981", "BOGO": "#F59E0B", "COUPON": "#8B5CF6" })
    readonly property var typeLines: ({ "ITEM": LocalString.tr("Discount on specific cart items", LocalString.revision), "BILL": LocalString.tr("Discount on total bill amount", LocalString.revision),
                                        "BOGO": LocalString.tr("Buy X items — get Y for free", LocalString.revision), "COUPON": LocalString.tr("Coupon-code driven discount", LocalString.revision) })
    readonly property var typeIcons: ({ "ITEM": "📦", "BILL": "🧾", "BOGO": "🎁", "COUPON": "🎟" })

    DiscountPickerDialog { id: picker; property var apply: null; onPicked: (t) => { if (apply) apply(t) } }
    function pickDate(current, apply) { picker.apply = apply; picker.openFor(current, false) }
    function pickTime(current, apply) { picker.apply = apply; picker.openFor(current, true) }

    Flickable {
    id: scroller
    objectName: "offerFormScroller"
    anchors.fill: parent
    clip: true
    contentHeight: body.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    Column {
    id: body
    width: form.width - 12
    spacing: 14

    Row {
        spacing: 8
        width: body.width
        Text { textFormat: Text.PlainText; text: form.isEdit ? "✎" : "⊕"; font.pixelSize: 22; color: "#0E7CF4"; anchors.bottom: nameField.bottom }
        DiscountField {
            id: nameField
            objectName: "offerName"
            width: body.width - 40
            label: LocalString.tr("Offer Name *", LocalString.revision)
            hint: LocalString.tr("e.g. Weekend Flash Sale", LocalString.revision)
            text: form.c.nameController
            onEdited: (t) => form.c.nameController = t
            Component.onCompleted: input.forceActiveFocus()
        }
    }

    DiscountSection {
        width: body.width
        title: LocalString.tr("Offer Type", LocalString.revision)
        Column {
            width: parent.width
            spacing: 8
            Row {
                spacing: 8
                Repeater {
                    model: form.types
                    Rectangle {
                        objectName: "offerTypeTile_" + modelData
                        readonly property bool selected: form.c.offerType === modelData
                        width: 100; height: 56; radius: 10
                        color: selected ? form.typeColours[modelData] : "white"
                        border.color: selected ? form.typeColours[modelData] : "#D1D5DB"
                        Behavior on color { ColorAnimation { duration: 180 } }
                        Column {
                            anchors.centerIn: parent
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: form.typeIcons[modelData]; font.pixelSize: 16 }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr(modelData, LocalString.revision); font.bold: true; font.pixelSize: 12
                                   color: parent.parent.selected ? "white" : "#212529" }
                        }
                        MouseArea { anchors.fill: parent; onClicked: form.c.offerType = modelData }
                    }
                }
            }
            Rectangle {
                visible: form.typeLines[form.c.offerType] !== undefined
                width: parent.width; height: 30; radius: 6
                readonly property color tone: form.typeColours[form.c.offerType] || "#676767"
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.4)
                Text { textFormat: Text.PlainText; objectName: "offerTypeLine"; x: 10; anchors.verticalCenter: parent.verticalCenter
                       text: form.typeLines[form.c.offerType] || ""; color: parent.tone; font.pixelSize: 12 }
            }
        }
    }

    DiscountSection {
        width: body.width
        title: LocalString.tr("Discount Value", LocalString.revision)
        Column {
            width: parent.width
            spacing: 10
            Row {
                spacing: 8
                Text { textFormat: Text.PlainText; text: LocalString.tr("Type", LocalString.revision); anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12; color: "#374151" }
                Repeater {
                    model: [["PERCENT", LocalString.tr("Percentage (%)", LocalString.revision)], ["FLAT", LocalString.tr("Flat Amount (₹)", LocalString.revision)]]
                    Rectangle {
                        objectName: "valueType_" + modelData[0]
                        readonly property bool selected: form.c.valueType === modelData[0]
                        width: segText.implicitWidth + 24; height: 30; radius: 6
                        color: selected ? "#0E7CF4" : "white"
                        border.color: selected ? "#0E7CF4" : "#D1D5DB"
                        Text { textFormat: Text.PlainText; id: segText; anchors.centerIn: parent; text: modelData[1]; font.pixelSize: 12; color: parent.selected ? "white" : "#212529" }
                        MouseArea { anchors.fill: parent; onClicked: form.c.valueType = modelData[0] }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 10
                DiscountField { objectName: "offerValue"; width: parent.width * 0.4; label: LocalString.tr("Discount Value *", LocalString.revision); numberRule: "amount"
                                text: form.c.valueController; onEdited: (t) => form.c.valueController = t }
                DiscountField { objectName: "offerPriority"; width: parent.width * 0.28; label: LocalString.tr("Priority", LocalString.revision); numberRule: "count"; numberOptional: true
                                text: form.c.priorityController; onEdited: (t) => form.c.priorityController = t }
                DiscountField { objectName: "offerMaxDiscount"; width: parent.width * 0.28; label: LocalString.tr("Max Discount Cap", LocalString.revision); numberRule: "amountOrZero"; numberOptional: true
                                text: form.c.maxDiscountController; onEdited: (t) => form.c.maxDiscountController = t }
            }
        }
    }

    DiscountSection {
        width: body.width
        title: LocalString.tr("Limits & Validity", LocalString.revision)
        Column {
            width: parent.width
            spacing: 10
            Row {
                width: parent.width
                spacing: 10
                DiscountField { objectName: "offerMinOrder"; width: (parent.width - 20) / 3; label: LocalString.tr("Min Order Value", LocalString.revision); numberRule: "amountOrZero"; numberOptional: true
                                text: form.c.minOrderValueController; onEdited: (t) => form.c.minOrderValueController = t }
                DiscountField { objectName: "offerUsageLimit"; width: (parent.width - 20) / 3; label: LocalString.tr("Usage Limit", LocalString.revision); numberRule: "wholeQuantity"; numberOptional: true
                                text: form.c.usageLimitController; onEdited: (t) => form.c.usageLimitController = t }
                DiscountField { objectName: "offerPerUserLimit"; width: (parent.width - 20) / 3; label: LocalString.tr("Per User Limit", LocalString.revision); numberRule: "wholeQuantity"; numberOptional: true
                                text: form.c.perUserLimitController; onEdited: (t) => form.c.perUserLimitController = t }
            }
            Row {
                width: parent.width
                spacing: 10
                DiscountField { objectName: "offerStartDate"; width: (parent.width - 40) / 2; label: LocalString.tr("Start Date", LocalString.revision); readOnly: true; pickIcon: "📅"
                                text: form.c.startDateController
                                onPickRequested: form.pickDate(form.c.startDateController, (t) => form.c.startDateController = t) }
                Text { textFormat: Text.PlainText; text: "→"; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 16 }
                DiscountField { objectName: "offerEndDate"; width: (parent.width - 40) / 2; label: LocalString.tr("End Date", LocalString.revision); readOnly: true; pickIcon: "📅"
                                text: form.c.endDateController
                                onPickRequested: form.pickDate(form.c.endDateController, (t) => form.c.endDateController = t) }
            }
            Row {
                width: parent.width
                spacing: 10
                DiscountField { objectName: "offerStartTime"; width: (parent.width - 40) / 2; label: LocalString.tr("Active From (time)", LocalString.revision); readOnly: true; pickIcon: "🕒"
                                text: form.c.startTimeController
                                onPickRequested: form.pickTime(form.c.startTimeController, (t) => form.c.startTimeController = t) }
                Text { textFormat: Text.PlainText; text: "→"; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 16 }
                DiscountField { objectName: "offerEndTime"; width: (parent.width - 40) / 2; label: LocalString.tr("Active Until (time)", LocalString.revision); readOnly: true; pickIcon: "🕒"
                                text: form.c.endTimeController
                                onPickRequested: form.pickTime(form.c.endTimeController, (t) => form.c.endTimeController = t) }
            }
        }
    }

    DiscountSection {
        objectName: "conditionsSection"
        width: body.width
        title: LocalString.tr("Conditions", LocalString.revision)
        expandable: true
        count: form.c.conditions.count
        expanded: form.conditionsExpanded
        onToggle: form.conditionsExpanded = !form.conditionsExpanded
        onAdd: form.c.addConditionDraft()
        Column {
            width: parent.width
            spacing: 8
            Text { textFormat: Text.PlainText; visible: form.c.conditions.count === 0; text: LocalString.tr("No conditions yet. Click + to add.", LocalString.revision); color: "#828282"; font.pixelSize: 12 }
            Repeater {
                model: form.c.conditions
                DiscountConditionCard { width: parent.width; c: form.c; index: model.index; draft: model.record; editor: form }
            }
        }
    }

    DiscountSection {
        objectName: "rulesSection"
        width: body.width
        title: LocalString.tr("Rules", LocalString.revision)
        expandable: true
        count: form.c.rules.count
        expanded: form.rulesExpanded
        onToggle: form.rulesExpanded = !form.rulesExpanded
        onAdd: form.c.addRuleDraft()
        Column {
            width: parent.width
            spacing: 8
            Text { textFormat: Text.PlainText; visible: form.c.rules.count === 0; text: LocalString.tr("No rules yet. Click + to add.", LocalString.revision); color: "#828282"; font.pixelSize: 12 }
            Repeater {
                model: form.c.rules
                DiscountRuleCard { width: parent.width; c: form.c; index: model.index; draft: model.record; editor: form }
            }
        }
    }

    DiscountSection {
        width: body.width
        title: LocalString.tr("Behaviour", LocalString.revision)
        Column {
            width: parent.width
            DiscountToggle { objectName: "toggleAutoApply"; width: parent.width; title: LocalString.tr("Auto Apply", LocalString.revision); subtitle: LocalString.tr("Applies automatically — no coupon code needed", LocalString.revision)
                             value: form.c.autoApply; onChanged: (v) => form.c.autoApply = v }
            DiscountToggle { objectName: "toggleAllowStacking"; width: parent.width; title: LocalString.tr("Allow Stacking", LocalString.revision); subtitle: LocalString.tr("Can combine with other active offers", LocalString.revision)
                             value: form.c.allowStacking; onChanged: (v) => form.c.allowStacking = v }
            DiscountToggle { objectName: "toggleExclusive"; width: parent.width; title: LocalString.tr("Exclusive", LocalString.revision); subtitle: LocalString.tr("No other offer applies at the same time", LocalString.revision)
                             value: form.c.exclusive; onChanged: (v) => form.c.exclusive = v }
            DiscountToggle { objectName: "toggleActive"; width: parent.width; title: LocalString.tr("Active", LocalString.revision); subtitle: LocalString.tr("Enable this offer immediately", LocalString.revision)
                             value: form.c.isActive; onChanged: (v) => form.c.isActive = v; activeColor: "#10B981" }
        }
    }
}
}
}
