import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The booking's customer: name, mobile with the toggle of the optional fields, their checks once typed
// into, the customers the typed text finds, GST number and birthday. Shown inline in the summary and, from
// its "Customers" button, in a dialog; both write straight into the cart.
ColumnLayout {
    id: section
    property string prefix: "appt"              // objectNames: "<prefix>CustomerName", ...
    property var engine: null                   // the summary's checkout engine (customer edits, suggestions)
    property bool showMore: false
    property bool isDialog: false               // the dialog has its own heading
    readonly property var customer: Registry.get("CustomerForm")
    readonly property var form: AppointmentScreens.appointmentController()
    signal birthdayRequested()
    function focusName() { customerName.forceActiveFocus() }
    spacing: 8

    Text { textFormat: Text.PlainText; visible: !section.isDialog; text: LocalString.tr("appt_customer", LocalString.revision); font.bold: true }
    TextField {
        id: customerName
        objectName: section.prefix + "CustomerName"
        property bool touched: false
        Layout.fillWidth: true
        placeholderText: LocalString.tr("appt_customer_name", LocalString.revision) + " *"
        text: section.customer ? section.customer.name : ""
        onTextEdited: { touched = true; section.engine.editCustomerName(text) }
        onEditingFinished: section.engine.leaveCustomerField()
        KeyNavigation.tab: customerMobile
    }
    Text {
        textFormat: Text.PlainText
        objectName: section.prefix + "NameError"
        visible: customerName.touched && text !== ""
        text: section.form ? section.form.nameError(customerName.text) : ""
        color: "#E53935"; font.pixelSize: 11
    }
    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: customerMobile
            objectName: section.prefix + "CustomerMobile"
            property bool touched: false
            Layout.fillWidth: true
            placeholderText: LocalString.tr("appt_customer_mobile", LocalString.revision) + " *"
            inputMethodHints: Qt.ImhDigitsOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,10}/ }
            maximumLength: 10
            text: section.customer ? section.customer.mobile : ""
            onTextEdited: { touched = true; section.engine.editCustomerMobile(text) }
            onEditingFinished: section.engine.leaveCustomerField()
            // A red frame while the typed mobile does not pass its check.
            Rectangle {
                objectName: section.prefix + "MobileInvalidFrame"
                anchors.fill: parent
                visible: customerMobile.touched && mobileErrorText.text !== ""
                color: "transparent"; border.color: "#E53935"; border.width: 2; radius: 3
            }
        }
        // Shows or hides the GST and birthday fields.
        Button {
            objectName: section.prefix + "MoreCustomerFields"
            Layout.preferredWidth: height
            text: section.showMore ? "−" : "+"
            font.bold: true
            background: Rectangle { radius: 4; color: section.showMore ? "#E3F2FD" : "#F1F3F5"; border.color: "#CED4DA" }
            onClicked: section.showMore = !section.showMore
        }
    }
    Text {
        id: mobileErrorText
        textFormat: Text.PlainText
        objectName: section.prefix + "MobileError"
        visible: customerMobile.touched && text !== ""
        text: section.form ? section.form.mobileError(customerMobile.text) : ""
        color: "#E53935"; font.pixelSize: 11
    }
    // The customers the typed name or mobile finds: a tap takes one into the booking.
    Flickable {
        id: suggestions
        objectName: section.prefix + "Suggestions"
        readonly property var customers: Registry.get("CustomerController")
        readonly property var found: customers ? customers.customerSuggestions : null
        visible: !!found && found.count > 0 && section.customer
                 && (section.customer.name !== "" || section.customer.mobile !== "")
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(suggestionFlow.implicitHeight, (section.Window.height || 800) * 0.18)
        contentHeight: suggestionFlow.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Flow {
            id: suggestionFlow
            width: suggestions.width; spacing: 6
            Repeater {
                model: suggestions.visible ? suggestions.found : null
                delegate: Rectangle {
                    id: sugg
                    required property var record
                    required property int index
                    objectName: section.prefix + "Suggestion_" + sugg.index
                    readonly property real due: sugg.record.dueAmount || 0
                    readonly property bool taken: section.customer && (sugg.record.mobile || "") === section.customer.mobile.trim()
                                                  && (sugg.record.name || "") === section.customer.name.trim()
                    width: (suggestionFlow.width - 6) / 2; height: Math.max(width / 3.2, 48); radius: 8
                    color: taken ? "#E8F5E9" : "white"
                    border.color: "#E0E0E0"
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 6
                        Column {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; width: parent.width; font.bold: true; elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap
                                    text: { const n = sugg.record.name || ""; return n.charAt(0).toUpperCase() + n.slice(1) } }
                            Label { textFormat: Text.PlainText; text: sugg.record.mobile || ""; color: "#6C757D"; font.pixelSize: 11 }
                        }
                        Column {
                            spacing: 2
                            Rectangle {
                                width: dueText.implicitWidth + 10; height: 18; radius: 9
                                color: due > 0 ? "#FDECEA" : due < 0 ? "#E8F5E9" : "#F1F3F5"
                                Label { id: dueText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 11
                                        text: (due > 0 ? "⚠ " : due < 0 ? "▣ " : "") + "₹" + due.toFixed(2)
                                        color: due > 0 ? "#D32F2F" : due < 0 ? "#2E7D32" : "#333333" }
                            }
                            Rectangle {
                                visible: sugg.record.isRepeated === true
                                width: repeatText.implicitWidth + 10; height: 18; radius: 9; color: "#E3F2FD"
                                Label { id: repeatText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 10; color: "#1565C0"
                                        text: "⟳ " + LocalString.tr("appt_repeat", LocalString.revision)
                                              + (sugg.record.lastOrderTimeAgo ? " (" + sugg.record.lastOrderTimeAgo + ")" : "") }
                            }
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: section.engine.pickSuggestion(sugg.index) }
                }
            }
        }
    }

    // The optional customer fields, opened by the toggle beside the mobile.
    Item {
        id: moreCustomer
        Layout.fillWidth: true
        Layout.preferredHeight: section.showMore ? moreCustomerColumn.implicitHeight : 0
        Behavior on Layout.preferredHeight { NumberAnimation { duration: 300 } }
        visible: Layout.preferredHeight > 0
        clip: true
        ColumnLayout {
            id: moreCustomerColumn
            width: parent.width
            TextField {
                objectName: section.prefix + "CustomerGst"
                Layout.fillWidth: true
                placeholderText: LocalString.tr("gst_num", LocalString.revision)
                maximumLength: 100
                text: section.customer ? section.customer.gstNumber : ""
                onTextEdited: if (section.customer) section.customer.gstNumber = text
                KeyNavigation.tab: birthdayField
            }
            TextField {
                id: birthdayField
                objectName: section.prefix + "CustomerBirthday"
                Layout.fillWidth: true
                readOnly: true
                placeholderText: LocalString.tr("birthday", LocalString.revision)
                text: section.customer ? section.customer.birthday : ""
                Keys.onReturnPressed: section.birthdayRequested()
                Keys.onSpacePressed: section.birthdayRequested()
                MouseArea { anchors.fill: parent; onClicked: section.birthdayRequested() }
            }
        }
    }

}
