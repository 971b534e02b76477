#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QDBusMessage;
class QWindow;

namespace dustmere::app {

// Asks the user for folders with the desktop's own chooser, the
// FileChooser of the desktop portal, and, where no portal answers (nobody
// owns its name, it answers an error, it does not answer in time), with a
// folder dialog of the application's own. The answer is the chosen folders'
// path bytes, exactly as on disk; nothing when the user cancels.
class FolderChooser : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString prompt;  // the confirm button ("Exclude")
        QString message; // the chooser's title
        bool multiple = false;
        // The window the chooser belongs to, when known: it stays above it.
        QPointer<QWindow> parent;
    };
    using Completion = std::function<void(const std::vector<std::string>& folders)>;
    // Asks without the portal and calls the completion once with the answer
    // (an empty list when cancelled).
    using Fallback = std::function<void(const Request& request, const Completion& completion)>;

    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
    static inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

    FolderChooser(QDBusConnection bus, Fallback fallback, std::chrono::milliseconds portalTimeout,
                  QObject* parent = nullptr);
    // The session bus, the non-native folder dialog, five seconds.
    explicit FolderChooser(QObject* parent);
    static FolderChooser& shared();

    // Replaces a question still waiting for the portal (its answer is then
    // dropped). The completion runs only while `receiver` exists, and only
    // when folders were chosen.
    void choose(Request request, QObject* receiver, Completion completion);

    // The path bytes of the "uris" of a portal answer: file URIs of this
    // machine only, in their order; anything else is skipped.
    static std::vector<std::string> foldersOfUris(const QStringList& uris);
    // How the portal is told which window asks: "x11:" and the window's id
    // in hexadecimal under X11; nothing elsewhere.
    static QString portalParentWindow(const QWindow* window, const QString& platformName);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void askPortal();
    void listenForResponse(const QString& handle);
    void stopListening();
    void fallBack();
    void finish(const std::vector<std::string>& folders);

    QDBusConnection bus_;
    Fallback fallback_;
    std::chrono::milliseconds portalTimeout_;
    Request request_;
    QPointer<QObject> receiver_;
    Completion completion_;
    QString handle_;       // the portal's request object we listen to
    quint64 question_ = 0; // which question a late reply belongs to
};

} // namespace dustmere::app
