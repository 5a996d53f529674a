import QtQuick
import Kiravo

// "/phoneScreen": the mobile number and "Send Otp". The number lives in the sign-in controller, so it
// is still there when the user comes back from the password screen.
AuthBackground {
    id: root
    objectName: "phoneScreen"
    property var auth: Registry.get("AuthController")
    readonly property real fieldWidth: Math.max(260, root.width * 0.4)
    cardWidth: Math.min(root.width * 0.92, fieldWidth + 96)

    // Text arriving past the field's own filters (the on-screen keyboard) is cut to ten characters.
    Connections {
        target: root.auth
        function onPhoneControllerChanged() {
            if (root.auth.phoneController.length > 10)
                root.auth.phoneController = root.auth.phoneController.slice(0, 10)
        }
    }

    function send() {
        const number = phoneField.text.trim().replace(/\s+/g, "")
        if (number.length >= 10)
            root.auth.sendOtp()
        else
            Utils.showToast(LocalString.tr("ent_val_mob", LocalString.revision))
    }

    Column {
        width: parent.width
        spacing: 16
        StartLogo { height: 44; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: LocalString.tr("welc", LocalString.revision)
            font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true; color: Theme.darkText
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.StyledText
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily; font.pixelSize: 14; color: "#495057"
            text: LocalString.tr("send1", LocalString.revision) + "<b><font color=\"" + Theme.primary + "\">"
                  + LocalString.tr("otp", LocalString.revision).trim() + "</font></b>&nbsp;" + LocalString.tr("veri", LocalString.revision)
        }
        MyTextField {
            id: phoneField
            objectName: "phoneField"
            autofocus: true
            width: root.fieldWidth
            anchors.horizontalCenter: parent.horizontalCenter
            hintText: LocalString.tr("ent_mob", LocalString.revision)
            inputFilter: "digits"
            maxLength: 10
            keyboardType: "number"
            textInputAction: "next"
            text: root.auth ? root.auth.phoneController : ""
            prefixIcon: Component { Text { textFormat: Text.PlainText; text: "\u260E"; font.pixelSize: 16; color: Theme.primary } }
            onEdited: value => { if (root.auth) root.auth.phoneController = value }
            onDone: root.send()
        }
        CustomButtons {
            objectName: "sendOtpButton"
            buttonWidth: root.fieldWidth
            anchors.horizontalCenter: parent.horizontalCenter
            label: LocalString.tr("send_otp", LocalString.revision)
            onTapped: root.send()
        }
        Text {
            objectName: "legalLine"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D"
            linkColor: Theme.darkText
            text: LocalString.tr("sig_agree", LocalString.revision)
                  + "<a href=\"terms\"><b>" + LocalString.tr("terms", LocalString.revision) + "</b></a>"
                  + LocalString.tr("and", LocalString.revision)
                  + "<a href=\"privacy\"><b>" + LocalString.tr("priv_pol", LocalString.revision) + "</b></a>."
            onLinkActivated: link => {
                const terms = link === "terms"
                Navigator.toNamed("/customWebView", {
                    url: Utils.getImageUrl(terms ? "pages/termsandconditions" : "pages/privacypolicy"),
                    title: LocalString.tr(terms ? "terms" : "priv_pol", LocalString.revision)
                })
            }
        }
    }
}
