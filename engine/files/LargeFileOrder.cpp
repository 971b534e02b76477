/*
 * Sorts large files by a list of comparators. The texts and scores to compare are prepared once,
 * by item index, then a list of indices is sorted against them, and only at the end are the items
 * moved into their new order. The items must therefore stay unchanged from the preparation until
 * the sort is over.
 */
#include "files/LargeFileOrder.h"

#include "base/NaturalSortKeys.h"
#include "base/Paths.h"
#include "files/StaleScore.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace dustmere {
namespace {

// Needs only `<`: 3 against 5 gives -1, 5 against 3 gives 1, and two values of which neither is
// less give 0.
template <typename T> int threeWay(const T& a, const T& b) { return a < b ? -1 : b < a ? 1 : 0; }

// Everything a sort compares, made once for each item.
class SortValues {
public:
    SortValues(const std::vector<LargeFileItem>& items, std::span<const LargeFileComparator> order, TimePoint now)
        : items_(items) {
        for (const LargeFileComparator& comparator : order) {
            prepare(comparator.field, now);
        }
    }

    // Valid only for fields that were in the order given to the constructor: the keys of another
    // text field would be an empty optional, and its scores an empty vector.
    int compare(LargeFileSortField field, size_t a, size_t b) const {
        const LargeFileItem& x = items_[a];
        const LargeFileItem& y = items_[b];
        switch (field) {
        case LargeFileSortField::size: return threeWay(x.size, y.size);
        case LargeFileSortField::name: return names_->compare(a, b);
        case LargeFileSortField::modified: return threeWay(x.modifiedOrDistantPast(), y.modifiedOrDistantPast());
        case LargeFileSortField::accessed: return threeWay(x.accessedOrDistantPast(), y.accessedOrDistantPast());
        case LargeFileSortField::kind: return kinds_->compare(a, b);
        case LargeFileSortField::path: return paths_->compare(a, b);
        case LargeFileSortField::staleScore: return threeWay(scores_[a], scores_[b]);
        case LargeFileSortField::folder: return folders_->compare(a, b);
        }
        return 0;
    }

private:
    void prepare(LargeFileSortField field, TimePoint now) {
        // Natural-order keys of one text of each item, by its index.
        auto keysOf = [this](auto textAt) {
            std::vector<std::string_view> texts;
            texts.reserve(items_.size());
            for (size_t i = 0; i < items_.size(); ++i) {
                texts.push_back(textAt(i));
            }
            return NaturalSortKeys(std::move(texts));
        };
        switch (field) {
        case LargeFileSortField::name:
            // The check for existing keys lets a field appear twice in the order without being
            // prepared again.
            if (!names_) names_.emplace(keysOf([this](size_t i) { return lastPathComponent(items_[i].url); }));
            break;
        case LargeFileSortField::kind:
            if (!kinds_) kinds_.emplace(keysOf([this](size_t i) { return title(items_[i].kind); }));
            break;
        case LargeFileSortField::path:
            if (!paths_) paths_.emplace(keysOf([this](size_t i) { return std::string_view(items_[i].url); }));
            break;
        case LargeFileSortField::folder:
            if (!folders_) {
                // folderPath returns a new string, so the paths are stored for the views to point
                // at. All are stored before the first view is taken, since a growing vector moves
                // its strings and would leave earlier views dangling.
                for (const LargeFileItem& item : items_) {
                    folderPaths_.push_back(item.folderPath());
                }
                folders_.emplace(keysOf([this](size_t i) { return std::string_view(folderPaths_[i]); }));
            }
            break;
        case LargeFileSortField::staleScore:
            if (scores_.empty()) {
                for (const LargeFileItem& item : items_) {
                    scores_.push_back(StaleScore::score(item, now));
                }
            }
            break;
        case LargeFileSortField::size:
        case LargeFileSortField::modified:
        case LargeFileSortField::accessed: break;
        }
    }

    const std::vector<LargeFileItem>& items_;
    std::optional<NaturalSortKeys> names_;
    std::optional<NaturalSortKeys> kinds_;
    std::optional<NaturalSortKeys> paths_;
    // Declared before folders_, so that it is destroyed after the keys made from its texts.
    std::vector<std::string> folderPaths_;
    std::optional<NaturalSortKeys> folders_;
    std::vector<int> scores_;
};

} // namespace

std::vector<LargeFileItem> sortedLargeFiles(std::vector<LargeFileItem> items,
                                            std::span<const LargeFileComparator> order, TimePoint now) {
    const SortValues values(items, order, now);
    std::vector<size_t> indices(items.size());
    std::iota(indices.begin(), indices.end(), size_t{0});
    // Indices are sorted, not items, because the prepared keys belong to the positions the items
    // had at the start.
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
        for (const LargeFileComparator& comparator : order) {
            if (const int c = values.compare(comparator.field, a, b); c != 0) {
                // Descending reads the sign the other way: for sizes 5 and 9 the comparison gives
                // -1, which is not above 0, so 9 comes first. A 0 never gets here but moves on to
                // the next comparator.
                return comparator.ascending ? c < 0 : c > 0;
            }
        }
        // Not turned round by a descending order. Items that share even the path keep their input
        // order, as the sort is stable.
        return items[a].url < items[b].url;
    });
    std::vector<LargeFileItem> sorted;
    sorted.reserve(items.size());
    for (size_t i : indices) {
        // Moving empties the source, which is harmless now: no comparison follows, and each index
        // occurs once.
        sorted.push_back(std::move(items[i]));
    }
    return sorted;
}

} // namespace dustmere
