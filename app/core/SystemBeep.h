#pragma once

namespace dustmere::app {

// The desktop's alert sound: the X server's bell where the application runs
// on X11; nothing on a platform without one (Wayland offers no bell to
// clients, the offscreen platform of the tests has none). Models take it
// as a replaceable function, so tests count the beeps instead.
void systemBeep();

} // namespace dustmere::app
