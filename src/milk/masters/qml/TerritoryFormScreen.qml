import QtQuick
import QtQuick.Controls
import Kiravo

// Creates or edits a territory; its type decides which territories may be its parent.
MilkFormShell {
    id: page
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "territoryFormScreen"
    readonly property var args: Navigator.arguments
    readonly property string territoryId: args && args.territoryId ? String(args.territoryId) : ""
    property var controller: MilkScreens.controller("initTerritoryBindings", "TerritoryController")
    readonly property bool editing: territoryId !== ""
    property string selectedType: ""
    property string selectedParentId: args && args.parentId ? String(args.parentId) : ""
    property string status: "ACTIVE"
    title: editing ? page.t("mms_edit_territory") : page.t("mms_create_territory")
    saveLabel: editing ? page.t("mms_update_territory") : page.t("mms_create_territory")
    saveName: "saveTerritory"
    firstField: nameField
    // Read again each time the tree is loaded.
    property int treeLoads: 0
    Connections { target: page.controller; ignoreUnknownSignals: true; function onTreeChanged() { ++page.treeLoads } }
    readonly property var candidates: controller ? (treeLoads, controller.availableParents(selectedType, territoryId)) : []
    readonly property var rules: ({ REGION: page.t("mms_hint_region"),
                                    ZONE: page.t("mms_hint_zone"), AREA: page.t("mms_hint_area"),
                                    CITY: page.t("mms_hint_city") })

    function fill() {
        const t = controller.territory(territoryId)
        if (!t || !t.id) return false
        nameField.text = t.name || ""; code.text = t.code || ""; description.text = t.description || ""
        selectedType = t.type || ""; selectedParentId = t.parentId || ""; status = t.status || "ACTIVE"
        return true
    }
    Component.onCompleted: {
        if (editing && !fill()) { controller.reload() }
    }
    Connections {
        target: page.controller
        function onTreeChanged() { if (page.editing && nameField.text === "") page.fill() }
        function onSaveFinished(ok) { page.finished(ok) }
    }

    validate: () => {
        const okName = nameField.validate()
        const needsParent = candidates.length > 0
        parentError.visible = needsParent && selectedParentId === ""
        if (!okName) return false
        if (selectedType === "") { page.missing(page.t("mms_err_territory_type")); return false }
        if (needsParent && selectedParentId === "") { page.missing(page.t("mms_err_parent")); return false }
        return true
    }
    onSubmit: controller.save(territoryId, { name: nameField.text, type: selectedType, status: status, description: description.text,
                                             code: code.text, parentId: selectedParentId })

    Text { textFormat: Text.PlainText; text: page.t("mms_territory_type_req"); font.bold: true }
    // The hint keeps its line once a type is picked, so the chips stay where they were pressed.
    Text { textFormat: Text.PlainText; objectName: "territoryTypeHint"; opacity: page.selectedType === "" ? 1 : 0
           text: page.t("mms_select_territory_type"); color: "grey"; font.pixelSize: 12 }
    MilkChoiceChips {
        width: parent.width
        namePrefix: "territoryType_"
        labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["REGION", "ZONE", "AREA", "CITY"]
        current: page.selectedType
        locked: page.editing
        onChosen: (v) => {
            page.selectedType = v
            const list = page.controller.availableParents(v, page.territoryId)
            if (page.selectedParentId !== "" && !list.some((p) => p.id === page.selectedParentId))
                page.selectedParentId = ""
        }
    }
    // The parent section keeps its place while a type without candidates is picked: the fields under it
    // never move under the cursor.
    Column {
        objectName: "parentSection"
        width: parent.width
        spacing: 6
        readonly property bool offered: page.candidates.length > 0
        opacity: offered ? 1 : 0
        enabled: offered
        Text { textFormat: Text.PlainText; text: page.t("mms_parent_req"); font.bold: true }
        KComboBox {
            id: parentBox
            objectName: "parentTerritory"
            width: parent.width
            model: page.candidates
            textRole: "label"
            displayText: currentIndex < 0 ? page.t("mms_select_parent") : currentText
            delegate: ItemDelegate { width: parentBox.width; text: (modelData.name || "") + " (" + MilkScreens.codeText(modelData.type || "", LocalString.revision) + ")" }
            currentIndex: page.candidates.findIndex((p) => p.id === page.selectedParentId)
            onActivated: (i) => { page.selectedParentId = page.candidates[i].id; parentError.visible = false }
            contentItem: Text { textFormat: Text.PlainText; leftPadding: 10; verticalAlignment: Text.AlignVCenter; text: parentBox.currentIndex < 0
                ? page.t("mms_select_parent") : (page.candidates[parentBox.currentIndex].name + " (" + MilkScreens.codeText(page.candidates[parentBox.currentIndex].type || "", LocalString.revision) + ")") }
        }
        Text { textFormat: Text.PlainText; id: parentError; visible: false; text: page.t("mms_err_parent"); color: "#E53935"; font.pixelSize: 12 }
        Text { textFormat: Text.PlainText; text: page.t("mms_valid_parents") + (page.selectedType === "" ? page.t("mms_none")
                        : (page.controller.allowedParentTypes(page.selectedType).join(", ") || page.t("mms_none")))
               color: "grey"; font.italic: true; font.pixelSize: 12 }
    }
    // Focused as the form opens: the first press on a type chip leaves it, and an untouched name is checked
    // at the save only (its message appearing then would push the fields under it down).
    MyTextField { id: nameField; objectName: "territoryName"; width: parent.width; name: page.t("mms_name_req"); hintText: page.t("mms_territory_name")
                  validatesUntouched: false
                  validator: (t) => t === "" ? page.t("mms_err_name") : "" }
    MyTextField { id: code; objectName: "territoryCode"; width: parent.width; name: page.t("mms_code"); hintText: page.t("mms_optional_code") }
    MyTextField { id: description; objectName: "territoryDescription"; width: parent.width; name: page.t("mms_description")
                  hintText: page.t("mms_optional_description"); maxLines: 3; minLines: 3 }
    Text { textFormat: Text.PlainText; text: page.t("mms_status_req"); font.bold: true }
    MilkChoiceChips { width: parent.width; namePrefix: "territoryStatus_"; labels: (c) => MilkScreens.codeText(c, LocalString.revision); choices: ["ACTIVE", "INACTIVE"]
                      current: page.status; onChosen: (v) => page.status = v }
    Rectangle {
        visible: page.selectedType !== ""
        width: parent.width; height: ruleText.implicitHeight + 20; radius: 8; color: "#E3F2FD"
        Text { textFormat: Text.PlainText; id: ruleText; anchors.fill: parent; anchors.margins: 10; wrapMode: Text.Wrap
               text: "ⓘ " + (page.rules[page.selectedType] || page.rules.CITY) }
    }
}
