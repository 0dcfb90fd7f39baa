#pragma once

#include <gtest/gtest.h>

#include <string>

// "a Hidden user copy ..." becomes "aHiddenUserCopy...", so that a failure names its row.
std::string caseName(const char* what);

// For INSTANTIATE_TEST_SUITE_P over cases that describe themselves in `what`.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return caseName(info.param.what);
}
