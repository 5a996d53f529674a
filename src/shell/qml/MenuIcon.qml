import QtQuick
import Kiravo

// A menu icon drawn from the bundled icon font by its icon name.
Text {
    textFormat: Text.PlainText
    id: root
    property string name: ""
    property real size: 20
    // Material icon code points of the bundled icon font ("Kiravo Icons"), by icon name.
    readonly property var glyphs: ({
        "dashboard": "\uE871", "inventory_2": "\uE1A1", "production_quantity_limits": "\uE1D1", "add_box": "\uE146",
        "currency_rupee": "\uEAF7", "assignment": "\uE85D", "shopping_cart": "\uE8CC", "smart_toy": "\uF06C",
        "book_online": "\uF217", "shopify": "\uEA9D", "local_shipping": "\uE558", "outbond": "\uF228",
        "contacts": "\uE0BA", "bar_chart": "\uE26B", "manage_accounts": "\uF02E", "settings": "\uE8B8",
        "storefront": "\uEA12", "print": "\uE8AD", "discount": "\uEBC9", "price_change": "\uF04A",
        "settings_applications": "\uE8B9", "notifications": "\uE7F4", "barcode_reader": "\uF206", "store": "\uE8D1",
        "table": "\uEAC6", "business": "\uE0AF", "business_center": "\uEB3F", "help_outline": "\uE8FD",
        "logout": "\uE9BA", "playlist_add_check": "\uE065", "assessment": "\uE85C", "account_tree": "\uE97A",
        "receipt_long": "\uEF6E", "assignment_return": "\uE860", "swap_horiz": "\uE8D4", "route": "\uEACD",
        "notifications_active": "\uE7F7", "insights": "\uF092", "analytics": "\uEF3E", "schedule": "\uE8B5",
        "map": "\uE55B", "people": "\uE7FB", "person_outline": "\uE7FF", "subscriptions": "\uE064",
        "inventory": "\uE179", "delete_outline": "\uE92E", "water_damage": "\uF203", "star_rate": "\uF0EC",
        "monetization_on": "\uE263", "savings": "\uE2EB", "folder": "\uE2C7", "dot": "\uEF4A"
    })
    readonly property string baseName: name.replace(/_(outlined|sharp)$/, "")
    text: glyphs[baseName] !== undefined ? glyphs[baseName] : glyphs["dot"]
    font.family: "Kiravo Icons"
    font.pixelSize: size
    color: "#0E7CF4"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size + 4
}
