// Large & Old Files with filters that leave no row.
import QtQuick

LargeFilesStage { fixtureState: "noMatch" }
