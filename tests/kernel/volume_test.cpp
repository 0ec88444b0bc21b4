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

/* A held list of about one interior node in `oneIn`, in sweep order, with
 * no entries on page 2 nor in rows i % rowCycle == emptyRow. Kind 1: an
 * entry out of order two thirds in cuts it short; kind 2: column order, as
 * find gives it, mostly blocked. */
std::vector<double> scatteredHeldList(const VolumeCase &v, CaseRandom &random, int32_t oneIn,
                                      int32_t rowCycle, int32_t emptyRow, int kind)
{
    std::vector<double> held;
    for (int32_t k = 1; k < v.pages - 1; ++k) {
        if (k == 2)
            continue;
        for (int32_t i = 1; i < v.rows - 1; ++i)
            for (int32_t j = 1; j < v.cols - 1; ++j)
                if (random.below(oneIn) == 0 && i % rowCycle != emptyRow)
                    held.push_back(i + (double)j * v.rows + (double)k * v.rows * v.cols + 1);
    }
    if (kind == 1 && held.size() > 3)
        held.insert(held.begin() + (int64_t)held.size() * 2 / 3, held[1]);
    if (kind == 2)
        std::sort(held.begin(), held.end());
    return held;
}

/* Values a copy through a floating-point register could change, or a
 * sum could hide (NaNs with payloads, a signalling NaN, -0, infinities),
 * in every `every`-th row of the first and last column of every page:
 * the held slabs borrow those columns, which must come back bit for
 * bit. */
void putEdgeValuesInSideColumns(VolumeCase &v, CaseRandom &random, int32_t every)
{
    const int64_t page = (int64_t)v.rows * v.cols;
    for (int32_t k = 0; k < v.pages; ++k)
        for (int32_t i = 0; i < v.rows; i += every) {
            v.values[k * page + i] = edgeValues[random.below(5)];
            v.values[k * page + (int64_t)(v.cols - 1) * v.rows + i] = edgeValues[random.below(5)];
        }
}

/* The same values in every `every`-th column of the first and last row
 * of every page, which held pages in blocks borrow for their bits. */
void putEdgeValuesInEndRows(VolumeCase &v, CaseRandom &random, int32_t every)
{
    const int64_t page = (int64_t)v.rows * v.cols;
    for (int32_t k = 0; k < v.pages; ++k)
        for (int32_t j = 1; j < v.cols - 1; j += every) {
            v.values[k * page + (int64_t)j * v.rows] = edgeValues[random.below(5)];
            v.values[k * page + (int64_t)j * v.rows + v.rows - 1] = edgeValues[random.below(5)];
        }
}

/* Held lists in and out of sweep order, over a page at a time swept whole
 * and, with small budgets, in blocks of columns (one block, and up to
 * thirteen with last blocks of 3, 1, 6 and 4 columns), each restore one
 * iteration at a time and pipelined over the pages, in one pass and in
 * several; rows and pages with no entries. Whole pages take a list of up
 * to 4096 entries from their positions kept on the stack, and a longer
 * one (every other node of 40x40x15) from the list itself. Blocks of
 * these pages put their nodes back from a bit each in the page's
 * boundary, every word of which they borrow: it holds NaNs with payloads,
 * a signalling NaN, -0 and infinities. */
