// Large & Old Files while the home folder is scanned.
import QtQuick

LargeFilesStage { fixtureState: "scanning" }
