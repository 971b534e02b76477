/*
 * Gives the first-run pages their content and a new model for each call, with settings kept in a
 * temporary folder.
 */
#include "OnboardingFixture.h"

#include "settings/DustmereOnboarding.h"

#include <QGuiApplication>
#include <QIcon>

// folder_ is declared before defaults_, so the folder exists when the settings path is made.
OnboardingFixture::OnboardingFixture(QObject* parent)
    : QObject(parent), defaults_(dustmere::app::Defaults::atFile(folder_.filePath(QStringLiteral("settings.ini")))) {
    // The welcome page shows the running application's icon.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Dustmere/dustmere.svg")));
}

OnboardingFixture::~OnboardingFixture() = default;

korvel::KorvelOnboardingContent* OnboardingFixture::content() const {
    return &dustmere::app::onboardingContent();
}

korvel::KorvelOnboardingModel* OnboardingFixture::model(int page, const QString& service) {
    // Anything but yes or no, such as unknown, leaves the answer open.
    const std::optional<bool> running = service == QLatin1String("yes") ? std::optional<bool>(true)
                                      : service == QLatin1String("no")  ? std::optional<bool>(false)
                                                                        : std::nullopt;
    // Growing the vector moves only the pointers, so models handed out before keep their address.
    models_.push_back(std::make_unique<korvel::KorvelOnboardingModel>(
        page, std::vector{dustmere::app::lowSpaceAlertsPermission(defaults_, running)}));
    return models_.back().get();
}
