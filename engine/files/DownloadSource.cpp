/*
 * Turns the raw origin marks of a download into names to show: the saving agent is looked up in a
 * fixed table, and the source texts are parsed as http or https addresses for their host. The
 * address parser accepts or refuses a text as a whole, working from scheme to authority to host
 * and port, and the choice of site is built on it.
 */
#include "files/DownloadSource.h"

#include "base/Text.h"

#include <map>

namespace dustmere {
namespace {

// Keys must be in lower case, since the lookup lower-cases the agent first; several keys may lead
// to one name. Built on first use and kept for the rest of the run.
const std::map<std::string, std::string, std::less<>>& knownAgents() {
    static const std::map<std::string, std::string, std::less<>> agents{
        {"sharingd", "AirDrop"},
        {"airdrop", "AirDrop"},
        {"com.apple.safari", "Safari"},
        {"safari", "Safari"},
        {"com.google.chrome", "Google Chrome"},
        {"google chrome", "Google Chrome"},
        {"chrome", "Google Chrome"},
        {"org.mozilla.firefox", "Firefox"},
        {"firefox", "Firefox"},
        {"com.microsoft.edgemac", "Microsoft Edge"},
        {"microsoft edge", "Microsoft Edge"},
        {"company.thebrowser.browser", "Arc"},
        {"arc", "Arc"},
        {"com.brave.browser", "Brave Browser"},
        {"brave browser", "Brave Browser"},
        {"com.tinyspeck.slackmacgap", "Slack"},
        {"slack", "Slack"},
        {"com.apple.mail", "Mail"},
        {"mail", "Mail"},
        {"com.apple.ichat", "Messages"},
        {"com.apple.messages", "Messages"},
        {"messages", "Messages"},
    };
    return agents;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The characters an address may hold as written (RFC 3986): no spaces,
// controls, quotes, angle brackets or anything beyond ASCII.
bool isAddressCharacter(char c) {
    if (isAsciiLetter(c) || isAsciiDigit(c)) {
        return true;
    }
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Narrower than the address set by : / ? # [ ] and @, the characters that separate the parts of an
// address.
bool isHostCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || std::string_view("-._~!$&'()*+,;=%").find(c) != std::string_view::npos;
}

} // namespace

std::optional<std::string> DownloadSource::appName(const std::optional<std::string>& agent) {
    if (!agent) {
        return std::nullopt;
    }
    const std::string_view trimmed = trimmedWhitespace(*agent);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (auto it = knownAgents().find(lowercased(trimmed)); it != knownAgents().end()) {
        return it->second;
    }
    // Trimmed but in its own letter case, as only the lookup uses the lower-cased form.
    return std::string(trimmed);
}

std::optional<std::string> DownloadSource::httpHost(std::string_view text) {
    for (char c : text) {
        if (!isAddressCharacter(c)) {
            return std::nullopt;
        }
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(text.front())) {
        return std::nullopt;
    }
    const std::string scheme = lowercased(text.substr(0, colon));
    if ((scheme != "http" && scheme != "https") || !text.substr(colon + 1).starts_with("//")) {
        return std::nullopt;
    }
    std::string_view authority = text.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Whatever stands before the last @ is user information, not host: "u@h:80" goes on as "h:80".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // A bracketed host holds colons of its own, so it is cut at the closing bracket before a port
    // is looked for. The brackets stay part of the host.
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else {
        const size_t port = authority.find(':');
        host = authority.substr(0, port);
        rest = port == std::string_view::npos ? std::string_view() : authority.substr(port);
        for (char c : host) {
            if (!isHostCharacter(c)) {
                return std::nullopt;
            }
        }
    }
    // What follows the host must be a colon and digits: ":8080" passes, as does a lone ":", while
    // ":80a" refuses the whole text.
    if (!rest.empty() && (rest.front() != ':' || rest.find_first_not_of("0123456789", 1) != std::string_view::npos)) {
        return std::nullopt;
    }
    if (host.empty()) {
        return std::nullopt;
    }
    return lowercased(host);
}

std::optional<std::string> DownloadSource::site(const std::vector<std::string>& whereFroms) {
    std::vector<std::string> hosts;
    for (const std::string& text : whereFroms) {
        if (std::optional<std::string> host = httpHost(text)) {
            if (host->starts_with("www.")) {
                host->erase(0, 4);
            }
            if (host->empty()) {
                continue; // "www." alone names no site
            }
            hosts.push_back(std::move(*host));
            // Two hosts settle the answer, so later texts are not parsed: from a plain word, host
            // a, host b and host c the result is b.
            if (hosts.size() == 2) {
                break;
            }
        }
    }
    if (hosts.empty()) {
        return std::nullopt;
    }
    return hosts.size() >= 2 ? hosts[1] : hosts[0];
}

} // namespace dustmere
