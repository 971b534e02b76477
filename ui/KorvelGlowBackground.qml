import QtQuick

// A fully transparent fill that takes no clicks or hover, so what lies
// behind it stays usable.
Item {
    enabled: false
    Accessible.ignored: true
}
