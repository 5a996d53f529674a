import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The checkout panel's action bar, at the panel's foot: Tab reaches Paid, Round Off, the payment chips and the
// order buttons after the sections; Space or Enter presses the focused one. Its rows are placed by bindings, not
// by a layout: the panel is made over several frames, and a layout made so could stay unarranged, its height 0,
// the bar then ending above its buttons and the buttons below the window's edge.
Rectangle {
    id: bar
    // The checkout screen the bar belongs to: its sale's services, its texts and its amount field's refusal.
    required property var screen
    readonly property var checkout: screen.model
    // A tap on the guests' count.
    signal guestsRequested()

    objectName: "actionBar"
    Layout.fillWidth: true
    Layout.preferredHeight: barColumn.implicitHeight + 12
    radius: 10; color: "#FAFAFA"; border.color: "#E0E0E0"
    Item {
        id: barColumn
        anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 6
        readonly property real spacing: 4
        // Each shown row below the one before it.
        function below(item) { return item.visible ? item.y + item.height + spacing : item.y }
        implicitHeight: Math.max(0, below(orderButtons) - spacing)
        height: implicitHeight
        // Guests, Paid, Round Off and the grand total in one row where they fit in it whole; on a narrower
        // panel (a 560 wide window in Bengali) each that does not fit after the one before starts a new row.
        // The rows follow the panel's width and the language only, never a figure or a tap: a bar that grew
        // a row under a press shortened the checkout's scroll above it, and the press on a charge field
        // then missed it.
        Item {
            id: totalsRow
            visible: bar.checkout.orderMode
            width: parent.width
            readonly property real gap: 5
            readonly property real line: Math.max(guestsChip.implicitHeight, paidBox.implicitHeight, roundOffBox.implicitHeight,
                                                  grandTotalBox.implicitHeight)
            // The grand total's words and a figure of its kind at their own size ("₹00,000.00").
            readonly property real totalNeed: Math.max(grandTotalLabel.implicitWidth, totalWidth.advanceWidth) + 4
            // Each box's place: its x and its row.
            readonly property var place: {
                const widths = [guestsChip.implicitWidth, paidBox.implicitWidth, roundOffBox.implicitWidth, totalNeed]
                const xs = [], rows = []
                let x = 0, row = 0
                for (let i = 0; i < widths.length; ++i) {
                    if (x > 0 && x + widths[i] > width) { row += 1; x = 0 }
                    xs.push(x); rows.push(row)
                    x += widths[i] + gap
                }
                return { xs: xs, rows: rows, count: row + 1 }
            }
            function rowY(item, i) { return place.rows[i] * (line + gap) + (line - item.height) / 2 }
            height: visible ? place.count * line + (place.count - 1) * gap : 0
            FontMetrics { id: totalFont; font.pixelSize: 16; font.bold: true }
            TextMetrics { id: totalWidth; font: totalFont.font; text: "₹00,000.00" }
            Label {
                id: guestsChip
                textFormat: Text.PlainText
                objectName: "guestsChip"
                x: totalsRow.place.xs[0]
                y: totalsRow.rowY(guestsChip, 0)
                text: bar.screen.t("guests") + " : " + (bar.screen.payment ? bar.screen.payment.pax : 1)
                MouseArea { anchors.fill: parent; onClicked: bar.guestsRequested() }
            }
            CheckBox {
                id: paidBox
                objectName: "paidBox"; text: bar.screen.t("paid_lbl"); focusPolicy: Qt.StrongFocus
                x: totalsRow.place.xs[1]
                y: totalsRow.rowY(paidBox, 1)
                Keys.onReturnPressed: { toggle(); toggled() }
                enabled: !(bar.screen.payment && bar.screen.payment.paymentMethod.toUpperCase() === "CREDIT")
                checked: bar.screen.payment ? bar.screen.payment.paymentStatus === "PAID" : false
                // The cart's status decides the mark, also after a tap.
                onToggled: { bar.checkout.setPaid(checked); checked = Qt.binding(() => bar.screen.payment ? bar.screen.payment.paymentStatus === "PAID" : false) }
                FocusRing {}
            }
            CheckBox {
                id: roundOffBox
                objectName: "roundOffBox"; text: bar.screen.t("round_off"); focusPolicy: Qt.StrongFocus
                x: totalsRow.place.xs[2]
                y: totalsRow.rowY(roundOffBox, 2)
                Keys.onReturnPressed: { toggle(); toggled() }
                checked: bar.screen.sale ? bar.screen.sale.isRoundOffEnabled : false
                onToggled: bar.checkout.setRoundOff(checked)
                FocusRing {}
            }
            // "G. Total" stands over its figure, both inside the boxes' height: the figure has the whole
            // width left, and its letters shrink to it.
            Item {
                id: grandTotalBox
                objectName: "grandTotalBox"
                x: totalsRow.place.xs[3]
                width: Math.max(40, totalsRow.width - x)
                implicitHeight: grandTotalLabel.implicitHeight + 20
                height: implicitHeight
                y: totalsRow.rowY(grandTotalBox, 3)
                Label {
                    id: grandTotalLabel
                    objectName: "grandTotalLabel"
                    textFormat: Text.PlainText
                    anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                    horizontalAlignment: Text.AlignRight; elide: Text.ElideRight
                    text: bar.screen.t("g_total"); font.pixelSize: 11; color: "#1565C0"
                }
                Label {
                    id: grandTotalChip
                    objectName: "grandTotalChip"
                    textFormat: Text.PlainText
                    anchors.left: parent.left; anchors.right: parent.right; anchors.top: grandTotalLabel.bottom
                    height: 20
                    horizontalAlignment: Text.AlignRight; verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8; font.pixelSize: 16
                    text: bar.checkout.grandTotalText; font.bold: true; color: "#1565C0"
                }
                MouseArea { objectName: "grandTotalTap"; anchors.fill: parent; onClicked: bar.checkout.tapGrandTotal() }
            }
        }
        // The payment chips at their names' size, in as many rows as the panel's width needs (a narrow
        // panel shrank each name to an unreadable 8 px and still ran them into one another).
        Flickable {
            id: chipStrip
            visible: bar.checkout.orderMode
            y: barColumn.below(totalsRow)
            width: parent.width; height: Math.max(30, chipRow.implicitHeight + 2)
            contentWidth: width; interactive: false; clip: true
            Flow {
                id: chipRow; spacing: 6; width: chipStrip.width
                Repeater {
                    id: chipRepeater
                    model: bar.screen.payment ? bar.screen.payment.paymentMethods : []
                    // Every chip in the strip's width: none wider than the strip, its name whole.
                    delegate: Rectangle {
                        readonly property bool chosen: bar.screen.payment && bar.screen.payment.paymentMethod === modelData
                        objectName: "payment_" + modelData
                        height: 28; width: Math.min(chipText.implicitWidth + 20, chipStrip.width); radius: 14
                        border.color: activeFocus ? "#0E7CF4" : chosen ? "#2E7D32" : "#E0E0E0"
                        border.width: chosen || activeFocus ? 2 : 1
                        activeFocusOnTab: true
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                                bar.checkout.selectPaymentMethod(modelData); event.accepted = true
                            }
                        }
                        Label {
                            textFormat: Text.PlainText
                            id: chipText; anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 8); horizontalAlignment: Text.AlignHCenter
                            text: (chosen ? "✓ " : "") + bar.screen.methodLabel(modelData)
                            color: chosen ? "#2E7D32" : "#333333"; font.pixelSize: 12
                        }
                        MouseArea { anchors.fill: parent; onClicked: bar.checkout.selectPaymentMethod(modelData) }
                    }
                }
            }
        }
        // A create whose reply was lost: being looked up, or looked up before it is sent again.
        Label {
            id: doubtNotice
            textFormat: Text.PlainText
            objectName: "orderInDoubtNotice"
            y: barColumn.below(chipStrip)
            width: parent.width
            visible: !!bar.screen.submission && (bar.screen.submission.orderConfirming || bar.screen.submission.orderInDoubt)
            wrapMode: Text.WordWrap
            color: "#E65100"; font.pixelSize: 12; font.bold: true
            text: bar.screen.submission && bar.screen.submission.orderConfirming ? bar.screen.t("order_confirming")
                  : bar.screen.submission && bar.screen.submission.orderNotReached ? bar.screen.t("order_not_reached") : bar.screen.t("order_unconfirmed")
        }
        // Two buttons a row: four in one row cut their names ("PRINT BI…").
        Item {
            id: orderButtons
            objectName: "orderButtons"
            readonly property var keys: bar.checkout.orderMode ? ["print_bill", "print_both", "print_kot", "create"] : ["crt_kot", "crt_print_kot"]
            readonly property int columns: 2
            readonly property real gap: 4
            readonly property real buttonWidth: (width - (columns - 1) * gap) / columns
            // A name wider than its button wraps (a narrow panel in Bengali), never cut; every button as tall
            // as the tallest name needs (the buttons are made after the bar).
            // Measured again as each name is laid out (a Repeater's items are no property a binding follows).
            property real tallest: Math.ceil(buttonFont.height)
            function measure() {
                let h = Math.ceil(buttonFont.height)
                for (let i = 0; i < buttonRepeater.count; ++i) {
                    const b = buttonRepeater.itemAt(i)
                    if (b && b.contentItem)
                        h = Math.max(h, Math.ceil(b.contentItem.implicitHeight))
                }
                tallest = h
            }
            readonly property real buttonHeight: tallest + 12
            readonly property int rows: Math.ceil(keys.length / columns)
            FontMetrics { id: buttonFont }
            y: barColumn.below(doubtNotice)
            width: parent.width
            height: rows * buttonHeight + (rows - 1) * gap
            Repeater {
                id: buttonRepeater
                model: orderButtons.keys
                delegate: Button {
                    id: orderButton
                    objectName: "orderButton_" + index
                    // Equal columns, whatever the names' lengths.
                    width: orderButtons.buttonWidth
                    height: orderButtons.buttonHeight
                    x: (index % orderButtons.columns) * (width + orderButtons.gap)
                    y: Math.floor(index / orderButtons.columns) * (height + orderButtons.gap)
                    focusPolicy: Qt.StrongFocus
                    Keys.onReturnPressed: if (enabled) clicked()
                    Keys.onEnterPressed: if (enabled) clicked()
                    text: bar.screen.t(modelData).toUpperCase()
                    contentItem: Label {
                        objectName: "orderButtonText_" + index
                        textFormat: Text.PlainText
                        text: orderButton.text; font: orderButton.font; color: orderButton.palette.buttonText
                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        onImplicitHeightChanged: orderButtons.measure()
                        Component.onCompleted: orderButtons.measure()
                    }
                    highlighted: !bar.checkout.orderMode || index < 2
                    // An amount the field refused as typed bills nothing until it is mended.
                    enabled: bar.screen.submission ? bar.screen.submission.isOrderButtonEnabled && !bar.checkout.busy && !(bar.checkout.orderMode && bar.screen.amountRefused) : false
                    onClicked: bar.checkout.orderMode ? bar.checkout.tapOrderButton(index) : bar.checkout.tapKotButton(index === 1)
                    FocusRing {}
                }
            }
        }
    }
}
