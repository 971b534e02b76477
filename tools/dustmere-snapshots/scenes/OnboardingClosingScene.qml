import QtQuick
import KorvelUI
import DustmereSnapshots

// The first-run window's closing page, at the window's size.
KorvelOnboardingView {
    Korvel.accent: KorvelAccents.green
    readonly property OnboardingFixture fixture: OnboardingFixture {}
    content: fixture.content
    model: fixture.model(2, "yes")
}
