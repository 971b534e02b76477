// Large & Old Files before any scan.
import QtQuick

LargeFilesStage { fixtureState: "empty" }
