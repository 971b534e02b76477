#include "integration/DustmereAutomation.h"

#include "cleaners/SmartScanModel.h"
#include "core/AppModel.h"
#include "core/ApplicationShared.h"
#include "core/TextTables.h"

#include "base/Paths.h"
#include "base/UserDirectories.h"

#include <QUrlQuery>

#include <algorithm>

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
    for (const QUrl& url : urls.first(std::min(urls.size(), linksPerCall))) {
        if (std::optional<Request> request = parse(url, home)) {
            queue_.push_back(std::move(*request));
        }
    }
    refusedLinks_ += std::max<qsizetype>(urls.size() - linksPerCall, 0);
    drain();
}

void DustmereAutomation::submit(Request request) {
    queue_.push_back(std::move(request));
    drain();
}

void DustmereAutomation::attach(AppModel* model, SmartScanModel* smartScan, std::function<void()> openWindow) {
    model_ = model;
    smartScan_ = smartScan;
    openWindow_ = std::move(openWindow);
}

void DustmereAutomation::drain() {
    if (!model_ || (queue_.empty() && refusedLinks_ == 0)) {
        return;
    }
    const std::vector<Request> requests = std::exchange(queue_, {});
    if (openWindow_) {
        openWindow_();
    }
    const auto lastScan = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const Request& request) { return request.kind == Request::Kind::scan; });
    if (lastScan != requests.rend()) {
        model_->startScan(lastScan->path, std::nullopt, true);
    }
    const bool smartScan = std::any_of(requests.begin(), requests.end(),
                                       [](const Request& request) { return request.kind == Request::Kind::smartScan; });
    if (smartScan && smartScan_) {
        smartScan_->start();
    }
    if (refusedLinks_ > 0) {
        model_->setAlertMessage(localizedText("%lld more links were not opened: Dustmere opens at most %lld at a time.",
                                              {int64_t{std::exchange(refusedLinks_, 0)}, int64_t{linksPerCall}}));
    }
}

} // namespace dustmere::app
