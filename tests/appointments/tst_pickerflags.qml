import QtQuick
import QtTest
import Kiravo

// The appointment picker's page takes its title from its flags: `isOrderMode` the booking's order
// ("Create Order", "Edit Order" with `isAppointmentEdit`), else "Create Appointment" or "Edit Appointment".
Item {
    id: root
    width: 1366
    height: 768

    Component { id: page; WebCartPage { anchors.fill: parent; isAppointment: true } }

    TestCase {
        name: "PickerFlags"
        when: windowShown

        function find(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) { const f = find(item.children[i], name); if (f) return f }
            return null
        }

        function test_title_data() {
            return [
                { tag: "create", order: false, edit: false, key: "appt_create" },
                { tag: "edit", order: false, edit: true, key: "appt_edit_title" },
                { tag: "order", order: true, edit: false, key: "cre_ord" },
                { tag: "order edit", order: true, edit: true, key: "edit_order" },
            ]
        }
        function test_title(data) {
            const p = createTemporaryObject(page, root, { isOrderMode: data.order, isAppointmentEdit: data.edit })
            verify(p)
            tryVerify(() => find(p, "cartTitle") !== null)
            compare(find(p, "cartTitle").text, LocalString.tr(data.key, LocalString.revision))
            // The appointment's cart bills as an order whichever title it shows.
            compare(find(p, "cartScreen").isOrderMode, true)
        }
    }
}
