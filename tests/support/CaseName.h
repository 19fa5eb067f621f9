#pragma once

#include <gtest/gtest.h>

#include <string>

namespace clarivo::testing_support {

// Names each instance of a parameterised test after the `name` field of its case.
struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return std::string(param.param.name);
    }
};

} // namespace clarivo::testing_support
