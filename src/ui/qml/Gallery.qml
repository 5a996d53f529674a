import QtQuick
import QtQuick.Controls
import Kiravo

// Test helper page (not a route): every shared control, with openDialog(name) for each dialog.
ApplicationWindow {
    id: window
    objectName: "galleryWindow"
    width: 1400
    height: 1000
    visible: true
    color: "#F4F6F9"

    readonly property var dialogNames: ["web", "tavo", "typed", "page", "sticky", "autoHeight", "align",
        "sheet", "sheetNoScroll", "confirm", "confirm2", "alert", "filePick", "periodPicker", "crop"]
    property var keyboardController: keyboard
    property var current: null

    onWidthChanged: Theme.updateWindowSize(width, height)
    onHeightChanged: Theme.updateWindowSize(width, height)

    function openDialog(name) {
        switch (name) {
        case "web": utils.showWebDialog(demoList, { title: "Select items", width: 520, height: 420 }); break
        case "tavo": utils.showTavoDialog(demoForm, { width: 360 }); break
        case "typed": utils.showTavoTypedDialog(demoList, 360); break
        case "page": utils.showDialogPage(demoList, { width: 500, height: 600 }); break
        case "sticky": utils.showTavoStickyButtonDialogBox(demoButtons, demoForm, { title: "Add customer", width: 520 }); break
        case "autoHeight": utils.showWebDialogAutoHeight(demoForm, 420); break
        case "align": utils.showWebDialogAlign(demoList, 700, 380); break
        case "sheet": utils.showTavoBottomSheet(demoList); break
        case "sheetNoScroll": utils.showTavoBottomSheetWithOutScroll(demoForm, {}); break
        case "confirm": utils.showConfirmationDialog(null, null, {}); break
        case "confirm2": utils.showConfirmationDialog2("Discard this bill?", null, null); break
        case "alert": utils.showAlertDialog(demoAlert, 520); break
        case "filePick": utils.pickFileDialog({}); break
        case "periodPicker": utils.showDialogPage(demoPeriodSheet, { width: 440, height: 680 }); break
        case "crop": utils.showTavoDialog(demoCrop, { width: 640 }); break
        }
    }
    function closeDialogs() {
        if (current)
            current.dismiss()
    }

    QtObject {
        id: galleryStore
        property var data: ({ keyboard_dx: 880, keyboard_dy: 600, keyboard_width: 480, keyboard_height: 300 })
        function value(key) { return data[key] }
        function setValue(key, v) { data[key] = v }
    }
    KeyboardController { id: keyboard; store: galleryStore }
    UtilsWidget {
        id: utils
        keyboard: keyboard
        onOpened: (d) => window.current = d
        onClosed: window.current = null
    }

    header: TavoToolBar {
        title: "Invoice Settings"
        subtitle: "Shared controls gallery"
        showNetworkSpeed: true
        networkSpeed: 1536
        socketStatus: "connected"
        CustomButtons { label: "Save"; buttonWidth: 110; margin: 0; fontSize: 12 }
    }

    Component {
        id: demoList
        Column {
            width: 340
            spacing: 6
            padding: 14
            Repeater {
                model: ["Paneer Tikka", "Masala Dosa", "Filter Coffee", "Gulab Jamun"]
                Text { textFormat: Text.PlainText; required property string modelData; text: modelData; font.pixelSize: 15; color: "#212529" }
            }
        }
    }
    Component {
        id: demoForm
        Column {
            width: 340
            spacing: 10
            padding: 10
            MyTextField { width: 320; name: "Customer name"; isRequired: true }
            MyTextField { width: 320; name: "Phone"; inputFilter: "phone"; maxLength: 13; keyboardType: "phone" }
        }
    }
    Component {
        id: demoButtons
        Row {
            spacing: 10
            layoutDirection: Qt.RightToLeft
            CustomButtons { label: "Save"; buttonWidth: 120; margin: 0 }
            CustomButtons { label: "Cancel"; buttonWidth: 120; margin: 0; color: "#EEEEEE"; textColor: "#212529" }
        }
    }
    Component {
        id: demoAlert
        Column {
            spacing: 12
            padding: 20
            Text { textFormat: Text.PlainText; text: "Sync required"; font.bold: true; font.pixelSize: 18; color: "#212529" }
            Text { textFormat: Text.PlainText; text: "Some bills are waiting to be sent. Connect to the internet to sync them."; width: 460; wrapMode: Text.WordWrap; font.pixelSize: 14; color: "#828282" }
        }
    }

    DateRangeController { id: galleryRange }
    Component {
        id: demoPeriodSheet
        PeriodPickerSheet {
            width: 440
            height: 680
            picker: PeriodPicker { dateRange: galleryRange; storeCreatedAt: "2023-06-01T10:00:00Z" }
        }
    }
    Component {
        id: demoCrop
        ImageCropView { width: 640; height: 480; type: "BANNER" }
    }
    DownloadController { id: galleryDownload }

    component Section: Column {
        property alias title: caption.text
        default property alias items: body.data
        spacing: 8
        Text { textFormat: Text.PlainText; id: caption; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 13; color: "#828282" }
        Flow { id: body; width: parent.width; spacing: 12 }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: grid.height + 40
        Grid {
            id: grid
            x: 20; y: 20
            columns: 3
            columnSpacing: 24
            rowSpacing: 24
            width: parent.width - 40
            readonly property real col: (width - 48) / 3

            Section {
                title: "TEXT FIELDS"
                width: grid.col
                MyTextField { width: grid.col; name: "Price"; inputFilter: "decimal"; decimalPlaces: 2; keyboardType: "decimal"; text: "249.50"; isRequired: true }
                MyTextField { width: grid.col; name: "Password"; isPassword: true; text: "secret" }
                MyTextField { id: invalidField; width: grid.col; name: "Surname"; text: "D'Souza"; Component.onCompleted: validate() }
                MyTextField { width: grid.col; name: "Search" ; hintText: "Search products" }
                MyTextField { width: grid.col; name: "Address"; maxLines: 3; text: "12, MG Road\nIndiranagar\nBengaluru 560038" }
            }
            Section {
                title: "BUTTONS AND CONTAINERS"
                width: grid.col
                CustomButtons { label: "Save bill"; buttonWidth: 160; icon: "check" }
                CustomButtons { label: "Delete"; buttonWidth: 120; color: "#F44336" }
                CustomContainer {
                    width: grid.col; height: 70; radius: 12; padding: 12; elevation: 2; borderColor: "#34000000"
                    Column {
                        Text { textFormat: Text.PlainText; text: "Today's sales"; font.pixelSize: 12; color: "#828282" }
                        Text { textFormat: Text.PlainText; text: "₹ 12,450.00"; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 20; color: "#212529" }
                    }
                }
                CustomContainerGradients {
                    width: grid.col; height: 60; radius: 12; padding: 12
                    gradientStart: "#0E7CF4"; gradientEnd: "#04419E"
                    Text { textFormat: Text.PlainText; text: "Upgrade to Premium"; color: "white"; font.bold: true; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                }
                GradientText { text: "Kiravo POS"; font: Qt.font({ family: Theme.fontFamily, pixelSize: 26, bold: true }) }
            }
            Section {
                title: "CHIPS, TIPS, MARQUEE"
                width: grid.col
                StatusChip { label: "Created by Ravi"; icon: "person"; color: "#0E7CF4"; size: 14 }
                StatusChip { label: "Edited by Asha"; icon: "edit"; color: "#F7651C"; size: 14 }
                StatusChip { label: "KOT #12"; icon: "check"; color: "#2E7D32"; size: 14 }
                AppointmentTypeChip { type: "IN_STORE" }
                AppointmentTypeChip { type: "ONLINE_HOME_VISIT" }
                AppointmentTypeChip { type: "WALK_IN" }
                Row {
                    spacing: 12
                    VibrateNotificationIcon { count: 3 }
                    VibrateNotificationIcon { count: 0; backgroundColor: "#E3F0FE" }
                }
                TipsBox { width: grid.col; text: "Tip: press Tab to move to the next field and Enter to save." }
                MarqueeWidget {
                    width: grid.col; height: 24
                    Text { textFormat: Text.PlainText; text: "Special offer: 10% off on all sweets this Diwali — order online and pick up in store!"; font.pixelSize: 14; color: "#212529" }
                }
            }
            Section {
                title: "EMPTY STATES AND LOADING"
                width: grid.col
                EmptyState { width: grid.col; message: "No orders yet" }
                EmptyStateRow {}
                LoadingPanel { width: grid.col; windowHeight: 160 }
            }
            Section {
                title: "SPLASH FOOTER"
                width: grid.col
                SplashBottomPanel { width: grid.col }
            }
            Section {
                title: "CALENDAR AND TIME"
                width: grid.col
                CalendarPicker {
                    width: Math.min(300, grid.col)
                    firstDate: new Date(2024, 0, 5)
                    lastDate: new Date(2024, 1, 20)
                    selectedDate: new Date(2024, 1, 14)
                }
                TimePicker { width: 200; height: 150; hour: 9; minute: 30 }
            }
            Section {
                title: "TOOLBAR STATES"
                width: grid.col
                TavoToolBar { width: grid.col; title: "Orders"; showNetworkSpeed: true; networkSpeed: 20; isSlowInternet: true; socketStatus: "connecting" }
                TavoToolBar { width: grid.col; title: "Stock"; showBackButton: false; isMeasuringSpeed: true; socketStatus: "failed" }
                TavoToolBar { width: grid.col; title: "Billing"; actionsOnly: true; CustomButtons { label: "New"; buttonWidth: 80; margin: 0 } }
            }
        }
    }

    Item {
        id: keyboardField
        MyTextField { id: kbTarget; visible: false; name: "Qty"; inputFilter: "digits" }
    }
    FloatingDownloadDialog { controller: galleryDownload }
    LoadingOverlay {}
    DraggableResizableKeyboard {
        anchors.fill: parent
        controller: keyboard
        z: 500
    }
    Component.onCompleted: {
        Theme.updateWindowSize(width, height)
        galleryDownload.show()
        keyboard.showKeyboard(kbTarget, "alphaEmail")
    }
}
