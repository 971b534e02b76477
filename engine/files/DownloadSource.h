#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dustmere {

// Names for where a download came from: the app that saved it and the web
// site it was fetched from.
struct DownloadSource {
    static constexpr std::string_view otherTitle = "Other";

    // The name shown for a quarantine agent ("com.apple.Safari" gives
    // "Safari"); an agent the table does not know shows as written.
    static std::optional<std::string> appName(const std::optional<std::string>& agent);

    // The site of the where-froms: the host of the second http(s) address,
    // or of the only one, lower-cased and without a leading "www.". Texts
    // that are not such addresses are passed over.
    static std::optional<std::string> site(const std::vector<std::string>& whereFroms);

    // The lower-cased host of an http or https address, or nothing when the
    // text is no such address (another scheme, no host, characters an
    // address may not hold).
    static std::optional<std::string> httpHost(std::string_view text);
};

} // namespace dustmere
