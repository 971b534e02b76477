#pragma once

#include <QObject>
#include <QQmlComponent>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvel {

// A line of the welcome page; two with the same text are the same line.
struct KorvelOnboardingHighlight {
    QString systemImage;
    QString text;

    bool operator==(const KorvelOnboardingHighlight&) const = default;
};

// What an application says on its first-run pages: its name, a tagline, the
// welcome page's highlights, the permissions page's intro and tip, and the
// optional pictures. An empty tip is none.
class KorvelOnboardingContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appName MEMBER appName_ NOTIFY changed)
    Q_PROPERTY(QString tagline MEMBER tagline_ NOTIFY changed)
    // {systemImage, text} maps, in order.
    Q_PROPERTY(QVariantList highlights READ highlightList WRITE setHighlightList NOTIFY changed)
    // The highlights as the page lists them: a text already listed is left out.
    Q_PROPERTY(QVariantList highlightRows READ highlightRows NOTIFY changed)
    Q_PROPERTY(QString permissionsIntro MEMBER permissionsIntro_ NOTIFY changed)
    Q_PROPERTY(QString tip MEMBER tip_ NOTIFY changed)
    Q_PROPERTY(QQmlComponent* finalPageAccessory MEMBER finalPageAccessory_ NOTIFY changed)
    // In place of the application's icon on the welcome page.
    Q_PROPERTY(QQmlComponent* illustration MEMBER illustration_ NOTIFY changed)

public:
    using QObject::QObject;
    KorvelOnboardingContent(QString appName, QString tagline, std::vector<KorvelOnboardingHighlight> highlights,
                            QString permissionsIntro, QString tip, QObject* parent = nullptr);

    const QString& appName() const { return appName_; }
    const std::vector<KorvelOnboardingHighlight>& highlights() const { return highlights_; }
    QVariantList highlightList() const;
    void setHighlightList(const QVariantList& list);
    QVariantList highlightRows() const;

signals:
    void changed();

private:
    QString appName_;
    QString tagline_;
    std::vector<KorvelOnboardingHighlight> highlights_;
    QString permissionsIntro_;
    QString tip_;
    QQmlComponent* finalPageAccessory_ = nullptr; // both owned by the QML that set them
    QQmlComponent* illustration_ = nullptr;
};

} // namespace korvel
