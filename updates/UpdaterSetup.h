#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace korvel {

// The verdict on the update configuration, reached before the updater starts:
// either it may start with a feed, or updates stay off with a reason that the
// settings show and the log records. The reasons are English sentences,
// shown as they are.
class UpdaterSetup {
public:
    struct Ready {
        QUrl feedURL;
        bool operator==(const Ready&) const = default;
    };
    struct Disabled {
        QString reason;
        bool operator==(const Disabled&) const = default;
    };

    // The build-info entries the updater reads: the feed used when none is
    // passed, and the Base64 Ed25519 key that signed updates must verify with.
    static constexpr auto feedURLKey = "KORVEL_UPDATE_FEED_URL";
    static constexpr auto publicKeyKey = "KORVEL_UPDATE_PUBLIC_KEY";

    static UpdaterSetup ready(QUrl feedURL) { return UpdaterSetup(Ready{std::move(feedURL)}); }
    static UpdaterSetup disabled(QString reason) { return UpdaterSetup(Disabled{std::move(reason)}); }

    // A passed feed wins over the build's; the feed must be https with a host,
    // and the public key standard Base64 of exactly 32 bytes. The first check
    // that fails gives the reason. An entry that is not text counts as missing.
    static UpdaterSetup resolve(const QVariantMap& info, const std::optional<QUrl>& feedURL);

    // The 32 bytes of the build's public key, when it is usable.
    static std::optional<QByteArray> publicKey(const QVariantMap& info);

    bool isReady() const { return std::holds_alternative<Ready>(verdict_); }
    std::optional<QUrl> feedURL() const;
    std::optional<QString> reason() const;

    bool operator==(const UpdaterSetup&) const = default;

private:
    explicit UpdaterSetup(std::variant<Ready, Disabled> verdict) : verdict_(std::move(verdict)) {}

    std::variant<Ready, Disabled> verdict_;
};

} // namespace korvel
