/* Volumes: the 3-D sweep against its worked numbers and invariants, and
 * every code path against the straightforward 3-D transcription
 * (reference::relaxVolume), byte for byte. */
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "case_table.h"
#include "distrelax_kernel.h"
#include "every_path.h"
#include "held_cases.h"
#include "reference_sweep.h"
#include "relax_grid.h"

namespace {

struct VolumeCase {
    std::string name;
    int32_t rows, cols, pages;
    std::vector<double> values;
    int32_t count = 1;
    double timeStep = 0.5;
    double bandWidth = 0;
    std::vector<double> held;
};

/* A case of the given shape and values, relaxed `count` times at dt and
 * eps; its name and held list, where it has them, are set after. */
VolumeCase volumeCase(int32_t rows, int32_t cols, int32_t pages, std::vector<double> values,
                      int32_t count = 1, double timeStep = 0.5, double bandWidth = 0)
{
    VolumeCase v;
    v.rows = rows;
    v.cols = cols;
    v.pages = pages;
    v.values = std::move(values);
    v.count = count;
    v.timeStep = timeStep;
    v.bandWidth = bandWidth;
    return v;
}

std::vector<double> relaxedVolume(const VolumeCase &v, CacheBudgets budgets = defaultCacheBudgets())
{
    std::vector<double> values = v.values;
    /* Whatever the snapshot held before must not matter. */
    std::vector<double> snapshot(values.size() + 1, NAN);
    GridView g = {v.rows, v.cols, v.pages, values.data()};
    SweepSettings s = {v.count, v.timeStep, v.bandWidth};
    HeldNodeList h = {v.held.empty() ? nullptr : v.held.data(), (int32_t)v.held.size()};
    relaxGridWithBudgets(g, s, h, snapshot.data(), budgets);
    return values;
}

std::vector<double> referenceVolume(const VolumeCase &v)
{
    std::vector<double> values = v.values;
    reference::relaxVolume(v.rows, v.cols, v.pages, values.data(), v.count, v.timeStep,
                           v.bandWidth, v.held.empty() ? nullptr : v.held.data(),
                           (int32_t)v.held.size());
    return values;
}

SweepPlan planOf(const VolumeCase &v, CacheBudgets budgets = defaultCacheBudgets())
{
    GridView g = {v.rows, v.cols, v.pages, nullptr};
    SweepSettings s = {v.count, v.timeStep, v.bandWidth};
    HeldNodeList h = {v.held.empty() ? nullptr : v.held.data(), (int32_t)v.held.size()};
    return planCall(g, s, h, budgets).sweep;
}

SweepKind planKind(const VolumeCase &v, CacheBudgets budgets = defaultCacheBudgets())
{
    return planOf(v, budgets).kind;
}

long firstDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (memcmp(&a[k], &b[k], sizeof(double)) != 0)
            return (long)k;
    return a.size() == b.size() ? -1 : (long)std::min(a.size(), b.size());
}

void expectMatchesTranscription(const VolumeCase &v, CacheBudgets budgets = defaultCacheBudgets())
{
    const std::vector<double> want = referenceVolume(v), got = relaxedVolume(v, budgets);
    const long at = firstDifference(want, got);
    EXPECT_EQ(at, -1) << v.name << " (" << v.rows << "x" << v.cols << "x" << v.pages << ", eps "
                      << v.bandWidth << ", count " << v.count << ") differs at " << at << ": want "
                      << (at >= 0 ? want[at] : 0) << " got " << (at >= 0 ? got[at] : 0);
}

size_t at(const VolumeCase &v, int32_t i, int32_t j, int32_t k)
{
    return i + (size_t)j * v.rows + (size_t)k * v.rows * v.cols;
}

VolumeCase centreOfThreeCubed(double eps)
{
    std::vector<double> values(27, 0.0);
    values[13] = 1.0;
    return volumeCase(3, 3, 3, values, 1, 0.5, eps);
}

