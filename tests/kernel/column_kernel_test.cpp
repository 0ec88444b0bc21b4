/* The column kernel's contract (column_kernel.h), on every code path: it
 * writes rows 1 .. rows-2 of the columns it is given, leaves every other
 * word as it was (a path that joins columns into one span puts back the
 * boundary rows it swept over, canaries included), and reads nothing
 * beyond one neighbour column on either side. Held sweeps keep their
 * bookkeeping in the words it must leave alone. */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "case_table.h"
#include "column_kernel.h"
#include "distrelax_kernel.h"
#include "every_path.h"
#include "reference_sweep.h"

namespace {

/* A signalling NaN with a payload no update writes: any store over it
 * shows, and a read of it would turn a result into NaN. */
const uint64_t canaryBits = 0x7FF4DEADBEEF0001ull;

bool isCanary(double v)
{
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    return bits == canaryBits;
}

double canary()
{
    double v;
    memcpy(&v, &canaryBits, sizeof v);
    return v;
}

class ColumnKernelContract : public EveryPathTest {};

TEST_P(ColumnKernelContract, WritesOnlyTheInteriorOfItsColumns)
{
    const ColumnKernel kernel = activeColumnKernels().grid;
    CaseRandom random(99);
    /* Two guard columns on either side of the given ones: the neighbour
     * the kernel reads, and one beyond it that it must not read. */
    const int32_t guard = 2;
    /* 37 columns: more than one span where a path joins them. */
    for (double eps : {0.0, 1.5, -0.7})
        for (int32_t rows : {3, 4, 5, 7, 9, 12, 17, 33})
            for (int32_t columns : {1, 2, 3, 5, 37}) {
                const int32_t total = columns + 2 * guard;
                std::vector<double> grid = mixedGrid(random, rows, columns + 2);
                std::vector<double> src((size_t)rows * total, canary());
                memcpy(&src[(size_t)rows * (guard - 1)], grid.data(), grid.size() * sizeof(double));
                std::vector<double> dst((size_t)rows * total, canary());
                const NodeParams params = makeNodeParams(0.45, eps);
                kernel(&src[(size_t)rows * guard], &dst[(size_t)rows * guard], rows, columns, 0, &params);

                /* The same columns swept by the transcription. */
                std::vector<double> want = grid;
                reference::relax(rows, columns + 2, want.data(), 1, 0.45, eps, nullptr, 0);
                const std::string name = relaxPathName(GetParam()) + std::string(" ") + std::to_string(rows)
                                         + "x" + std::to_string(columns) + " eps " + std::to_string(eps);
                for (int32_t c = 0; c < total; ++c)
                    for (int32_t i = 0; i < rows; ++i) {
                        const double got = dst[(size_t)c * rows + i];
                        const bool given = c >= guard && c < guard + columns;
                        if (given && i >= 1 && i <= rows - 2) {
                            const double expected = want[(size_t)(c - guard + 1) * rows + i];
                            EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0)
                                << name << ": row " << i << " of column " << c - guard;
                        } else {
                            EXPECT_TRUE(isCanary(got)) << name << ": wrote row " << i << " of column "
                                                       << c - guard << " (outside its columns' interior)";
                        }
                    }
            }
}

DISTRELAX_ON_EVERY_PATH(ColumnKernelContract);

} // namespace