TEST_P(EveryPathOnVolumes, HeldListsMatchTranscription)
{
    struct Schedule {
        const char *name;
        CacheBudgets budgets;
        bool blocks;
        bool pipelined;
    };
    Schedule schedules[] = {{"whole pages", defaultCacheBudgets(), false, false},
                            {"blocks", defaultCacheBudgets(), true, false},
                            {"whole pages, pipelined", defaultCacheBudgets(), false, true},
                            {"blocks, pipelined", defaultCacheBudgets(), true, true}};
    for (Schedule &schedule : schedules) {
        if (schedule.blocks)
            schedule.budgets.heldWholeBytes = 1024;
        if (schedule.pipelined)
            schedule.budgets.secondLevelBytes = 1024;
    }
    bool severalPasses = false;
    struct Shape { int32_t rows, cols, pages, oneIn; };
    const Shape shapes[] = {{9, 9, 7, 4},   {20, 21, 5, 4}, {31, 35, 4, 4},
                            {40, 40, 6, 4}, {17, 5, 9, 4},  {40, 40, 15, 2}};
    bool positionsOnStack = false, positionsInList = false;
    CaseRandom random(1618);
    for (const Shape &s : shapes)
        for (int kind = 0; kind < 3; ++kind) {
            VolumeCase v = volumeCase(s.rows, s.cols, s.pages, distortedSphere(s.rows, s.cols, s.pages, 1.7),
                                      14, 0.45, 1.5);
            /* One node in four: dense enough for blocks, cut short or not
             * (kind 1); in column order (kind 2) little of it matches, and
             * a list that short is put back after each whole page. */
            v.held = scatteredHeldList(v, random, s.oneIn, 5, 3, kind);
            putEdgeValuesInSideColumns(v, random, 3);
            putEdgeValuesInEndRows(v, random, 3);
            v.name = "held, list kind " + std::to_string(kind) + ", " + std::to_string(s.rows) + "x"
                     + std::to_string(s.cols);
            if (v.held.empty()) {
                EXPECT_EQ(planKind(v, sweptWhole()), sweepWhole) << v.name;
                expectMatchesTranscription(v, sweptWhole());
                continue;
            }
            for (Schedule &schedule : schedules) {
                /* Fifteen pages of both buffers: thirteen iterations a
                 * pass, the shallowest pipeline of pages swept in blocks
                 * that is not taken in slabs instead, then one. */
                if (schedule.pipelined)
                    schedule.budgets.heldVolumePipelineBytes = 15 * 16 * (int64_t)s.rows * s.cols;
                const SweepPlan plan = planOf(v, schedule.budgets);
                const HeldPages pages = plan.heldPages;
                EXPECT_EQ(plan.kind, sweepHeldPages) << v.name << ", " << schedule.name;
                EXPECT_EQ(pages.blockColumns > 0, schedule.blocks && kind != 2)
                    << v.name << ", " << schedule.name;
                EXPECT_EQ(pages.pagesDeep > 1, schedule.pipelined) << v.name << ", " << schedule.name;
                severalPasses |= pages.pagesDeep > 1 && pages.pagesDeep < v.count;
                EXPECT_EQ(pages.bitsInBoundary, pages.blockColumns > 0) << v.name;
                if (pages.blockColumns == 0) {
                    positionsOnStack |= pages.positionsOnStack;
                    positionsInList |= !pages.positionsOnStack;
                }
                VolumeCase named = v;
                named.name = v.name + ", " + schedule.name;
                expectMatchesTranscription(named, schedule.budgets);
            }
        }
    EXPECT_TRUE(severalPasses) << "no pipelined held volume needs more than one pass";
    EXPECT_TRUE(positionsOnStack && positionsInList)
        << "whole pages no longer take their positions both ways";
}

/* Pages in blocks with the budgets relaxGrid uses (pages beyond
 * heldWholeBytes, pipelined), their nodes put back from a bit each in the
 * page's boundary where it has the room and from a cursor per row where
 * not: 195 rows keep two words a column beyond its own first and last
 * row, which 195 interior columns fit into the first and last columns to
 * their last word and 196 do not. Dense lists in sweep order and cut
 * short; the boundary holds edge values, bit for bit. */
TEST_P(EveryPathOnVolumes, HeldPagesInBlocksFromBitsOrCursorsMatchTranscription)
{
    struct Shape { int32_t rows, cols, pages; bool bits; };
    const Shape shapes[] = {{195, 197, 4, true}, {195, 198, 4, false}};
    CaseRandom random(3141);
    for (const Shape &s : shapes)
        for (int kind = 0; kind < 2; ++kind) {
            VolumeCase v = volumeCase(s.rows, s.cols, s.pages,
                                      distortedSphere(s.rows, s.cols, s.pages, 1.7), 5, 0.45, 1.5);
            v.held = scatteredHeldList(v, random, 4, 5, 3, kind);
            putEdgeValuesInSideColumns(v, random, 3);
            putEdgeValuesInEndRows(v, random, 3);
            v.name = "held pages in blocks " + std::to_string(s.rows) + "x" + std::to_string(s.cols)
                     + ", list kind " + std::to_string(kind);
            const SweepPlan plan = planOf(v, defaultCacheBudgets());
            EXPECT_EQ(plan.kind, sweepHeldPages) << v.name;
            EXPECT_EQ(plan.heldPages.blockColumns, 16) << v.name;
            EXPECT_GT(plan.heldPages.pagesDeep, 1) << v.name;
            EXPECT_EQ(plan.heldPages.bitsInBoundary, s.bits) << v.name;
            expectMatchesTranscription(v, defaultCacheBudgets());
        }
}

