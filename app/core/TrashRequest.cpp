#include "core/TrashRequest.h"

namespace dustmere::app {

BatchTrasher::Precondition TrashRequest::batchVeto(const TrashPolicy& policy) const {
    return [policy, context = context, precondition = precondition](const TrashItem& item) -> std::optional<std::string> {
        TrashVerdict verdict = policy.verdict(item.url, context);
        if (!verdict.isAllowed()) {
            return verdict.reason;
        }
        return precondition ? precondition(item) : std::nullopt;
    };
}

} // namespace dustmere::app
