import QtQuick
import Kiravo

// "/batchListScreen": the batch list for the route's "product" (and optional "variant").
BatchListScreen {
    readonly property var args: Navigator.arguments || ({})
    product: args.product || ({})
    variant: args.variant || null
}
