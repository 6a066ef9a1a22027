// Each case of a parameterised test carries a name that says what it
// tests; gtest names the case by it, in place of an index or a dump of the
// parameter's bytes.
#ifndef ROLLER_RADIUS_TESTS_CASE_NAME_H
#define ROLLER_RADIUS_TESTS_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

// The fourth argument of INSTANTIATE_TEST_SUITE_P for a case struct with
// a member name.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

#endif
