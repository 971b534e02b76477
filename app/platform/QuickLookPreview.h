#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace dustmere::app {

// What the in-app preview shows of one item: the picture of an image, the
// beginning of a text file, else the item's facts with an Open button. Only
// regular files are read, and only their first bytes: a pipe, a device or a
// socket named in a scan must never block or feed the preview.
class QuickLookPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool textCut READ textCut NOTIFY changed)
    Q_PROPERTY(QString kindText READ kindText NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(QString modifiedText READ modifiedText NOTIFY changed)
    Q_PROPERTY(QString pathText READ pathText NOTIFY changed)

public:
    enum class Kind { none, image, text, facts, missing };
    Q_ENUM(Kind)

    // Text files are shown up to this many bytes.
    static constexpr qint64 textLimit = 256 * 1024;

    explicit QuickLookPreview(QObject* parent = nullptr);

    QUrl url() const { return url_; }
    void setUrl(const QUrl& url);
    Kind kind() const { return kind_; }
    QString name() const { return name_; }
    QString text() const { return text_; }
    bool textCut() const { return textCut_; }
    QString kindText() const { return kindText_; }
    // The symbol shown with the facts: a folder or a document.
    QString symbol() const { return isFolder_ ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill"); }
    QString sizeText() const { return sizeText_; }
    QString modifiedText() const { return modifiedText_; }
    QString pathText() const { return pathText_; }

    // Opens the item with the desktop's default application.
    Q_INVOKABLE void open() const;

signals:
    void changed();

private:
    void load(const std::string& path);

    QUrl url_;
    Kind kind_ = Kind::none;
    QString name_;
    QString text_;
    bool textCut_ = false;
    bool isFolder_ = false;
    QString kindText_;
    QString sizeText_;
    QString modifiedText_;
    QString pathText_;
};

} // namespace dustmere::app
