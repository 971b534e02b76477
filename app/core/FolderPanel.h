#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace dustmere::app {

// The desktop's folder chooser, asked for by models and shown by the main
// window: a model states what it asks and what to do with the answer; the
// window's one folder dialog presents the request while `active` is true and
// reports the user's answer back through choose() or cancel().
class FolderPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY requestChanged)
    Q_PROPERTY(QString message READ message NOTIFY requestChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY requestChanged)
    Q_PROPERTY(bool allowsMultipleSelection READ allowsMultipleSelection NOTIFY requestChanged)
    // Where the chooser opens: the user's home folder.
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)

public:
    struct Request {
        QString prompt;  // the confirm button ("Scan")
        QString message; // what the user is asked ("Choose a folder or volume to scan")
        bool allowsMultipleSelection = false;
    };
    using Completion = std::function<void(const QList<QUrl>& folders)>;

    // Not default-constructible, so that QML asks create() for the shared one.
    explicit FolderPanel(QObject* parent) : QObject(parent) {}
    static FolderPanel& shared();
    static FolderPanel* create(QQmlEngine*, QJSEngine*);

    // Replaces any request still open (its completion is dropped). The
    // completion runs only while `receiver` exists.
    void ask(Request request, QObject* receiver, Completion completion);

    bool active() const { return active_; }
    const QString& message() const { return request_.message; }
    const QString& prompt() const { return request_.prompt; }
    bool allowsMultipleSelection() const { return request_.allowsMultipleSelection; }
    QUrl startFolder() const;

    // The user confirmed these folders; an empty list counts as cancelled.
    Q_INVOKABLE void choose(const QList<QUrl>& folders);
    Q_INVOKABLE void cancel();

signals:
    void requestChanged();

private:
    void close();

    Request request_;
    QPointer<QObject> receiver_;
    Completion completion_;
    bool active_ = false;
};

} // namespace dustmere::app
