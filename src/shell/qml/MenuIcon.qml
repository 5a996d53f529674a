import QtQuick
import Kiravo

// A menu icon drawn from a symbol font by its icon name.
Text {
    id: root
    property string name: ""
    property real size: 20
    readonly property var glyphs: ({
        "dashboard": "\u25A6", "inventory_2": "\u25A4", "production_quantity_limits": "\u25A3", "add_box": "\u229E",
        "currency_rupee": "\u20B9", "assignment": "\u2630", "shopping_cart": "\u2B12", "smart_toy": "\u2699",
        "book_online": "\u2637", "shopify": "\u2B22", "local_shipping": "\u26DF", "outbond": "\u2B08",
        "contacts": "\u260E", "bar_chart": "\u2587", "manage_accounts": "\u263A", "settings": "\u2699",
        "storefront": "\u2302", "print": "\u2399", "discount": "\u0025", "price_change": "\u20B9",
        "settings_applications": "\u2699", "notifications": "\u2690", "barcode_reader": "\u2551",
        "store": "\u2302", "table": "\u25A6", "business": "\u2616", "business_center": "\u25A3",
        "help_outline": "?", "logout": "\u23FB", "playlist_add_check": "\u2611", "assessment": "\u2587",
        "account_tree": "\u2442", "receipt_long": "\u2637", "assignment_return": "\u21A9", "swap_horiz": "\u21C4",
        "route": "\u27BF", "notifications_active": "\u2690", "insights": "\u2197", "analytics": "\u2587",
        "schedule": "\u25F7", "map": "\u25A7", "people": "\u263A", "person_outline": "\u263A",
        "subscriptions": "\u21BB", "inventory": "\u25A4", "delete_outline": "\u2716", "water_damage": "\u2614",
        "star_rate": "\u2605", "monetization_on": "\u20B9", "savings": "\u25CE", "folder": "\u25A1", "dot": "\u2022"
    })
    readonly property string baseName: name.replace(/_(outlined|sharp)$/, "")
    text: glyphs[baseName] !== undefined ? glyphs[baseName] : "\u2022"
    font.family: "Noto Sans Symbols2"
    font.pixelSize: size
    color: "#0E7CF4"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size + 4
}
