#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace korvel {

// The maker's web pages, all under one website root that the build sets:
// the root itself, "support", "terms", "privacy", and for a program
// "docs/<slug>", "guides#<slug>" (a part of the one guides page) and
// "apps/<slug>".
class KorvelLinks {
public:
    // The build-info entry that names the website root.
    static constexpr auto websiteRootKey = "KORVEL_WEBSITE_ROOT";

    // The links under the build's website root; nothing when the build names
    // none or the root is not an http(s) address with a host.
    static std::optional<KorvelLinks> fromInfo(const QVariantMap& info);
    static std::optional<KorvelLinks> fromRoot(const QString& root);

    QUrl home() const { return root_; }
    QUrl website() const { return home(); }
    QUrl support() const { return page(QStringLiteral("support")); }
    QUrl terms() const { return page(QStringLiteral("terms")); }
    QUrl privacy() const { return page(QStringLiteral("privacy")); }
    QUrl docs(const QString& webIdentifier) const { return page(QStringLiteral("docs/") + slug(webIdentifier)); }
    QUrl guides(const QString& webIdentifier) const { return page(QStringLiteral("guides#") + slug(webIdentifier)); }
    QUrl appPage(const QString& webIdentifier) const { return page(QStringLiteral("apps/") + slug(webIdentifier)); }

    // The identifier lower-cased, with everything but letters, digits and
    // "-" removed; "korvel" when nothing is left.
    static QString slug(const QString& webIdentifier);

    bool operator==(const KorvelLinks&) const = default;

private:
    explicit KorvelLinks(QUrl root) : root_(std::move(root)) {}
    QUrl page(const QString& relative) const { return root_.resolved(QUrl(relative)); }

    QUrl root_;
};

// One entry of the help list: the long title for menus, the short one for
// the About window's links row, and whether a separator goes before it.
struct KorvelHelpLink {
    QString title;
    QString shortTitle;
    QUrl url;
    bool startsSection = false;

    QString id() const { return url.toString(QUrl::FullyEncoded); }

    // Documentation, Guides, Contact Support, then the website, Terms and
    // Privacy after a separator.
    static QList<KorvelHelpLink> standardLinks(const KorvelLinks& links, const QString& webIdentifier,
                                               const QString& displayName);

    bool operator==(const KorvelHelpLink&) const = default;
};

} // namespace korvel
