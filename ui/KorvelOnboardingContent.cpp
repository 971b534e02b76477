/*
 * Holds the first-run texts and converts the highlights between their typed list and the maps QML
 * uses. The stored list keeps its order and its duplicates; only the rows meant for display leave
 * repeats out, and they are worked out anew at each read.
 */
#include "KorvelOnboardingContent.h"

#include <QSet>

namespace korvel {

namespace {

QVariantMap highlightMap(const KorvelOnboardingHighlight& highlight) {
    return {{QStringLiteral("systemImage"), highlight.systemImage}, {QStringLiteral("text"), highlight.text}};
}

} // namespace

KorvelOnboardingContent::KorvelOnboardingContent(QString appName, QString tagline,
                                                 std::vector<KorvelOnboardingHighlight> highlights,
                                                 QString permissionsIntro, QString tip, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), tagline_(std::move(tagline)), highlights_(std::move(highlights)),
      permissionsIntro_(std::move(permissionsIntro)), tip_(std::move(tip)) {}

QVariantList KorvelOnboardingContent::highlightList() const {
    QVariantList list;
    for (const KorvelOnboardingHighlight& highlight : highlights_) {
        list.append(highlightMap(highlight));
    }
    return list;
}

// Builds the whole new list before comparing, so that assigning equal highlights emits nothing. An
// entry that is no map, or lacks a key, still adds a highlight, with empty strings for what is
// missing.
void KorvelOnboardingContent::setHighlightList(const QVariantList& list) {
    std::vector<KorvelOnboardingHighlight> highlights;
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        highlights.push_back({map.value(QStringLiteral("systemImage")).toString(),
                              map.value(QStringLiteral("text")).toString()});
    }
    if (highlights != highlights_) {
        highlights_ = std::move(highlights);
        emit changed();
    }
}

// Only the text decides what is a repeat, and the first one wins along with its image: texts A, B,
// A give rows A, B, even when the second A has another image.
QVariantList KorvelOnboardingContent::highlightRows() const {
    QVariantList rows;
    QSet<QString> listed;
    for (const KorvelOnboardingHighlight& highlight : highlights_) {
        if (!listed.contains(highlight.text)) {
            listed.insert(highlight.text);
            rows.append(highlightMap(highlight));
        }
    }
    return rows;
}

} // namespace korvel