/* Held volumes whose pages are too large to run several deep, swept in
 * slabs of columns: two slabs and more, one pass and several (a last pass
 * of one iteration among them), columns short enough to be joined and
 * longer ones, lists in and out of sweep order and in column order, dense
 * and sparse ones, rows and a page with no entries. The bookkeeping borrows a boundary column,
 * so the first and last columns hold NaNs with payloads, a signalling
 * NaN, -0 and infinities, which must come back bit for bit. */
TEST_P(EveryPathOnVolumes, HeldListsInSlabsMatchTranscription)
{
    struct Shape { int32_t rows, cols, pages; };
    const Shape shapes[] = {{20, 21, 5}, {31, 35, 4}, {40, 40, 6}, {12, 60, 5}, {7, 70, 9},
                            {70, 19, 5}};
    CaseRandom random(2357);
    bool severalPasses = false, onePass = false, denseByColumn = false, denseByRow = false;
    for (const Shape &s : shapes)
        for (int kind = 0; kind < 4; ++kind)
            for (bool deep : {true, false}) {
                /* The deepest pass on the longest slabs: windows over 31 columns. */
                const int32_t count = deep ? (s.cols >= 60 ? maxPipelineDepth + 1 : 6) : 7;
                VolumeCase v = volumeCase(s.rows, s.cols, s.pages,
                                          distortedSphere(s.rows, s.cols, s.pages, 1.7), count, 0.45, 1.5);
                putEdgeValuesInSideColumns(v, random, 3);
                /* Kind 3: a sparse list, put back whole windows at a time. */
                v.held = scatteredHeldList(v, random, kind == 3 ? 40 : 5, 4, 1, kind == 3 ? 0 : kind);
                /* Pages that run no deeper than one iteration, within a
                 * slab budget of every iteration (deep) or of two. */
                CacheBudgets budgets = defaultCacheBudgets();
                budgets.heldWholeBytes = 1024;
                budgets.secondLevelBytes = 1024;
                budgets.heldVolumePipelineBytes = 0;
                const SweepPlan wide = planOf(v, budgets);
                budgets.slabPipelineBytes =
                    deep ? (int64_t)1 << 40
                         : (int64_t)(wide.heldSlabs.slabColumns + 3) * std::min(4, s.pages) * s.rows * 16;
                const HeldSlabs slabs = planOf(v, budgets).heldSlabs;
                v.name = "held in slabs, list kind " + std::to_string(kind) + (deep ? ", deep" : "");
                EXPECT_EQ(planKind(v, budgets), sweepHeldSlabs) << v.name;
                EXPECT_LT(slabs.slabColumns, s.cols - 2) << v.name;
                /* Dense lists, and sparse ones in one free slab (deep),
                 * keep a cursor; a sparse one may take the free volume's
                 * several slabs instead, where their passes make enough
                 * updates for each entry read (the next test). */
                if (deep || kind == 0) {
                    EXPECT_NE(slabs.bits, rowBitsFromPages) << v.name;
                }
                if (slabs.bits != rowBitsFromPages) {
                    EXPECT_EQ(slabs.depth, deep ? std::min(v.count, maxPipelineDepth) : 2) << v.name;
                }
                /* Whole lists in sweep order: dense 1 in 5, sparse 1 in 40 (the
                 * others are cut short where they leave it). */
                if (kind == 0 || kind == 3) {
                    EXPECT_EQ(slabs.halfWindows, kind == 0) << v.name;
                }
                /* Dense lists' bits by column where the borrowed column
                 * has the room (70 rows), by row on shorter columns. */
                EXPECT_FALSE(slabs.bits == columnBitsBesideCursors && !slabs.halfWindows) << v.name;
                denseByColumn |= slabs.bits == columnBitsBesideCursors;
                denseByRow |= slabs.halfWindows && slabs.bits != columnBitsBesideCursors;
                onePass |= slabs.depth == v.count;
                severalPasses |= slabs.depth < v.count;
                expectMatchesTranscription(v, budgets);
            }
    EXPECT_TRUE(onePass && severalPasses) << "the shapes no longer reach both kinds of pass";
    EXPECT_TRUE(denseByColumn && denseByRow) << "the shapes no longer reach both layouts of a dense list's bits";
}

