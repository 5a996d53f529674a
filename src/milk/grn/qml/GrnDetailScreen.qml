import QtQuick
import QtQuick.Controls
import Kiravo

// One GRN (the navigation argument is its id): information, auto-force countdown (factory), timeline,
// items, dispute and the actions of the viewer: the factory forces a pending GRN and resolves a
// dispute; the partner sends for the OTP and receives (STRICT), receives at once (AUTO) or disputes.
Page {
    id: page
    objectName: "grnDetailScreen"
    // The file picker and the viewer of attachments.
    UtilsWidget { id: dialogs }
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var controller: MilkScreens.controller("initGrnBindings", "GrnController")
    property var disputes: MilkScreens.controller("initGrnBindings", "GrnDisputeController")
    property var access: MilkScreens.access()
    readonly property bool factory: access ? access.isFactorySide : false
    readonly property var slot: controller ? controller.selected : null
    readonly property bool held: !!slot && slot.recordId === grnId && slot.loaded
    readonly property var g: held ? slot.record : ({})
    readonly property var dispute: g.dispute || null
    readonly property bool disputeClosed: !!dispute && (dispute.status === "RESOLVED" || dispute.status === "REJECTED")
    readonly property bool actionable: held && !g.partial
    property string countdown: ""
    // Creation, receipt and the dispute's raise and resolution, earliest first (times that do not read keep
    // their order).
    readonly property var timeline: {
        const ev = []
        if (g.createdAt) ev.push({ title: t("mt_grn_created"), at: g.createdAt, icon: "⊕" })
        if (g.receivedAt) ev.push({ title: t("mt_received"), at: g.receivedAt, icon: "✔" })
        const raised = dispute && dispute.raisedAt ? dispute.raisedAt : g.disputeRaisedAt
        if (raised) ev.push({ title: t("mt_dispute_raised"), at: raised, icon: "⚠" })
        const resolved = dispute && dispute.resolvedAt ? dispute.resolvedAt : g.disputeResolvedAt
        if (disputeClosed && resolved) ev.push({ title: t("mt_dispute_resolved"), at: resolved, icon: "⚖" })
        return ev.map((e, i) => ({ e: e, i: i })).sort((a, b) => {
            const x = Date.parse(a.e.at), y = Date.parse(b.e.at)
            return isNaN(x) || isNaN(y) || x === y ? a.i - b.i : x - y
        }).map((o) => o.e)
    }
    // The factory's summary of a closed dispute, one line per item.
    function summaryLines() {
        const items = g.items || []
        if (items.length === 0) return [t("mt_summary_no_items")]
        const num = (v) => v !== undefined && v !== null && v !== "" && !isNaN(Number(v))
        return items.map((i) => {
            const accepted = num(i.quantityAccepted) ? Number(i.quantityAccepted) : num(i.quantityReceived) ? Number(i.quantityReceived)
                                                                              : num(i.quantityDispatched) ? Number(i.quantityDispatched) : 0
            const rejected = num(i.quantityRejected) ? Number(i.quantityRejected) : 0
            const name = i.productName || t("mt_item")
            if (rejected > 0)
                return "• " + name + ": " + accepted.toFixed(1) + " " + t("mt_accepted_lc") + ", " + rejected.toFixed(1) + " " + t("mt_rejected_lc")
                       + (i.rejectionReason ? " (" + i.rejectionReason + ")" : "")
            return "• " + name + ": " + accepted.toFixed(1) + " " + MilkScreens.unitWord(i.unit || "", LocalString.revision) + " " + t("mt_accepted_lc")
        })
    }
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function when(iso) { return iso ? page.controller.timeText(iso, false) : "" }
    function plain(v) { return MilkScreens.realText(Number(v || 0)) }
    function tick() { countdown = controller && g.autoForceAt ? controller.countdownText(g.autoForceAt) : "" }

    Component.onCompleted: if (controller && grnId !== "") controller.open(grnId)
    Timer { interval: 1000; repeat: true; running: page.factory && page.g.status === "PENDING" && !!page.g.autoForceAt && page.visible; triggeredOnStart: true; onTriggered: page.tick() }
    Connections {
        target: page.controller
        function onActionFinished(action, ok) { if (action === "force") Navigator.pop() }
    }
    Connections {
        target: page.disputes
        function onActionFinished(action, ok) { if (action === "reopen" && ok) page.controller.open(page.grnId) }
    }

    header: MilkAppBar { title: page.factory ? page.t("mt_grn_details_factory") : page.t("mt_grn_details") }

    BusyIndicator { anchors.centerIn: parent; running: !page.held && !!page.slot && page.slot.isLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "grnNotFound"; anchors.centerIn: parent; visible: !page.held && !(page.slot && page.slot.isLoading); text: page.t("mt_grn_not_found"); color: "grey" }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: bodyColumn.height + 24
        clip: true
        visible: page.held
        Column {
            id: bodyColumn
            width: body.width
            spacing: 12
            CustomContainer {
                width: parent.width
                height: info.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: info
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: page.t("mt_grn_information"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: [
                            [page.t("mt_grn_number"), page.g.grnNumber || LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_partner"), page.g.partnerName || LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_status"), page.g.status ? MilkScreens.codeText(page.g.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_mode"), page.g.mode ? MilkScreens.codeText(page.g.mode, LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                            [page.t("mt_invoice_value"), MilkScreens.money(page.g.totalAmount !== null && page.g.totalAmount !== undefined ? page.g.totalAmount : page.g.invoiceValue),
                             (page.g.totalAmount !== null && page.g.totalAmount !== undefined || page.g.invoiceValue !== null && page.g.invoiceValue !== undefined) && Number(page.g.totalAmount || 0) >= 0],
                            [page.t("mt_created"), page.when(page.g.createdAt), !!page.g.createdAt],
                            [page.t("mt_received"), page.when(page.g.receivedAt), !!page.g.receivedAt],
                            [page.t("mt_dispute_raised"), page.when(page.g.disputeRaisedAt), page.factory && !!page.g.disputeRaisedAt],
                            [page.t("mt_dispute_resolved"), page.when(page.g.disputeResolvedAt), page.factory && !!page.g.disputeResolvedAt],
                            [page.t("mt_auto_force_at"), page.when(page.g.autoForceAt), page.factory && !!page.g.autoForceAt]
                        ]
                        delegate: Row {
                            visible: modelData[2]
                            width: info.width
                            Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey"; width: 160 }
                            Text { textFormat: Text.PlainText; objectName: "grnInfo_" + index; text: modelData[1]; font.bold: true }
                        }
                    }
                    Rectangle {
                        visible: page.factory && page.g.status === "PENDING" && !!page.g.autoForceAt
                        objectName: "autoForceCountdown"
                        width: parent.width; height: 40; radius: 8
                        color: page.countdown !== "" ? "#FFF3E0" : "#F3E5F5"
                        border.color: page.countdown !== "" ? "#FF9800" : "#9C27B0"
                        Text { textFormat: Text.PlainText; objectName: "autoForceText"; anchors.centerIn: parent; color: page.countdown !== "" ? "#F57C00" : "#7B1FA2"
                               text: page.countdown !== "" ? "⏱ " + page.t("mt_auto_force_in") + ": " + page.countdown : page.t("mt_auto_force_reached") }
                    }
                    Text { textFormat: Text.PlainText; visible: !!page.g.partial; objectName: "grnPartial"; text: page.t("mt_record_partial"); color: "#E53935"; wrapMode: Text.Wrap; width: parent.width }
                }
            }

            CustomContainer {
                objectName: "grnTimeline"
                visible: page.timeline.length > 0
                width: parent.width
                height: timelineColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: timelineColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_grn_timeline"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.timeline
                        delegate: Row {
                            spacing: 10
                            Text { textFormat: Text.PlainText; text: modelData.icon; color: "grey"; font.pixelSize: 16 }
                            Column {
                                Text { textFormat: Text.PlainText; objectName: "timelineTitle_" + index; text: modelData.title; font.bold: true }
                                Text { textFormat: Text.PlainText; text: page.controller ? page.controller.timeText(modelData.at, true) : ""; color: "grey"; font.pixelSize: 12 }
                            }
                        }
                    }
                }
            }

            CustomContainer {
                visible: !!page.g.items && page.g.items.length > 0
                width: parent.width
                height: items.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: items
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_items"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.g.items || []
                        delegate: Row {
                            width: items.width
                            Column {
                                width: items.width / 2
                                Text { textFormat: Text.PlainText; text: modelData.productName || LocalString.tr("N/A", LocalString.revision); font.bold: true }
                                Text { textFormat: Text.PlainText; visible: !!modelData.variantName; text: modelData.variantName || ""; color: "grey"; font.pixelSize: 12 }
                            }
                            Column {
                                width: items.width / 2
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: page.t("mt_dispatched") + ": " + page.plain(modelData.quantityDispatched) + " " + MilkScreens.unitWord(modelData.unit || "", LocalString.revision) }
                                // Every viewer reads the same figures of a line: the partner sees what it received, accepted
                                // and rejected, as the factory does.
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: modelData.quantityReceived !== null && modelData.quantityReceived !== undefined
                                       text: page.t("mt_received") + ": " + page.plain(modelData.quantityReceived) + " " + MilkScreens.unitWord(modelData.unit || "", LocalString.revision) }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "grnItemAccepted_" + index; visible: modelData.quantityAccepted !== null && modelData.quantityAccepted !== undefined
                                       text: page.t("mt_accepted") + ": " + page.plain(modelData.quantityAccepted) + " " + MilkScreens.unitWord(modelData.unit || "", LocalString.revision); color: Number(modelData.quantityRejected || 0) > 0 ? "#EF6C00" : "black" }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "grnItemRejected_" + index; visible: Number(modelData.quantityRejected || 0) > 0
                                       text: page.t("mt_rejected") + ": " + page.plain(modelData.quantityRejected) + " " + MilkScreens.unitWord(modelData.unit || "", LocalString.revision); color: "#D32F2F" }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "grnItemReason_" + index
                                       visible: !!modelData.rejectionReason; width: Math.min(implicitWidth, parent.width)
                                       text: page.t("mtg_reason") + modelData.rejectionReason; color: "grey"; font.pixelSize: 11
                                       wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; horizontalAlignment: Text.AlignRight }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "grnItemStatus_" + index
                                       text: page.t("mtg_status") + MilkScreens.codeText(modelData.status || "PENDING", LocalString.revision) }
                            }
                        }
                    }
                }
            }

            // What the driver captured at the delivery.
            CustomContainer {
                id: podSection
                objectName: "grnPodSection"
                readonly property var pods: Array.isArray(page.g.deliveryPods) ? page.g.deliveryPods : []
                visible: !!page.g.deliveryId && pods.length > 0
                width: parent.width
                height: podColumn.height + 24
                radius: 10
                elevation: 1
                Column {
                    id: podColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mtg_pod_title"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; text: page.t("mtg_pod_subtitle"); color: "grey"; font.pixelSize: 12 }
                    Repeater {
                        model: podSection.pods
                        delegate: Row {
                            readonly property var pod: modelData !== null && typeof modelData === "object" ? modelData : ({})
                            readonly property string kind: pod.podType !== undefined && pod.podType !== null ? String(pod.podType) : ""
                            spacing: 10
                            Image { visible: !!pod.photoUrl; width: 56; height: 56; fillMode: Image.PreserveAspectCrop; asynchronous: true
                                    source: pod.photoUrl && page.controller ? page.controller.photoUrl(String(pod.photoUrl)) : "" }
                            Column {
                                spacing: 2
                                Text { textFormat: Text.PlainText; objectName: "podType_" + index; text: page.t("mtg_pod_type") + (kind !== "" ? kind : "—") }
                                Text { textFormat: Text.PlainText; objectName: "podOtp_" + index; visible: kind.toUpperCase() === "OTP"
                                       text: pod.otpVerified === true ? page.t("mtg_otp_verified") : page.t("mtg_otp_pending")
                                       color: pod.otpVerified === true ? "#4CAF50" : "#FF9800" }
                                Text { textFormat: Text.PlainText; visible: !!pod.capturedAt; color: "grey"; font.pixelSize: 12
                                       text: page.t("mtg_pod_at") + (pod.capturedAt && page.controller ? page.controller.timeText(String(pod.capturedAt), false) : "") }
                            }
                        }
                    }
                }
            }

            CustomContainer {
                visible: !!page.dispute
                objectName: "disputeSection"
                width: parent.width
                height: disputeColumn.height + 24
                radius: 10
                color: page.disputeClosed ? "#FFF3E0" : "#FFEBEE"
                Column {
                    id: disputeColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("mt_dispute"); font.bold: true; font.pixelSize: 16; color: page.disputeClosed ? "#EF6C00" : "#F44336"; width: parent.width - 200 }
                        Button { objectName: "resolveDispute"; visible: page.factory && !!page.dispute && (page.dispute.status === "OPEN" || page.dispute.status === "IN_REVIEW")
                                 text: page.t("mt_resolve"); onClicked: Navigator.toNamed("/milkDistribution/grns/dispute/resolve", page.dispute.grnId || page.g.id, false) }
                        Button { objectName: "reopenDispute"; visible: page.disputeClosed && !page.dispute.reopenDisabled; enabled: !(page.disputes && page.disputes.isBusy)
                                 text: "⟳ " + page.t("mt_reopen_dispute"); onClicked: page.disputes.run("reopen", page.g.id) }
                        MilkChip { objectName: "disputeLocked"; visible: page.disputeClosed && !!page.dispute.reopenDisabled; text: page.t("mt_locked"); tone: "#757575"
                                   ToolTip.text: page.t("mt_locked_tip"); ToolTip.visible: lockArea.containsMouse
                                   MouseArea { id: lockArea; anchors.fill: parent; hoverEnabled: true } }
                    }
                    Text { textFormat: Text.PlainText; text: page.t("mt_type") + ": " + (page.dispute ? page.dispute.disputeType || LocalString.tr("N/A", LocalString.revision) : "") }
                    Text { textFormat: Text.PlainText; objectName: "disputeStatus"; text: page.t("mt_status") + ": " + (page.dispute ? (page.dispute.status ? MilkScreens.codeText(page.dispute.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) : "") }
                    Text { textFormat: Text.PlainText; visible: !!page.dispute && !!page.dispute.description; text: page.t("mt_description") + ": " + (page.dispute ? page.dispute.description || "" : ""); wrapMode: Text.Wrap; width: parent.width }
                    Text { textFormat: Text.PlainText; objectName: "evidenceCount"; visible: !!page.dispute && !!page.dispute.evidencePhotos && page.dispute.evidencePhotos.length > 0
                           text: LocalString.tr("mt_evidence_photos_n", LocalString.revision).arg(page.dispute && page.dispute.evidencePhotos ? page.dispute.evidencePhotos.length : 0) }
                    Flickable {
                        width: parent.width; height: visible ? 84 : 0
                        visible: !!page.dispute && !!page.dispute.evidencePhotos && page.dispute.evidencePhotos.length > 0
                        contentWidth: strip.width; clip: true
                        Row {
                            id: strip
                            spacing: 8
                            Repeater {
                                model: page.dispute && page.dispute.evidencePhotos ? page.dispute.evidencePhotos : []
                                delegate: Rectangle {
                                    objectName: "evidenceThumb_" + index
                                    width: 80; height: 80; radius: 6; color: "#EEEEEE"; clip: true
                                    readonly property string address: page.controller ? page.controller.photoUrl(String(modelData || "")) : ""
                                    Image { anchors.fill: parent; fillMode: Image.PreserveAspectCrop; asynchronous: true; visible: parent.address !== ""
                                            source: parent.address; sourceSize.width: 160 }
                                    MouseArea { anchors.fill: parent; enabled: parent.address !== ""; onClicked: dialogs.openFileViewer(parent.address) }
                                }
                            }
                        }
                    }
                    Text { textFormat: Text.PlainText; visible: page.factory && page.disputeClosed && !!page.dispute.resolvedAt
                           text: page.t("mt_resolved_at") + ": " + (page.dispute && page.dispute.resolvedAt ? page.when(page.dispute.resolvedAt) : "") }
                    Text { textFormat: Text.PlainText; visible: page.disputeClosed && !!page.dispute.resolutionNotes; font.italic: true
                           text: page.t("mt_resolution_notes") + ": " + (page.dispute ? page.dispute.resolutionNotes || "" : "") }
                    Rectangle {
                        objectName: "resolutionSummary"
                        visible: page.factory && page.disputeClosed
                        width: parent.width; height: visible ? summary.height + 16 : 0; radius: 8
                        color: "#FFFFFF"; border.color: "#FFCC80"
                        Column {
                            id: summary
                            x: 8; y: 8; width: parent.width - 16
                            spacing: 4
                            Text { textFormat: Text.PlainText; text: page.t("mt_resolution_summary"); font.bold: true }
                            Repeater {
                                model: page.factory && page.disputeClosed ? page.summaryLines() : []
                                delegate: Text { textFormat: Text.PlainText; objectName: "summaryLine_" + index; text: modelData; wrapMode: Text.Wrap; width: summary.width }
                            }
                            Text { textFormat: Text.PlainText; text: page.t("mt_resolution_summary_note"); color: "grey"; font.pixelSize: 11; wrapMode: Text.Wrap; width: summary.width }
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                visible: page.actionable
                CustomButtons { objectName: "forceGrn"; visible: page.factory && page.g.status === "PENDING"; width: parent.width; label: page.t("mt_force_grn"); color: "#9C27B0"
                                onTapped: forceDialog.open() }
                CustomButtons { objectName: "grnSendOtp"; visible: !page.factory && page.g.status === "PENDING" && page.g.mode === "STRICT"; width: parent.width
                                label: page.t("mt_send_otp"); onTapped: if (!page.controller.isBusy) page.controller.run("sendOtp", page.g.id) }
                CustomButtons { objectName: "grnReceive"; visible: !page.factory && page.g.status === "PENDING" && page.g.mode === "STRICT"; width: parent.width; color: "#43A047"
                                label: page.t("mt_receive_grn"); onTapped: Navigator.toNamed("/milkDistribution/grns/receive", page.g.id, false) }
                CustomButtons { objectName: "grnAutoReceive"; visible: !page.factory && page.g.status === "PENDING" && page.g.mode === "AUTO"; width: parent.width; color: "#43A047"
                                label: page.t("mt_auto_receive"); onTapped: if (!page.controller.isBusy) page.controller.run("autoReceive", page.g.id) }
                CustomButtons { objectName: "raiseDispute"; visible: !page.factory && !!page.controller && page.controller.canRaiseDispute(page.g); width: parent.width; color: "#F44336"
                                label: page.t("mt_raise_dispute"); onTapped: Navigator.toNamed("/milkDistribution/grns/dispute/raise", page.g.id, false) }
            }
        }
    }

    Dialog {
        id: forceDialog
        DialogKeys.onReturnPressed: forceDialog.accept()
        DialogKeys.onEscapePressed: forceDialog.reject()
        objectName: "forceGrnDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_force_grn")
        Text { textFormat: Text.PlainText; text: page.t("mt_force_confirm"); width: 360; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmForce"; text: page.t("mt_force"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.controller.run("force", page.g.id)
    }
}
