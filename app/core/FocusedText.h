#pragma once

#include <QString>

namespace dustmere::app {

// Whether the window's focus is in a text being edited (editable, not read-only).
bool focusIsInEditableText();

// When the focus is in a text being edited, hands it `key` (a portable key
// text such as "Ctrl+Z") as if typed there, past the shortcuts that would
// bring it back to the menus, and says so; otherwise does nothing.
bool sendKeyToFocusedText(const QString& key);

} // namespace dustmere::app
