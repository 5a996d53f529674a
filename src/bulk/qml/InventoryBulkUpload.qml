import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kiravo

// "/inventoryBulkUpload": products from an Excel workbook (its rows counted first), the sample workbook,
// and sending the workbook to support over WhatsApp.
Rectangle {
    id: root
    objectName: "inventoryBulkUpload"
    color: "white"
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property real winW: Window.window ? Window.window.width : width
    function t(text) { return LocalString.tr(text, LocalString.revision) }

    UtilsWidget { id: ownDialogs }
    BulkUploadScreen { id: screen }

    function takeUpload(path) {
        if (!screen.accept(path))
            dialogs.showAlertDialog(invalidAlert, Math.min(winW * 0.4, 420))
    }
    function takeShare(path) {
        if (!path) {
            Toasts.toastRequested(root.t("no_file_sel"))
            return
        }
        if (!screen.share(path))
            dialogs.showAlertDialog(shareAlert, Math.min(winW * 0.4, 420))
    }
    function openFilePicker() {
        if (screen.pickerReplaced()) { takeUpload(screen.pickFor("upload")); return }
        uploadPicker.open()
    }
    function openShareExplorer() {
        if (screen.pickerReplaced()) { takeShare(screen.pickFor("share")); return }
        sharePicker.open()
    }

    FileDialog {
        id: uploadPicker
        title: root.t("select_file")
        nameFilters: ["Spreadsheets (*.csv *.xlsx)"]
        fileMode: FileDialog.OpenFile
        onAccepted: root.takeUpload(String(selectedFile))
    }
    FileDialog {
        id: sharePicker
        title: root.t("select_file")
        nameFilters: ["Excel (*.xlsx)"]
        fileMode: FileDialog.OpenFile
        onAccepted: root.takeShare(String(selectedFile))
        onRejected: root.takeShare("")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar { Layout.fillWidth: true; title: root.t("upl_xl_file"); toolbarHeight: 60; centerTitle: false }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                width: Math.min(scroll.availableWidth - 40, 720)
                x: (scroll.availableWidth - width) / 2
                spacing: 16
                Item { Layout.preferredHeight: 8 }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: root.t("impo_xl_file")
                }
                Button {
                    objectName: "downloadSample"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: "📄 " + root.t("down_sampl_file")
                    onClicked: screen.downloadSample()
                }
                Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: root.t("bk_supported_xlsx"); color: "#FFA000" }
                Button {
                    objectName: "selectWorkbook"
                    Layout.alignment: Qt.AlignHCenter
                    highlighted: true
                    text: "📂 " + root.t("select_file")
                    onClicked: root.openFilePicker()
                }
                ColumnLayout {
                    visible: screen.acceptedPath !== ""
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    Text { textFormat: Text.PlainText; objectName: "workbookName"; Layout.alignment: Qt.AlignHCenter; text: screen.fileName; color: "green"; font.bold: true }
                    Text { textFormat: Text.PlainText; objectName: "workbookRows"; Layout.alignment: Qt.AlignHCenter; text: screen.progressText }
                    Button {
                        objectName: "uploadWorkbook"
                        Layout.alignment: Qt.AlignHCenter
                        highlighted: true
                        enabled: !screen.uploading
                        text: "⬆ " + root.t("upl_file")
                        onClicked: screen.upload()
                    }
                }
                Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: root.t("unable_send_on_wa") }
                Button {
                    objectName: "shareWorkbook"
                    Layout.alignment: Qt.AlignHCenter
                    palette.button: "#25D366"
                    text: "🟢 " + root.t("share_on_wa")
                    onClicked: root.openShareExplorer()
                }
            }
        }
    }

    Component {
        id: invalidAlert
        ColumnLayout {
            property var dialog
            objectName: "invalidWorkbookAlert"
            spacing: 12
            Text { textFormat: Text.PlainText; text: root.t("inv_file"); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; text: root.t("sel_csv_xls") }
            Button { objectName: "invalidWorkbookOk"; Layout.alignment: Qt.AlignRight; text: root.t("ok_lbl"); onClicked: parent.dialog.closeWith(true) }
        }
    }
    Component {
        id: shareAlert
        ColumnLayout {
            property var dialog
            spacing: 12
            Text { textFormat: Text.PlainText; text: root.t("no_file_sel"); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; text: root.t("sel_file_to_share") }
            Button { Layout.alignment: Qt.AlignRight; text: root.t("ok_lbl"); onClicked: parent.dialog.closeWith(true) }
        }
    }
}
