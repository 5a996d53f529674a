import QtQuick
import Kiravo

// "/otpScreen": the six-digit password, "Submit", and the resend line with its 60-second countdown.
AuthBackground {
    id: root
    objectName: "otpScreen"
    property var auth: Registry.get("AuthController")
    readonly property real fieldWidth: Math.max(260, root.width * 0.4)
    cardWidth: Math.min(root.width * 0.92, fieldWidth + 96)

    OtpCountdown { id: countdown }

    Component.onCompleted: {
        if (root.auth) root.auth.refreshDeviceIdentity()
        countdown.startTimer()
    }
    Component.onDestruction: {
        countdown.cancel()
        if (root.auth)
            root.auth.otpController = ""
    }

    function back() {
        if (root.auth)
            root.auth.otp = ""
        if (Navigator.currentRoute !== "/phoneScreen")
            Navigator.offAll("/phoneScreen")
    }

    function submit() {
        otpField.validate()
        root.auth.otp = root.auth.otpController
        root.auth.validateOtp()
    }

    function resend() {
        root.auth.resendOtp()
        countdown.restart()
    }

    Keys.onEscapePressed: back()

    Column {
        width: parent.width
        spacing: 16
        Rectangle {
            objectName: "otpBackButton"
            width: 38; height: 38; radius: 19
            color: Theme.primary
            KIcon { anchors.centerIn: parent; name: "back"; color: "white"; size: 20 }
            TapHandler { onTapped: root.back() }
        }
        StartLogo { height: 44; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: LocalString.tr("otp_veri", LocalString.revision)
            font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true; color: Theme.darkText
        }
        Text {
            textFormat: Text.PlainText
            objectName: "otpExplanation"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily; font.pixelSize: 14; color: "#495057"
            text: LocalString.tr("sent1", LocalString.revision) + LocalString.tr("otp1", LocalString.revision)
                  + LocalString.trFill("on_mob_to_ver",
                                       root.auth ? root.auth.getFormattedNumber(root.auth.phoneController) : "",
                                       LocalString.revision)
        }
        MyTextField {
            id: otpField
            objectName: "otpField"
            autofocus: true
            width: root.fieldWidth
            anchors.horizontalCenter: parent.horizontalCenter
            name: "OTP"
            isRequired: true
            hintText: LocalString.tr("otp_hint_6", LocalString.revision)
            keyboardType: "number"
            inputFilter: "digits"
            maxLength: 6
            text: root.auth ? root.auth.otpController : ""
            validator: value => value.length < 6 ? LocalString.tr("Enter valid 6 Digit OTP", LocalString.revision) : ""
            onEdited: value => { if (root.auth) root.auth.otpController = value }
            onDone: root.submit()
        }
        CustomButtons {
            objectName: "submitOtpButton"
            buttonWidth: root.fieldWidth
            anchors.horizontalCenter: parent.horizontalCenter
            label: LocalString.tr("submit", LocalString.revision)
            onTapped: root.submit()
        }
        Row {
            objectName: "resendLine"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0
            Text {
                textFormat: Text.PlainText
                visible: countdown.running
                text: LocalString.tr("resend_in", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 14; color: "#495057"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "countdownText"
                // "60 sec": the unit through the tables
                text: countdown.running ? String(countdown.countdownText).replace(/ sec$/, " " + LocalString.tr("sec_unit", LocalString.revision))
                                        : LocalString.tr("resend_otp", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: !countdown.running
                font.underline: !countdown.running
                color: Theme.primary
                TapHandler {
                    enabled: !countdown.running
                    onTapped: root.resend()
                }
            }
        }
    }
}