TEST(RelaxVolume, CentreOfThreeCubedWithExactSign)
{
    /* Every one of the six one-sided terms is 1 for S = +1 (a = e = g = 1,
     * b = f = h = -1), so gradPlus is sqrt(6) and the centre becomes
     * (0.5 - 0.5 sqrt(6)) + 1, about 0.2753. */
    const std::vector<double> out = relaxedVolume(centreOfThreeCubed(0));
    EXPECT_EQ(out[13], (0.5 - 0.5 * sqrt(6.0)) + 1.0);
    EXPECT_NEAR(out[13], 0.27525512860841, 1e-13);
    for (int k = 0; k < 27; ++k) {
        if (k != 13) {
            EXPECT_EQ(out[k], 0.0) << "face node " << k;
        }
    }
}

TEST(RelaxVolume, CentreOfThreeCubedWithBand)
{
    /* eps 2: x = 0.5, x^3 = 0.125, x^5 = 0.03125, x^7 = 0.0078125, so
     * H = (((52.5 - 21.875) + 4.59375) - 0.3515625) / 64 + 0.5
     *   = 34.8671875 / 64 + 0.5 = 1.0447998046875 and S = 2H - 1 =
     * 1.089599609375 (the 2-D worked value 0.4552001953125 is
     * 1 - 0.5 S). The centre becomes (0.5 S - 0.5 (S sqrt(6))) + 1. */
    const double S = 1.089599609375;
    const std::vector<double> out = relaxedVolume(centreOfThreeCubed(2));
    EXPECT_EQ(out[13], (0.5 * S - 0.5 * (S * sqrt(6.0))) + 1.0);
    EXPECT_NEAR(out[13], 0.21031827123519, 1e-13);
}

TEST(RelaxVolume, UnitRampsAlongEachAxisAreFixedPoints)
{
    const double steps[] = {0.5, 0.9, 0.1, 2.0};
    const double bands[] = {0, 1.5, -0.5, 100, 1e-60};
    for (int axis = 0; axis < 3; ++axis)
        for (double sense : {1.0, -1.0})
            for (double dt : steps)
                for (double eps : bands) {
                    VolumeCase v = volumeCase(7, 6, 5, std::vector<double>(7 * 6 * 5), 4, dt, eps);
                    for (int32_t k = 0; k < 5; ++k)
                        for (int32_t j = 0; j < 6; ++j)
                            for (int32_t i = 0; i < 7; ++i) {
                                const int32_t along = axis == 0 ? i : axis == 1 ? j : k;
                                /* Written so the zero is +0: the update turns
                                 * -0 into +0 where S is 0. */
                                v.values[at(v, i, j, k)] = sense > 0 ? along - 2.0 : 2.0 - along;
                            }
                    EXPECT_EQ(firstDifference(relaxedVolume(v), v.values), -1)
                        << "axis " << axis << " sense " << sense << " dt " << dt << " eps " << eps;
                }
}

TEST(RelaxVolume, FacesNeverMoveAndThinVolumesComeBackUnchanged)
{
    CaseRandom random(99);
    const VolumeCase v = volumeCase(6, 7, 8, mixedGrid(random, 6, 7 * 8), 3, 0.5, 1.5);
    const std::vector<double> out = relaxedVolume(v);
    bool interiorMoved = false;
    for (int32_t k = 0; k < v.pages; ++k)
        for (int32_t j = 0; j < v.cols; ++j)
            for (int32_t i = 0; i < v.rows; ++i) {
                const size_t n = at(v, i, j, k);
                const bool face = i == 0 || i == v.rows - 1 || j == 0 || j == v.cols - 1 || k == 0
                                  || k == v.pages - 1;
                if (face) {
                    EXPECT_EQ(memcmp(&out[n], &v.values[n], sizeof(double)), 0) << "face node " << n;
                } else {
                    interiorMoved |= out[n] != v.values[n];
                }
            }
    EXPECT_TRUE(interiorMoved);

    struct Size { int32_t rows, cols, pages; };
    const Size thin[] = {{2, 5, 5}, {5, 2, 5}, {5, 5, 2}, {1, 1, 9}, {9, 9, 2}, {0, 4, 4}, {4, 4, 0}};
    for (const Size &s : thin) {
        const VolumeCase t = volumeCase(s.rows, s.cols, s.pages, mixedGrid(random, s.rows, s.cols * s.pages), 2);
        EXPECT_EQ(firstDifference(relaxedVolume(t), t.values), -1)
            << s.rows << "x" << s.cols << "x" << s.pages;
        EXPECT_EQ(planKind(t), sweepNothing) << s.rows << "x" << s.cols << "x" << s.pages;
    }
}

