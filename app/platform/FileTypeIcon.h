#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string_view>

namespace dustmere::app {

// The desktop's icon for a type of file, drawn from the icon theme: the
// MIME type's own icon, else its generic one, else a plain document. Each
// icon is drawn once per size and kept in the pixmap cache.
class FileTypeIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A freedesktop icon name ("application-x-deb", "folder"), or the
    // absolute path of an icon file (as desktop entries may give one).
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY iconNameChanged)

public:
    explicit FileTypeIcon(QQuickItem* parent = nullptr);

    QString iconName() const { return iconName_; }
    void setIconName(const QString& name);
    void paint(QPainter* painter) override;

    // The icon of a file by its name's type, of a folder, or of a link.
    static QString iconNameFor(std::string_view fileName, bool isFolder, bool isLink);

signals:
    void iconNameChanged();

private:
    QString iconName_;
};

} // namespace dustmere::app
