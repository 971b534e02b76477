#include "integration/DustmereAutomation.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/ApplicationShared.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"

#include <QUrlQuery>

namespace dustmere::app {

DustmereAutomation& DustmereAutomation::shared() { return applicationShared<DustmereAutomation>(); }

std::optional<DustmereAutomation::Request> DustmereAutomation::parse(const QUrl& url, const std::string& home) {
    if (!url.isValid() || url.scheme() != scheme) {
        return std::nullopt;
    }
    const QString action = url.host();
    if (action == QLatin1String("smartscan")) {
        return Request{Request::Kind::smartScan, {}};
    }
    if (action != QLatin1String("scan")) {
        return std::nullopt;
    }
    // The value's bytes exactly, whatever encoding they were written in.
    const QByteArray encoded = QUrlQuery(url).queryItemValue(QStringLiteral("path"), QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.isEmpty() || bytes.contains('\0')) {
        return std::nullopt;
    }
    std::string path = bytes.toStdString();
    if (!path.starts_with('/')) {
        path = appendingPathComponent(home, path);
    }
    return Request{Request::Kind::scan, normalizePath(path)};
}

void DustmereAutomation::open(const QList<QUrl>& urls) {
    const std::string home = homeDirectory();
    for (const QUrl& url : urls) {
        if (std::optional<Request> request = parse(url, home)) {
            queue_.push_back(std::move(*request));
        }
    }
    drain();
}

void DustmereAutomation::attach(AppModel* model, SmartScanModel* smartScan, std::function<void()> openWindow) {
    model_ = model;
    smartScan_ = smartScan;
    openWindow_ = std::move(openWindow);
}

void DustmereAutomation::drain() {
    if (!model_ || queue_.empty()) {
        return;
    }
    std::vector<Request> requests = std::exchange(queue_, {});
    if (openWindow_) {
        openWindow_();
    }
    for (const Request& request : requests) {
        switch (request.kind) {
        case Request::Kind::scan: model_->startScan(request.path, std::nullopt, true); break;
        case Request::Kind::smartScan: break; // Smart Scan runs once its model exists
        }
    }
}

} // namespace dustmere::app
