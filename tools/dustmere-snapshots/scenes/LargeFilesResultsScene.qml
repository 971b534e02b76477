// Large & Old Files with its list: the filter bar in one row, two rows
// selected, an exclusion noted.
import QtQuick

LargeFilesStage { fixtureState: "results" }
