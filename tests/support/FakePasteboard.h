#pragma once

#include "app/panel/Pasteboard.h"

#include <string>
#include <vector>

namespace clarivo::testing_support {

// Keeps every text written to it, oldest first.
class FakePasteboard final : public Pasteboard {
public:
    void setString(std::string_view text) override { writes.emplace_back(text); }
    std::vector<std::string> writes;
};

} // namespace clarivo::testing_support