TEST(RelaxVolume, HeldNodesFollowTheCursorRuleInSweepOrder)
{
    /* The interior of a 4x4x4 volume is visited page by page, each page
     * row by row: 22, 26, 23, 27, then 38, 42, 39, 43 (1-based). */
    const HeldRow rows[] = {
        {{}, {}, {22, 26, 23, 27, 38, 42, 39, 43}},
        {{22, 23, 26}, {22, 23}, {26, 27, 38, 42, 39, 43}},
        {{22, 26, 23}, {22, 26, 23}, {27, 38, 42, 39, 43}},
        {{22, 38}, {22, 38}, {26, 23, 27, 42, 39, 43}},
        {{38, 22}, {38}, {22, 26, 23, 27, 42, 39, 43}},
        {{1, 22}, {}, {22, 26, 23, 27, 38, 42, 39, 43}},
        {{6, 22}, {}, {22, 26, 23, 27, 38, 42, 39, 43}},
        {{22.9}, {22}, {26, 23, 27, 38, 42, 39, 43}},
        {{22, 22, 26}, {22}, {26, 23, 27, 38, 42, 39, 43}},
        {{43, 44}, {43}, {22, 26, 23, 27, 38, 42, 39}},
        {{27, 38, 65}, {27, 38}, {22, 26, 23, 42, 39, 43}},
    };
    VolumeCase v = volumeCase(4, 4, 4, std::vector<double>(64, 0.0));
    for (int n : {22, 26, 23, 27, 38, 42, 39, 43})
        v.values[n - 1] = 1.0;
    for (const HeldRow &row : rows) {
        v.held = row.list;
        const std::vector<double> out = relaxedVolume(v);
        const std::string name = "list of " + std::to_string(row.list.size()) + " from "
                                 + (row.list.empty() ? std::string("none") : std::to_string(row.list[0]));
        expectHeldAsListed(out, row, name);
        EXPECT_EQ(firstDifference(out, referenceVolume(v)), -1) << name;
    }
}

/* Budgets for which every volume is swept whole, a sweep per iteration. */
CacheBudgets sweptWhole()
{
    CacheBudgets budgets = defaultCacheBudgets();
    budgets.secondLevelBytes = INT64_MAX;
    return budgets;
}

/* Every code path the build has, forced in turn. */
class EveryPathOnVolumes : public EveryPathTest {};

/* Cubes and slabs, thin in each axis in turn, sizes that leave vector
 * tails of every length, band widths of both signs, none and non-finite. */
TEST_P(EveryPathOnVolumes, MatchesTranscriptionOnVolumes)
{
    struct Shape { int32_t rows, cols, pages; };
    const Shape shapes[] = {{3, 3, 3},   {4, 5, 6},   {5, 5, 5},   {9, 7, 3},    {3, 9, 7},
                            {7, 3, 9},   {17, 9, 6},  {33, 12, 5}, {3, 40, 30},  {40, 3, 30},
                            {40, 30, 3}, {64, 4, 5},  {11, 13, 17}, {100, 60, 20}};
    const double bands[] = {0, 1.5, -1.5, 0.01, 3, NAN, -INFINITY, 1e-60};
    CaseRandom random(3141);
    int n = 0;
    for (const Shape &s : shapes)
        for (bool sphere : {false, true}) {
            std::vector<double> values = sphere ? distortedSphere(s.rows, s.cols, s.pages, 1.7)
                                                : mixedGrid(random, s.rows, s.cols * s.pages);
            const int32_t count = s.rows * s.cols * s.pages > 50000 ? 2 : 1 + random.below(4);
            const double dt = random.uniform(0.1, 0.9);
            VolumeCase v = volumeCase(s.rows, s.cols, s.pages, values, count, dt, bands[n++ % 8]);
            v.name = sphere ? "sphere" : "mixed";
            EXPECT_EQ(planKind(v, sweptWhole()), sweepWhole) << v.name;
            expectMatchesTranscription(v, sweptWhole());
        }
}

