import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The main menu's "Invoice Settings" page: the sample invoice beside the settings editor (5 : 3), each
// behind its right.
Rectangle {
    id: page
    objectName: "invoiceSettingsPage"
    property var holder: Registry.get("InvoiceController")
    readonly property bool mayView: Utils.hasPermission("invoice", "view", Utils.permissionRevision)
    readonly property bool mayEdit: Utils.hasPermission("invoice", "edit", Utils.permissionRevision)
    color: "white"

    Loader {
        anchors.fill: parent
        sourceComponent: page.mayView && page.mayEdit ? content : denied
    }
    Component { id: denied; PermissionDeniedScreen { showAppBar: false } }
    Component {
        id: content
        ColumnLayout {
            spacing: 0
            TavoToolBar {
                Layout.fillWidth: true
                title: LocalString.tr("inv_settings", LocalString.revision)
                showBackButton: false
                ToolButton {
                    objectName: "refreshInvoiceSettings"
                    icon.name: "refresh"
                    text: "⟳"
                    onClicked: if (page.holder) page.holder.refreshInvoiceSetting()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                Loader {
                    Layout.fillHeight: true
                    Layout.preferredWidth: page.width * 5 / 8
                    // Without the settings holder (not registered yet) there is nothing to show or edit.
                    sourceComponent: !page.holder ? null : page.mayView ? bottomPart : denied
                }
                Loader {
                    Layout.fillHeight: true
                    Layout.preferredWidth: page.width * 3 / 8
                    sourceComponent: !page.holder ? null : page.mayEdit ? editor : denied
                }
            }
        }
    }
    Component { id: bottomPart; InvoiceBottomPart { holder: page.holder } }
    Component { id: editor; EditInvoiceSettings { holder: page.holder } }
}
