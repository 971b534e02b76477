import QtQuick
import KorvelUI
import DustmereSnapshots

// The first-run window's permissions page with a notification service: the
// Low-Space Alerts row is Granted.
KorvelOnboardingView {
    Korvel.accent: KorvelAccents.green
    readonly property OnboardingFixture fixture: OnboardingFixture {}
    content: fixture.content
    model: fixture.model(1, "yes")
}
