#pragma once

#include "core/Defaults.h"

#include "KorvelOnboardingContent.h"
#include "KorvelOnboardingModel.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// Dustmere's first-run pages with fixed models: the page, and whether a
// notification service is there ("yes", "no" or "unknown").
class OnboardingFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvel::KorvelOnboardingContent* content READ content CONSTANT)

public:
    explicit OnboardingFixture(QObject* parent = nullptr);
    ~OnboardingFixture() override;

    korvel::KorvelOnboardingContent* content() const;
    Q_INVOKABLE korvel::KorvelOnboardingModel* model(int page, const QString& service);

private:
    QTemporaryDir folder_;
    dustmere::app::Defaults defaults_;
    std::vector<std::unique_ptr<korvel::KorvelOnboardingModel>> models_;
};
