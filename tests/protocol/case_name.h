// Names each case of a table after its name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& c) const {
        return c.param.name;
    }
};
