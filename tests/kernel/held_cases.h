/* A table row of the held-list tests: a list as the caller passes it and
 * which interior nodes it must hold and which must still move. The grids
 * and volumes of those tests start with their interior nodes at 1, so a
 * held node reads 1 after the sweep and a moved one does not. */
#ifndef DISTRELAX_HELD_CASES_H
#define DISTRELAX_HELD_CASES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct HeldRow {
    std::vector<double> list;
    std::vector<int> held;    /* 1-based indices that keep their value */
    std::vector<int> changed; /* 1-based indices that move */
};

inline void expectHeldAsListed(const std::vector<double> &out, const HeldRow &row,
                               const std::string &name)
{
    for (int n : row.held)
        EXPECT_EQ(out[n - 1], 1.0) << name << " node " << n;
    for (int n : row.changed)
        EXPECT_NE(out[n - 1], 1.0) << name << " node " << n;
}

#endif
