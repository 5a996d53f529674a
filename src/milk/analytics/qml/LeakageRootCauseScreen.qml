import QtQuick
import QtQuick.Controls
import Kiravo

// The server's root-cause analysis of milk leakage: primary causes, the most affected routes, partners,
// drivers and products, and the recommended actions; overall, by route or by partner.
Page {
    id: page
    objectName: "leakageRootCauseScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    readonly property var a: c ? c.rootCauseAnalysis : undefined
    property string scope: ""
    function n(v) { return (Number(v) || 0).toFixed(2) }
    function tone(rule, v) { return c ? c.colour(rule, v || "") : "#9E9E9E" }
    function load() { if (c) c.getRootCauseAnalysis(scope) }
    Component.onCompleted: Qt.callLater(function () { if (page.visible) page.load() })

    header: MilkAppBar {
        branded: true
        title: page.t("lkg_root_cause_title")
        RoundButton { objectName: "leakageScopeButton"; text: "⚲"; onClicked: scopes.open() }
        RoundButton { objectName: "leakageRootCauseRefresh"; text: "⟳"; onClicked: page.load() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingRootCause : false
        error: page.c ? page.c.rootCauseError : ""
        hasData: page.a !== undefined && page.a !== null
        emptyText: page.t("lkg_no_root_cause")
        onRetry: page.load()
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Text { textFormat: Text.PlainText; objectName: "leakageScopeLine"; visible: !!page.a && page.a.analysisScope !== undefined
                       text: page.t("lkg_analysis_scope_n").arg(page.a ? page.a.analysisScope || "" : ""); color: "#757575" }
                CustomContainer {
                    visible: !!page.a && !!page.a.primaryCauses && page.a.primaryCauses.length > 0
                    width: parent.width; height: causes.height + 24; radius: 10; elevation: 1
                    Column {
                        id: causes; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("lkg_primary_causes"); font.bold: true; font.pixelSize: 18 }
                        Repeater {
                            model: page.a && page.a.primaryCauses ? page.a.primaryCauses : []
                            delegate: Rectangle {
                                id: causeCard
                                readonly property color trendTone: page.tone("trend", modelData.trend)
                                objectName: "leakageCause_" + index
                                width: causes.width; height: causeCol.height + 16; radius: 8; color: "#FAFAFA"
                                Column {
                                    id: causeCol; x: 8; y: 8; width: parent.width - 16; spacing: 4
                                    Item { width: parent.width; height: 20
                                        Text { textFormat: Text.PlainText; text: MilkScreens.codeText(String(modelData.key || ""), LocalString.revision); font.bold: true }
                                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.impactValue); color: "#F44336"; font.bold: true } }
                                    Item { width: parent.width; height: 22
                                        Text { textFormat: Text.PlainText; text: page.t("lkg_frequency_n").arg(Number(modelData.frequency) || 0); color: "grey"; font.pixelSize: 12 }
                                        Rectangle { anchors.right: parent.right; width: trendText.implicitWidth + 12; height: 20; radius: 10
                                                    color: Qt.rgba(causeCard.trendTone.r, causeCard.trendTone.g, causeCard.trendTone.b, 0.2)
                                            Text { id: trendText; textFormat: Text.PlainText; anchors.centerIn: parent; text: MilkScreens.codeText(modelData.trend || "UNKNOWN", LocalString.revision); font.pixelSize: 10 } } }
                                    Text { textFormat: Text.PlainText; visible: modelData.cause !== undefined; text: MilkScreens.codeText(String(modelData.cause || ""), LocalString.revision); color: "#616161"; font.pixelSize: 12 }
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: [["mostAffectedRoutes", "lkg_most_routes"], ["mostAffectedPartners", "lkg_most_partners"],
                            ["mostAffectedDrivers", "lkg_most_drivers"], ["mostAffectedProducts", "lkg_most_products"]]
                    delegate: CustomContainer {
                        id: section
                        readonly property var list: page.a && page.a[modelData[0]] ? page.a[modelData[0]] : []
                        objectName: "leakageSection_" + modelData[0]
                        visible: list.length > 0
                        width: col.width; height: visible ? ents.height + 24 : 0; radius: 10; elevation: 1
                        Column {
                            id: ents; x: 12; y: 12; width: parent.width - 24; spacing: 6
                            Text { textFormat: Text.PlainText; text: page.t(modelData[1]); font.bold: true; font.pixelSize: 18 }
                            Repeater {
                                model: section.list
                                delegate: Item {
                                    width: ents.width; height: 40
                                    Column { anchors.verticalCenter: parent.verticalCenter
                                        Text { textFormat: Text.PlainText; text: modelData.entityName ? MilkScreens.codeText(String(modelData.entityName), LocalString.revision) : page.t("lkg_unknown"); font.bold: true }
                                        Text { textFormat: Text.PlainText; text: page.t("lkg_n_incidents").arg(Number(modelData.incidentCount) || 0); font.pixelSize: 12; color: "grey" } }
                                    Column { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.leakageValue); color: "#F44336"; font.bold: true }
                                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: page.n(modelData.leakageRate) + "%"; font.pixelSize: 12 } }
                                }
                            }
                        }
                    }
                }
                CustomContainer {
                    visible: !!page.a && !!page.a.recommendations && page.a.recommendations.length > 0
                    width: parent.width; height: recs.height + 24; radius: 10; elevation: 1
                    Column {
                        id: recs; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("lkg_recommendations"); font.bold: true; font.pixelSize: 18 }
                        Repeater {
                            model: page.a && page.a.recommendations ? page.a.recommendations : []
                            delegate: Rectangle {
                                id: recCard
                                readonly property color tone: page.tone("recommendation", modelData.priority)
                                width: recs.width; height: recCol.height + 16; radius: 8; color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
                                Column {
                                    id: recCol; x: 8; y: 8; width: parent.width - 16; spacing: 4
                                    Row { spacing: 8
                                        Text { textFormat: Text.PlainText; text: modelData.title ? MilkScreens.codeText(String(modelData.title), LocalString.revision) : page.t("lkg_recommendation"); font.bold: true; color: recCard.tone }
                                        MilkChip { text: MilkScreens.codeText(modelData.priority || "UNKNOWN", LocalString.revision); tone: recCard.tone } }
                                    Text { textFormat: Text.PlainText; visible: modelData.description !== undefined; text: modelData.description || ""; width: parent.width; wrapMode: Text.Wrap }
                                    Text { textFormat: Text.PlainText; visible: modelData.expectedImpact !== undefined; color: "#388E3C"; font.pixelSize: 12
                                           text: page.t("lkg_expected_impact_n").arg(page.n(modelData.expectedImpact)) }
                                    Text { textFormat: Text.PlainText; visible: !!modelData.implementationSteps && modelData.implementationSteps.length > 0
                                           text: page.t("lkg_steps"); font.pixelSize: 12; font.weight: Font.Medium }
                                    Repeater {
                                        model: modelData.implementationSteps || []
                                        delegate: Text { textFormat: Text.PlainText; x: 12; text: (index + 1) + ". " + modelData; font.pixelSize: 12 }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: scopes
        objectName: "leakageScopeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("lkg_select_scope")
        standardButtons: Dialog.Cancel
        Column {
            spacing: 4
            Repeater {
                model: [["", "lkg_scope_overall"], ["route", "lkg_by_route"], ["partner", "lkg_by_partner"]]
                delegate: ItemDelegate { objectName: "leakageScope_" + (modelData[0] || "overall"); width: 260; text: page.t(modelData[1])
                                         onClicked: { page.scope = modelData[0]; scopes.close(); page.load() } }
            }
        }
    }
}
