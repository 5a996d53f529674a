import QtQuick
import Kiravo

// The main menu's printer settings page: the printer screen titled for the USB printers.
PrinterScreen {
    pageTitle: LocalString.tr("usb_printer_settings", LocalString.revision)
}
