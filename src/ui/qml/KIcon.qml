import QtQuick

// A small vector icon drawn by name (24 x 24 line drawings, stroke 2.2, round caps). `names` lists every
// name drawn; an unknown name draws a dashed placeholder box and logs once.
Canvas {
    id: root
    property string name: "close"
    property color color: "#212529"
    property real size: 20
    // Names that share a drawing with another name.
    readonly property var aliases: ({
        image: "photo", camera_alt: "camera", calendar_month: "calendar", access_time: "schedule",
        delete_outline: "delete", local_shipping_outlined: "local_shipping", summarize: "description",
        notifications_active_outlined: "bell", radio_unchecked: "ring", arrow_back: "back",
        keyboard_arrow_down: "expand_more", keyboard_arrow_right: "chevron_right", list: "view_list"
    })
    readonly property var drawn: [
        "close", "back", "search", "eye", "eyeOff", "help", "speed", "bulb", "person", "edit", "camera", "photo",
        "pdf", "thermometer", "heart", "shield", "check", "backspace", "shift", "enter", "bell", "bellAlert",
        "delete", "play", "stop",
        "arrow_drop_down", "arrow_forward", "chevron_right", "expand_more", "expand_less", "trending_up",
        "trending_down", "compare_arrows", "restart_alt", "share", "drag_handle", "circle", "ring",
        "check_circle", "verified", "error", "warning", "lock", "phone", "print", "qr_code", "qr_code_scanner",
        "receipt", "receipt_long", "description", "store", "category", "inventory", "insights", "analytics",
        "bar_chart", "equalizer", "pie_chart", "local_shipping", "delivery_dining", "directions_car", "map",
        "bluetooth", "calendar", "calendar_today", "schedule", "play_circle", "shopping_cart_outlined",
        "folder", "folder_open", "chat", "whatsapp", "email", "percent", "local_offer", "discount", "language",
        "location_city", "translate", "table_restaurant", "payments", "account_balance_wallet", "view_list",
        "grid_view", "done_all", "assignment_return", "download", "link", "logout", "refresh"
    ]
    // Every name this draws, its aliases included.
    readonly property var names: drawn.concat(Object.keys(aliases))
    readonly property string shape: aliases[name] !== undefined ? aliases[name] : name
    readonly property bool known: drawn.indexOf(shape) >= 0
    property string warned: ""
    width: size
    height: size
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()
    onKnownChanged: warnUnknown()
    Component.onCompleted: warnUnknown()
    function warnUnknown() {
        if (!known && warned !== name) {
            warned = name
            console.warn("KIcon: no drawing for " + name)
        }
    }

    onPaint: {
        const c = getContext("2d")
        const s = width / 24
        c.reset()
        c.save()
        c.scale(s, s)
        c.strokeStyle = root.color
        c.fillStyle = root.color
        c.lineWidth = 2.2
        c.lineCap = "round"
        c.lineJoin = "round"
        const line = (pts) => { c.beginPath(); c.moveTo(pts[0], pts[1]); for (let i = 2; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]); c.stroke() }
        const shape = (pts, fill) => { c.beginPath(); c.moveTo(pts[0], pts[1]); for (let i = 2; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]); c.closePath(); fill ? c.fill() : c.stroke() }
        const circle = (x, y, r, fill) => { c.beginPath(); c.arc(x, y, r, 0, Math.PI * 2); fill ? c.fill() : c.stroke() }
        const box = (x, y, w, h, fill) => { c.beginPath(); c.rect(x, y, w, h); fill ? c.fill() : c.stroke() }
        // Cut out of what is drawn so far (a mark inside a filled shape).
        const cut = (draw) => { c.save(); c.globalCompositeOperation = "destination-out"; c.strokeStyle = "black"; c.fillStyle = "black"; draw(); c.restore() }
        const star = () => {    // a badge with eight rounded points
            c.beginPath()
            for (let i = 0; i <= 16; ++i) {
                const a = Math.PI * i / 8 - Math.PI / 2, r = i % 2 ? 7.4 : 10
                i ? c.lineTo(12 + r * Math.cos(a), 12 + r * Math.sin(a)) : c.moveTo(12 + r * Math.cos(a), 12 + r * Math.sin(a))
            }
            c.closePath(); c.stroke()
        }
        const paper = () => line([6, 2, 14, 2, 19, 7, 19, 22, 6, 22, 6, 2])
        const bill = () => shape([5, 2, 19, 2, 19, 21, 16.7, 19.5, 14.3, 21, 12, 19.5, 9.7, 21, 7.3, 19.5, 5, 21])
        const bang = () => { line([12, 7.5, 12, 13]); circle(12, 16.6, 1.2, true) }
        switch (root.shape) {
        case "close": line([6, 6, 18, 18]); line([18, 6, 6, 18]); break
        case "back": line([20, 12, 4, 12]); line([11, 5, 4, 12, 11, 19]); break
        case "search":
            circle(10, 10, 6.5, false)
            line([15, 15, 21, 21])
            break
        case "eye":
        case "eyeOff":
            c.beginPath(); c.moveTo(2, 12); c.quadraticCurveTo(12, 2, 22, 12); c.quadraticCurveTo(12, 22, 2, 12); c.stroke()
            circle(12, 12, 3, true)
            if (root.shape === "eyeOff") line([4, 3, 20, 21])
            break
        case "help":
            circle(12, 12, 10, false)
            c.beginPath(); c.arc(12, 9.5, 3, Math.PI, Math.PI * 2.4); c.lineTo(12, 14); c.stroke()
            circle(12, 17.5, 1.2, true)
            break
        case "speed":
            c.beginPath(); c.arc(12, 15, 9, Math.PI, 0); c.stroke()
            line([12, 15, 17, 9]); circle(12, 15, 1.6, true); break
        case "bulb":
            c.beginPath(); c.arc(12, 9, 6, Math.PI * 0.8, Math.PI * 2.2); c.lineTo(15, 17); c.lineTo(9, 17); c.closePath(); c.stroke()
            line([9.5, 20, 14.5, 20]); break
        case "person": circle(12, 8, 4, false); c.beginPath(); c.arc(12, 22, 8, Math.PI, 0); c.stroke(); break
        case "edit": line([4, 20, 5, 15, 16, 4, 20, 8, 9, 19, 4, 20]); break
        case "camera":
            c.beginPath(); c.rect(2, 7, 20, 13); c.stroke(); line([8, 7, 9.5, 4, 14.5, 4, 16, 7]); circle(12, 13.5, 3.5, false); break
        case "photo":
            c.beginPath(); c.rect(3, 4, 18, 16); c.stroke(); line([3, 17, 9, 11, 13, 15, 16, 12, 21, 17]); circle(16, 8, 1.5, true); break
        case "pdf":
            paper(); line([14, 2, 14, 7, 19, 7])
            c.font = "bold 6px sans-serif"; c.fillText("PDF", 6.8, 17); break
        case "thermometer":
            c.beginPath(); c.moveTo(9.5, 14.5); c.lineTo(9.5, 5); c.arc(12, 5, 2.5, Math.PI, 0); c.lineTo(14.5, 14.5); c.stroke()
            circle(12, 18, 4, false); circle(12, 18, 2, true); line([12, 8, 12, 16]); break
        case "heart":
            c.beginPath(); c.moveTo(12, 21); c.bezierCurveTo(-4, 10, 6, -2, 12, 6); c.bezierCurveTo(18, -2, 28, 10, 12, 21); c.fill(); break
        case "shield": line([12, 2, 20, 5, 20, 11]); c.beginPath(); c.moveTo(20, 11); c.quadraticCurveTo(19, 19, 12, 22); c.quadraticCurveTo(5, 19, 4, 11); c.lineTo(4, 5); c.lineTo(12, 2); c.stroke(); line([8, 12, 11, 15, 16, 9]); break
        case "check": circle(12, 12, 10, false); line([7, 12, 11, 16, 17, 8]); break
        case "backspace": line([8, 5, 21, 5, 21, 19, 8, 19, 2, 12, 8, 5]); line([11, 9, 17, 15]); line([17, 9, 11, 15]); break
        case "shift": line([12, 3, 21, 12, 16, 12, 16, 20, 8, 20, 8, 12, 3, 12, 12, 3]); break
        case "enter": line([20, 4, 20, 14, 5, 14]); line([10, 9, 5, 14, 10, 19]); break
        case "bell":
        case "bellAlert":
            c.beginPath(); c.moveTo(5, 17); c.lineTo(5, 11); c.bezierCurveTo(5, 6, 8, 4, 12, 4)
            c.bezierCurveTo(16, 4, 19, 6, 19, 11); c.lineTo(19, 17); c.lineTo(21, 19); c.lineTo(3, 19); c.lineTo(5, 17); c.stroke()
            line([10, 21.5, 14, 21.5]); line([12, 2, 12, 4])
            if (root.shape === "bellAlert") { line([12, 8, 12, 13]); circle(12, 16, 1.1, true) }
            break
        case "delete":
            line([4, 6, 20, 6]); line([9, 6, 9, 3, 15, 3, 15, 6]); line([6, 6, 7, 21, 17, 21, 18, 6]); line([10, 10, 10, 17]); line([14, 10, 14, 17]); break
        case "play": c.beginPath(); c.moveTo(7, 4); c.lineTo(20, 12); c.lineTo(7, 20); c.closePath(); c.fill(); break
        case "stop": c.beginPath(); c.rect(6, 6, 12, 12); c.fill(); break

        case "arrow_drop_down": shape([6.5, 9.5, 17.5, 9.5, 12, 15.5], true); break
        case "arrow_forward": line([4, 12, 20, 12]); line([13, 5, 20, 12, 13, 19]); break
        case "chevron_right": line([9, 5, 16, 12, 9, 19]); break
        case "expand_more": line([6, 9, 12, 15, 18, 9]); break
        case "expand_less": line([6, 15, 12, 9, 18, 15]); break
        case "trending_up": line([3, 17, 9, 11, 13, 15, 21, 7]); line([15, 7, 21, 7, 21, 13]); break
        case "trending_down": line([3, 7, 9, 13, 13, 9, 21, 17]); line([15, 17, 21, 17, 21, 11]); break
        case "compare_arrows":
            line([3, 8, 19, 8]); line([15, 4, 19, 8, 15, 12]); line([21, 16, 5, 16]); line([9, 12, 5, 16, 9, 20]); break
        case "restart_alt":
            c.beginPath(); c.arc(12, 13, 7.5, -Math.PI * 0.5, Math.PI * 1.2); c.stroke()
            line([12, 2.5, 9, 5.5, 12, 8.5]); break
        case "share":
            circle(18, 5, 2.6, false); circle(6, 12, 2.6, false); circle(18, 19, 2.6, false)
            line([8.3, 10.8, 15.7, 6.2]); line([8.3, 13.2, 15.7, 17.8]); break
        case "drag_handle": line([4, 9.5, 20, 9.5]); line([4, 14.5, 20, 14.5]); break
        case "circle": circle(12, 12, 8, true); break
        case "ring": circle(12, 12, 8.5, false); break
        case "check_circle":
            circle(12, 12, 10, true)
            cut(() => line([7, 12, 10.5, 15.5, 17, 9]))
            break
        case "verified": star(); line([8.5, 12, 11, 14.5, 15.5, 9.5]); break
        case "error": circle(12, 12, 10, false); bang(); break
        case "warning":
            shape([12, 3, 22, 20.5, 2, 20.5])
            line([12, 9, 12, 14]); circle(12, 17.3, 1.1, true); break
        case "lock":
            box(4.5, 10.5, 15, 11); c.beginPath(); c.moveTo(8, 10.5); c.lineTo(8, 7); c.arc(12, 7, 4, Math.PI, 0); c.lineTo(16, 10.5); c.stroke()
            circle(12, 16, 1.4, true); break
        case "phone":
            c.beginPath(); c.moveTo(6, 3); c.lineTo(9, 3); c.lineTo(10.5, 7.5); c.lineTo(8.2, 9.2)
            c.bezierCurveTo(9.5, 12, 12, 14.5, 14.8, 15.8); c.lineTo(16.5, 13.5); c.lineTo(21, 15); c.lineTo(21, 18)
            c.quadraticCurveTo(21, 21, 18, 21); c.bezierCurveTo(10, 20.5, 3.5, 14, 3, 6); c.quadraticCurveTo(3, 3, 6, 3); c.stroke(); break
        case "print":
            line([7, 8, 7, 3, 17, 3, 17, 8]); line([7, 17, 3, 17, 3, 8, 21, 8, 21, 17, 17, 17])
            box(7, 13.5, 10, 7.5); circle(17.5, 11, 0.9, true); break
        case "qr_code":
            box(3, 3, 7, 7); box(14, 3, 7, 7); box(3, 14, 7, 7)
            box(5.5, 5.5, 2, 2, true); box(16.5, 5.5, 2, 2, true); box(5.5, 16.5, 2, 2, true)
            box(13.5, 13.5, 2.5, 2.5, true); box(18.5, 13.5, 2.5, 2.5, true); box(16, 16, 2.5, 2.5, true)
            box(13.5, 18.5, 2.5, 2.5, true); box(18.5, 18.5, 2.5, 2.5, true); break
        case "qr_code_scanner":
            line([3, 8, 3, 3, 8, 3]); line([16, 3, 21, 3, 21, 8]); line([21, 16, 21, 21, 16, 21]); line([8, 21, 3, 21, 3, 16])
            line([6, 12, 18, 12]); break
        case "receipt": bill(); line([9, 8, 15, 8]); line([9, 12.5, 15, 12.5]); break
        case "receipt_long": bill(); line([8.5, 7, 15.5, 7]); line([8.5, 11, 15.5, 11]); line([8.5, 15, 12.5, 15]); break
        case "description": paper(); line([14, 2, 14, 7, 19, 7]); line([9, 12, 16, 12]); line([9, 16, 16, 16]); break
        case "store":
            shape([4.5, 3.5, 19.5, 3.5, 21, 9, 3, 9]); line([5, 9, 5, 20.5, 19, 20.5, 19, 9]); line([10, 20.5, 10, 14.5, 14, 14.5, 14, 20.5]); break
        case "category": shape([12, 2.5, 17, 10.5, 7, 10.5]); circle(17.5, 17, 3.6, false); box(3.5, 13.5, 7, 7); break
        case "inventory":
            box(3, 4, 18, 5); line([4.5, 9, 4.5, 20.5, 19.5, 20.5, 19.5, 9]); line([10, 13, 14, 13]); break
        case "insights":
            line([3, 18, 8.5, 11, 13, 15, 20, 6]); circle(3, 18, 1.3, true); circle(8.5, 11, 1.3, true); circle(13, 15, 1.3, true); circle(20, 6, 1.3, true); break
        case "analytics": box(3, 3, 18, 18); line([8, 17, 8, 12]); line([12, 17, 12, 7]); line([16, 17, 16, 14]); break
        case "bar_chart": line([5, 20, 5, 12]); line([12, 20, 12, 4]); line([19, 20, 19, 14]); break
        case "equalizer": line([4, 20, 4, 13]); line([9.3, 20, 9.3, 5]); line([14.7, 20, 14.7, 10]); line([20, 20, 20, 15]); break
        case "pie_chart": circle(12, 12, 9.5, false); line([12, 2.5, 12, 12, 21.5, 12]); break
        case "local_shipping":
            shape([2, 5.5, 14, 5.5, 14, 16.5, 2, 16.5]); line([14, 9.5, 18, 9.5, 21.5, 13, 21.5, 16.5, 14, 16.5])
            circle(6.5, 18, 2, true); circle(17.5, 18, 2, true); break
        case "delivery_dining":
            circle(5.5, 17, 3, false); circle(18.5, 17, 3, false)
            line([8.5, 17, 15.5, 17, 14, 7, 11, 7]); line([3, 12, 10, 12]); box(3, 5, 6, 4); break
        case "directions_car":
            shape([3, 16, 3, 11.5, 5.5, 6, 18.5, 6, 21, 11.5, 21, 16]); line([3, 11.5, 21, 11.5])
            circle(7, 18, 2, true); circle(17, 18, 2, true); break
        case "map":
            shape([3, 6, 9, 3, 15, 6, 21, 3, 21, 18, 15, 21, 9, 18, 3, 21]); line([9, 3, 9, 18]); line([15, 6, 15, 21]); break
        case "bluetooth": line([6.5, 7, 17, 16.5, 12, 21.5, 12, 2.5, 17, 7.5, 6.5, 17]); break
        case "calendar":
        case "calendar_today":
            box(3, 5, 18, 16); line([3, 10, 21, 10]); line([8, 2.5, 8, 7]); line([16, 2.5, 16, 7])
            if (root.shape === "calendar") {
                for (let y = 13.5; y < 20; y += 4) for (let x = 7.5; x < 19; x += 4.5) circle(x, y, 1, true)
            } else box(13.5, 13.5, 4, 4, true)
            break
        case "schedule": circle(12, 12, 9.5, false); line([12, 6.5, 12, 12, 16, 14.5]); break
        case "play_circle": circle(12, 12, 10, false); shape([10, 8, 16, 12, 10, 16], true); break
        case "shopping_cart_outlined":
            line([2, 3, 5, 3, 7.8, 15, 18.5, 15, 21, 7, 5.8, 7]); circle(9, 19.5, 1.6, true); circle(17.5, 19.5, 1.6, true); break
        case "folder": shape([3, 5, 9, 5, 11, 7.5, 21, 7.5, 21, 19, 3, 19]); break
        case "folder_open": line([18.5, 10.5, 18.5, 7.5, 11, 7.5, 9, 5, 3, 5, 3, 19, 19, 19, 22, 10.5, 6, 10.5, 3, 19]); break
        case "chat":
            shape([3, 4, 21, 4, 21, 17, 8, 17, 3, 21]); line([7, 9, 17, 9]); line([7, 12.5, 14, 12.5]); break
        case "whatsapp":
            c.beginPath(); c.arc(12, 11.5, 9, Math.PI * 0.75, Math.PI * 2.62); c.lineTo(3, 21); c.closePath(); c.stroke()
            c.beginPath(); c.moveTo(9, 8); c.quadraticCurveTo(9.5, 14, 15.5, 14.5); c.stroke(); break
        case "email": box(3, 5, 18, 14); line([3.5, 6, 12, 13, 20.5, 6]); break
        case "percent": line([19, 5, 5, 19]); circle(7, 7, 2.5, false); circle(17, 17, 2.5, false); break
        case "local_offer": shape([3, 3, 11.5, 3, 21, 12.5, 12.5, 21, 3, 11.5]); circle(7.5, 7.5, 1.6, true); break
        case "discount": star(); line([15, 9, 9, 15]); circle(9.3, 9.3, 1.2, true); circle(14.7, 14.7, 1.2, true); break
        case "language":
            circle(12, 12, 9.5, false); c.beginPath(); c.ellipse(8, 2.5, 8, 19); c.stroke(); line([2.5, 12, 21.5, 12]); break
        case "location_city":
            line([2.5, 21, 21.5, 21]); line([4, 21, 4, 10, 10, 10]); line([10, 21, 10, 3, 20, 3, 20, 21])
            line([13.5, 7.5, 16.5, 7.5]); line([13.5, 11.5, 16.5, 11.5]); line([13.5, 15.5, 16.5, 15.5]); break
        case "translate":
            line([3, 6, 13, 6]); line([8, 3.5, 8, 6]); c.beginPath(); c.moveTo(11, 6); c.quadraticCurveTo(9.5, 12.5, 4, 16); c.stroke()
            c.beginPath(); c.moveTo(6, 9.5); c.quadraticCurveTo(8.5, 13, 11.5, 14.5); c.stroke()
            line([13, 21, 17, 11, 21, 21]); line([14.5, 17.5, 19.5, 17.5]); break
        case "table_restaurant": line([2.5, 8, 21.5, 8]); line([6, 8, 5, 20]); line([18, 8, 19, 20]); line([5.5, 13.5, 18.5, 13.5]); break
        case "payments": box(2, 5, 16, 11); circle(10, 10.5, 2.5, false); line([6, 20, 22, 20, 22, 9.5]); break
        case "account_balance_wallet":
            box(3, 4, 18, 16); shape([13, 9, 21, 9, 21, 15, 13, 15]); circle(16.5, 12, 1.2, true); break
        case "view_list":
            for (let y = 6; y < 19; y += 6) { box(3, y - 1.5, 3, 3, true); line([9, y, 21, y]) }
            break
        case "grid_view": box(3.5, 3.5, 7, 7); box(13.5, 3.5, 7, 7); box(3.5, 13.5, 7, 7); box(13.5, 13.5, 7, 7); break
        case "done_all": line([2, 12.5, 6.5, 17, 15, 7.5]); line([11, 16, 12, 17, 21.5, 7.5]); break
        case "assignment_return":
            box(4, 4, 16, 17.5); box(9, 2.5, 6, 3); line([16, 13, 8, 13]); line([11, 10, 8, 13, 11, 16]); break
        case "download": line([12, 3, 12, 15]); line([7, 10, 12, 15, 17, 10]); line([4, 20, 20, 20]); break
        case "link":
            c.beginPath(); c.moveTo(10, 8); c.lineTo(8, 8); c.arc(8, 12, 4, Math.PI * 1.5, Math.PI * 0.5, true); c.lineTo(10, 16); c.stroke()
            c.beginPath(); c.moveTo(14, 8); c.lineTo(16, 8); c.arc(16, 12, 4, -Math.PI * 0.5, Math.PI * 0.5, false); c.lineTo(14, 16); c.stroke()
            line([8.5, 12, 15.5, 12]); break
        case "logout": line([10, 3, 4, 3, 4, 21, 10, 21]); line([9, 12, 21, 12]); line([17, 8, 21, 12, 17, 16]); break
        case "refresh":
            c.beginPath(); c.arc(12, 12, 8, -Math.PI * 0.2, Math.PI * 1.5); c.stroke(); line([9.5, 1, 12.5, 4, 9.5, 7]); break
        default:
            // A neutral dashed box: a name without a drawing.
            c.globalAlpha = 0.55; c.lineWidth = 1.6
            c.setLineDash ? c.setLineDash([2.5, 2.5]) : undefined
            box(4, 4, 16, 16); circle(12, 12, 1.6, true)
        }
        c.restore()
    }
}
