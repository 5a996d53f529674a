import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

Item {
    id: root
    width: 1000
    height: 800

    QtObject {
        id: memoryStore
        property var data: ({})
        property var writes: []
        function value(key) { return data[key] }
        function setValue(key, v) { data[key] = v; writes.push(key) }
        function reset(values) { data = values || {}; writes = [] }
    }

    Component { id: fieldComp; MyTextField { width: 300; name: "Price" } }
    Component { id: tickerComp; ScrollingText { width: 60; text: "₹125000.00"; font.pixelSize: 12 } }
    Component { id: spinnerComp; Spinner { width: 48; height: 48 } }
    Component { id: busyComp; BusyIndicator { running: true } }
    Component { id: keyboardComp; KeyboardController {} }
    Component { id: pressSpyComp; SignalSpy { signalName: "done" } }
    Component {
        id: scrollComp
        Flickable {
            property alias field: scrolled
            width: 400; height: 300
            contentHeight: 1500
            clip: true
            MyTextField { id: scrolled; width: 300; name: "Deep" }
        }
    }

    Column {
        id: form
        y: 10
        spacing: 8
        MyTextField { id: first; objectName: "first"; width: 300; name: "First" }
        MyTextField { id: second; objectName: "second"; width: 300; name: "Second" }
        MyTextField { id: third; objectName: "third"; width: 300; name: "Third" }
    }

    TestCase {
        name: "TextFieldFilter"
        when: windowShown

        function makeField(props) {
            const f = createTemporaryObject(fieldComp, root, props || {})
            verify(f)
            return f
        }

        // The line runs left at 40 px a second with 20 px between copies, then rests a second.
        function test_scrollingTextRunsOnItsOwn() {
            const ticker = createTemporaryObject(tickerComp, root)
            compare(ticker.roundLength, ticker.implicitWidth + 20)
            compare(ticker.roundMs, Math.round(ticker.roundLength / 40 * 1000))
            tryVerify(() => ticker.offset > 5, 3000)
            const seen = ticker.offset
            tryVerify(() => ticker.offset > seen, 3000)
            ticker.visible = false
            compare(ticker.offset, 0)
            verify(!ticker.scrolling)
        }

        // A line that fits stands still: no frame is drawn for it.
        function test_scrollingTextThatFitsStandsStill() {
            const ticker = createTemporaryObject(tickerComp, root, { width: 400 })
            verify(ticker.implicitWidth < 400)
            verify(!ticker.scrolling)
            compare(ticker.offset, 0)
            ticker.width = 30
            verify(ticker.scrolling)
            ticker.width = 400
            verify(!ticker.scrolling)
            compare(ticker.offset, 0)
        }

        // Every spinner turns by one shared clock: it ticks only while a shown, running spinner holds it, and
        // two shown together turn in the same steps, so the window draws one frame a step for both (each
        // turning by its own animator drew a frame at the screen's rate).
        function test_spinnersTurnByOneClock() {
            const before = SpinnerClock.holders
            const spinner = createTemporaryObject(spinnerComp, root)
            const busy = createTemporaryObject(busyComp, root)
            compare(SpinnerClock.holders, before + 2)
            const arc = spinner.children[0]
            const seen = SpinnerClock.angle
            tryVerify(() => SpinnerClock.angle !== seen, 2000)
            compare(arc.rotation, SpinnerClock.angle)
            compare(busy.contentItem.rotation, SpinnerClock.angle)
            compare(SpinnerClock.angle % 24, 0)
            let frames = 0
            const window = root.Window.window
            const count = () => { frames += 1 }
            window.frameSwapped.connect(count)
            wait(1000)
            window.frameSwapped.disconnect(count)
            verify(frames <= 20, frames + " frames in a second for two spinners")
            // Hidden, stopped or gone, a spinner lets go of the clock; shown again it holds it once.
            spinner.visible = false
            compare(SpinnerClock.holders, before + 1)
            spinner.visible = true
            spinner.visible = true
            compare(SpinnerClock.holders, before + 2)
            spinner.running = false
            compare(SpinnerClock.holders, before + 1)
            busy.running = false
            compare(SpinnerClock.holders, before)
            busy.running = true
            busy.visible = false
            compare(SpinnerClock.holders, before)
            busy.visible = true
            compare(SpinnerClock.holders, before + 1)
            busy.destroy()
            tryCompare(SpinnerClock, "holders", before, 2000)
        }

        function test_acceptsText_data() {
            return [
                { tag: "digits accept", filter: "digits", places: -1, text: "0123", ok: true },
                { tag: "digits reject dot", filter: "digits", places: -1, text: "12.5", ok: false },
                { tag: "digits reject minus", filter: "digits", places: -1, text: "-4", ok: false },
                { tag: "signed number", filter: "signedNumber", places: -1, text: "-45", ok: true },
                { tag: "signed number minus inside", filter: "signedNumber", places: -1, text: "4-5", ok: false },
                { tag: "decimal two places", filter: "decimal", places: 2, text: "12.34", ok: true },
                { tag: "decimal trailing dot", filter: "decimal", places: 2, text: "12.", ok: true },
                { tag: "decimal three places", filter: "decimal", places: 2, text: "12.345", ok: false },
                { tag: "decimal two dots", filter: "decimal", places: -1, text: "1.2.3", ok: false },
                { tag: "decimal no places", filter: "decimal", places: 0, text: "12.", ok: false },
                { tag: "decimal unsigned rejects minus", filter: "decimal", places: 2, text: "-1.5", ok: false },
                { tag: "signed decimal", filter: "signedDecimal", places: 3, text: "-1.125", ok: true },
                { tag: "phone plus", filter: "phone", places: -1, text: "+919876543210", ok: true },
                { tag: "phone letter", filter: "phone", places: -1, text: "98a", ok: false },
                { tag: "no filter", filter: "", places: -1, text: "a b;c", ok: true },
            ]
        }
        function test_acceptsText(data) {
            const f = makeField({ inputFilter: data.filter, decimalPlaces: data.places })
            compare(f.acceptsText(data.text), data.ok)
        }

        function test_typedInputIsFiltered() {
            const f = makeField({ inputFilter: "decimal", decimalPlaces: 2 })
            f.focusField()
            tryVerify(() => f.fieldFocused)
            keyClick(Qt.Key_1); keyClick(Qt.Key_A); keyClick(Qt.Key_Period)
            keyClick(Qt.Key_5); keyClick(Qt.Key_0); keyClick(Qt.Key_9)
            compare(f.text, "1.50")
        }

        // A key the filter refuses is said under the field, and the field does not validate, until text is
        // taken away: no silent 12.3456 from 12.345.6, no 1309 from 1e309, no twenty nines read as a number.
        function test_refusedKeysAreSaid_data() {
            return [
                { tag: "second decimal point", keys: "12.345.6", text: "12.3456", message: "Numbers only, with at most one decimal point", back: 0 },
                { tag: "exponent", keys: "1e309", text: "1309", message: "Numbers only, with at most one decimal point", back: 2 },
                { tag: "twenty nines", keys: "9".repeat(20), text: "9".repeat(15), message: "Too many digits for a number", back: 0 },
                { tag: "a third decimal", places: 2, keys: "4.567", text: "4.56", message: "At most 2 digits after the decimal point", back: 0 },
            ]
        }
        function test_refusedKeysAreSaid(data) {
            const f = makeField({ inputFilter: "decimal", decimalPlaces: data.places === undefined ? -1 : data.places })
            f.focusField()
            tryVerify(() => f.fieldFocused)
            for (const ch of data.keys) keyClick(ch)
            compare(f.text, data.text)
            verify(f.refused)
            compare(f.errorText, data.message)
            verify(!f.validate())
            // What was typed shows beside the message: the field's text is not it.
            compare(f.typedText, data.keys)
            const said = findChild(f, "fieldError")
            verify(said.text.indexOf(data.message) === 0 && said.text.indexOf(data.keys) > 0, said.text)
            // Typing on keeps the refusal; taking text back to where it came ends it.
            for (let i = 0; i < data.back; ++i) keyClick(Qt.Key_Backspace)
            verify(f.refused)
            compare(f.typedText, data.keys.slice(0, data.keys.length - data.back))
            keyClick(Qt.Key_Backspace)
            verify(!f.refused)
            compare(f.typedText, "")
            verify(f.validate())
            compare(f.errorText, "")
            // A shortcut is no typed character: Ctrl+A selects all, and what is typed then replaces it.
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick("7")
            compare(f.text, "7")
            verify(!f.refused)
        }

        function test_maxLength() {
            const f = makeField({ maxLength: 4 })
            f.focusField()
            tryVerify(() => f.fieldFocused)
            for (const ch of "abcdef") keyClick(ch)
            compare(f.text, "abcd")
            const multi = makeField({ maxLines: 3 })
            compare(multi.effectiveMaxLength, 300)
            verify(multi.acceptsText("x".repeat(300)))
            verify(!multi.acceptsText("x".repeat(301)))
            compare(makeField({}).effectiveMaxLength, 100)
        }

        function test_multiLineTypingIsFiltered_data() {
            return [
                { tag: "digits", filter: "digits", keys: "1a2.3", text: "123" },
                { tag: "two decimals", filter: "decimal", places: 2, keys: "4.567x", text: "4.56" },
                { tag: "free text", filter: "", keys: "a;b", text: "a;b" },
            ]
        }
        function test_multiLineTypingIsFiltered(data) {
            const f = makeField({ maxLines: 3, inputFilter: data.filter,
                                  decimalPlaces: data.places === undefined ? -1 : data.places })
            f.focusField()
            tryVerify(() => f.fieldFocused)
            for (const ch of data.keys) keyClick(ch)
            compare(f.text, data.text)
            compare(f.editor.cursorPosition, data.text.length)
        }

        function test_pressOutsideEndsEditingWithoutKeyboard_data() {
            return [
                { tag: "outside, one line", lines: 1, x: 700, y: 500, ends: true },
                { tag: "outside, multi-line", lines: 3, x: 700, y: 500, ends: true },
                { tag: "inside keeps editing", lines: 1, x: 150, y: 30, inside: true, ends: false },
            ]
        }
        function test_pressOutsideEndsEditingWithoutKeyboard(data) {
            const kb = keyboardComp.createObject(root)
            const f = makeField({ y: 300, maxLines: data.lines, keyboard: kb })
            const spy = pressSpyComp.createObject(root, { target: f })
            f.focusField()
            tryVerify(() => f.fieldFocused)
            keyClick("7")
            if (data.inside)
                mouseClick(f, data.x, data.y)
            else
                mouseClick(root, data.x, data.y)
            compare(spy.count, data.ends ? 1 : 0)
            compare(f.fieldFocused, !data.ends)
            if (data.ends)
                compare(spy.signalArguments[0][0], "7")
            // Once editing has ended, further presses report nothing.
            mouseClick(root, 700, 520)
            compare(spy.count, 1)
            spy.destroy()
            kb.destroy()
        }

        // `expected`: the contentY the view settles at; "bottom" puts the field's bottom at the view's.
        function test_focusedFieldScrollsIntoView_data() {
            return [
                { tag: "below the view", fieldY: 1000, start: 0, expected: "bottom" },
                { tag: "above the view", fieldY: 100, start: 900, expected: 100 },
                { tag: "already shown", fieldY: 120, start: 50, expected: 50 },
                { tag: "near the end", fieldY: 1450, start: 0, expected: 1200 },
            ]
        }
        function test_focusedFieldScrollsIntoView(data) {
            const flick = createTemporaryObject(scrollComp, root)
            flick.field.y = data.fieldY
            flick.contentY = data.start
            const expected = data.expected === "bottom" ? data.fieldY + flick.field.height - flick.height : data.expected
            flick.field.focusField()
            tryCompare(flick, "contentY", expected, 2000)
            wait(450)
            compare(flick.contentY, expected)
        }

        function test_autofocusAndLabelAlignment_data() {
            return [{ tag: "start", align: "start" }, { tag: "center", align: "center" }, { tag: "end", align: "end" }]
        }
        function test_autofocusAndLabelAlignment(data) {
            const f = makeField({ autofocus: data.align === "center", labelAlignment: data.align })
            const row = findChild(f, "fieldLabelRow")
            const left = row.x, right = f.width - row.x - row.width
            if (data.align === "start")
                compare(left, 12)
            else if (data.align === "end")
                compare(right, 12)
            else
                fuzzyCompare(left, right, 1)
            if (data.align === "center")
                tryVerify(() => f.fieldFocused)
            else
                verify(!f.fieldFocused)
        }

        function test_securityValidator_data() {
            return [
                { tag: "apostrophe passes", v: "D'Souza", msg: "" },
                { tag: "semicolon passes", v: "Ram & Sons; Pune", msg: "" },
                { tag: "double hyphen passes", v: "a--b", msg: "" },
                { tag: "single hyphen", v: "a-b", msg: "" },
                { tag: "script lower", v: "<script>", msg: "Scripting tags are not allowed" },
                { tag: "script upper passes", v: "<SCRIPT>", msg: "" },
                { tag: "script with semicolon", v: "<script>;", msg: "Scripting tags are not allowed" },
                { tag: "double quote passes", v: "say \"hi\"", msg: "" },
            ]
        }
        function test_securityValidator(data) {
            const f = makeField({})
            compare(f.securityValidator(data.v), data.msg)
        }

        function test_callerValidatorRunsOnlyAfterBuiltIn() {
            let calls = 0
            const f = makeField({ validator: (t) => { ++calls; return t === "bad" ? "Caller says no" : "" } })
            compare(f.securityValidator("<script>"), "Scripting tags are not allowed")
            compare(calls, 0)
            compare(f.securityValidator("bad"), "Caller says no")
            compare(calls, 1)
            f.text = "bad"
            verify(!f.validate())
            compare(findChild(f, "fieldError").text, "Caller says no")
            verify(findChild(f, "fieldError").visible)
            compare(f.text, "bad")
        }

        function test_hintAndPassword() {
            const f = makeField({ isPassword: true })
            compare(findChild(f, "fieldInput").placeholderText, "Enter Price")
            compare(findChild(f, "fieldInput").echoMode, TextInput.Password)
            compare(findChild(f, "passwordEye").name, "eyeOff")
            mouseClick(findChild(f, "passwordToggle"))
            compare(f.showPassword, true)
            compare(findChild(f, "fieldInput").echoMode, TextInput.Normal)
            compare(findChild(f, "passwordEye").name, "eye")
            compare(makeField({ hintText: "Search" }).inputItem.placeholderText, "Search")
            // A picker (nothing is typed into it) is hinted by its own name: never "Enter Select Staff".
            compare(makeField({ name: "Select Staff", readOnly: true }).inputItem.placeholderText, "Select Staff")
            // A name that carries its required mark hints without it: never "Enter Quantity *".
            compare(makeField({ name: "Quantity *" }).inputItem.placeholderText, "Enter Quantity")
            compare(makeField({ name: "Quantity *", isRequired: true }).inputItem.placeholderText, "Enter Quantity")
        }

        function test_tabAndSubmit() {
            first.nextHandler = null
            first.focusField()
            tryVerify(() => first.fieldFocused)
            keyClick(Qt.Key_Tab)
            tryVerify(() => second.fieldFocused)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            tryVerify(() => first.fieldFocused)

            // With a next handler, Tab calls it and focus stays until the handler moves it.
            let got = null
            first.text = "abc"
            first.nextHandler = (t) => { got = t; third.focusField() }
            keyClick(Qt.Key_Tab)
            compare(got, "abc")
            tryVerify(() => third.fieldFocused)
            first.nextHandler = null

            const done = signalSpy.createObject(root, { target: second, signalName: "done" })
            second.textInputAction = "done"
            second.focusField()
            tryVerify(() => second.fieldFocused)
            keyClick(Qt.Key_Return)
            compare(done.count, 1)
            tryVerify(() => !second.fieldFocused)
            second.textInputAction = "next"
            done.destroy()
        }

        function test_keyboardLayoutChoice() {
            const f = makeField({})
            compare(f.mapKeyboardType("number"), "numeric")
            compare(f.mapKeyboardType("phone"), "numeric")
            compare(f.mapKeyboardType("decimal"), "numeric")
            compare(f.mapKeyboardType("signedNumber"), "numeric")
            compare(f.mapKeyboardType("signedDecimal"), "alphaEmail")
            compare(f.mapKeyboardType("text"), "alphaEmail")
        }
    }

    Component { id: signalSpy; SignalSpy {} }
    Component { id: panelComp; DraggableResizableKeyboard { anchors.fill: parent } }

    TestCase {
        name: "OnScreenKeyboard"
        when: windowShown

        function makeKeyboard(stored) {
            memoryStore.reset(stored)
            const kb = createTemporaryObject(keyboardComp, root, { store: memoryStore })
            verify(kb)
            return kb
        }

        function test_keysRespectFieldFilterAndLength() {
            const kb = makeKeyboard({})
            const f = createTemporaryObject(fieldComp, root, { inputFilter: "digits", maxLength: 3, keyboard: kb })
            kb.showKeyboard(f, f.mapKeyboardType("number"))
            compare(kb.layoutType, "numeric")
            const edits = signalSpy.createObject(root, { target: f, signalName: "edited" })
            kb.pressKey("1"); kb.pressKey("."); kb.pressKey("2"); kb.pressKey("3"); kb.pressKey("4")
            compare(f.text, "123")
            compare(edits.count, 3)
            compare(edits.signalArguments[2][0], "123")
            kb.pressKey("backspace")
            compare(f.text, "12")
            kb.pressKey("\n")
            compare(f.text, "12")
            edits.destroy()
        }

        function test_keysEditAtCursorAndSelection() {
            const kb = makeKeyboard({})
            const f = createTemporaryObject(fieldComp, root, { keyboard: kb })
            f.text = "hello"
            f.inputItem.cursorPosition = 2
            kb.showKeyboard(f, "alphaEmail")
            kb.pressKey("X")
            compare(f.text, "heXllo")
            compare(f.inputItem.cursorPosition, 3)
            f.inputItem.select(0, 2)
            kb.pressKey("backspace")
            compare(f.text, "Xllo")
            f.text = "a\uD83D\uDE00"
            f.inputItem.cursorPosition = 3
            kb.pressKey("backspace")
            compare(f.text, "a")
            f.inputItem.cursorPosition = 0
            kb.pressKey("backspace")
            compare(f.text, "a")
            f.readOnly = true
            kb.pressKey("z")
            compare(f.text, "a")
        }

        function test_panelKeysTypeIntoField() {
            const kb = makeKeyboard({ keyboard_dx: 100, keyboard_dy: 100 })
            const panel = createTemporaryObject(panelComp, root, { controller: kb })
            const f = createTemporaryObject(fieldComp, root, { inputFilter: "digits", keyboard: kb })
            kb.showKeyboard(f, "numeric")
            tryVerify(() => findChild(panel, "keyboardPanel").visible)
            const seven = findChild(panel, "key_7")
            verify(seven)
            compare(findChild(panel, "key_0").x, findChild(panel, "key_.").x + findChild(panel, "key_.").width + 4)
            mouseClick(seven)
            mouseClick(findChild(panel, "key_."))
            compare(f.text, "7")
            mouseClick(findChild(panel, "keyboardClose"))
            compare(kb.isVisible, false)
            compare(kb.target, null)
            verify(!panel.visible)
        }

        function test_pressOutsideEndsEditing() {
            const kb = makeKeyboard({ keyboard_dx: 500, keyboard_dy: 400 })
            const panel = createTemporaryObject(panelComp, root, { controller: kb })
            const f = createTemporaryObject(fieldComp, root, { keyboard: kb, y: 100 })
            const done = signalSpy.createObject(root, { target: f, signalName: "done" })
            f.focusField()
            kb.showKeyboard(f, "alphaEmail")
            tryVerify(() => findChild(panel, "keyboardPanel").visible)
            const q = findChild(panel, "key_q")
            mouseClick(q)
            compare(f.text, "q")
            verify(f.fieldFocused)
            verify(kb.isVisible)
            compare(done.count, 0)
            mouseClick(f, 150, 30)          // inside the field: keeps editing
            verify(kb.isVisible)
            mouseClick(root, 900, 50)       // outside both
            compare(kb.isVisible, false)
            compare(done.count, 1)
            compare(done.signalArguments[0][0], "q")
            verify(!f.fieldFocused)
            done.destroy()
        }

        function test_showHideAndTouch() {
            const kb = makeKeyboard({})
            const f = createTemporaryObject(fieldComp, root, { keyboard: kb, keyboardType: "phone" })
            f._pointerPressed(true)
            compare(kb.isTouchScreen, true)
            compare(kb.isVisible, true)
            compare(kb.target, f)
            compare(kb.layoutType, "numeric")
            kb.hideKeyboard()
            f._pointerPressed(false)
            compare(kb.isTouchScreen, false)
            compare(kb.isVisible, false)
            kb.showKeyboard(f, "alphaEmail")
            f.readOnly = true
            f._pointerPressed(true)
            compare(kb.isVisible, false)
            compare(kb.layoutType, "alphaEmail")
        }

        function test_initialPositionAndStore() {
            const kb = makeKeyboard({})
            compare(kb.width, 500); compare(kb.height, 300)
            kb.setInitialPosition(1920, 1080)
            compare(kb.x, 710); compare(kb.y, 760)
            compare(memoryStore.writes.length, 0)

            const onlyDx = makeKeyboard({ keyboard_dx: 40, keyboard_width: 420 })
            compare(onlyDx.x, 0); compare(onlyDx.y, 0)
            compare(onlyDx.width, 420); compare(onlyDx.height, 300)
            onlyDx.setInitialPosition(1920, 1080)
            compare(onlyDx.x, 0); compare(onlyDx.y, 0)

            const saved = makeKeyboard({ keyboard_dx: 15, keyboard_dy: 25, keyboard_width: 600, keyboard_height: 250 })
            compare([saved.x, saved.y, saved.width, saved.height], [15, 25, 600, 250])
            saved.updatePosition(10, 10, 1000, 800)
            saved.save()
            compare(memoryStore.writes, ["keyboard_dx", "keyboard_dy", "keyboard_width", "keyboard_height"])
            compare(memoryStore.data.keyboard_dx, 25)
            compare(memoryStore.data.keyboard_dy, 35)
        }

        function test_dragAndResizeLimits() {
            const kb = makeKeyboard({ keyboard_dx: 100, keyboard_dy: 100 })
            kb.updatePosition(-500, -500, 1000, 800)
            compare([kb.x, kb.y], [0, 0])
            kb.updatePosition(5000, 5000, 1000, 800)
            compare([kb.x, kb.y], [500, 500])

            kb.x = 100; kb.y = 100; kb.width = 500; kb.height = 300
            kb.updateSize(400, 0, "topLeft", 1000, 800)
            compare(kb.width, 300)
            compare(kb.x, 300)       // right edge unchanged at 600

            kb.x = 600; kb.width = 300
            kb.updateSize(500, 0, "bottomRight", 1000, 800)
            compare(kb.width, 400)   // window width − x

            kb.x = 10; kb.y = 10; kb.width = 300; kb.height = 200
            kb.updateSize(0, -100, "topRight", 1000, 800)
            compare(kb.y, 0)
            compare(kb.height, 210)
        }

        function test_keyboardTap() {
            const kb = makeKeyboard({ keyboard_dx: 100, keyboard_dy: 100 })
            verify(!kb.isKeyboardTap(150, 150))
            kb.showKeyboard(root, "numeric")
            verify(kb.isKeyboardTap(100, 100))
            verify(kb.isKeyboardTap(599, 399))
            verify(!kb.isKeyboardTap(600, 150))
            verify(!kb.isKeyboardTap(150, 400))
        }

        function test_panelDragSavesAtEnd() {
            const kb = makeKeyboard({ keyboard_dx: 100, keyboard_dy: 100 })
            const panel = createTemporaryObject(panelComp, root, { controller: kb })
            const f = createTemporaryObject(fieldComp, root, { keyboard: kb })
            kb.showKeyboard(f, "alphaEmail")
            const bar = findChild(panel, "keyboardBar")
            tryVerify(() => bar.visible)
            mousePress(bar, 60, 15)
            mouseMove(bar, 90, 35)
            compare(memoryStore.writes.length, 0)
            mouseRelease(bar, 90, 35)
            compare(memoryStore.writes.length, 4)
            compare(kb.x, 130)
            compare(kb.y, 120)
        }
    }

    Component {
        id: valueContent
        Column {
            property var dialog
            width: 200
            Button { objectName: "contentOk"; text: "OK"; onClicked: dialog.closeWith("picked") }
        }
    }

    QtObject { id: outcome; property var value: "unset"; property int runs: 0 }

    UtilsWidget { id: utils; anchors.fill: parent }
    SignalSpy { id: openedSpy; target: utils; signalName: "opened" }
    Component { id: toastSpyComp; SignalSpy { target: Toasts; signalName: "toastRequested" } }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() { outcome.value = "unset"; outcome.runs = 0 }
        function cleanup() {
            // A failed step must not leave a modal dialog over the next test.
            for (const args of openedSpy.signalArguments) {
                try { if (args[0].visible) args[0].dismiss() } catch (e) {}
            }
        }

        function openedDialog() {
            openedSpy.clear()
            return openedSpy
        }

        function lastOpened(spy) {
            tryVerify(() => spy.count > 0)
            const d = spy.signalArguments[spy.count - 1][0]
            tryVerify(() => d.opened)
            return d
        }

        // Without a picture source of its own the chooser uses the desktop picker; a cancelled gallery
        // pick keeps the chooser open with a toast.
        function test_fileChooserUsesTheDesktopPicker() {
            const toasts = createTemporaryObject(toastSpyComp, root)
            const spy = openedDialog()
            utils.pickFileDialog().then((v) => outcome.value = v)
            const d = lastOpened(spy)
            mouseClick(findChild(d.contentItem, "pickGallery"))
            tryVerify(() => utils.imagePicker.activeDialog !== null)
            compare(utils.imagePicker.activeDialog.title, "Select Picture")
            utils.imagePicker.activeDialog.reject()
            tryCompare(toasts, "count", 1)
            compare(toasts.signalArguments[0][0], "No image selected")
            verify(d.visible)
            compare(outcome.value, "unset")
            d.dismiss()
            tryCompare(outcome, "value", undefined)
        }

        function test_tavoDialogReturnValues() {
            const spy = openedDialog()
            utils.showTavoDialog(valueContent, { barrier: true }).then((v) => outcome.value = v)
            let d = lastOpened(spy)
            mouseClick(findChild(d.contentItem, "dialogClose"))
            tryCompare(outcome, "value", false)

            outcome.value = "unset"
            utils.showTavoDialog(valueContent, { barrier: true }).then((v) => outcome.value = v)
            d = lastOpened(spy)
            mouseClick(root, 5, 5)
            tryCompare(outcome, "value", undefined)

            outcome.value = "unset"
            utils.showTavoDialog(valueContent).then((v) => outcome.value = v)
            d = lastOpened(spy)
            mouseClick(root, 5, 5)
            verify(d.visible)           // not dismissable without barrier
            mouseClick(findChild(d.contentItem, "contentOk"))
            tryCompare(outcome, "value", "picked")

            outcome.value = "unset"
            utils.showTavoTypedDialog(valueContent, 240).then((v) => outcome.value = v)
            d = lastOpened(spy)
            mouseClick(findChild(d.contentItem, "dialogClose"))
            tryCompare(outcome, "value", undefined)
        }

        function test_webDialogStaysOpenAndSizes() {
            const spy = openedDialog()
            utils.showWebDialog(valueContent, { barrier: true, title: "Items" }).then((v) => outcome.value = v)
            let d = lastOpened(spy)
            compare(d.width, root.width * 0.5 + 20)
            compare(d.height, root.height * 0.8 + 20)
            mouseClick(root, 3, 3)
            keyClick(Qt.Key_Escape)
            verify(d.visible)
            compare(outcome.value, "unset")
            mouseClick(findChild(d.contentItem, "dialogClose"))
            tryCompare(outcome, "value", undefined)

            outcome.value = "unset"
            utils.showWebDialog(valueContent, { width: 300, height: 200, onClose: () => outcome.runs++ }).then((v) => outcome.value = v)
            d = lastOpened(spy)
            compare(findChild(d.contentItem, "webDialogPanel").width, 300)
            compare(findChild(d.contentItem, "webDialogHeader").height, 12)
            mouseClick(findChild(d.contentItem, "dialogClose"))
            compare(outcome.runs, 1)
            verify(d.visible)
            d.closeWith(7)
            tryCompare(outcome, "value", 7)

            utils.showWebDialog(valueContent, { hideBack: true })
            d = lastOpened(spy)
            verify(!findChild(d.contentItem, "dialogClose").visible)
            d.dismiss()
        }

        function test_confirmationDialogs() {
            const spy = openedDialog()
            let order = []
            utils.showConfirmationDialog2("Sure?", () => order.push("no"), () => order.push("yes")).then((v) => { order.push(v); outcome.value = v })
            let d = lastOpened(spy)
            mouseClick(root, 3, 3)
            verify(d.visible)
            mouseClick(findChild(d.contentItem, "confirmYes"))
            tryCompare(outcome, "value", true)
            compare(order, ["yes", true])

            outcome.value = "unset"
            utils.showConfirmationDialog2("Sure?", () => outcome.runs++, null).then((v) => outcome.value = v)
            d = lastOpened(spy)
            mouseClick(findChild(d.contentItem, "confirmNo"))
            tryCompare(outcome, "value", false)
            compare(outcome.runs, 1)

            outcome.value = "unset"
            utils.showConfirmationDialog(() => outcome.runs++, null).then((v) => outcome.value = v)
            d = lastOpened(spy)
            compare(findChild(d.contentItem, "confirmationMessage").text, "Are you sure you want to delete  ?")
            mouseClick(findChild(d.contentItem, "confirmNo"))
            compare(outcome.runs, 2)
            verify(d.visible)           // plain confirmation leaves closing to the callbacks
            mouseClick(root, 3, 3)
            tryCompare(outcome, "value", undefined)
        }

        // The confirmation takes the keyboard: Yes has the focus, Enter presses it, Tab goes to No and
        // Enter presses that, Escape is No.
        function test_confirmationDialogKeys() {
            const spy = openedDialog()
            utils.showConfirmationDialog2("Sure?", null, null).then((v) => outcome.value = v)
            let d = lastOpened(spy)
            tryVerify(() => findChild(d.contentItem, "confirmYes").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(outcome, "value", true)

            outcome.value = "unset"
            utils.showConfirmationDialog2("Sure?", null, null).then((v) => outcome.value = v)
            d = lastOpened(spy)
            tryVerify(() => findChild(d.contentItem, "confirmYes").activeFocus)
            keyClick(Qt.Key_Tab)
            tryVerify(() => findChild(d.contentItem, "confirmNo").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(outcome, "value", false)

            outcome.value = "unset"
            let answers = []
            utils.showConfirmationDialog((dd) => { answers.push("no"); dd.closeWith(false) },
                                         (dd) => { answers.push("yes"); dd.closeWith(true) },
                                         { message: "Are you sure you want to clear table ?" }).then((v) => outcome.value = v)
            d = lastOpened(spy)
            tryVerify(() => findChild(d.contentItem, "confirmYes").activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(outcome, "value", false)
            compare(answers, ["no"])
        }

        function test_stickyAndSheets() {
            const spy = openedDialog()
            utils.showTavoStickyButtonDialogBox(valueContent, valueContent, {}).then((v) => outcome.value = v)
            let d = lastOpened(spy)
            verify(!findChild(d.contentItem, "stickyTitleBar").visible)
            compare(d.bodyTop, 20)
            mouseClick(root, 3, 3)
            tryCompare(outcome, "value", undefined)

            outcome.value = "unset"
            utils.showTavoStickyButtonDialogBox(valueContent, valueContent, { barrier: false, title: "" }).then((v) => outcome.value = v)
            d = lastOpened(spy)
            compare(d.bodyTop, 16)
            mouseClick(root, 3, 3)
            verify(d.visible)
            mouseClick(findChild(d.contentItem, "dialogClose"))
            tryCompare(outcome, "value", undefined)

            outcome.value = "unset"
            utils.showTavoBottomSheet(valueContent).then((v) => outcome.value = v)
            d = lastOpened(spy)
            compare(d.y + d.height, root.height)
            mouseClick(findChild(d.contentItem, "contentOk"))
            tryCompare(outcome, "value", "picked")
        }

        function test_keyboardHiddenByDialogs() {
            memoryStore.reset({})
            const kb = createTemporaryObject(keyboardComp, root, { store: memoryStore })
            utils.keyboard = kb
            const spy = openedDialog()
            kb.showKeyboard(root, "numeric")
            utils.showTavoBottomSheet(valueContent)
            let d = lastOpened(spy)
            verify(kb.isVisible)        // bottom sheets leave the keyboard as it is
            d.dismiss()
            utils.showWebDialog(valueContent, {})
            d = lastOpened(spy)
            verify(!kb.isVisible)
            d.dismiss()
            utils.keyboard = null
        }
    }

    Component { id: toolbarComp; TavoToolBar { width: 900; title: "Invoice Settings" } }
    FileUrls { id: urls }

    TestCase {
        name: "ToolbarAndHelpers"
        when: windowShown

        function test_speedLabels_data() {
            return [
                { tag: "1024", kbps: 1024, label: "1.0 MB/s", color: "#2e7d32" },
                { tag: "1023.6", kbps: 1023.6, label: "1024 KB/s", color: "#2e7d32" },
                { tag: "30", kbps: 30, label: "30 KB/s", color: "#2e7d32" },
                { tag: "29.9", kbps: 29.9, label: "30 KB/s", color: "#ffa500" },
                { tag: "10", kbps: 10, label: "10 KB/s", color: "#ffa500" },
                { tag: "9.6", kbps: 9.6, label: "10 KB/s", color: "#ff0000" },
            ]
        }
        function test_speedLabels(data) {
            const bar = createTemporaryObject(toolbarComp, root, { showNetworkSpeed: false, networkSpeed: data.kbps })
            compare(bar.speedText, data.label)
            compare(String(bar.speedColor), data.color)
            compare(findChild(bar, "speedLabel").text, data.label)
        }

        function test_speedStatesAndTaps() {
            const bar = createTemporaryObject(toolbarComp, root, { showNetworkSpeed: true, isMeasuringSpeed: true })
            const measure = signalSpy.createObject(root, { target: bar, signalName: "speedCheckRequested" })
            compare(bar.speedText, "Measuring...")
            bar.tapSpeed()
            compare(measure.count, 0)
            bar.isMeasuringSpeed = false
            compare(bar.speedText, "--")
            bar.tapSpeed()
            compare(measure.count, 1)
            bar.networkSpeed = 20
            bar.isSlowInternet = true
            compare(bar.speedText, "20 KB/s")
            compare(bar.speedTooltip, "Slow internet connection detected. Tap to re-measure")
            const retry = signalSpy.createObject(root, { target: bar, signalName: "socketRetryRequested" })
            bar.socketStatus = "connected"
            compare(bar.socketTooltip, "Socket Connected")
            mouseClick(findChild(bar, "socketDot"))
            compare(retry.count, 1)
            measure.destroy(); retry.destroy()
        }

        function test_measuresOnOpenUnlessOff() {
            const spyHolder = createTemporaryObject(toolbarComp, root, { showNetworkSpeed: false })
            verify(!findChild(spyHolder, "speedIndicator").visible)
            let calls = 0
            const net = { networkSpeed: 0, isSlowInternet: false, isMeasuringSpeed: false, checkNetworkSpeedNow: () => calls++ }
            createTemporaryObject(toolbarComp, root, { networkController: net })
            tryVerify(() => calls === 1)
        }

        function test_actionsOnlyAndHelp() {
            const bar = createTemporaryObject(toolbarComp, root, { actionsOnly: true, showBackButton: false })
            verify(!findChild(bar, "helpButton").visible)
            verify(!findChild(bar, "socketDot").visible)
            verify(!findChild(bar, "toolbarBack").visible)
            compare(bar.helpTopic("Invoice Settings"), "Invoice")
            compare(bar.helpTopic("USB Printer Settings"), "Printer")
            compare(bar.helpTopic("Help & Support"), "Help")
            compare(bar.helpTopic("Edit Order"), "Edit")
            compare(bar.helpTopic("Tax"), "Tax")
            compare(bar.helpTopic(""), "")
        }

        function test_fileUrls() {
            compare(urls.correctFileUrl("https://h/api/files/api/x.pdf"), "https://h/files/api/x.pdf")
            compare(urls.correctFileUrl("https://h/files/x.pdf"), "https://h/files/x.pdf")
            compare(urls.extension("https://h/a/PHOTO.PNG"), "png")
            verify(urls.isImageExtension(urls.extension("x.PNG")))
            verify(!urls.isImageExtension(urls.extension("x.docx")))
            compare(urls.extension("NoDot"), "nodot")
        }
    }

    Component { id: chipComp; StatusChip { label: "Ravi" } }
    Component { id: apptComp; AppointmentTypeChip {} }
    Component { id: emptyComp; EmptyState {} }
    Component { id: buttonComp; CustomButtons { label: "save" } }
    Component { id: containerComp; CustomContainer { width: 100; height: 50 } }

    TestCase {
        name: "SmallComponents"
        when: windowShown

        function test_chips() {
            const chip = createTemporaryObject(chipComp, root, { size: 14 })
            compare(findChild(chip, "chipIcon").size, 11)
            compare(findChild(chip, "chipLabel").font.pixelSize, 9)
            const a = createTemporaryObject(apptComp, root, { type: "ONLINE_HOME_VISIT" })
            compare(findChild(a, "appointmentLabel").text, "ONLINE HOME VISIT")
            compare(String(a.color), "#9c27b0")
            a.type = "WALK_IN"
            compare(findChild(a, "appointmentLabel").text, "WALK IN")
            compare(String(a.color), "#9e9e9e")
        }

        function test_emptyStateAndButtons() {
            compare(findChild(createTemporaryObject(emptyComp, root), "emptyMessage").text, "No data found")
            compare(findChild(createTemporaryObject(emptyComp, root, { message: "No orders" }), "emptyMessage").text, "No orders")
            compare(findChild(createTemporaryObject(buttonComp, root), "buttonLabel").text, "SAVE")
        }

        function test_containerBorderAndTap() {
            const c = createTemporaryObject(containerComp, root, { borderWidth: 3 })
            compare(findChild(c, "containerCard").border.width, 0)
            c.borderColor = "red"
            compare(findChild(c, "containerCard").border.width, 3)
            const taps = signalSpy.createObject(root, { target: c, signalName: "tapped" })
            mouseClick(c)
            compare(taps.count, 1)
            c.disableTap = true
            mouseClick(c)
            compare(taps.count, 1)
            taps.destroy()
        }
    }
}
