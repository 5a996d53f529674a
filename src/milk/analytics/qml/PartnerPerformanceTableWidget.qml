import QtQuick
import QtQuick.Controls
import Kiravo

// The owner dashboard's partner performance table: figures as the server wrote them, sortable by any
// heading (partner name as text, revenue and delivery rate as numbers, the others keep the order received),
// a status chip, an actions menu and the summary strip.
Item {
    id: w
    objectName: "partnerPerformanceTable"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var table: ({})
    readonly property var rows: (table && table.data) || []
    readonly property var columns: (table && table.columns) || []
    readonly property var summary: (table && table.summary) || ({})
    property int sortColumn: -1
    property bool ascending: true
    readonly property real colWidth: Math.max(110, (width - 24) / Math.max(1, 8))

    function parseCurrency(t) { const n = Number(String(t).replace(/₹/g, "").replace(/,/g, "").trim()); return isFinite(n) ? n : 0 }
    function parsePercentage(t) { const n = Number(String(t).replace(/%/g, "").trim()); return isFinite(n) ? n : 0 }
    function statusColour(s) {
        const u = String(s || "").toUpperCase()
        return u === "ACTIVE" ? "#4CAF50" : u === "INACTIVE" ? "#9E9E9E" : u === "SUSPENDED" ? "#FF9800" : "#2196F3"
    }
    function sortTapped(index) {
        if (sortColumn === index) ascending = !ascending
        else { sortColumn = index; ascending = true }
    }
    readonly property var shown: {
        const copy = rows.slice()
        if (sortColumn < 0) return copy
        const cmp = (a, b) => {
            if (sortColumn === 0) { const x = String(a.partnerName), y = String(b.partnerName); return x < y ? -1 : x > y ? 1 : 0 }
            if (sortColumn === 2) return parseCurrency(a.revenue) - parseCurrency(b.revenue)
            if (sortColumn === 3) return parsePercentage(a.deliveryRate) - parsePercentage(b.deliveryRate)
            return 0
        }
        // A stable sort keeps equal rows in the order received.
        return copy.map((r, i) => ({ r, i })).sort((a, b) => (ascending ? cmp(a.r, b.r) : -cmp(a.r, b.r)) || a.i - b.i).map(x => x.r)
    }
    function numeric(label) { return label === "Revenue" || label === "Commission" || label === "Credit Used" }
    function action(name, row) { console.log("Action: " + name + " for partner: " + row.partnerName) }

    implicitHeight: rows.length === 0 ? 60 : card.height
    height: implicitHeight
    Text { textFormat: Text.PlainText; visible: w.rows.length === 0; anchors.centerIn: parent; text: w.tt("md_no_data"); color: "#757575" }
    CustomContainer {
        id: card
        visible: w.rows.length > 0
        width: parent.width; height: col.implicitHeight + 24; radius: 12; elevation: 1
        Column {
            id: col
            x: 12; y: 12; width: parent.width - 24; spacing: 8
            Item { width: parent.width; height: 20
                Text { textFormat: Text.PlainText; text: MilkScreens.serverText(w.table.title || "", LocalString.revision); font.bold: true; elide: Text.ElideRight; width: parent.width * 0.6 }
                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: MilkScreens.serverText(w.table.period || "", LocalString.revision); color: "#757575"; elide: Text.ElideRight; width: parent.width * 0.4; horizontalAlignment: Text.AlignRight } }
            Flickable {
                width: parent.width; height: grid.height
                contentWidth: grid.width; clip: true
                flickableDirection: Flickable.HorizontalFlick
                Column {
                    id: grid
                    width: w.colWidth * 8
                    Row {
                        height: 40
                        spacing: 8
                        Repeater {
                            model: w.columns
                            delegate: Item {
                                required property int index
                                required property string modelData
                                objectName: "perfHeader_" + index
                                width: w.colWidth - 8; height: 40
                                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; width: parent.width; elide: Text.ElideRight
                                       horizontalAlignment: w.numeric(parent.modelData) ? Text.AlignRight : Text.AlignLeft
                                       text: MilkScreens.serverText(parent.modelData, LocalString.revision) + (w.sortColumn === parent.index ? (w.ascending ? " ▲" : " ▼") : ""); font.weight: Font.DemiBold; font.pixelSize: 12 }
                                TapHandler { onTapped: w.sortTapped(parent.index) }
                            }
                        }
                    }
                    Repeater {
                        model: w.shown
                        delegate: Row {
                            id: rowItem
                            required property int index
                            required property var modelData
                            objectName: "perfRow_" + index
                            height: 36
                            spacing: 8
                            Repeater {
                                model: ["partnerName", "partnerType", "revenue", "deliveryRate", "commission", "creditUsed"]
                                delegate: Text {
                                    required property int index
                                    required property string modelData
                                    textFormat: Text.PlainText
                                    objectName: "perfCell_" + modelData
                                    width: w.colWidth - 8; height: 36; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight
                                    horizontalAlignment: w.numeric(w.columns[index] || "") ? Text.AlignRight : Text.AlignLeft
                                    text: modelData === "creditUsed" ? MilkScreens.balanceText(rowItem.modelData[modelData] || "", LocalString.revision)
                                                                     : MilkScreens.serverText(rowItem.modelData[modelData] || "", LocalString.revision)
                                    font.pixelSize: 12
                                }
                            }
                            Item {
                                width: w.colWidth - 8; height: 36
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(parent.width - 8, chip.implicitWidth + 12); height: 20; radius: 10
                                    color: MilkDraw.withAlpha(w.statusColour(rowItem.modelData.status), 0.1)
                                    Text { textFormat: Text.PlainText; id: chip; objectName: "perfStatus"; anchors.centerIn: parent; text: MilkScreens.serverText(rowItem.modelData.status || "", LocalString.revision)
                                           color: w.statusColour(rowItem.modelData.status); font.weight: Font.DemiBold; font.pixelSize: 11; elide: Text.ElideRight }
                                }
                            }
                            Item {
                                width: w.colWidth - 8; height: 36
                                RoundButton { objectName: "perfActions"; flat: true; text: "⋮"; anchors.verticalCenter: parent.verticalCenter
                                              onClicked: if ((rowItem.modelData.actions || []).length > 0) menu.open() }
                                Menu {
                                    id: menu
                                    Repeater {
                                        model: rowItem.modelData.actions || []
                                        delegate: MenuItem { required property string modelData; text: MilkScreens.serverText(modelData.toUpperCase(), LocalString.revision); onTriggered: w.action(modelData, rowItem.modelData) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width; height: 52; radius: 8; color: "#F5F5F5"
                Row {
                    anchors.centerIn: parent
                    spacing: Math.max(12, (parent.width - 4 * 120) / 5)
                    Repeater {
                        model: [{ label: "md_total_partners", key: "totalPartners", none: "0" }, { label: "md_active", key: "activePartners", none: "0" },
                                { label: "md_avg_rate", key: "avgDeliveryRate", none: "0%" }, { label: "md_total_revenue", key: "totalRevenue", none: "₹0" }]
                        delegate: Column {
                            required property var modelData
                            width: 120
                            Text { textFormat: Text.PlainText; text: w.tt(parent.modelData.label); color: "#757575"; font.pixelSize: 11 }
                            Text { textFormat: Text.PlainText; objectName: "perfSummary_" + parent.modelData.key; font.bold: true; elide: Text.ElideRight; width: 120
                                   text: w.summary[parent.modelData.key] === undefined || w.summary[parent.modelData.key] === null ? parent.modelData.none : String(w.summary[parent.modelData.key]) }
                        }
                    }
                }
            }
        }
    }
}
