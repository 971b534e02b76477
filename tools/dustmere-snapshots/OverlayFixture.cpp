/*
 * Starts celebrations and fly-ins on the model of a CollectorFixture that begins with its empty
 * preset.
 */
#include "OverlayFixture.h"

using namespace dustmere;
using namespace dustmere::app;

OverlayFixture::OverlayFixture(QObject* parent) : QObject(parent) {
    models_.setPreset(QStringLiteral("empty"));
}

void OverlayFixture::celebrate(qint64 freed, int count, const QString& caption) {
    // An empty caption is passed on as no caption at all, not as empty text.
    Celebration celebration{
        .id = Uuid(std::array<uint8_t, 16>{0x3c, 0x91, 0x5e, 0x07, 0xa2, 0x4b, 0x4f, 0x1d, 0x9e, 0x63, 0x10, 0xc8,
                                           0x2f, 0x55, 0x7a, 0xe4}),
        .freed = freed,
        .count = count,
        .caption = caption.isEmpty() ? std::nullopt : std::optional(caption),
    };
    app()->setCelebration(celebration);
}

void OverlayFixture::flyIn(double x, double y, int count) {
    FlyIn flyIn;
    flyIn.start = QPointF(x, y);
    flyIn.count = count;
    app()->appendFlyIn(std::move(flyIn));
}

// Set by name through the property system, so the name must match the property in AppModel.
void OverlayFixture::setTrayFrame(const QRectF& frame) { app()->setProperty("collectorFrame", frame); }
