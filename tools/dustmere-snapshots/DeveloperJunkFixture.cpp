/*
 * Turns a map of group ids and byte sizes into a spectrum model with one single-item section per
 * recognised group.
 */
#include "DeveloperJunkFixture.h"

#include <string>
#include <vector>

using namespace dustmere;

app::JunkSpectrumModel* DeveloperJunkFixture::spectrum(const QVariantMap& sizes) {
    std::vector<DeveloperJunkSection> sections;
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        const auto group = developerJunkGroupFromString(it.key().toStdString());
        // An id that names no group is left out; the others still get sections.
        if (!group) {
            continue;
        }
        const std::string path = "/home/mira/junk/" + it.key().toStdString();
        sections.emplace_back(it.key().toStdString(), it.key().toStdString(), "folder", *group, SafetyLevel::review,
                              "", path, true,
                              std::vector<DeveloperJunkItem>{{path, it.value().toLongLong(), SafetyLevel::review, ""}},
                              false);
    }
    // Each call makes a new model, which lives as long as the fixture, its parent.
    auto* model = new app::JunkSpectrumModel(this);
    model->setSections(sections);
    return model;
}
