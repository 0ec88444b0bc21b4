/* A fixture for tests that run on every code path the build has, forced
 * in turn; a path the CPU lacks is skipped (list_paths says which ran).
 * A test file derives its fixture from EveryPathTest and instantiates it
 * with DISTRELAX_ON_EVERY_PATH. */
#ifndef DISTRELAX_EVERY_PATH_H
#define DISTRELAX_EVERY_PATH_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "distrelax_kernel.h"

class EveryPathTest : public ::testing::TestWithParam<RelaxPath> {
protected:
    void SetUp() override
    {
        if (!relaxPathAvailable(GetParam()))
            GTEST_SKIP() << relaxPathName(GetParam()) << " is not available on this CPU";
        ASSERT_TRUE(relaxForcePath(GetParam()));
        ASSERT_EQ(relaxActivePath(), GetParam());
    }
    void TearDown() override { relaxForcePath(relaxPathPortable); }
};

inline std::string pathTestName(const ::testing::TestParamInfo<RelaxPath> &info)
{
    return relaxPathName(info.param);
}

/* Every path of the table, whether this build has it or not. */
inline std::vector<RelaxPath> everyPath()
{
    std::vector<RelaxPath> paths;
    for (int path = 0; path < relaxPathCount; ++path)
        paths.push_back((RelaxPath)path);
    return paths;
}

#define DISTRELAX_ON_EVERY_PATH(fixture) \
    INSTANTIATE_TEST_SUITE_P(Paths, fixture, ::testing::ValuesIn(everyPath()), pathTestName)

#endif
