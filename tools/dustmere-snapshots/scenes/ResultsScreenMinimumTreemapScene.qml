// The smallest results screen as a treemap, list off.
import QtQuick

ResultsScreenStage {
    mode: 1
    showsList: false
    implicitWidth: 620
    implicitHeight: 540
}
