import QtQuick
import QtQuick.Controls
import Kiravo

// The application's text input: floating bold label, built-in input filter and length limit (also
// applied to on-screen keyboard input and to multi-line typing), security validation, password eye,
// Tab/submit handling. A press anywhere outside a focused field (but not on the on-screen keyboard) ends
// its editing; a newly focused field is scrolled into view in the scrolling areas around it.
Item {
    id: root

    property string name: ""
    property alias text: input.text
    property string hintText: ""
    property bool isRequired: false
    // A required field's name that carries its own " *" shows it once, as the red mark.
    readonly property string shownName: isRequired && name.endsWith(" *") ? name.slice(0, -2) : name
    // The name inside the typing hint, without a required mark the caller wrote into it ("Enter Quantity").
    readonly property string hintName: name.endsWith(" *") ? name.slice(0, -2) : name
    property bool isPassword: false
    property bool readOnly: false
    // A read-only field that opens a picker: Enter opens it (as a tap does) instead of moving on.
    property bool opensOnEnter: false
    property alias fieldEnabled: input.enabled
    property int maxLines: 1                // > 1: a multi-line box growing from minLines up to maxLines
    property int minLines: 1
    property int maxLength: -1              // < 0: maxLines × 100
    // "" (any text), "digits", "signedNumber", "decimal", "signedDecimal", "phone"
    property string inputFilter: ""
    property int decimalPlaces: -1          // decimals: < 0 means unlimited
    // A number field on the shared rule (NumberRules: "amount", "quantity", "percent", ...): every key is taken,
    // so the field shows what was typed ("1e309", not "1309"), and the rule's words, naming the field, are its
    // message; the key filter is not used. `numberOptional`: an empty field is no refusal (a value left out).
    property string numberRule: ""
    property bool numberOptional: false
    // The name the rule's words give the field where it shows no label of its own (a figure beside its caption).
    property string numberName: ""
    // The rule's words name the field by its label without a required mark it carries ("Capacity (Liters) *").
    readonly property string numberFieldName: numberName !== "" ? numberName : shownName.replace(/\s*\*$/, "")
    readonly property string numberError: numberRule === "" || (numberOptional && String(text).trim() === "") ? ""
                                          : (LocalString.revision, NumberRules.error(text, numberFieldName, numberRule))
    // "text", "number", "phone", "decimal", "signedNumber", "signedDecimal", "multiline", "email", "url"
    property string keyboardType: "text"
    property string textInputAction: "next" // "next" | "done"
    property var validator: null            // function(text) -> message or "" / undefined
    property var nextHandler: null          // function(text); when set, Tab calls it instead of moving focus
    // function(event) -> true when it took the key: offered every key first (a suggestion list's Up, Down, Return)
    property var keyHandler: null
    // Return in a dialog's last field presses the dialog's main button (DialogFields); false where the field's
    // own Return (onSubmitted) already does the dialog's work.
    property bool submitsDialog: true
    property int textAlign: Text.AlignLeft
    property real borderRadius: 10
    property real borderWidth: 1
    property color borderColor: "#BDBDBD"
    property Component prefixIcon: null
    property Component suffixIcon: null
    property bool autofocus: false          // takes the focus once it is built
    property bool selectOnFocus: false      // the text is selected when the field takes the focus (amounts)
    property string labelAlignment: "start" // "start" | "center" | "end"
    property color textColor: "#212529"
    property color hintColor: "#BDBDBD"
    property real contentHorizontalPadding: 20
    property real contentVerticalPadding: 10
    // The on-screen keyboard controller; by default the window's `keyboardController`, if it has one.
    property var keyboard: (Window.window && Window.window.keyboardController) ? Window.window.keyboardController : null

    readonly property bool showPassword: _showPassword
    readonly property int effectiveMaxLength: maxLength >= 0 ? maxLength : maxLines * 100
    readonly property string errorText: _error
    readonly property alias inputItem: input
    readonly property bool fieldFocused: input.activeFocus || area.activeFocus
    readonly property bool multiLine: maxLines > 1
    // The item being edited: the one-line field, or the text area of a multi-line field.
    readonly property Item editor: multiLine ? area : input

    signal edited(string text)      // every edit, typed or from the on-screen keyboard
    signal done(string text)        // submit, or editing finished
    signal submitted(string text)   // Enter (or the keyboard's submit) only, never a press elsewhere
    signal next(string text)        // submit with a next handler; Tab when nextHandler is set
    signal tapped()

    property bool _showPassword: !isPassword
    property string _error: ""
    // false: leaving the field checks it only once it was edited (a form opened empty shows no error until
    // typing or its Save); validate() always checks.
    property bool validatesUntouched: true
    property bool _touched: false
    function _blurValidate() { if (validatesUntouched || _touched || _error !== "") validate() }
    // Back to a fresh field: no message, not edited.
    function resetCheck() { _error = ""; _refusal = ""; _typed = ""; _touched = false }
    // A key the filter refused (a second decimal point, a letter, a digit too many): shown under the field,
    // and the field does not validate, until text is taken away; what was typed on is never read silently.
    property string _refusal: ""
    readonly property bool refused: _refusal !== ""
    property int _lengthAtRefusal: 0
    // What was typed since the refusal, refused keys too: shown beside the message, since the field's text
    // (and anything worked out from it) is not what was typed.
    property string _typed: ""
    readonly property string typedText: _typed
    property int _lengthBefore: 0

    implicitWidth: 260
    implicitHeight: box.y + box.height + (errorLabel.visible ? errorLabel.height + 4 : 0)

    function toggleShowPassword() { _showPassword = !_showPassword }

    function filterPattern() {
        if (numberRule !== "")
            return ""
        switch (inputFilter) {
        case "digits": return "^[0-9]*$"
        case "signedNumber": return "^-?[0-9]*$"
        case "phone": return "^\\+?[0-9]*$"
        case "decimal":
        case "signedDecimal": {
            const sign = inputFilter === "signedDecimal" ? "-?" : ""
            const frac = decimalPlaces < 0 ? "[0-9]*" : decimalPlaces === 0 ? "" : "[0-9]{0," + decimalPlaces + "}"
            return "^" + sign + "[0-9]*" + (decimalPlaces === 0 ? "" : "(\\." + frac + ")?") + "$"
        }
        }
        return ""
    }

    // Digits a decimal field holds: more than a double shows as typed are refused.
    readonly property int maxDecimalDigits: 15

    // Whether `candidate` may become the field's text: filter, length limit and line rule.
    function acceptsText(candidate) {
        const s = String(candidate)
        if (s.length > effectiveMaxLength)
            return false
        if (maxLines <= 1 && s.indexOf("\n") >= 0)
            return false
        const p = filterPattern()
        if (p !== "" && !new RegExp(p).test(s))
            return false
        return !_isDecimal() || s.replace(/[^0-9]/g, "").length <= maxDecimalDigits
    }

    function _isDecimal() { return numberRule === "" && (inputFilter === "decimal" || inputFilter === "signedDecimal") }

    // Why `candidate` was refused, in the chosen language.
    function refusalText(candidate) {
        const tr = (key) => LocalString.tr(key, LocalString.revision)
        if (_isDecimal()) {
            const digits = String(candidate).replace(/[^0-9]/g, "").length
            if (digits > maxDecimalDigits)
                return tr("tf_too_many_digits")
            const dot = String(candidate).indexOf(".")
            if (decimalPlaces > 0 && dot >= 0 && String(candidate).indexOf(".", dot + 1) < 0
                    && /^-?[0-9]*\.[0-9]*$/.test(String(candidate)))
                return tr("tf_decimal_places").arg(decimalPlaces)
            return tr("tf_one_decimal_point")
        }
        return tr("tf_digits_only")
    }

    // A typed character the filter refuses is said, not dropped silently; true when it is refused (the key is
    // then taken, so it never reaches the text).
    function _keyTyped(event) {
        if (filterPattern() === "" || readOnly || event.text === "" || event.text.charCodeAt(0) < 32
                || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)))
            return false
        const t = input.text
        const s = Math.min(editor.selectionStart, editor.selectionEnd)
        const e = Math.max(editor.selectionStart, editor.selectionEnd)
        const candidate = t.slice(0, s) + event.text + t.slice(e)
        if (candidate.length <= effectiveMaxLength && !acceptsText(candidate)) {
            _refuse(candidate, t.length, event.text)
            return true
        }
        if (_refusal !== "")
            _typed += event.text
        return false
    }

    function _refuse(candidate, lengthBefore, typed) {
        _typed = _refusal !== "" && typed !== undefined ? _typed + typed : String(candidate)
        if (_refusal === "")
            _lengthAtRefusal = lengthBefore
        _refusal = refusalText(candidate)
        _error = _refusal
    }

    // Built-in check first, then the caller's validator; returns the message or "". Quotes, semicolons
    // and dashes are ordinary text ("Shah's Sweets", "Ram & Sons; Pune"): text goes out as JSON and into
    // SQL as bound values, so nothing in it can change a query.
    function securityValidator(value) {
        const v = value === undefined || value === null ? "" : String(value)
        if (_refusal !== "")
            return _refusal
        if (numberError !== "")
            return numberError
        if (v.length > 0) {
            if (v.indexOf("<script") >= 0)
                return LocalString.tr("tf_script_tags", LocalString.revision)
        }
        if (typeof validator === "function") {
            const m = validator(v)
            return m ? String(m) : ""
        }
        return ""
    }

    function validate() {
        _error = securityValidator(input.text)
        return _error === ""
    }

    function mapKeyboardType(type) {
        return ["number", "phone", "decimal", "signedNumber"].indexOf(type) >= 0 ? "numeric" : "alphaEmail"
    }

    // On-screen keyboard entry points: they apply the same filter and length limit as typing.
    function keyboardInsert(str) {
        if (readOnly || !input.enabled)
            return false
        const t = input.text
        const s = Math.min(editor.selectionStart, editor.selectionEnd)
        const e = Math.max(editor.selectionStart, editor.selectionEnd)
        const candidate = t.slice(0, s) + str + t.slice(e)
        if (!acceptsText(candidate) || candidate.length > effectiveMaxLength)
            return false
        input.text = candidate
        editor.cursorPosition = s + str.length
        _afterEdit()
        return true
    }

    function keyboardBackspace() {
        if (readOnly || !input.enabled)
            return false
        const t = input.text
        let s = Math.min(editor.selectionStart, editor.selectionEnd)
        const e = Math.max(editor.selectionStart, editor.selectionEnd)
        if (s === e) {
            if (s === 0)
                return false
            const low = t.charCodeAt(s - 1)
            s -= (s >= 2 && low >= 0xDC00 && low <= 0xDFFF) ? 2 : 1
        }
        const candidate = t.slice(0, s) + t.slice(e)
        if (!acceptsText(candidate))
            return false
        input.text = candidate
        editor.cursorPosition = s
        _afterEdit()
        return true
    }

    function focusField() { editor.forceActiveFocus() }

    // Editing ended by a press outside the field: drop focus, validate, report done.
    function finishEditing() {
        editor.focus = false
        _blurValidate()
        done(input.text)
    }

    // A press in the window (window coordinates) while the field has focus.
    function _windowPressed(px, py) {
        if (!fieldFocused)
            return
        const p = root.mapFromItem(null, px, py)
        if (p.x >= 0 && p.y >= 0 && p.x < root.width && p.y < root.height)
            return
        if (keyboard && keyboard.isKeyboardTap(px, py))
            return
        if (keyboard)
            keyboard.hideKeyboard()
        finishEditing()
    }

    function _isFlickable(item) {
        return item && item.contentY !== undefined && item.contentItem !== undefined
            && item.flickableDirection !== undefined
    }

    // Scrolls every scrolling area around the field, innermost first, so the field shows: a field above
    // the view comes to its top, one below it to its bottom (its top stays in view).
    function ensureVisible() {
        let shift = 0
        for (let p = root.parent; p; p = p.parent) {
            if (!_isFlickable(p) || p.height <= 0)
                continue
            const top = root.mapToItem(p.contentItem, 0, 0).y - shift
            const bottom = top + root.height
            const start = p.contentY
            let target = start
            if (top < start)
                target = top
            else if (bottom > start + p.height)
                target = Math.min(top, bottom - p.height)
            const lowest = p.originY
            const highest = Math.max(lowest, p.originY + p.contentHeight - p.height)
            target = Math.max(lowest, Math.min(target, highest))
            if (Math.abs(target - start) < 0.5)
                continue
            scrollAnimation.createObject(root, { target: p, from: start, to: target }).start()
            shift += target - start
        }
    }

    onFieldFocusedChanged: if (fieldFocused) revealTimer.restart()

    Timer {
        id: revealTimer
        interval: 300
        onTriggered: root.ensureVisible()
    }
    Component {
        id: scrollAnimation
        NumberAnimation {
            property: "contentY"
            duration: 400
            easing.type: Easing.InOutQuad
            onStopped: destroy()
        }
    }
    PressWatcher {
        window: root.Window.window
        active: root.fieldFocused
        onPressed: (x, y) => root._windowPressed(x, y)
    }

    function _afterEdit() {
        // Taking text away (or clearing the field) ends a refusal.
        if (_refusal !== "" && input.text.length <= _lengthAtRefusal) {
            _refusal = ""
            _typed = ""
        } else if (_refusal !== "" && input.text.length < _lengthBefore) {
            _typed = _typed.slice(0, _typed.length - (_lengthBefore - input.text.length))
        }
        _lengthBefore = input.text.length
        _touched = true
        if (_error !== "")
            validate()
        edited(input.text)
    }

    function _submit() {
        if (readOnly && opensOnEnter) {
            tapped()
            return
        }
        const t = input.text
        validate()
        if (nextHandler)
            next(t)
        done(t)
        submitted(t)
        if (submitsDialog && !nextHandler && !multiLine && DialogFields.submit(input))
            return
        if (textInputAction === "next") {
            const n = input.nextItemInFocusChain(true)
            if (n && n !== input)
                n.forceActiveFocus(Qt.TabFocusReason)
        } else if (textInputAction === "done") {
            editor.focus = false
            if (keyboard)
                keyboard.hideKeyboard()
        }
    }

    function _pointerPressed(touch) {
        if (!keyboard)
            return
        if (!keyboard.isTouchScreenDevice(touch))
            return
        if (readOnly)
            keyboard.hideKeyboard()
        else
            keyboard.showKeyboard(root, mapKeyboardType(keyboardType))
    }

    onNext: (t) => { if (typeof nextHandler === "function") nextHandler(t) }

    Component.onCompleted: if (autofocus) Qt.callLater(focusField)
    // A focus given to the field itself (forceActiveFocus() on its id) goes on to its editor.
    onActiveFocusChanged: if (activeFocus) focusField()

    Row {
        id: labelRow
        objectName: "fieldLabelRow"
        x: root.labelAlignment === "center" ? (root.width - width) / 2
           : root.labelAlignment === "end" ? root.width - width - 12 : 12
        z: 2
        spacing: 0
        Rectangle {
            width: labelText.implicitWidth + requiredMark.implicitWidth + 8
            height: labelText.implicitHeight
            color: "#FFFFFF"
            visible: root.name !== ""
            Row {
                x: 4
                Text {
                    textFormat: Text.PlainText
                    id: labelText
                    objectName: "fieldLabel"
                    text: root.shownName
                    color: "#212529"
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: Math.max(12, Math.min(15, Theme.sp(5)))
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    id: requiredMark
                    text: root.isRequired ? " *" : ""
                    color: "red"
                    font.pixelSize: 16
                    anchors.verticalCenter: labelText.verticalCenter
                }
            }
        }
    }

    Rectangle {
        id: box
        y: labelText.implicitHeight / 2
        width: root.width
        height: root.multiLine ? area.boxHeight : Math.max(44, input.implicitHeight + 4)
        radius: root.borderRadius
        color: "#FFFFFF"
        border.color: root._error !== "" ? "red" : root.fieldFocused ? "#0E7CF4" : root.borderColor
        border.width: root.fieldFocused ? 2 : root.borderWidth

        Loader {
            id: prefixLoader
            sourceComponent: root.prefixIcon
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
        }

        TextField {
            id: input
            objectName: "fieldInput"
            visible: !root.multiLine
            onTextChanged: if (root.multiLine && area.text !== text) area.text = text
            anchors.left: prefixLoader.item ? prefixLoader.right : parent.left
            anchors.right: suffix.left
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: prefixLoader.item ? 8 : root.contentHorizontalPadding
            rightPadding: 8
            topPadding: root.contentVerticalPadding
            bottomPadding: root.contentVerticalPadding
            background: null
            readOnly: root.readOnly
            placeholderText: root.hintText !== "" ? root.hintText
                             : root.readOnly ? root.shownName // a picker: nothing is typed into it
                             : LocalString.trFill("enter_hint", root.hintName, LocalString.revision)
            placeholderTextColor: root.hintColor
            color: root.textColor
            font.family: Theme.fontFamily
            font.pixelSize: Math.max(13, Math.min(15, Theme.sp(4)))
            horizontalAlignment: root.textAlign
            verticalAlignment: TextInput.AlignVCenter
            echoMode: root.isPassword && !root._showPassword ? TextInput.Password : TextInput.Normal
            maximumLength: root.effectiveMaxLength
            validator: root.filterPattern() === "" ? null : patternValidator
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            activeFocusOnTab: true

            // An edit the filter refuses past the validator (a digit too many, a paste) is taken back.
            onTextEdited: {
                // A number field takes a pasted figure without its line break (a copied cell ends in one): it
                // shows the figure, and the rule judges it.
                if (root.numberRule !== "")
                    for (let i = text.length - 1; i >= 0; --i)
                        if (text[i] === "\n" || text[i] === "\r")
                            remove(i, i + 1)
                if (!root.acceptsText(text)) {
                    root._refuse(text, text.length - 1)
                    undo()
                    return
                }
                root._afterEdit()
            }
            onAccepted: root._submit()
            Keys.onPressed: (event) => { event.accepted = (root.keyHandler && root.keyHandler(event) === true) || root._keyTyped(event) }
            onEditingFinished: if (!activeFocus) root._blurValidate()
            onActiveFocusChanged: if (activeFocus && root.selectOnFocus) selectAll()

            Keys.onTabPressed: (event) => {
                if (root.nextHandler)
                    root.next(input.text)
                else
                    input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: (event) => {
                input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }

            TapHandler {
                acceptedDevices: PointerDevice.TouchScreen
                onPressedChanged: if (pressed) root._pointerPressed(true)
                onTapped: root.tapped()
            }
            TapHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus | PointerDevice.TouchPad
                onPressedChanged: if (pressed) root._pointerPressed(false)
                onTapped: root.tapped()
            }
        }

        // Multi-line editor; its text is kept equal to the one-line field's, which holds the value.
        TextArea {
            id: area
            objectName: "fieldArea"
            readonly property real lineHeight: Math.ceil(fontMetrics.height)
            readonly property int shownLines: Math.max(root.minLines, Math.min(root.maxLines, lineCount))
            readonly property real boxHeight: Math.max(44, shownLines * lineHeight + topPadding + bottomPadding + 4)
            visible: root.multiLine
            enabled: input.enabled
            anchors.left: prefixLoader.item ? prefixLoader.right : parent.left
            anchors.right: suffix.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 2
            leftPadding: prefixLoader.item ? 8 : Math.max(0, root.contentHorizontalPadding - 2)
            rightPadding: 8
            topPadding: root.contentVerticalPadding
            bottomPadding: root.contentVerticalPadding
            background: null
            readOnly: root.readOnly
            wrapMode: TextEdit.Wrap
            clip: true
            placeholderText: input.placeholderText
            placeholderTextColor: root.hintColor
            color: root.textColor
            font: input.font
            horizontalAlignment: root.textAlign
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            activeFocusOnTab: true
            FontMetrics { id: fontMetrics; font: area.font }

            onTextChanged: {
                if (!root.multiLine)
                    return
                if (text.length > root.effectiveMaxLength) {
                    const pos = Math.min(cursorPosition, root.effectiveMaxLength)
                    text = text.slice(0, root.effectiveMaxLength)
                    cursorPosition = pos
                    return
                }
                // Typing that breaks the field's filter is undone, the caret staying where it was.
                if (input.text !== text && !root.acceptsText(text)) {
                    const pos = Math.max(0, Math.min(cursorPosition - (text.length - input.text.length), input.text.length))
                    text = input.text
                    cursorPosition = pos
                    return
                }
                if (input.text !== text) {
                    input.text = text
                    root._afterEdit()
                }
            }
            onActiveFocusChanged: if (!activeFocus && root.multiLine) root._blurValidate()

            Keys.onTabPressed: (event) => {
                if (root.nextHandler)
                    root.next(input.text)
                else
                    area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: (event) => {
                area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
            TapHandler {
                acceptedDevices: PointerDevice.TouchScreen
                onPressedChanged: if (pressed) root._pointerPressed(true)
                onTapped: root.tapped()
            }
            TapHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus | PointerDevice.TouchPad
                onPressedChanged: if (pressed) root._pointerPressed(false)
                onTapped: root.tapped()
            }
        }

        RegularExpressionValidator {
            id: patternValidator
            regularExpression: new RegExp(root.filterPattern())
        }

        Item {
            id: suffix
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: suffixLoader.item ? suffixLoader.item.width : root.isPassword ? 34 : 0
            height: 34
            Loader {
                id: suffixLoader
                sourceComponent: root.suffixIcon
                anchors.centerIn: parent
            }
            AbstractButton {
                id: eyeButton
                objectName: "passwordToggle"
                visible: !root.suffixIcon && root.isPassword
                anchors.fill: parent
                focusPolicy: Qt.NoFocus
                onClicked: root.toggleShowPassword()
                contentItem: Item {
                    KIcon {
                        objectName: "passwordEye"
                        anchors.centerIn: parent
                        size: 22
                        color: "#0E7CF4"
                        name: root._showPassword ? "eye" : "eyeOff"
                    }
                }
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        id: errorLabel
        objectName: "fieldError"
        anchors.top: box.bottom
        anchors.topMargin: 4
        x: 12
        width: root.width - 24
        visible: root._error !== ""
        text: root._refusal !== "" && root._error === root._refusal && root._typed !== ""
              ? root._error + "\n" + LocalString.tr("tf_typed", LocalString.revision).arg(root._typed) : root._error
        color: "red"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
