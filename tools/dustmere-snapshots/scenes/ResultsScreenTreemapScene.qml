// The results screen drawn as a treemap.
import QtQuick

ResultsScreenStage {
    mode: 1
}
