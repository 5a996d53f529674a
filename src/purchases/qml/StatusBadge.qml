import QtQuick
import Kiravo

// The pill of a parsed bill's status: a dot, the status mark and its label in the status colours.
Rectangle {
    id: root
    property string status: "pending" // lower-case status name
    property int fontSize: 11
    readonly property var config: ({
        pending:    { label: "pai_st_pending",    main: "#F57C00", back: "#FFF3E0", border: "#FFCC80", icon: "◷" },
        processing: { label: "pai_st_processing", main: "#1976D2", back: "#E3F2FD", border: "#90CAF9", icon: "⧗" },
        completed:  { label: "pai_st_completed",  main: "#388E3C", back: "#E8F5E9", border: "#A5D6A7", icon: "✔" },
        failed:     { label: "pai_st_failed",     main: "#D32F2F", back: "#FFEBEE", border: "#EF9A9A", icon: "⚠" },
        approved:   { label: "pai_st_approved",   main: "#7B1FA2", back: "#F3E5F5", border: "#CE93D8", icon: "★" },
        rejected:   { label: "pai_st_rejected",   main: "#616161", back: "#F5F5F5", border: "#E0E0E0", icon: "✖" } })
    readonly property var c: config[status] || config.pending
    radius: 12
    color: c.back
    border.color: c.border
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Rectangle { width: 6; height: 6; radius: 3; color: root.c.main; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; text: root.c.icon; font.pixelSize: root.fontSize + 2; color: root.c.main; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; text: LocalString.tr(root.c.label, LocalString.revision); color: root.c.main; font.pixelSize: root.fontSize; font.weight: Font.DemiBold }
    }
}
