#pragma once

namespace dustmere::app {

// Sets a field and tells whether it changed: setters announce only real changes.
template <typename T> bool assignIfChanged(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace dustmere::app
