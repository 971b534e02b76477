import QtQuick
import KorvelUI
import DustmereSnapshots

// The first-run window's welcome page, at the window's size.
KorvelOnboardingView {
    Korvel.accent: KorvelAccents.green
    readonly property OnboardingFixture fixture: OnboardingFixture {}
    content: fixture.content
    model: fixture.model(0, "yes")
}
