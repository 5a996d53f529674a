import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's distributor network as the server computes it: the network statistics and the partner
// tree, each partner a card that opens onto its details and the partners under it.
Page {
    id: page
    objectName: "distributorHierarchyScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initChainBindings", "ChainController")
    readonly property var c: controller
    readonly property var h: c ? c.distributorHierarchy : undefined
    function load() { if (c) c.getDistributorHierarchy() }
    Component.onCompleted: Qt.callLater(function () { if (page.visible) page.load() })

    header: MilkAppBar {
        title: page.t("chn_hierarchy_title")
        RoundButton { objectName: "hierarchyRefresh"; text: "⟳"; onClicked: page.load() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingHierarchy : false
        error: page.c ? page.c.hierarchyError : ""
        hasData: page.h !== undefined && page.h !== null
        emptyText: page.t("chn_no_hierarchy")
        onRetry: page.load()
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                CustomContainer {
                    objectName: "hierarchyStatistics"
                    visible: !!page.h && !!page.h.statistics
                    width: parent.width; height: visible ? stats.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: stats; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("chn_network_stats"); font.bold: true; font.pixelSize: 16 }
                        Grid {
                            id: tiles; columns: 3; spacing: 8; width: parent.width
                            Repeater {
                                model: {
                                    const s = page.h && page.h.statistics ? page.h.statistics : ({})
                                    return [["chn_total_partners", s.totalPartners, "#2196F3"], ["chn_active", s.activePartners, "#4CAF50"],
                                            ["chn_inactive", s.inactivePartners, "#F44336"], ["chn_distributors", s.totalDistributors, "#9C27B0"],
                                            ["chn_booths", s.totalBooths, "#FF9800"], ["chn_depth", s.networkDepth, "#009688"]]
                                }
                                delegate: Rectangle {
                                    readonly property color tone: modelData[2]
                                    objectName: "hierarchyTile_" + modelData[0]
                                    width: (tiles.width - 16) / 3; height: 60; radius: 8
                                    color: Qt.rgba(tone.r, tone.g, tone.b, 0.1); border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.3)
                                    Column { anchors.centerIn: parent
                                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: String(Number(modelData[1]) || 0)
                                               color: parent.parent.tone; font.bold: true; font.pixelSize: 20 }
                                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: page.t(modelData[0]); font.pixelSize: 12 } }
                                }
                            }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; text: page.t("chn_network_structure"); font.bold: true; font.pixelSize: 16 }
                Text { textFormat: Text.PlainText; objectName: "hierarchyNoPartners"; visible: !!page.h && !(page.h.nodes && page.h.nodes.length > 0)
                       text: page.t("chn_no_partners"); color: "grey" }
                Repeater {
                    model: page.h && page.h.nodes ? page.h.nodes : []
                    delegate: HierarchyNodeCard { width: col.width; node: modelData; depth: 0; controller: page.c }
                }
            }
        }
    }
}
