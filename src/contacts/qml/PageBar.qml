import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// A page bar: the page summary, rows per page, first / previous / next / last and a page entry.
// The buttons follow the loading flags: next waits for a page change to finish, the others do not.
ColumnLayout {
    id: root
    property int currentPage: 1
    property int totalPages: 1
    property int totalItems: 0
    property int pageSize: 10
    property bool isLoading: false
    property bool isLoadingMore: false
    property string summary: ""
    property string sizeLabel: ""
    property string goLabel: ""
    property string invalidPageToast: ""
    property string goText: ""
    readonly property var sizes: [10, 20, 50, 100]
    readonly property bool canFirst: currentPage >= 2 && !isLoading
    readonly property bool canPrevious: canFirst
    readonly property bool canNext: currentPage < totalPages && !isLoading && !isLoadingMore
    readonly property bool canLast: currentPage < totalPages && !isLoading
    readonly property bool canGo: !isLoading && goText !== ""

    signal pageRequested(int page)
    signal pageSizeChosen(int size)
    signal goTextEdited(string text)
    signal pageJumped()

    // The typed page when it is a whole number within 1..totalPages; otherwise the rule's words naming the
    // field, or the toast for a page beyond the last.
    function go() {
        if (!canGo)
            return false
        if (!goField.validate()) {
            Utils.showToast(goField.errorText)
            return false
        }
        const n = NumberRules.value(goText, "wholeQuantity")
        if (n < 1 || n > totalPages) {
            Utils.showToast(invalidPageToast)
            return false
        }
        pageRequested(n)
        goField.text = ""
        pageJumped()
        return true
    }

    component NavButton: Text {
        textFormat: Text.PlainText
        property bool on: true
        signal pressed()
        font.pixelSize: 18
        color: on ? "#0E7CF4" : "#ADB5BD"
        TapHandler { onTapped: if (parent.on) parent.pressed() }
    }

    RowLayout {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; objectName: "pageSummary"; text: root.summary; font.pixelSize: 12 }
        Item { Layout.fillWidth: true }
        NavButton { objectName: "firstPage"; text: "⏮"; on: root.canFirst; onPressed: root.pageRequested(1) }
        NavButton { objectName: "previousPage"; text: "◀"; on: root.canPrevious; onPressed: root.pageRequested(root.currentPage - 1) }
        Spinner { visible: root.isLoadingMore; width: 16; height: 16 }
        NavButton { objectName: "nextPage"; text: "▶"; on: root.canNext; onPressed: root.pageRequested(root.currentPage + 1) }
        NavButton { objectName: "lastPage"; text: "⏭"; on: root.canLast; onPressed: root.pageRequested(root.totalPages) }
    }
    RowLayout {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; text: root.sizeLabel; font.pixelSize: 12 }
        KComboBox {
            objectName: "pageSizeBox"
            enabled: !root.isLoading
            model: root.sizes
            currentIndex: Math.max(0, root.sizes.indexOf(root.pageSize))
            onActivated: i => root.pageSizeChosen(root.sizes[i])
        }
        Item { Layout.fillWidth: true }
        Text { textFormat: Text.PlainText; text: root.goLabel; font.pixelSize: 12 }
        TextField {
            id: goField
            objectName: "goToPageField"
            implicitWidth: 64
            inputMethodHints: Qt.ImhDigitsOnly
            // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
            readonly property string shownName: root.goLabel.replace(/[:\s]+$/, "")
            readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "wholeQuantity"))
            property bool checked: false
            readonly property string errorText: checked ? numberError : ""
            function validate() { checked = true; return numberError === "" }
            onTextEdited: { checked = false; root.goTextEdited(text) }
        }
        Button {
            objectName: "goButton"
            text: LocalString.tr("Go", LocalString.revision)
            enabled: root.canGo
            onClicked: root.go()
        }
    }
}
