// The results screen at the smallest detail area the window allows, list on.
import QtQuick

ResultsScreenStage {
    mode: 0
    implicitWidth: 620
    implicitHeight: 540
}
