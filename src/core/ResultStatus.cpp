#include "core/ResultStatus.h"

#include "core/RawValue.h"

namespace clarivo {

std::string_view rawValue(ResultStatus status) {
    switch (status) {
    case ResultStatus::corrected:
        return "corrected";
    case ResultStatus::translated:
        return "translated";
    case ResultStatus::unchanged:
        return "unchanged";
    case ResultStatus::unclear:
        return "unclear";
    }
    return "unclear";
}

std::optional<ResultStatus> resultStatusFromRaw(std::string_view raw) {
    return caseWithRawValue(allResultStatuses, raw);
}

} // namespace clarivo
