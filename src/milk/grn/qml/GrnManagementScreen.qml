import QtQuick
import Kiravo

// The factory owner's list of every GRN of the store.
GrnsListScreen {
    management: true
}
