#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace dustmere::test {

// The desktop portal's file chooser (org.freedesktop.portal.Desktop,
// FileChooser.OpenFile) on a connection of its own to the bus: it records
// each question and answers it as a portal does, with the Response signal of
// a request object named after the caller and its handle token.
class TestFileChooserPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    struct Question {
        QString parentWindow;
        QString title;
        QVariantMap options;
    };

    // Connects to the session bus (after a PrivateSessionBus is made) and
    // takes the portal's name.
    TestFileChooserPortal();
    ~TestFileChooserPortal() override;

    bool isRegistered() const { return registered_; }
    const std::vector<Question>& questions() const { return questions_; }

    // What the next questions are answered: the response code (0 chosen,
    // 1 cancelled) and the "uris" given when chosen.
    void answerWith(uint response, QStringList uris);

public slots:
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString& title, const QVariantMap& options);

signals:
    void asked();

private:
    QString connectionName_;
    QDBusConnection bus_;
    bool registered_ = false;
    uint response_ = 1;
    QStringList uris_;
    std::vector<Question> questions_;
};

} // namespace dustmere::test
