import QtQuick
import QtQuick.Controls
import Kiravo

// "Contact us": booking a printer and application demo at the store or on a call.
Page {
    id: screen
    objectName: "bookingScreen"
    readonly property var help: Registry.get("HelpSupportController")
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function required(message) { return function(text) { return text.length === 0 ? message : "" } }
    Component.onDestruction: if (help) help.clearData()

    UtilsWidget { id: dialogs }
    header: TavoToolBar { title: screen.t("cont_us") }

    Component {
        id: datePick
        Column {
            property var dialog: null
            width: 340
            spacing: 8
            CalendarPicker { id: cal; width: 340; height: 320; firstDate: new Date(); lastDate: new Date(3025, 0, 1)
                             onPicked: (d) => parent.dialog.closeWith(d) }
        }
    }
    Component {
        id: timePick
        Column {
            property var dialog: null
            width: 280
            spacing: 8
            TimePicker { id: wheels; width: 280; height: 200; hour: new Date().getHours(); minute: new Date().getMinutes() }
            CustomButtons { objectName: "timeOk"; label: LocalString.tr("OK", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter
                            onTapped: parent.dialog.closeWith({ hour: wheels.hour, minute: wheels.minute }) }
        }
    }
    Component {
        id: submitted
        Column {
            property var dialog: null
            width: 380
            spacing: 12
            padding: 16
            Rectangle { width: 80; height: 80; radius: 40; color: "green"; anchors.horizontalCenter: parent.horizontalCenter
                        KIcon { anchors.centerIn: parent; name: "check"; color: "white"; size: 48 } }
            Text { textFormat: Text.PlainText; width: 348; text: screen.t("contact_us_req_submitted"); font.bold: true; font.pixelSize: 18
                   horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap }
            CustomButtons { objectName: "openHelp"; label: screen.t("cont_us"); anchors.horizontalCenter: parent.horizontalCenter
                            onTapped: parent.dialog.closeWith("help") }
        }
    }

    function pickAppointment() {
        dialogs.showTavoDialog(datePick, { width: 348 }).then(function(day) {
            if (!(day instanceof Date))
                return
            dialogs.showTavoDialog(timePick, { width: 288 }).then(function(time) {
                if (!time || time.hour === undefined)
                    return
                help.setAppointment(day, time.hour, time.minute)
            })
        })
    }

    function submit() {
        if (!Utils.checkForPermission("bookingPrinter", "edit")) {
            Navigator.toNamed("/permissionDenied")
            return
        }
        let valid = true
        for (const f of [first, email, mobile, when, address, message, pincode])
            if (!f.validate()) valid = false
        if (!valid)
            return
        help.submitContactUs(function(ok) {
            if (!ok)
                return
            help.clearData()
            dialogs.showTavoDialog(submitted, { width: 388 }).then(function(value) {
                Navigator.pop()
                if (value === "help")
                    Navigator.toNamed("/helpSupport")
            })
        })
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
        Flickable {
            anchors.fill: parent
            anchors.bottomMargin: 90
            contentHeight: form.height + 32
            clip: true
            Column {
                id: form
                x: 20; y: 16
                width: screen.width - 40
                spacing: 12
                Text { textFormat: Text.PlainText; text: screen.t("book_print_demo"); font.bold: true; font.pixelSize: 22; width: parent.width; wrapMode: Text.WordWrap }
                Text { textFormat: Text.PlainText; text: screen.t("our_agent_reach"); color: "#9E9E9E"; font.pixelSize: 18; width: parent.width; wrapMode: Text.WordWrap }
                MyTextField { id: first; objectName: "bookingFirstName"; width: parent.width; name: screen.t("first_name"); isRequired: true
                              maxLength: 100; validator: screen.required(screen.t("hs_first_name_req"))
                              text: screen.help ? screen.help.bookingFirstNameController : ""
                              onTextChanged: if (screen.help) screen.help.bookingFirstNameController = text }
                MyTextField { id: email; objectName: "bookingEmail"; width: parent.width; name: screen.t("email"); isRequired: true
                              keyboardType: "email"; maxLength: 100; validator: screen.required(screen.t("email_req"))
                              text: screen.help ? screen.help.bookingEmailController : ""
                              onTextChanged: if (screen.help) screen.help.bookingEmailController = text }
                MyTextField { id: mobile; objectName: "bookingMobile"; width: parent.width; name: screen.t("mobi_num"); isRequired: true
                              inputFilter: "digits"; keyboardType: "number"; maxLength: 10; validator: screen.required(screen.t("mob_num_req"))
                              text: screen.help ? screen.help.bookingMobileController : ""
                              onTextChanged: if (screen.help) screen.help.bookingMobileController = text }
                Item {
                    width: parent.width
                    height: when.height
                    MyTextField { id: when; objectName: "bookingDateTime"; width: parent.width; name: screen.t("appoint_date_time"); isRequired: true
                                  readOnly: true; validator: screen.required(screen.t("appoint_date_time_req"))
                                  text: screen.help ? screen.help.bookingDateTimeController : "" }
                    MouseArea { anchors.fill: parent; onClicked: screen.pickAppointment() }
                }
                MyTextField { id: address; objectName: "bookingAddress"; width: parent.width; name: screen.t("address"); isRequired: true
                              maxLines: 5; maxLength: 500; keyboardType: "multiline"; validator: screen.required(screen.t("address_req"))
                              text: screen.help ? screen.help.bookingAddressController : ""
                              onTextChanged: if (screen.help) screen.help.bookingAddressController = text }
                MyTextField { id: message; objectName: "bookingMessage"; width: parent.width; name: screen.t("msg_optional")
                              minLines: 4; maxLines: 5; maxLength: 500; keyboardType: "multiline"
                              text: screen.help ? screen.help.bookingMessageController : ""
                              onTextChanged: if (screen.help) screen.help.bookingMessageController = text }
                MyTextField { id: pincode; objectName: "bookingPincode"; width: parent.width; name: screen.t("pincode"); isRequired: true
                              keyboardType: "number"; maxLines: 5; maxLength: 500; validator: screen.required(screen.t("pin_req"))
                              text: screen.help ? screen.help.bookingPincodeController : ""
                              onTextChanged: if (screen.help) screen.help.bookingPincodeController = text }
            }
        }
        Column {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottomMargin: 25
            PermissionAwareWidget { permission: "bookingPrinter"; child: submitButton }
        }
        Component { id: submitButton; CustomButtons { objectName: "bookingSubmit"; label: screen.t("submit"); onTapped: screen.submit() } }
    }
}
