#pragma once

#include "core/NodeRef.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <system_error>

namespace dustmere::app {

// The folder-sizes CSV of the map's More menu. `prepare` builds the text from
// the tree as it is when the user asks (before the save dialog opens) and the
// name to suggest; `save` writes it to the file the user chose.
//
// The file is written as valid UTF-8 without a byte-order mark: bytes of a
// name that are not UTF-8 show as U+FFFD, as they do on screen. It is written
// to a temporary file beside the target and renamed over it, so the target is
// replaced whole or left as it was, and a symbolic link at the chosen place is
// replaced itself, never followed to overwrite the file it points to. A
// failed write sounds the alert and leaves no partial file.
class FolderSizeExport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY preparedChanged)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY preparedChanged)
    Q_PROPERTY(bool isPrepared READ isPrepared NOTIFY preparedChanged)

public:
    static constexpr int maxDepth = 3;
    static constexpr int64_t minimumBytes = 1'000'000;

    explicit FolderSizeExport(QObject* parent = nullptr);
    // Tests count the beeps.
    FolderSizeExport(std::function<void()> beep, QObject* parent = nullptr);

    const QString& suggestedName() const { return suggestedName_; }
    // The suggested name in the user's documents folder, where the dialog opens.
    QUrl suggestedFile() const;
    bool isPrepared() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

    // The CSV of `folder` down to three levels, into items of at least
    // 1,000,000 bytes; false (and nothing prepared) without a folder.
    Q_INVOKABLE bool prepare(const dustmere::app::NodeRef& folder);
    // Writes the prepared text to a local file; false after the beep.
    Q_INVOKABLE bool save(const QUrl& file);
    Q_INVOKABLE void cancel();

    // The text as valid UTF-8, written atomically without following a link
    // at `path`.
    static std::error_code writeText(const std::string& path, const std::string& text);

signals:
    void preparedChanged();

private:
    std::function<void()> beep_;
    std::string text_;
    QString suggestedName_;
};

} // namespace dustmere::app
