import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// One-page introduction: six things the application does, then the phone login.
Rectangle {
    id: root
    objectName: "onBoardingScreen"
    color: "#FFFFFF"

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    readonly property color green: "#2E9E48"
    readonly property var features: [
        { icon: "inventory", title: t("man_inv", "Manage Inventory"),
          description: t("man_it_inv", "Manage Item Data & Inventory with ease") },
        { icon: "payment", title: t("pos", "Point of Sale"),
          description: t("cr_or_se_inv_to_cus", "Create Orders & Send Invoices to Customer") },
        { icon: "expense", title: t("tr_exp", "Track Expenses"),
          description: t("rec_man_all_exp", "Record & Manage all your expense at one place") },
        { icon: "board", title: t("sh_cat", "Share Catalog"),
          description: t("eng_onl_cata", "Engage Your Customers With Online Catalog") },
        { icon: "promotion", title: t("pro_bus", "Promote Business"),
          description: t("se_pro_off", "Send Promotional Offers & Get 3X More Orders") },
        { icon: "growth", title: t("bus_ana", "Business Analytics"),
          description: t("set_bus_goal", "Set Your Business Goals & Track the Progress") }
    ]

    // The whole stack is replaced: going back cannot return here.
    function getStarted() { Navigator.offAll("/phoneScreen") }

    Flickable {
        id: page
        objectName: "onBoardingScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: startButton.top
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: page.width
            topPadding: Math.max(24, root.height * 0.05)
            bottomPadding: 32
            spacing: Math.max(20, root.height * 0.035)

            StartLogo {
                objectName: "onBoardingLogo"
                anchors.horizontalCenter: parent.horizontalCenter
                height: Math.max(36, Math.min(72, root.height * 0.07))
            }

            Flow {
                id: cards
                objectName: "featureCards"
                // Two cards side by side even on a narrow window.
                readonly property int cardWidth: Math.max(150, Math.min(220, (column.width - 32 - spacing) / 2))
                readonly property int fitting: Math.max(1, Math.min(root.features.length,
                    Math.floor((column.width - 32 + spacing) / (cardWidth + spacing))))
                // As many as fit, spread evenly over the rows (3 + 3 rather than 5 + 1).
                readonly property int columns: Math.ceil(root.features.length
                                                         / Math.ceil(root.features.length / fitting))
                anchors.horizontalCenter: parent.horizontalCenter
                width: columns * (cardWidth + spacing) - spacing
                spacing: 20

                Repeater {
                    model: root.features
                    delegate: Item {
                        objectName: "featureCard_" + index
                        width: cards.cardWidth
                        height: cards.cardWidth < 200 ? 214 : 184

                        // Soft shadow under the card.
                        Rectangle {
                            anchors.fill: card
                            anchors.topMargin: 3
                            anchors.bottomMargin: -3
                            radius: card.radius
                            color: "#120E2A4D"
                        }
                        Rectangle {
                            id: card
                            anchors.fill: parent
                            radius: 16
                            color: "#FFFFFF"
                            border.color: "#E9EEF5"

                            Column {
                                anchors.fill: parent
                                anchors.margins: 16
                                spacing: 10

                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 64
                                    height: 64
                                    radius: 32
                                    color: "#E8F2FE"
                                    StartIcon {
                                        anchors.centerIn: parent
                                        width: 38
                                        height: 38
                                        name: modelData.icon
                                        color: Theme.primary
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "featureTitle"
                                    width: parent.width
                                    text: modelData.title
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    color: Theme.darkText
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 16
                                    font.bold: true
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "featureDescription"
                                    width: parent.width
                                    text: modelData.description
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    color: "#6C757D"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                    lineHeight: 1.15
                                }
                            }
                        }
                    }
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 32, 560)
                spacing: 6

                Text {
                    textFormat: Text.PlainText
                    objectName: "growHeading"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.t("gr_bus", "Grow Your Business")
                    color: Theme.darkText
                    font.family: Theme.fontFamily
                    font.pixelSize: 24
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "growLine"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: root.t("in_bill_app", "India's Best Billing & Business Management App")
                    color: Theme.primary
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Medium
                }
            }
        }
    }

    Button {
        id: startButton
        objectName: "getStartedButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56
        onClicked: root.getStarted()
        background: Rectangle {
            color: startButton.pressed ? Qt.darker(root.green, 1.15)
                                       : startButton.hovered ? Qt.darker(root.green, 1.06) : root.green
        }
        contentItem: Text {
            textFormat: Text.PlainText
            text: root.t("g_st", "Get Started").toUpperCase()
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            font.letterSpacing: 1.2
        }
    }
}
