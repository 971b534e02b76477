// Large & Old Files in a wide window: the filter bar in one row.
import QtQuick

LargeFilesStage { fixtureState: "results"; implicitWidth: 1280 }
