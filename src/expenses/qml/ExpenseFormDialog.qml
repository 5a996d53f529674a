import QtQuick
import QtQuick.Controls
import Kiravo

// The expense form (add or edit): category picked from the list, amount, date and remark.
Dialog {
    id: dialog
    objectName: "expenseFormDialog"
    property var expense: null
    property var editing: null   // the expense being edited, null to add
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width * 0.5 : 500
    height: parent ? Math.max(420, parent.height * 0.45) : 420
    modal: true
    // Escape closes the category picker above the form, not the form with it.
    closePolicy: categoryPicker.visible ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: editing ? LocalString.tr("Edit Expense", LocalString.revision) : LocalString.tr("add_exp", LocalString.revision)
    // The first field takes the keys when the form opens; Enter in any field submits.
    // Each opening starts unchecked: a field shows its message after typing in it or Save.
    onAboutToShow: { for (const f of [nameField, amountField, dateField, remarkField]) f.resetCheck() }
    onOpened: amountField.forceActiveFocus()

    Connections { target: dialog.expense; function onCloseDialogRequested() { dialog.close() } }

    function submit() {
        const okName = nameField.validate(), okAmount = amountField.validate(), okDate = dateField.validate()
        if (!okName || !okAmount || !okDate) return
        if (editing) expense.submitEdit(editing.id, expense.selectedCategoryId || editing.expenseCategoryId || 0)
        else expense.submitExpense()
    }

    contentItem: Flickable {
        // Return from any field of the form submits it (a dialog itself takes no keys).
        Keys.onReturnPressed: dialog.submit()
        Keys.onEnterPressed: dialog.submit()
        contentHeight: form.height
        clip: true
        Column {
            id: form
            width: parent.width
            spacing: 10
            Row {
                width: parent.width; spacing: 8
                // Chosen from the picker (or created there), never typed: the name and its id go together.
                MyTextField { id: nameField; objectName: "expenseNameField"; width: parent.width - picker.width - 8
                    name: LocalString.tr("exp_cat", LocalString.revision); hintText: LocalString.tr("exp_cat_ent", LocalString.revision)
                    isRequired: true; readOnly: true; validatesUntouched: false; text: dialog.expense.expenseNameController
                    validator: (t) => t.trim() === "" || !(dialog.expense.selectedCategoryId > 0)
                                      ? LocalString.tr("exp_cat_ent", LocalString.revision) : ""
                    MouseArea { objectName: "expenseNameTap"; anchors.fill: parent
                        onClicked: categoryPicker.openOn(dialog.expense.selectedCategoryId) } }
                Button { id: picker; objectName: "categoryPickerButton"; text: LocalString.tr("sel_cat", LocalString.revision)
                    onClicked: categoryPicker.openOn(dialog.expense.selectedCategoryId) }
            }
            Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; color: "grey"; font.pixelSize: 12
                text: LocalString.tr("eg_rent_elec_wat_sal", LocalString.revision) }
            MyTextField { id: amountField; objectName: "amountField"; width: parent.width; validatesUntouched: false; name: LocalString.tr("amt", LocalString.revision)
                hintText: LocalString.tr("ent_amt", LocalString.revision); isRequired: true; keyboardType: "decimal"; numberRule: "amount"
                text: dialog.expense.amountController; onEdited: (t) => dialog.expense.amountController = t }
            Row {
                width: parent.width; spacing: 8
                // Typed as "dd-MM-yyyy" or chosen in the calendar (1 January 2021 to today).
                MyTextField { id: dateField; objectName: "dateField"; validatesUntouched: false; width: parent.width - calendarButton.width - 8
                    name: LocalString.tr("sel_date", LocalString.revision)
                    hintText: "dd-MM-yyyy"; isRequired: true
                    text: dialog.expense.dateController; onEdited: (t) => dialog.expense.setSelectedDateText(t)
                    validator: (t) => dialog.expense.dateError(t) }
                Button { id: calendarButton; objectName: "dateCalendarButton"; anchors.bottom: parent.bottom
                    text: "📅"; onClicked: datePopup.openAt(dialog.expense.dateController) }
            }
            MyTextField { id: remarkField; objectName: "remarkField"; width: parent.width; name: LocalString.tr("any_remark", LocalString.revision)
                hintText: LocalString.tr("ent_remark", LocalString.revision)
                text: dialog.expense.remarkController; onEdited: (t) => dialog.expense.remarkController = t }
        }
    }
    footer: Item {
        height: 60
        CustomButtons { objectName: "submitExpense"; anchors.centerIn: parent
            label: dialog.editing ? LocalString.tr("Update Expense", LocalString.revision) : LocalString.tr("add_exp", LocalString.revision)
            onTapped: dialog.submit() }
    }

    Popup {
        id: datePopup
        objectName: "expenseDatePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 8
        function openAt(text) {
            const p = String(text || "").split("-")
            let d = p.length === 3 ? (p[0].length === 4 ? new Date(+p[0], +p[1] - 1, +p[2]) : new Date(+p[2], +p[1] - 1, +p[0]))
                                   : new Date()
            if (isNaN(d.getTime()) || d < calendar.firstDate || d > new Date())
                d = new Date()
            calendar.lastDate = new Date()
            calendar.selectedDate = d
            calendar.showMonth(d.getFullYear(), d.getMonth())
            open()
        }
        CalendarPicker {
            id: calendar
            objectName: "expenseCalendar"
            firstDate: new Date(2021, 0, 1)
            onPicked: (d) => {
                const pad = (n) => (n < 10 ? "0" : "") + n
                dialog.expense.setSelectedDateText(pad(d.getDate()) + "-" + pad(d.getMonth() + 1) + "-" + d.getFullYear())
                dateField.validate()
                datePopup.close()
            }
        }
    }

    ExpenseCategoryPicker {
        id: categoryPicker
        expense: dialog.expense
        onAddNewRequested: newCategory.open()
        // Back on the form the keys go to the amount, the field after the category (the picker had them; without
        // this, what was typed next went nowhere). Not while a new category is being named.
        onClosed: if (dialog.opened && !newCategory.visible) amountField.forceActiveFocus()
    }

    Dialog {
        id: newCategory
        objectName: "newCategoryDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("exp_cat", LocalString.revision)
        width: 360
        // The keyboard is in the name as the dialog opens; Enter submits it.
        onOpened: newName.focusField()
        function submit() {
            if (newName.text.trim() !== "" && newName.validate()) { dialog.expense.submitCategory(newName.text.trim()); newCategory.close() }
        }
        Column {
            width: parent.width; spacing: 10
            MyTextField { id: newName; objectName: "newCategoryName"; width: parent.width; name: LocalString.tr("category", LocalString.revision)
                hintText: LocalString.tr("exp_cat_ent", LocalString.revision); isRequired: true
                text: dialog.expense.categoryNameController; onEdited: (t) => dialog.expense.categoryNameController = t
                onSubmitted: newCategory.submit() }
            CustomButtons { label: LocalString.tr("submit", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter
                onTapped: newCategory.submit() }
        }
        // Back to the list, where the new category is chosen.
        onClosed: categoryPicker.openOn(dialog.expense.selectedCategoryId)
    }
}