/* Sparse lists on volumes the free sweep runs in slabs, in those slabs,
 * each row's bits taken from its page's entries: slabs whose windows
 * cover all 64 bits of a word and fewer, one pass and several, columns
 * short enough to be joined, rows in groups of one and of two (over 130
 * rows), rows with several entries in one slab, rows and a page with
 * none. The bits borrow a boundary column, whose NaN payloads, signalling
 * NaN, -0 and infinities must come back bit for bit. */
TEST_P(EveryPathOnVolumes, SparseListsInTheFreeVolumesSlabsMatchTranscription)
{
    struct Shape {
        int32_t rows, cols, pages;
        int64_t slabBudget; /* bytes of the free volume's pipeline */
    };
    /* The first: a free slab of 100 columns 16 deep, which the bits cut
     * to 49, covering 64; the others' free slabs are narrower. */
    const Shape shapes[] = {{20, 140, 5, 117 * 5 * 20 * 16}, {150, 90, 4, 30 * 4 * 150 * 16},
                            {7, 130, 6, 60 * 6 * 7 * 16},   {40, 75, 7, 40 * 7 * 40 * 16}};
    CaseRandom random(4253);
    bool widest = false, severalPasses = false, onePass = false;
    for (const Shape &s : shapes)
        for (int32_t count : {maxPipelineDepth + 1, 7, 3, 2}) {
            VolumeCase v = volumeCase(s.rows, s.cols, s.pages,
                                      distortedSphere(s.rows, s.cols, s.pages, 1.7), count, 0.45, 1.5);
            putEdgeValuesInSideColumns(v, random, 2);
            /* One node in 20: sparse, yet a row holds several in a slab. */
            v.held = scatteredHeldList(v, random, 20, 5, 2, 0);
            v.name = "sparse list in the free volume's slabs, count " + std::to_string(count);
            CacheBudgets budgets = defaultCacheBudgets();
            budgets.secondLevelBytes = 1024;
            budgets.slabPipelineBytes = s.slabBudget;
            const SweepPlan plan = planOf(v, budgets);
            const HeldSlabs slabs = plan.heldSlabs;
            /* Passes two deep would read more than one entry for every 32
             * updates (these lists' pages hold 32 to 650 entries, read
             * in 2 to 4 slabs): they keep the other schedules. */
            if (count == 2) {
                EXPECT_FALSE(plan.kind == sweepHeldSlabs && slabs.bits == rowBitsFromPages) << v.name;
                expectMatchesTranscription(v, budgets);
                continue;
            }
            ASSERT_EQ(plan.kind, sweepHeldSlabs) << v.name;
            EXPECT_EQ(slabs.bits, rowBitsFromPages) << v.name;
            EXPECT_FALSE(slabs.halfWindows) << v.name;
            EXPECT_LT(slabs.slabColumns, s.cols - 2) << v.name;
            EXPECT_GE(slabs.slabColumns, slabs.depth) << v.name;
            EXPECT_LE(slabs.slabColumns + slabs.depth - 1, maxColumnsCoveredFromPages) << v.name;
            widest |= slabs.slabColumns + slabs.depth - 1 == maxColumnsCoveredFromPages;
            onePass |= slabs.depth == v.count;
            severalPasses |= slabs.depth < v.count;
            expectMatchesTranscription(v, budgets);
        }
    EXPECT_TRUE(widest && onePass && severalPasses) << "the shapes no longer reach every kind of slab";
}

DISTRELAX_ON_EVERY_PATH(EveryPathOnVolumes);

} // namespace
