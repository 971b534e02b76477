// The results screen at a large size: sunburst, toolbar, item list, footer.
import QtQuick

ResultsScreenStage {
    mode: 0
}
