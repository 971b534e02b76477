#include "map/MapDragOut.h"

#include "KorvelSymbol.h"
#include "KorvelType.h"

#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace dustmere::app {

QImage MapDragOut::paintPreview(const MapDragPreviewContent& content, double pixelRatio) {
    // The capsule of MapDragPreview.qml: 10 points of padding left and right,
    // 5 above and below, symbol, name and size 6 points apart, at most 260 wide.
    constexpr double maxWidth = 260;
    QFont text = korvel::KorvelType::spec(korvel::KorvelType::Style::callout).font(1);
    text.setWeight(QFont::DemiBold);
    QFont symbol(korvel::KorvelSymbol::fontFamily());
    symbol.setPixelSize(13);
    const QFontMetricsF textMetrics(text);
    const QFontMetricsF symbolMetrics(symbol);
    const QString glyph = korvel::KorvelSymbol::find(content.symbol).value_or(korvel::KorvelSymbol::fallbackGlyph());

    const double symbolWidth = symbolMetrics.horizontalAdvance(glyph);
    const double sizeWidth = content.size.isEmpty() ? 0 : textMetrics.horizontalAdvance(content.size) + 6;
    const double room = maxWidth - 20 - symbolWidth - 6 - sizeWidth;
    const QString name = textMetrics.elidedText(content.name, Qt::ElideMiddle, std::max(room, 0.0));
    const double nameWidth = textMetrics.horizontalAdvance(name);
    const double height = std::ceil(std::max(textMetrics.height(), symbolMetrics.height()) + 10);
    const double width = std::ceil(std::min(maxWidth, 20 + symbolWidth + 6 + nameWidth + sizeWidth));

    QImage image(QSize(int(std::ceil(width * pixelRatio)), int(std::ceil(height * pixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(content.color);
    painter.drawRoundedRect(QRectF(0, 0, width, height), height / 2, height / 2);

    painter.setPen(Qt::white);
    double x = 10;
    painter.setFont(symbol);
    painter.drawText(QRectF(x, 0, symbolWidth, height), Qt::AlignVCenter | Qt::AlignLeft, glyph);
    x += symbolWidth + 6;
    painter.setFont(text);
    painter.drawText(QRectF(x, 0, nameWidth + 1, height), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (!content.size.isEmpty()) {
        x += nameWidth + 6;
        painter.drawText(QRectF(x, 0, width - x, height), Qt::AlignVCenter | Qt::AlignLeft, content.size);
    }
    return image;
}

void MapDragOut::exec(QQuickItem* source, const MapDragOut& drag) {
    if (!source) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setUrls(drag.urls);
    auto* qdrag = new QDrag(source);
    qdrag->setMimeData(mime);
    if (!drag.preview.isNull()) {
        qdrag->setPixmap(QPixmap::fromImage(drag.preview));
        qdrag->setHotSpot(drag.hotSpot.toPoint());
    }
    qdrag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    qdrag->deleteLater();
}

} // namespace dustmere::app
