import QtQuick
import Kiravo

// TavoDialog that returns a value chosen by its content; never dismissable, close gives no value.
TavoDialog {
    typed: true
}
