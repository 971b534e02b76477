// Large & Old Files at the narrowest detail column the window allows: the
// filter bar and the action bar in two rows each.
import QtQuick

LargeFilesStage { fixtureState: "results"; implicitWidth: 560 }
