/*
 * Ties each kind of storage segment to its byte field, its raw text and its display label. Reading
 * a raw text back compares it with toString for the entries of allKinds, so a new kind must be
 * added there as well as to the switches.
 */
#include "storage/StorageBreakdown.h"

namespace dustmere {

int64_t StorageBreakdown::bytes(Kind kind) const {
    switch (kind) {
    case Kind::used: return used;
    case Kind::purgeable: return purgeable;
    case Kind::selected: return selected;
    case Kind::free: return free;
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return 0;
}

std::string_view toString(StorageBreakdown::Kind kind) {
    switch (kind) {
    case StorageBreakdown::Kind::used: return "used";
    case StorageBreakdown::Kind::purgeable: return "purgeable";
    case StorageBreakdown::Kind::selected: return "selected";
    case StorageBreakdown::Kind::free: return "free";
    }
    return "used";
}

std::optional<StorageBreakdown::Kind> storageKindFromString(std::string_view raw) {
    for (StorageBreakdown::Kind kind : StorageBreakdown::allKinds) {
        // The match is exact: "used" is found, but the label "Used" is not.
        if (toString(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view label(StorageBreakdown::Kind kind) {
    switch (kind) {
    case StorageBreakdown::Kind::used: return "Used";
    case StorageBreakdown::Kind::purgeable: return "Purgeable";
    case StorageBreakdown::Kind::selected: return "In Collector";
    case StorageBreakdown::Kind::free: return "Free";
    }
    return "Used";
}

} // namespace dustmere
