/*
 * Paints the application's window icon over the item from a pixmap sized in device pixels, or
 * nothing when there is no icon.
 */
#include "KorvelApplicationIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QQuickWindow>

namespace korvel {

KorvelApplicationIcon::KorvelApplicationIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setMipmap(true);
}

void KorvelApplicationIcon::paint(QPainter* painter) {
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // At ratio 2, a 64-unit item asks for 128 pixels; the 1.0 below prevents a second scaling.
    const QSize pixels = (size() * ratio).toSize();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(boundingRect().toRect(), icon.pixmap(pixels, 1.0));
}

} // namespace korvel
