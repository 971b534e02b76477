#include "platform/FileTypeIcon.h"

#include "core/PathUrl.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QStandardPaths>

namespace dustmere::app {
namespace {

constexpr auto documentIcon = "text-x-generic";

// The theme this desktop draws file icons with. Without a desktop session
// (no platform theme) Qt looks in its resources only: the icon folders of
// the XDG data folders are added, and the theme every GNOME-based desktop
// ships is taken.
QIcon themedIcon(const QString& name) {
    static const bool themed = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = QDir(data).filePath(QStringLiteral("icons"));
            if (!paths.contains(icons) && QDir(icons).exists()) {
                paths << icons;
            }
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    (void)themed;
    return QIcon::fromTheme(name);
}

} // namespace

FileTypeIcon::FileTypeIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void FileTypeIcon::setIconName(const QString& name) {
    if (iconName_ == name) {
        return;
    }
    iconName_ = name;
    emit iconNameChanged();
    update();
}

void FileTypeIcon::paint(QPainter* painter) {
    // A drawn pixmap per name and device size, shared by every row.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int side = qRound(std::min(width(), height()) * ratio);
    const QString key = QStringLiteral("dustmere-file-icon:") + iconName_ + QLatin1Char('@') + QString::number(side);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // An application's icon may be a file of its own rather than a theme's name.
        QIcon icon;
        if (!iconName_.startsWith(QLatin1Char('/'))) {
            icon = themedIcon(iconName_);
        } else if (QFileInfo::exists(iconName_)) {
            icon = QIcon(iconName_);
        }
        if (icon.isNull()) {
            icon = themedIcon(QLatin1String(documentIcon));
        }
        pixmap = icon.pixmap(QSize(side, side));
        QPixmapCache::insert(key, pixmap);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(boundingRect().toRect(), pixmap);
}

QString FileTypeIcon::iconNameFor(std::string_view fileName, bool isFolder, bool isLink) {
    if (isFolder) {
        return QStringLiteral("folder");
    }
    if (isLink) {
        return QStringLiteral("inode-symlink");
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(displayString(fileName), QMimeDatabase::MatchExtension);
    QString name = type.iconName();
    if (themedIcon(name).isNull()) {
        name = type.genericIconName();
    }
    if (themedIcon(name).isNull()) {
        name = QLatin1String(documentIcon);
    }
    return name;
}

} // namespace dustmere::app
