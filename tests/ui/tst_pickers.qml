import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

Item {
    id: root
    width: 1200
    height: 800

    Component { id: overlayComp; LoadingOverlay {} }
    Component { id: calendarComp; CalendarPicker { width: 300 } }
    Component { id: cardComp; FloatingDownloadDialog {} }
    Component { id: controllerComp; DownloadController {} }
    Component { id: popupComp; Popup { width: 100; height: 100; closePolicy: Popup.NoAutoClose } }
    Component {
        id: fakeController
        QtObject {
            property real downloadProgress: 0
            property int downloadState: DownloadController.Fetching
            property string savedFilePath: ""
            property string savedFolderText: ""
            property bool isCardVisible: true
            property int viewed: 0
            property int dismissed: 0
            function viewFile() { viewed++ }
            function dismiss() { dismissed++; isCardVisible = false }
        }
    }
    Component {
        id: sheetComp
        PeriodPickerSheet {
            width: 420
            height: 700
            picker: PeriodPicker { dateRange: DateRangeController {} }
        }
    }

    MouseArea {
        id: behind
        anchors.fill: parent
    }
    SignalSpy { id: behindSpy; target: behind; signalName: "clicked" }

    TestCase {
        name: "LoadingOverlay"
        when: windowShown

        function cleanup() {
            while (Utils.loadingCount > 0)
                Utils.hideLoading()
        }

        function test_nestedCallsAreCounted() {
            const overlay = createTemporaryObject(overlayComp, root)
            verify(overlay)
            compare(overlay.visible, false)
            Utils.showLoading()
            Utils.showLoading()
            tryCompare(overlay, "opened", true)
            Utils.hideLoading()
            compare(Utils.loadingCount, 1)
            verify(overlay.visible)
            Utils.hideLoading()
            tryCompare(overlay, "visible", false)
            compare(Utils.loadingCount, 0)
        }

        function test_swallowsInputWhileShown() {
            const overlay = createTemporaryObject(overlayComp, root)
            behindSpy.clear()
            Utils.showLoading()
            tryCompare(overlay, "opened", true)
            mouseClick(behind, 50, 50)
            compare(behindSpy.count, 0)
            Utils.hideLoading()
            tryCompare(overlay, "visible", false)
            mouseClick(behind, 50, 50)
            compare(behindSpy.count, 1)
        }

        function test_extraHideClosesNothingElse() {
            const overlay = createTemporaryObject(overlayComp, root)
            const other = createTemporaryObject(popupComp, root)
            other.open()
            tryCompare(other, "opened", true)
            Utils.showLoading()
            tryCompare(overlay, "opened", true)
            Utils.hideLoading()
            Utils.hideLoading()
            Utils.hideLoading()
            tryCompare(overlay, "visible", false)
            compare(Utils.loadingCount, 0)
            verify(other.opened)
        }
    }

    TestCase {
        name: "CalendarPicker"
        when: windowShown

        function makeCalendar() {
            const cal = createTemporaryObject(calendarComp, root, {
                firstDate: new Date(2024, 2, 10), lastDate: new Date(2024, 3, 20), selectedDate: new Date(2024, 2, 15) })
            verify(cal)
            return cal
        }

        function test_daysOutsideTheLimitsCannotBePicked() {
            const cal = makeCalendar()
            const spy = createTemporaryObject(signalSpyComp, root, { target: cal, signalName: "picked" })
            const before = findChild(cal, "calendarDay_2024-03-09")
            verify(before)
            compare(before.enabled, false)
            mouseClick(before)
            compare(spy.count, 0)
            compare(cal.dayKey(cal.selectedDate), 20240315)

            const first = findChild(cal, "calendarDay_2024-03-10")
            verify(first.enabled)
            mouseClick(first)
            compare(spy.count, 1)
            compare(cal.dayKey(spy.signalArguments[0][0]), 20240310)
            compare(cal.dayKey(cal.selectedDate), 20240310)
        }

        function test_navigationStaysWithinTheLimits() {
            const cal = makeCalendar()
            const prev = findChild(cal, "calendarPrevious")
            const next = findChild(cal, "calendarNext")
            compare(findChild(cal, "calendarTitle").text, "March 2024")
            compare(prev.enabled, false)
            verify(next.enabled)
            mouseClick(next)
            compare(findChild(cal, "calendarTitle").text, "April 2024")
            compare(next.enabled, false)
            verify(findChild(cal, "calendarDay_2024-04-20").enabled)
            compare(findChild(cal, "calendarDay_2024-04-21").enabled, false)
            cal.showMonth(2030, 0)
            compare(cal.visibleMonth, 3)
            compare(cal.visibleYear, 2024)
        }
    }
    Component { id: signalSpyComp; SignalSpy {} }
    Rectangle { id: picture; width: 300; height: 200; color: "#C62828"; Rectangle { x: 100; width: 100; height: 200; color: "#FFFFFF" } }
    Component { id: cropComp; ImageCropView { width: 640; height: 480 } }
    Component { id: imageComp; Image {} }

    TestCase {
        name: "ImageCropView"
        when: windowShown

        property string sourcePath: ""

        function initTestCase() {
            let saved = false
            const path = "/tmp/kiravo_crop_source_" + Date.now() + ".png"
            picture.grabToImage((result) => { saved = result.saveToFile(path) })
            tryVerify(() => saved)
            sourcePath = path
        }

        function test_cropsAtTheTypeRatio_data() {
            return [
                { tag: "logo square", type: "LOGO", w: 200, h: 200 },
                { tag: "banner 5:3", type: "BANNER", w: 300, h: 180 },
                { tag: "other type 5:3", type: "logo", w: 300, h: 180 },
            ]
        }
        function test_cropsAtTheTypeRatio(data) {
            const view = createTemporaryObject(cropComp, root, { source: "file://" + sourcePath, type: data.type })
            tryCompare(findChild(view, "cropImage"), "status", Image.Ready)
            const frame = findChild(view, "cropFrame")
            // The frame starts as the largest area of the ratio inside the picture.
            tryVerify(() => Math.abs(view.cropRect.width - data.w) < 2 && Math.abs(view.cropRect.height - data.h) < 2)
            fuzzyCompare(frame.width / frame.height, data.w / data.h, 0.01)
            const spy = createTemporaryObject(signalSpyComp, root, { target: view, signalName: "cropped" })
            mouseClick(findChild(view, "cropConfirm"))
            compare(spy.count, 1)
            const out = spy.signalArguments[0][0]
            verify(out !== "")
            const img = createTemporaryObject(imageComp, root, { source: "file://" + out })
            tryCompare(img, "status", Image.Ready)
            fuzzyCompare(img.sourceSize.width, data.w, 2)
            fuzzyCompare(img.sourceSize.height, data.h, 2)
        }

        // The desktop picker's crop dialog: "Crop" gives the new file, "Cancel" and the close icon none.
        function test_pickerCropDialogResult_data() {
            return [
                { tag: "crop banner", type: "BANNER", press: "cropConfirm", w: 300, h: 180 },
                { tag: "crop without type", type: undefined, press: "cropConfirm", w: 200, h: 200 },
                { tag: "cancel", type: "LOGO", press: "cropCancel" },
                { tag: "close icon", type: "LOGO", press: "cropClose" },
            ]
        }
        function test_pickerCropDialogResult(data) {
            const picker = createTemporaryObject(pickerComp, root)
            const result = { value: undefined, done: false }
            picker.cropImage("file://" + sourcePath, data.type).then((v) => { result.value = v; result.done = true })
            const dialog = picker.activeDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(dialog.closePolicy, Popup.NoAutoClose)
            const view = dialog.contentItem
            tryCompare(findChild(view, "cropImage"), "status", Image.Ready)
            mouseClick(findChild(view, data.press))
            tryVerify(() => result.done)
            if (data.w === undefined) {
                compare(result.value, "")
                return
            }
            verify(result.value !== "")
            const img = createTemporaryObject(imageComp, root, { source: "file://" + result.value })
            tryCompare(img, "status", Image.Ready)
            fuzzyCompare(img.sourceSize.width, data.w, 2)
            fuzzyCompare(img.sourceSize.height, data.h, 2)
        }

        function test_pickerGivesNothingForAnUnreadablePicture() {
            const picker = createTemporaryObject(pickerComp, root)
            const result = { value: undefined }
            picker.cropImage("/nonexistent/picture.png").then((v) => result.value = v)
            tryCompare(result, "value", "")
            compare(picker.activeDialog, null)
        }

        // Gallery and camera open an image file dialog; cancelling it gives no picture.
        function test_pickerFileDialogs_data() {
            return [{ tag: "gallery", call: "pickImage", title: "Select Picture" },
                    { tag: "camera", call: "takePicture", title: "Take Picture" }]
        }
        function test_pickerFileDialogs(data) {
            const picker = createTemporaryObject(pickerComp, root)
            verify(picker.requestStoragePermission())
            verify(picker.requestCameraPermission())
            const result = { value: undefined }
            picker[data.call]().then((v) => result.value = v)
            const dialog = picker.activeDialog
            verify(dialog)
            compare(dialog.title, data.title)
            compare(dialog.nameFilters, picker.imageFilters)
            dialog.reject()
            tryCompare(result, "value", "")
            compare(picker.activeDialog, null)
        }

        function test_cancelReportsNoFile() {
            const view = createTemporaryObject(cropComp, root, { source: sourcePath })
            const cropped = createTemporaryObject(signalSpyComp, root, { target: view, signalName: "cropped" })
            const canceled = createTemporaryObject(signalSpyComp, root, { target: view, signalName: "canceled" })
            mouseClick(findChild(view, "cropCancel"))
            compare(canceled.count, 1)
            compare(cropped.count, 0)
        }
    }

    Component { id: pickerComp; ImagePicker {} }
    Component { id: timeComp; TimePicker { hour: 9; minute: 30 } }
    Component { id: timePopupComp; Popup { property alias wheels: inner; TimePicker { id: inner } } }

    TestCase {
        name: "TimePicker"
        when: windowShown

        function test_wheelsAndValuesFollowEachOther() {
            const t = createTemporaryObject(timeComp, root)
            const hours = findChild(t, "timeHours")
            const minutes = findChild(t, "timeMinutes")
            compare(hours.currentIndex, 9)
            compare(minutes.currentIndex, 30)
            compare(t.timeText, "09:30")
            const spy = createTemporaryObject(signalSpyComp, root, { target: t, signalName: "timeEdited" })
            hours.currentIndex = 17
            compare(t.hour, 17)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 17)
            compare(spy.signalArguments[0][1], 30)
            t.setTime(23, 5)
            compare(hours.currentIndex, 23)
            compare(minutes.currentIndex, 5)
            compare(t.timeText, "23:05")
        }

        // The text a wheel draws in its middle row.
        function centred(wheel) {
            const stack = [wheel]
            while (stack.length) {
                const item = stack.pop()
                if (item !== wheel && item.text !== undefined && item.visible && item.opacity > 0) {
                    const mid = item.mapToItem(wheel, 0, item.height / 2).y
                    if (Math.abs(mid - wheel.height / 2) < 2)
                        return item.text
                }
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return ""
        }

        // A picker in a closed popup, given its time before the popup opens, opens drawn at that time.
        function test_opensInAPopupAtTheGivenTime() {
            const p = createTemporaryObject(timePopupComp, root)
            for (const [h, m] of [[4, 45], [15, 0], [23, 59]]) {
                p.wheels.setTime(h, m)
                p.open()
                tryVerify(() => p.opened)
                waitForRendering(p.wheels)
                compare(findChild(p.wheels, "timeHours").currentIndex, h)
                compare(findChild(p.wheels, "timeMinutes").currentIndex, m)
                compare(centred(findChild(p.wheels, "timeHours")), (h < 10 ? "0" : "") + h)
                compare(centred(findChild(p.wheels, "timeMinutes")), (m < 10 ? "0" : "") + m)
                compare(p.wheels.timeText, (h < 10 ? "0" : "") + h + ":" + (m < 10 ? "0" : "") + m)
                p.close()
                tryVerify(() => !p.visible)
            }
        }
    }

    Component { id: multiLineComp; MyTextField { width: 300; name: "Address"; maxLines: 3 } }

    TestCase {
        name: "MultiLineField"
        when: windowShown

        function test_growsWithLinesUpToMaxLines() {
            const f = createTemporaryObject(multiLineComp, root)
            const area = findChild(f, "fieldArea")
            verify(area.visible)
            f.focusField()
            tryVerify(() => f.fieldFocused)
            const oneLine = f.height
            keyClick(Qt.Key_A); keyClick(Qt.Key_Return); keyClick(Qt.Key_B)
            compare(f.text, "a\nb")
            tryVerify(() => f.height > oneLine)
            const twoLines = f.height
            keyClick(Qt.Key_Return); keyClick(Qt.Key_C); keyClick(Qt.Key_Return); keyClick(Qt.Key_D)
            tryVerify(() => f.height > twoLines)
            const threeLines = f.height
            keyClick(Qt.Key_Return); keyClick(Qt.Key_E)
            compare(f.text, "a\nb\nc\nd\ne")
            compare(f.height, threeLines)
        }

        function test_lengthLimitIsMaxLinesTimesHundred() {
            const f = createTemporaryObject(multiLineComp, root)
            f.focusField()
            tryVerify(() => f.fieldFocused)
            findChild(f, "fieldArea").text = "x".repeat(350)
            compare(f.text.length, 300)
            compare(findChild(f, "fieldArea").text.length, 300)
        }
    }

    TestCase {
        name: "FloatingDownloadDialog"
        when: windowShown

        function test_hiddenUntilShownThenLaterHides() {
            const controller = createTemporaryObject(controllerComp, root)
            const card = createTemporaryObject(cardComp, root, { controller: controller })
            compare(card.visible, false)
            compare(card.width, 0)
            controller.show()
            tryCompare(card, "visible", true)
            compare(findChild(card, "downloadStatusText").text, "Fetching file...")
            const later = findChild(card, "downloadLaterButton")
            verify(later.visible)
            compare(findChild(card, "downloadCloseButton").visible, false)
            mouseClick(later)
            tryCompare(card, "visible", false)
            compare(controller.isCardVisible, false)
        }

        function test_downloadingShowsPercentage() {
            const c = createTemporaryObject(fakeController, root, { downloadState: DownloadController.Downloading, downloadProgress: 0.426 })
            const card = createTemporaryObject(cardComp, root, { controller: c })
            compare(findChild(card, "downloadStatusText").text, "Downloading... 43%")
            verify(findChild(card, "downloadProgressBar").visible)
            verify(findChild(card, "downloadLaterButton").visible)
        }

        function test_completedOffersViewAndClose() {
            const c = createTemporaryObject(fakeController, root, {
                downloadState: DownloadController.Complete, savedFolderText: "Report Kiravo", savedFilePath: "/tmp/Report_1.pdf" })
            const card = createTemporaryObject(cardComp, root, { controller: c })
            compare(findChild(card, "downloadStatusText").text, "Download Completed")
            compare(findChild(card, "downloadDetailText").text, "Saved to Desktop → Report Kiravo")
            compare(findChild(card, "downloadLaterButton").visible, false)
            mouseClick(findChild(card, "downloadViewButton"))
            compare(c.viewed, 1)
            c.savedFilePath = ""
            mouseClick(findChild(card, "downloadViewButton"))
            compare(c.viewed, 1)
            mouseClick(findChild(card, "downloadCloseButton"))
            compare(c.dismissed, 1)
            tryCompare(card, "visible", false)
        }

        function test_failureOffersOnlyClose() {
            const c = createTemporaryObject(fakeController, root, { downloadState: DownloadController.Error })
            const card = createTemporaryObject(cardComp, root, { controller: c })
            compare(findChild(card, "downloadStatusText").text, "Download Failed")
            compare(findChild(card, "downloadDetailText").text, "Please try again later")
            compare(findChild(card, "downloadViewButton").visible, false)
            compare(findChild(card, "downloadLaterButton").visible, false)
            verify(findChild(card, "downloadCloseButton").visible)
        }
    }

    TestCase {
        name: "PeriodPickerSheet"
        when: windowShown

        function test_customShowsSubmitAndPresetReports() {
            const sheet = createTemporaryObject(sheetComp, root)
            verify(sheet)
            compare(sheet.keys.length, 9)
            const spy = createTemporaryObject(signalSpyComp, root, { target: sheet, signalName: "selected" })
            const submit = findChild(sheet, "periodSubmit")
            compare(submit.visible, false)
            mouseClick(findChild(sheet, "periodTile_8"))
            tryCompare(sheet, "customSelected", true)
            tryCompare(submit, "visible", true)
            compare(spy.count, 0)
            mouseClick(findChild(sheet, "periodTile_7"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0].periodKey, "overall")
            compare(spy.signalArguments[0][0].startDate, "2000-01-01")
            tryCompare(submit, "visible", false)
        }

        function pickTodayFrom(sheet, fieldName) {
            mouseClick(findChild(sheet, fieldName))
            tryCompare(sheet.datePopup, "opened", true)
            const cal = findChild(sheet.datePopup.contentItem, "periodCalendar")
            const iso = cal.isoText(new Date())
            const day = findChild(cal, "calendarDay_" + iso)
            verify(day.enabled)
            mouseClick(day)
            tryCompare(sheet.datePopup, "visible", false)
            return iso
        }

        function test_customRangeIsPickedAndSubmitted() {
            const sheet = createTemporaryObject(sheetComp, root)
            const spy = createTemporaryObject(signalSpyComp, root, { target: sheet, signalName: "selected" })
            mouseClick(findChild(sheet, "periodTile_8"))
            tryCompare(sheet, "customSelected", true)
            const start = findChild(sheet, "customStartField")
            // The range fields unfold under the custom tile.
            tryVerify(() => start.visible && start.parent.parent.height >= start.height)
            const today = pickTodayFrom(sheet, "customStartField")
            compare(sheet.picker.startFieldText, today)
            compare(spy.count, 0)
            pickTodayFrom(sheet, "customEndField")
            compare(sheet.picker.endFieldText, today)
            mouseClick(findChild(sheet, "periodSubmit"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0].periodKey, "custom")
            compare(spy.signalArguments[0][0].startDate, today)
            compare(spy.signalArguments[0][0].endDate, today)
        }
    }
}