/* The volumes of the shared case table, which every module is held to. */
TEST_P(EveryPathOnVolumes, MatchesTranscriptionOnSharedVolumeCases)
{
    int volumes = 0;
    for (const RelaxCase &c : sharedCases()) {
        if (c.pages == 1)
            continue;
        VolumeCase v = volumeCase(c.rows, c.cols, c.pages, c.grid, caseIterations(c), c.timeStep,
                                  c.bandWidth);
        v.name = c.name;
        v.held = c.held;
        expectMatchesTranscription(v);
        ++volumes;
    }
    EXPECT_GE(volumes, 15);
}

/* Volumes too large to be swept whole for small budgets, so several
 * iterations run in one pass over the pages: pipelines deeper than the
 * count and shallower, with one pass and several, the columns in one slab
 * and in several (each iteration a column to the left of the one before),
 * of a width that leaves a ragged last slab. */
TEST_P(EveryPathOnVolumes, MatchesTranscriptionOnPipelinedVolumes)
{
    CacheBudgets small = defaultCacheBudgets();
    small.secondLevelBytes = 16 * 1024;
    small.slabPipelineBytes = 64 * 1024;
    struct Shape { int32_t rows, cols, pages, count; double eps; };
    const Shape shapes[] = {{20, 15, 30, 12, 1.5}, {9, 11, 40, 3, 0},   {35, 8, 12, 7, -1},
                            {13, 13, 25, 2, 0.75}, {25, 50, 8, 5, 1.5}, {8, 60, 30, 12, 0},
                            {30, 40, 20, 8, 1.5}};
    bool severalPasses = false, oneSlab = false, severalSlabs = false, raggedSlab = false;
    for (const Shape &s : shapes) {
        VolumeCase v = volumeCase(s.rows, s.cols, s.pages, distortedSphere(s.rows, s.cols, s.pages, 1.7),
                                  s.count, 0.45, s.eps);
        v.name = "pipelined volume";
        const SweepPlan plan = planOf(v, small);
        const SlabPipeline pipeline = plan.slabPipeline;
        EXPECT_EQ(plan.kind, sweepSlabPipeline) << s.rows << "x" << s.cols << "x" << s.pages;
        EXPECT_GE(pipeline.depth, 2);
        severalPasses |= s.count > pipeline.depth;
        oneSlab |= pipeline.slabColumns == s.cols - 2;
        severalSlabs |= pipeline.slabColumns < s.cols - 2;
        raggedSlab |= pipeline.slabColumns < s.cols - 2 && (s.cols - 2) % pipeline.slabColumns != 0;
        expectMatchesTranscription(v, small);
    }
    EXPECT_TRUE(severalPasses) << "the shapes no longer need more than one pass";
    EXPECT_TRUE(oneSlab && severalSlabs && raggedSlab)
        << "the shapes no longer give one slab, several and a ragged last one";
}

/* NaNs of other signs and payloads, infinities, signed zeros, huge and
 * tiny magnitudes among the nodes and their page neighbours. */
TEST_P(EveryPathOnVolumes, SpecialValuesMatchTranscription)
{
    const double specials[] = {NAN, -NAN, fromBits(0x7FF8000000000ABCull), INFINITY, -INFINITY,
                               -0.0, 0.0, 1e300, -1e300, 1.7e308, 1e-310, -1e-310, 5e-324};
    const double bands[] = {0, 1.5, -2, NAN, INFINITY, 1e-300};
    CaseRandom random(2024);
    for (double eps : bands)
        for (int trial = 0; trial < 4; ++trial) {
            const int32_t rows = 5 + trial * 4;
            VolumeCase v = volumeCase(rows, 6, 5, mixedGrid(random, rows, 6 * 5), 1 + trial % 3,
                                      trial == 3 ? 0.0 : 0.45, eps);
            for (double &x : v.values)
                if (random.below(4) == 0)
                    x = specials[random.below((int32_t)(sizeof specials / sizeof specials[0]))];
            v.name = "special values";
            expectMatchesTranscription(v);
        }
}

DISTRELAX_ON_EVERY_PATH(EveryPathOnVolumes);

} // namespace
