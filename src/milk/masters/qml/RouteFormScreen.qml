import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a route, or edits the one named by "routeId": its territory, shift, operating days and figures.
MilkFormShell {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "routeFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string routeId: args && args.routeId ? String(args.routeId) : ""
    readonly property bool editing: routeId !== ""
    property var controller: MilkScreens.controller("initRoutesBindings", "RouteController")
    property var territories: MilkScreens.controller("initTerritoryBindings", "TerritoryController")
    readonly property var territoryRows: territories ? territories.territories : null
    // The territories are read and there is none: a route cannot be made until one is.
    readonly property bool noTerritory: !!territories && territories.list.bodyState === "empty"
    readonly property bool canManageTerritories: { const a = MilkScreens.access(); return !!a && a.canManageTerritories() }
    function territoryLabel(t) { return (t.name || LocalString.tr("N/A", LocalString.revision)) + " (" + MilkScreens.codeText(t.type || "", LocalString.revision) + ")" }
    // The row of the chosen territory (-1 when none is or the list does not hold it).
    function territoryRow(id) {
        if (!territoryRows || id === "") return -1
        for (let i = 0; i < territoryRows.count; ++i)
            if (String(territoryRows.get(i).id) === String(id)) return i
        return -1
    }
    property string territoryId: ""
    property string shift: "MORNING"
    property string status: "ACTIVE"
    property var operatingDays: []
    title: editing ? page.t("mms_edit_route") : page.t("mms_create_route")
    saveLabel: editing ? page.t("mms_update_route") : page.t("mms_create_route")
    saveName: "saveRoute"
    firstField: nameField
    readonly property var week: ["MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"]

    function fill() {
        const r = controller.route.record
        nameField.text = r.name || ""
        distance.text = r.distance === undefined || r.distance === null ? "" : MilkScreens.realText(r.distance)
        minutes.text = r.expectedTime === undefined || r.expectedTime === null ? "" : String(r.expectedTime)
        territoryId = r.territoryId || ""
        shift = r.shift || "MORNING"
        status = r.status || "ACTIVE"
        operatingDays = r.operatingDays || []
    }
    Component.onCompleted: {
        if (territories) territories.reload()
        if (editing) controller.openRoute(routeId)
    }
    Connections {
        target: page.controller ? page.controller.route : null
        function onRecordChanged() { if (page.editing && page.controller.route.recordId === page.routeId && page.controller.route.loaded) page.fill() }
    }
    Connections {
        target: page.controller
        function onSaveFinished(ok) { page.finished(ok) }
    }
    validate: () => {
        const a = [nameField, distance, minutes].map((f) => f.validate()).every((ok) => ok)
        territoryError.visible = territoryId === ""
        if (!a || territoryId === "") return false
        if (operatingDays.length === 0) { page.missing(page.t("mms_err_days")); return false }
        return true
    }
    onSubmit: controller.saveRoute(routeId, { name: nameField.text, territoryId: territoryId, shift: shift, status: status,
                                              operatingDays: operatingDays, distance: distance.text, expectedTime: minutes.text })

    MyTextField { id: nameField; objectName: "routeName"; width: parent.width; name: page.t("mms_route_name_req"); hintText: page.t("mms_route_name")
                  validator: (t) => t === "" ? page.t("mms_err_route_name") : "" }
    Column {
        width: parent.width
        spacing: 4
        Text { textFormat: Text.PlainText; text: page.t("mms_territory_req"); font.bold: true; font.pixelSize: 13 }
        KComboBox {
            id: territoryBox
            objectName: "routeTerritory"
            width: parent.width
            model: page.territoryRows
            delegate: ItemDelegate { required property var record; width: territoryBox.width
                                     objectName: "routeTerritoryOption_" + record.id; text: page.territoryLabel(record) }
            // Read again as rows arrive.
            currentIndex: page.territoryRows ? (page.territoryRows.count, page.territoryRow(page.territoryId)) : -1
            displayText: currentIndex < 0 ? page.t("mms_select_territory")
                                          : (page.territoryRows.count, page.territoryLabel(page.territoryRows.get(currentIndex)))
            onActivated: (i) => { page.territoryId = String(page.territoryRows.get(i).id); territoryError.visible = false }
        }
        Text { textFormat: Text.PlainText; id: territoryError; visible: false; text: page.t("mms_err_territory"); color: "#E53935"; font.pixelSize: 12 }
        // None to choose from: said, with the way to where territories are made.
        Column {
            objectName: "routeNoTerritory"
            width: parent.width
            spacing: 6
            visible: page.noTerritory
            Text { textFormat: Text.PlainText; objectName: "routeNoTerritoryText"; width: parent.width; wrapMode: Text.Wrap; color: "#EF6C00"
                   text: page.t("mms_no_territory") }
            Button {
                objectName: "routeOpenTerritories"
                visible: page.canManageTerritories
                text: page.t("mms_open_territories")
                onClicked: Navigator.push("/milkDistribution/territories/tree", {})
            }
        }
    }
    Text { textFormat: Text.PlainText; text: page.t("mms_shift_req"); font.bold: true }
    MilkChoiceChips { width: parent.width; namePrefix: "routeShift_"; labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["MORNING", "EVENING"]
                      current: page.shift; onChosen: (v) => page.shift = v }
    Text { textFormat: Text.PlainText; text: page.t("mms_days_req"); font.bold: true }
    MilkChoiceChips { width: parent.width; namePrefix: "routeDay_"; multi: true; choices: page.week
                      labels: (d) => MilkScreens.codeText(d, LocalString.revision).slice(0, 3); picked: page.operatingDays; onToggled: (v) => page.operatingDays = v }
    MyTextField { id: distance; objectName: "routeDistance"; numberRule: "distance"; numberOptional: true; width: parent.width; name: page.t("mms_distance"); hintText: page.t("mms_optional"); keyboardType: "decimal" }
    MyTextField { id: minutes; objectName: "routeMinutes"; numberRule: "count"; numberOptional: true; width: parent.width; name: page.t("mms_expected_time"); hintText: page.t("mms_optional"); keyboardType: "number" }
    Text { textFormat: Text.PlainText; text: page.t("mms_status_req"); font.bold: true }
    MilkChoiceChips { width: parent.width; namePrefix: "routeStatus_"; labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ACTIVE", "INACTIVE"]
                      current: page.status; onChosen: (v) => page.status = v }
}
