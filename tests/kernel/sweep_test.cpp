/* The sweep against its worked numbers and invariants, and every code
 * path against the straightforward transcription, byte for byte. */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_table.h"
#include "distrelax_kernel.h"
#include "every_path.h"
#include "held_cases.h"
#include "relax_grid.h"
#include "reference_sweep.h"
#include "sweep_plan.h"

namespace {

std::vector<double> relaxed(int32_t rows, int32_t cols, std::vector<double> grid,
                            int32_t iterations, double dt, double eps,
                            const std::vector<double> &held = {},
                            CacheBudgets budgets = defaultCacheBudgets())
{
    /* Whatever the snapshot held before must not matter: a NaN read from
     * it would show in the result. */
    std::vector<double> snapshot(grid.size() + 1, NAN);
    GridView g = {rows, cols, 1, grid.data()};
    SweepSettings s = {iterations, dt, eps};
    HeldNodeList h = {held.empty() ? nullptr : held.data(), (int32_t)held.size()};
    relaxGridWithBudgets(g, s, h, snapshot.data(), budgets);
    return grid;
}

std::vector<double> referenceRelaxed(int32_t rows, int32_t cols, std::vector<double> grid,
                                     int32_t iterations, double dt, double eps,
                                     const std::vector<double> &held = {})
{
    reference::relax(rows, cols, grid.data(), iterations, dt, eps,
                     held.empty() ? nullptr : held.data(), (int32_t)held.size());
    return grid;
}

bool sameBytes(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/* The first position at which two grids differ in their bytes, or -1. */
long firstDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (memcmp(&a[k], &b[k], sizeof(double)) != 0)
            return (long)k;
    return a.size() == b.size() ? -1 : (long)std::min(a.size(), b.size());
}

std::vector<double> centreGrid()
{
    std::vector<double> g(9, 0.0);
    g[4] = 1.0;
    return g;
}

TEST(RelaxGrid, CentreOfThreeByThreeWithExactSign)
{
    /* gradPlus is 2 and S is 1: 1 - 0.5*(2 - 1). Taking the larger
     * one-sided term per axis instead of the sum would give another value. */
    EXPECT_EQ(relaxed(3, 3, centreGrid(), 1, 0.5, 0)[4], 0.5);
    /* Now gradPlus is 1 (0.5 + 0.5 split over the axes sums to 1): fixed. */
    EXPECT_EQ(relaxed(3, 3, centreGrid(), 2, 0.5, 0)[4], 0.5);
}

TEST(RelaxGrid, CentreOfThreeByThreeWithBand)
{
    EXPECT_EQ(relaxed(3, 3, centreGrid(), 1, 0.5, 2)[4], 0.4552001953125);
}

TEST(RelaxGrid, SignIsRecomputedEveryIteration)
{
    /* Centre -0.25 among neighbours 1, dt 0.5, exact sign. Iteration 1:
     * S = -1, gradMinus = sqrt(4 * 1.25^2) = 2.5, so the centre becomes
     * (-0.5 + 0.5*2.5) - 0.25 = 0.5 and changes sign. Iteration 2: S = +1,
     * gradPlus = 0 (every neighbour is above), so 0.5 + 0.5 = 1. A sign
     * frozen at -1 would take gradMinus = 1 and leave it at 0.5. */
    std::vector<double> g(9, 1.0);
    g[4] = -0.25;
    EXPECT_EQ(relaxed(3, 3, g, 1, 0.5, 0)[4], 0.5);
    EXPECT_EQ(relaxed(3, 3, g, 2, 0.5, 0)[4], 1.0);
    EXPECT_EQ(relaxed(3, 3, g, 3, 0.5, 0)[4], 1.5);
}

TEST(RelaxGrid, UnitRampsAreFixedPoints)
{
    const double steps[] = {0.5, 0.9, 0.1, 2.0};
    const double bands[] = {0, 1.5, -0.5, 100, 1e-60};
    for (double dt : steps)
        for (double eps : bands) {
            std::vector<double> rising(9 * 8), falling(6 * 11);
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 9; ++i)
                    rising[i + j * 9] = i - 4.0;
            for (int j = 0; j < 11; ++j)
                for (int i = 0; i < 6; ++i)
                    falling[i + j * 6] = 5.0 - j;
            EXPECT_TRUE(sameBytes(relaxed(9, 8, rising, 4, dt, eps), rising))
                << "rows, dt " << dt << " eps " << eps;
            EXPECT_TRUE(sameBytes(relaxed(6, 11, falling, 4, dt, eps), falling))
                << "columns, dt " << dt << " eps " << eps;
        }
}

TEST(RelaxGrid, HeldNodesFollowTheCursorRule)
{
    /* Interior nodes of a 4x4 grid are visited in the order 6, 10, 7, 11. */
    const HeldRow rows[] = {
        {{}, {}, {6, 7, 10, 11}},
        {{6, 7, 10}, {6, 7}, {10, 11}},
        {{6, 10, 7}, {6, 10, 7}, {11}},
        {{1, 6}, {}, {6, 7, 10, 11}},
        {{6.9}, {6}, {7, 10, 11}},
        {{6, 6, 10}, {6}, {7, 10, 11}},
    };
    std::vector<double> g(16, 0.0);
    for (int k : {5, 6, 9, 10})
        g[k] = 1.0;
    for (const HeldRow &row : rows) {
        std::vector<double> out = relaxed(4, 4, g, 1, 0.5, 0, row.list);
        std::string name = "list of " + std::to_string(row.list.size());
        expectHeldAsListed(out, row, name);
        EXPECT_TRUE(sameBytes(out, referenceRelaxed(4, 4, g, 1, 0.5, 0, row.list))) << name;
    }
}

TEST(RelaxGrid, HeldNodesStayHeldInEveryIteration)
{
    std::vector<double> g(16, 0.0);
    for (int k : {5, 6, 9, 10})
        g[k] = 1.0;
    std::vector<double> out = relaxed(4, 4, g, 5, 0.5, 0, {6, 10});
    EXPECT_EQ(out[5], 1.0);
    EXPECT_EQ(out[9], 1.0);
}

TEST(RelaxGrid, SmallGridsHaveNoInterior)
{
    struct Size { int32_t rows, cols; };
    const Size sizes[] = {{0, 0}, {1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 9}, {9, 2}, {0, 5}};
    CaseRandom random(7);
    for (const Size &s : sizes) {
        std::vector<double> g = mixedGrid(random, s.rows, s.cols);
        EXPECT_TRUE(sameBytes(relaxed(s.rows, s.cols, g, 5, 0.5, 1.5), g))
            << s.rows << "x" << s.cols;
    }
}

TEST(RelaxGrid, ZeroAndNegativeCountsChangeNothing)
{
    CaseRandom random(8);
    std::vector<double> g = mixedGrid(random, 9, 7);
    for (int32_t count : {0, -1, -100, INT32_MIN}) {
        std::vector<double> snapshot(g.size(), 3.0);
        std::vector<double> grid = g;
        GridView view = {9, 7, 1, grid.data()};
        relaxGrid(view, SweepSettings{count, 0.5, 1.5}, HeldNodeList{nullptr, 0}, snapshot.data());
        EXPECT_TRUE(sameBytes(grid, g)) << count;
    }
}

TEST(RelaxGrid, BoundaryNeverMoves)
{
    CaseRandom random(9);
    const int32_t M = 23, N = 17;
    std::vector<double> g = mixedGrid(random, M, N);
    std::vector<double> out = relaxed(M, N, g, 9, 0.5, 1.5);
    for (int32_t j = 0; j < N; ++j) {
        for (int32_t i = 0; i < M; ++i) {
            if (i == 0 || j == 0 || i == M - 1 || j == N - 1) {
                EXPECT_EQ(memcmp(&out[i + j * M], &g[i + j * M], 8), 0) << i << "," << j;
            }
        }
    }
}

TEST(RelaxGrid, ZeroNodeKeepsItsValueWithExactSign)
{
    std::vector<double> g = {3, 1, 4, 1, 0, 5, 9, 2, 6};
    EXPECT_EQ(relaxed(3, 3, g, 1, 0.5, 0)[4], 0.0);
}

/* A neighbour of enormous magnitude makes the norm that the sign does not
 * use infinite. The stated rule never multiplies it by the zero factor. */
TEST(RelaxGrid, InfiniteUnusedNormDoesNotPoisonTheNode)
{
    /* Node value 1, S = +1: gradPlus = 1 from the left neighbour; the up
     * neighbour drives gradMinus to infinity. New value: 1 - 0.5*(1 - 1). */
    std::vector<double> plus = {0, 1.7e308, 0, 0, 1, 2, 0, 2, 0};
    /* Mirror image: value -1, S = -1, gradMinus = 1, gradPlus infinite. */
    std::vector<double> minus = {0, -1.7e308, 0, 0, -1, -2, 0, -2, 0};
    for (double eps : {0.0, 0.5}) {
        EXPECT_EQ(relaxed(3, 3, plus, 1, 0.5, eps)[4], 1.0) << eps;
        EXPECT_EQ(relaxed(3, 3, minus, 1, 0.5, eps)[4], -1.0) << eps;
    }
}

/* The degree-7 term overflows far outside a tiny band; a tiny band is an
 * almost exact sign and must act as one, not turn the grid into NaN. */
TEST(RelaxGrid, TinyBandActsAsExactSign)
{
    CaseRandom random(10);
    std::vector<double> g = mixedGrid(random, 15, 12);
    for (double &v : g)
        if (v != 0 && fabs(v) < 1e-50)
            v = 1e-50;
    EXPECT_TRUE(sameBytes(relaxed(15, 12, g, 3, 0.5, 1e-60), relaxed(15, 12, g, 3, 0.5, 0)));
}

TEST(RelaxGrid, SnapshotIsTheOnlyScratch)
{
    /* The grid and snapshot are all the kernel touches: guard words around
     * both stay intact. */
    CaseRandom random(11);
    const int32_t M = 19, N = 13;
    std::vector<double> g = mixedGrid(random, M, N);
    std::vector<double> grid(M * N + 2, 99.0), snap(M * N + 2, 99.0);
    memcpy(grid.data() + 1, g.data(), g.size() * 8);
    GridView view = {M, N, 1, grid.data() + 1};
    relaxGrid(view, SweepSettings{4, 0.5, 1.5}, HeldNodeList{nullptr, 0}, snap.data() + 1);
    EXPECT_EQ(grid.front(), 99.0);
    EXPECT_EQ(grid.back(), 99.0);
    EXPECT_EQ(snap.front(), 99.0);
    EXPECT_EQ(snap.back(), 99.0);
}

/* Every code path the build has, forced in turn. */
class EveryPath : public EveryPathTest {};

HeldNodeList heldOf(const RelaxCase &c)
{
    HeldNodeList h = {c.held.empty() ? nullptr : c.held.data(), (int32_t)c.held.size()};
    return h;
}

/* The schedule relaxGrid takes for a case, from relaxGrid's own planning
 * (with the given budgets): what a test is written for. The grid's values
 * do not enter the plan. */
SweepPlan planOf(const RelaxCase &c, CacheBudgets budgets = defaultCacheBudgets())
{
    GridView g = {c.rows, c.cols, 1, nullptr};
    SweepSettings s = {caseIterations(c), c.timeStep, c.bandWidth};
    return planCall(g, s, heldOf(c), budgets).sweep;
}

/* Small grids, swept whole with or without held nodes. */
void expectSweptWhole(const RelaxCase &c)
{
    const SweepKind kind = planOf(c).kind;
    const SweepPlan plan = planOf(c);
    EXPECT_TRUE(kind == sweepNothing || kind == sweepWhole
                || (kind == sweepHeldPages && plan.heldPages.blockColumns == 0))
        << c.name << " (" << c.rows << "x" << c.cols << ") takes plan " << kind;
}

void expectMatchesReference(const RelaxCase &c, CacheBudgets budgets = defaultCacheBudgets())
{
    std::vector<double> want = referenceRelaxed(c.rows, c.cols, c.grid, caseIterations(c),
                                                c.timeStep, c.bandWidth, c.held);
    std::vector<double> got = relaxed(c.rows, c.cols, c.grid, caseIterations(c),
                                      c.timeStep, c.bandWidth, c.held, budgets);
    long at = firstDifference(want, got);
    EXPECT_EQ(at, -1) << c.name << " (" << c.rows << "x" << c.cols << ", eps "
                      << c.bandWidth << ") differs at " << at << ": want "
                      << (at >= 0 ? want[at] : 0) << " got " << (at >= 0 ? got[at] : 0);
}

TEST_P(EveryPath, MatchesTranscriptionOnSharedCases)
{
    for (const RelaxCase &c : sharedCases()) {
        if (c.pages != 1)
            continue; /* volume_test.cpp */
        expectSweptWhole(c);
        expectMatchesReference(c);
    }
}

/* Random grids: odd and non-square sizes (vector tails of every length),
 * band widths of both signs and none, held lists of every kind. */
TEST_P(EveryPath, MatchesTranscriptionOnRandomTable)
{
    CaseRandom random(424242);
    const double bands[] = {0, 1.5, -1.5, 0.01, 3, NAN, -INFINITY, 1e-60};
    for (int n = 0; n < 120; ++n) {
        RelaxCase c;
        c.rows = 3 + random.below(n < 60 ? 14 : 70);
        c.cols = 3 + random.below(n < 60 ? 14 : 40);
        c.grid = mixedGrid(random, c.rows, c.cols);
        c.count = 1 + random.below(6);
        c.timeStep = random.uniform(0.1, 0.9);
        c.bandWidth = bands[n % 8];
        c.name = "random #" + std::to_string(n);
        expectSweptWhole(c);
        if (n % 3 == 0) {
            /* Mostly sweep-ordered, with a stray entry now and then. */
            for (int32_t i = 1; i < c.rows - 1; ++i)
                for (int32_t j = 1; j < c.cols - 1; ++j)
                    if (random.below(5) == 0)
                        c.held.push_back(i + (double)j * c.rows + 1 + (random.below(4) == 0 ? 0.5 : 0));
            if (n % 6 == 0 && !c.held.empty())
                c.held.insert(c.held.begin() + random.below((int32_t)c.held.size()),
                              random.below(3) ? (double)random.below(c.rows * c.cols + 9) - 3 : NAN);
        }
        expectMatchesReference(c);
    }
}

/* Grids too large to be swept whole for their budgets, so several
 * iterations run in one pass over the columns: columns tall enough for
 * several vectors, chunks of several short columns with a ragged last
 * one, and iteration counts that need more than one pass. */
struct PipelinedShape { int32_t rows, cols, count; double eps; };

void expectPipelinedShapesMatch(const std::vector<PipelinedShape> &shapes, CacheBudgets budgets)
{
    bool severalPasses = false, severalColumnsPerCall = false, raggedLastChunk = false;
    for (const PipelinedShape &s : shapes) {
        RelaxCase c;
        c.rows = s.rows;
        c.cols = s.cols;
        c.count = s.count;
        const SweepPlan plan = planOf(c, budgets);
        const GridPipeline pipeline = plan.gridPipeline;
        EXPECT_EQ(plan.kind, sweepGridPipeline) << s.rows << "x" << s.cols;
        EXPECT_GE(pipeline.depth, 2) << s.rows << "x" << s.cols;
        severalPasses |= s.count > pipeline.depth;
        severalColumnsPerCall |= pipeline.chunkColumns > 1;
        raggedLastChunk |= pipeline.chunkColumns > 1 && (s.cols - 2) % pipeline.chunkColumns != 0;
        c.name = "pipelined " + std::to_string(s.rows) + "x" + std::to_string(s.cols);
        c.grid = distortedCircle(s.rows, s.cols, 1.7);
        c.timeStep = 0.45;
        c.bandWidth = s.eps;
        expectMatchesReference(c, budgets);
    }
    EXPECT_TRUE(severalPasses && severalColumnsPerCall && raggedLastChunk)
        << "the shapes no longer reach every part of the pipeline";
}

/* Budgets small enough that grids of a few thousand nodes take the
 * pipelined and the blocked schedules. */
CacheBudgets smallBudgets()
{
    CacheBudgets budgets;
    budgets.pipelineBytes = 64 * 1024;
    budgets.secondLevelBytes = 64 * 1024;
    budgets.wholeSweepBytes = 16 * 1024;
    budgets.heldWholeBytes = 8 * 1024;
    budgets.slabPipelineBytes = 64 * 1024;
    budgets.heldVolumePipelineBytes = 64 * 1024;
    return budgets;
}

/* With the budgets relaxGrid uses: two buffers beyond 4 MB. */
TEST_P(EveryPath, MatchesTranscriptionOnPipelinedGrids)
{
    expectPipelinedShapesMatch({{200, 1400, 21, 1.5}, {67, 4000, 18, 0}, {1001, 270, 3, 2},
                                {5, 53000, 6, -1}, {129, 2050, 2, 1.5}, {130, 2050, 17, 0.75}},
                               defaultCacheBudgets());
}

TEST_P(EveryPath, MatchesTranscriptionOnSmallGridsPipelinedBySmallBudgets)
{
    expectPipelinedShapesMatch({{20, 140, 21, 1.5}, {67, 60, 9, 0}, {101, 27, 3, 2},
                                {5, 700, 6, -1}, {129, 20, 2, 1.5}, {130, 40, 17, 0.75}},
                               smallBudgets());
}

/* Grids whose columns are too tall for the chunk pipeline to run 4 deep
 * take the volume's order in slabs of columns: several slabs, the last
 * ragged, and counts that need more than one pass. */
TEST_P(EveryPath, MatchesTranscriptionOnTallGridsInSlabs)
{
    struct Tall { int32_t rows, cols, count; double eps; CacheBudgets budgets; };
    const Tall shapes[] = {{450, 40, 9, 1.5, smallBudgets()}, {500, 37, 7, 0, smallBudgets()},
                           {2600, 110, 25, 1.5, defaultCacheBudgets()}};
    bool severalPasses = false, raggedLastSlab = false;
    for (const Tall &s : shapes) {
        RelaxCase c;
        c.rows = s.rows;
        c.cols = s.cols;
        c.count = s.count;
        const SweepPlan plan = planOf(c, s.budgets);
        EXPECT_EQ(plan.kind, sweepSlabPipeline) << s.rows << "x" << s.cols;
        EXPECT_GE(plan.slabPipeline.depth, 2) << s.rows << "x" << s.cols;
        EXPECT_LT(plan.slabPipeline.slabColumns, s.cols - 2) << s.rows << "x" << s.cols;
        severalPasses |= s.count > plan.slabPipeline.depth;
        raggedLastSlab |= (s.cols - 2) % plan.slabPipeline.slabColumns != 0;
        c.name = "tall " + std::to_string(s.rows) + "x" + std::to_string(s.cols);
        c.grid = distortedCircle(s.rows, s.cols, 1.7);
        c.timeStep = 0.45;
        c.bandWidth = s.eps;
        expectMatchesReference(c, s.budgets);
    }
    EXPECT_TRUE(severalPasses && raggedLastSlab) << "the shapes no longer reach every part of the slabs";
}

/* A plan whose depth is 0 (no planner makes one) runs passes of one
 * iteration, not none forever: every pipelined kind, built here. */
TEST_P(EveryPath, PlansOfDepthZeroRunPassesOfOne)
{
    RelaxCase c;
    c.rows = 23;
    c.cols = 31;
    c.count = 5;
    c.timeStep = 0.45;
    c.bandWidth = 1.5;
    c.grid = distortedCircle(c.rows, c.cols, 1.7);
    for (int32_t i = 2; i < c.rows - 1; i += 3)
        for (int32_t j = 1; j < c.cols - 1; j += 2)
            c.held.push_back(i + (double)j * c.rows + 1);
    const std::vector<double> want =
        referenceRelaxed(c.rows, c.cols, c.grid, caseIterations(c), c.timeStep, c.bandWidth, c.held);
    const std::vector<double> wantFree =
        referenceRelaxed(c.rows, c.cols, c.grid, caseIterations(c), c.timeStep, c.bandWidth);
    for (SweepKind kind : {sweepGridPipeline, sweepSlabPipeline, sweepHeldPages, sweepHeldSlabs,
                           sweepHeldGridPipeline}) {
        const bool held = kind == sweepHeldPages || kind == sweepHeldSlabs || kind == sweepHeldGridPipeline;
        std::vector<double> grid = c.grid, snapshot(grid.size(), NAN);
        GridView g = {c.rows, c.cols, 1, grid.data()};
        SweepSettings settings = {caseIterations(c), c.timeStep, c.bandWidth};
        HeldNodeList list = {held ? c.held.data() : nullptr, held ? (int32_t)c.held.size() : 0};
        CallPlan call = planCall(g, settings, list, defaultCacheBudgets());
        call.sweep = SweepPlan{};
        call.sweep.kind = kind;
        call.sweep.gridPipeline.chunkColumns = 1;
        call.sweep.slabPipeline.slabColumns = 4;
        call.sweep.heldSlabs.slabColumns = 4;
        relaxGridWithPlan(g, settings, call, snapshot.data());
        EXPECT_EQ(firstDifference(held ? want : wantFree, grid), -1) << "plan kind " << kind;
    }
}

TEST_P(EveryPath, SpecialValuesMatchTranscription)
{
    /* NaN, infinities, huge, subnormal and signed zeros in every position
     * a vector tail can put them, under every kind of band width. */
    const double specials[] = {NAN, INFINITY, -INFINITY, 1e308, -1e308, 5e-324, -0.0, 0.0, 1e-300};
    const double bands[] = {0, 1.5, -2, NAN, INFINITY, 1e-60, 5e-324};
    CaseRandom random(77);
    for (double eps : bands)
        for (int32_t rows : {3, 4, 5, 6, 7, 9, 12}) {
            const int32_t cols = 6;
            std::vector<double> g = mixedGrid(random, rows, cols);
            for (int k = 0; k < 6; ++k)
                g[random.below(rows * cols)] = specials[random.below(9)];
            RelaxCase c;
            c.name = "special " + std::to_string(rows);
            c.rows = rows;
            c.cols = cols;
            c.grid = g;
            c.count = 2;
            c.timeStep = 0.5;
            c.bandWidth = eps;
            expectMatchesReference(c);
        }
}

/* A grid swept whole, its held nodes put back from their positions kept
 * on the stack, which has room for 4096, or from the list: the first
 * 4095, 4096 and 4097 interior nodes in sweep order, and the last of them
 * out of order, which cuts the list short by one. */
TEST_P(EveryPath, HeldListsAroundTheStacksRoomMatchTranscription)
{
    for (int32_t count : {4095, 4096, 4097})
        for (bool cut : {false, true}) {
            RelaxCase c;
            c.rows = 90;
            c.cols = 90;
            c.name = "held first " + std::to_string(count) + (cut ? " cut" : "");
            c.grid = distortedCircle(c.rows, c.cols, 1.7);
            for (int32_t i = 1; i < c.rows - 1 && (int32_t)c.held.size() < count; ++i)
                for (int32_t j = 1; j < c.cols - 1 && (int32_t)c.held.size() < count; ++j)
                    c.held.push_back(i + (double)j * c.rows + 1);
            if (cut)
                c.held.back() = c.held.front();
            c.count = 3;
            c.timeStep = 0.45;
            c.bandWidth = 1.5;
            const SweepPlan plan = planOf(c);
            EXPECT_EQ(plan.kind, sweepHeldPages) << c.name;
            EXPECT_EQ(plan.heldPages.blockColumns, 0) << c.name;
            EXPECT_EQ(plan.heldPages.positionsOnStack, count - (cut ? 1 : 0) <= 4096) << c.name;
            expectMatchesReference(c);
        }
}

/* Grids large enough that the held nodes are restored over several
 * blocks of columns, with a last block of every width down to one column;
 * rows with no entries, rows whose entries start in a later block, and a
 * list cut short by an entry out of sweep order. bits: the nodes are put
 * back from a bit each in the page's boundary, which has the room where
 * the columns' bitmaps beyond their own first and last rows fit the first
 * and last columns; otherwise from a cursor per row. The boundary holds
 * NaNs with payloads, a signalling NaN, -0 and infinities, which must come
 * back bit for bit. */
struct HeldBlockShape { int32_t rows, cols, count, lastBlock; bool bits; };

/* Edge values in every third word of a grid's first and last column,
 * corners included: the held slabs borrow those columns. */
void putEdgeValuesInSideColumns(RelaxCase &c, CaseRandom &random)
{
    for (int32_t i = 0; i < c.rows; i += 3) {
        c.grid[i] = edgeValues[random.below(5)];
        c.grid[i + (size_t)(c.cols - 1) * c.rows] = edgeValues[random.below(5)];
    }
}

/* The same in every third word of the whole boundary, which held pages in
 * blocks borrow. */
void putEdgeValuesInBoundary(RelaxCase &c, CaseRandom &random)
{
    putEdgeValuesInSideColumns(c, random);
    for (int32_t j = 1; j < c.cols - 1; j += 3) {
        c.grid[(size_t)j * c.rows] = edgeValues[random.below(5)];
        c.grid[c.rows - 1 + (size_t)j * c.rows] = edgeValues[random.below(5)];
    }
}

void expectHeldBlockShapesMatch(const std::vector<HeldBlockShape> &shapes, CacheBudgets budgets)
{
    /* No budget for slabs, which large held grids take otherwise. */
    budgets.slabPipelineBytes = 0;
    CaseRandom random(2718);
    for (const HeldBlockShape &s : shapes)
        for (bool cut : {false, true}) {
            RelaxCase c;
            c.name = "held blocks " + std::to_string(s.rows) + "x" + std::to_string(s.cols)
                     + (cut ? " cut" : "");
            c.rows = s.rows;
            c.cols = s.cols;
            c.grid = distortedCircle(s.rows, s.cols, 1.7);
            putEdgeValuesInBoundary(c, random);
            for (int32_t i = 1; i < s.rows - 1; ++i) {
                if (i % 11 == 3)
                    continue;
                for (int32_t j = 1; j < s.cols - 1; ++j)
                    if (random.below(4) == 0 && (i % 7 != 0 || j > s.cols / 2))
                        c.held.push_back(i + (double)j * s.rows + 1);
            }
            if (cut)
                c.held.insert(c.held.begin() + (int64_t)c.held.size() * 2 / 3, 2.0 + s.rows);
            c.count = s.count;
            c.timeStep = 0.45;
            c.bandWidth = 1.5;
            const SweepPlan plan = planOf(c, budgets);
            const int32_t block = plan.heldPages.blockColumns;
            EXPECT_TRUE(plan.kind == sweepHeldPages && block > 0) << c.name;
            const int32_t last = block > 0 ? (s.cols - 2) % block : -1;
            EXPECT_EQ(last == 0 ? block : last, s.lastBlock) << c.name;
            EXPECT_EQ(plan.heldPages.bitsInBoundary, s.bits) << c.name;
            expectMatchesReference(c, budgets);
        }
}

/* With the budgets relaxGrid uses: every grid is too large to be swept
 * whole; the interior widths make two to nineteen blocks and leave last
 * blocks of 7, 4, 3, 1, 6, 5 and all 16 columns. 195 rows: four words a
 * column, two of them beyond its own rows, which 195 columns fill into
 * the first and last columns to their last word, and 196 do not fit;
 * 131 rows: one word beyond, 262 columns fill them and 263 do not. */
TEST_P(EveryPath, HeldListsOverManyColumnBlocksMatchTranscription)
{
    expectHeldBlockShapesMatch({{5000, 25, 3, 7, true}, {2500, 38, 4, 4, true},
                                {17000, 21, 2, 3, true}, {3000, 35, 1, 1, true},
                                {1000, 56, 2, 6, true}, {1200, 39, 3, 5, true},
                                {1100, 34, 2, 16, true}, {195, 197, 2, 3, true},
                                {195, 198, 2, 4, false}, {131, 264, 2, 6, true},
                                {131, 265, 2, 7, false}, {300, 300, 1, 10, false}},
                               defaultCacheBudgets());
}

TEST_P(EveryPath, HeldListsOnSmallGridsBlockedBySmallBudgetsMatchTranscription)
{
    expectHeldBlockShapesMatch({{60, 25, 3, 7, true}, {40, 38, 4, 4, true}, {200, 21, 2, 3, true},
                                {50, 35, 1, 1, true}, {30, 56, 2, 6, true}, {25, 39, 3, 5, true},
                                {22, 34, 2, 16, true}, {100, 40, 2, 6, true},
                                {200, 100, 2, 2, true}, {200, 203, 2, 9, false}},
                               smallBudgets());
}

/* The held grids' list kinds and runs: kind 1 cut short two thirds in by
 * an entry out of sweep order, kind 2 in column order (little of it
 * matches); 17 iterations (deep) or 7. */
void reorderHeldAndSetRun(RelaxCase &c, int kind, bool deep)
{
    if (kind == 1 && c.held.size() > 3)
        c.held.insert(c.held.begin() + (int64_t)c.held.size() * 2 / 3, c.held[1]);
    if (kind == 2)
        std::sort(c.held.begin(), c.held.end());
    c.count = deep ? 17 : 7;
    c.timeStep = 0.45;
    c.bandWidth = 1.5;
}

/* Held grids swept in slabs of columns, as held grids the free sweep
 * would pipeline are: two slabs and more, a ragged last one, passes 16
 * deep (whose windows cover 31 columns) and 2, one pass and several (a
 * last pass of one iteration among them), columns short enough to be
 * joined and longer ones, lists in and out of sweep order and in column
 * order, dense ones (put back half a window at a time) and sparse ones,
 * rows and groups of rows with no entries. The bookkeeping borrows a
 * boundary column, corners included,
 * so the first and last columns hold NaNs with payloads, a signalling NaN,
 * -0 and infinities, which must come back bit for bit. */
TEST_P(EveryPath, HeldListsOnGridsInSlabsMatchTranscription)
{
    struct Shape { int32_t rows, cols; };
    /* 33 and 61 rows: a dense list's bits by column fill the borrowed
     * column to its last word, two and 17 deep; 31 and 59 rows: a word
     * short, so by row. */
    const Shape shapes[] = {{20, 34}, {9, 70}, {70, 50}, {130, 37}, {40, 21},
                            {33, 40}, {31, 40}, {61, 30}, {59, 30}};
    CaseRandom random(4711);
    bool severalPasses = false, onePass = false, raggedSlab = false;
    bool denseByColumn = false, denseByRow = false;
    for (const Shape &s : shapes)
        for (int kind = 0; kind < 4; ++kind)
            for (bool deep : {true, false}) {
                RelaxCase c;
                c.name = "held grid in slabs " + std::to_string(s.rows) + "x" + std::to_string(s.cols)
                         + ", list kind " + std::to_string(kind) + (deep ? ", deep" : "");
                /* Kind 3: one node in 40, rows of whole groups without. */
                const int32_t oneIn = kind == 3 ? 40 : 5;
                c.rows = s.rows;
                c.cols = s.cols;
                c.grid = distortedCircle(s.rows, s.cols, 1.7);
                putEdgeValuesInSideColumns(c, random);
                for (int32_t i = 1; i < s.rows - 1; ++i)
                    for (int32_t j = 1; j < s.cols - 1; ++j)
                        if (random.below(oneIn) == 0 && i % 4 != 1 && (kind != 3 || i % 32 < 16))
                            c.held.push_back(i + (double)j * s.rows + 1);
                reorderHeldAndSetRun(c, kind, deep);
                /* Too large to be swept whole, and for the free grid's
                 * pipeline; slabs of every iteration (deep) or of two
                 * within the budget. */
                CacheBudgets budgets = defaultCacheBudgets();
                budgets.heldWholeBytes = 1024;
                budgets.wholeSweepBytes = 1024;
                budgets.pipelineBytes = 1024;
                budgets.slabPipelineBytes = deep ? (int64_t)1 << 40 : (int64_t)19 * s.rows * 16;
                const SweepPlan plan = planOf(c, budgets);
                EXPECT_EQ(plan.kind, sweepHeldSlabs) << c.name;
                const HeldSlabs slabs = plan.heldSlabs;
                EXPECT_EQ(slabs.depth, deep ? maxPipelineDepth : 2) << c.name;
                /* Whole lists in sweep order: dense 1 in 5, sparse 1 in 40 (the
                 * others are cut short where they leave it). */
                if (kind == 0 || kind == 3) {
                    EXPECT_EQ(slabs.halfWindows, kind == 0) << c.name;
                }
                /* A dense list keeps its bits by column where the
                 * borrowed column has the room (70 rows two deep, 130
                 * rows), by row otherwise; a sparse one by row. */
                EXPECT_FALSE(slabs.bits == columnBitsBesideCursors && !slabs.halfWindows) << c.name;
                denseByColumn |= slabs.bits == columnBitsBesideCursors;
                denseByRow |= slabs.halfWindows && slabs.bits != columnBitsBesideCursors;
                onePass |= slabs.depth >= caseIterations(c) - 1;
                severalPasses |= slabs.depth < caseIterations(c);
                raggedSlab |= (s.cols - 2) % slabs.slabColumns != 0;
                expectMatchesReference(c, budgets);
            }
    EXPECT_TRUE(onePass && severalPasses && raggedSlab) << "the shapes no longer reach every kind of pass";
    EXPECT_TRUE(denseByColumn && denseByRow) << "the shapes no longer reach both layouts of a dense list's bits";
}

/* Short lists on grids the free sweep pipelines as deep as held slabs
 * would go: the free grid's pipeline, each chunk's held nodes put back
 * from positions sorted on the stack. Chunks of several columns and of
 * one, a ragged last chunk, one pass and several (a last pass of one
 * iteration among them); sparse lists in sweep order with entries in the
 * first and last interior columns, cut short, and in column order; and
 * the first 4096 and 4097 interior nodes, the stack's room and one beyond
 * it (held slabs). The boundary holds edge values, bit for bit. */
TEST_P(EveryPath, ShortHeldListsInTheFreeGridsPipelineMatchTranscription)
{
    struct Shape { int32_t rows, cols; };
    const Shape shapes[] = {{20, 34}, {9, 70}, {130, 37}, {300, 25}};
    CaseRandom random(1729);
    bool severalPasses = false, raggedChunk = false, wideChunks = false, narrowChunks = false;
    for (const Shape &s : shapes)
        for (int kind = 0; kind < 5; ++kind)
            for (bool deep : {true, false}) {
                /* The first 4096 and 4097 nodes, where the grid has them. */
                if (kind >= 3 && (s.rows - 2) * (s.cols - 2) < 4097)
                    continue;
                RelaxCase c;
                c.name = "short list in the grid pipeline " + std::to_string(s.rows) + "x"
                         + std::to_string(s.cols) + ", list kind " + std::to_string(kind)
                         + (deep ? ", deep" : "");
                c.rows = s.rows;
                c.cols = s.cols;
                c.grid = distortedCircle(s.rows, s.cols, 1.7);
                putEdgeValuesInBoundary(c, random);
                const int32_t firstNodes = kind == 3 ? 4096 : 4097;
                for (int32_t i = 1; i < s.rows - 1; ++i)
                    for (int32_t j = 1; j < s.cols - 1; ++j) {
                        const bool edge = j == 1 || j == s.cols - 2;
                        if (kind >= 3 ? (int32_t)c.held.size() < firstNodes
                                      : random.below(edge ? 3 : 40) == 0)
                            c.held.push_back(i + (double)j * s.rows + 1);
                    }
                reorderHeldAndSetRun(c, kind, deep);
                /* Too large to be swept whole; the free grid's pipeline
                 * every iteration deep (deep) or four deep (the least
                 * that is not run in slabs), slabs two deep. */
                const int32_t chunk = tuning::pipelineNodesPerCall / s.rows > 1
                                          ? tuning::pipelineNodesPerCall / s.rows : 1;
                CacheBudgets budgets = defaultCacheBudgets();
                budgets.heldWholeBytes = 1024;
                budgets.wholeSweepBytes = 1024;
                budgets.pipelineBytes = deep ? (int64_t)1 << 40 : (int64_t)5 * 2 * 16 * s.rows * chunk;
                budgets.slabPipelineBytes = (int64_t)19 * 16 * s.rows;
                const SweepPlan plan = planOf(c, budgets);
                if (kind == 4) {
                    EXPECT_EQ(plan.kind, sweepHeldSlabs) << c.name;
                    expectMatchesReference(c, budgets);
                    continue;
                }
                ASSERT_EQ(plan.kind, sweepHeldGridPipeline) << c.name;
                const GridPipeline pipeline = plan.gridPipeline;
                EXPECT_EQ(pipeline.depth, deep ? maxPipelineDepth : 4) << c.name;
                EXPECT_EQ(pipeline.chunkColumns, chunk) << c.name;
                severalPasses |= caseIterations(c) % pipeline.depth == 1;
                raggedChunk |= (s.cols - 2) % pipeline.chunkColumns != 0;
                wideChunks |= pipeline.chunkColumns > 1;
                narrowChunks |= pipeline.chunkColumns == 1;
                expectMatchesReference(c, budgets);
            }
    EXPECT_TRUE(severalPasses && raggedChunk && wideChunks && narrowChunks)
        << "the shapes no longer reach every kind of pass and chunk";
}

/* Grids lying wholly on one side of the band, where whole vectors share
 * one sign factor, with NaNs of other signs and payloads and infinities
 * among the neighbours, and time steps that turn inf into NaN (0*inf,
 * inf - inf). Every NaN written must still be the one quiet NaN. */
TEST_P(EveryPath, OneSidedGridsWithForeignNaNsMatchTranscription)
{
    const double foreign[] = {-NAN, fromBits(0x7FF8000000000ABCull), fromBits(0xFFF0000000000001ull),
                              INFINITY, -INFINITY, 1.7e308};
    const double offsets[] = {10.0, -10.0};
    const double bands[] = {1.5, -1.5, 0.0};
    const double steps[] = {0.5, 0.0, INFINITY, -0.25};
    CaseRandom random(31337);
    for (double offset : offsets)
        for (double eps : bands)
            for (double dt : steps)
                for (int32_t rows : {6, 9, 13, 21}) {
                    const int32_t cols = 7;
                    RelaxCase c;
                    c.rows = rows;
                    c.cols = cols;
                    c.grid = mixedGrid(random, rows, cols);
                    for (double &v : c.grid)
                        v += offset;
                    for (int k = 0; k < 3; ++k)
                        c.grid[random.below(rows * cols)] = foreign[random.below(6)];
                    c.count = 3;
                    c.timeStep = dt;
                    c.bandWidth = eps;
                    c.name = "one-sided " + std::to_string(rows) + " offset " + std::to_string(offset)
                             + " dt " + std::to_string(dt);
                    expectMatchesReference(c);
                }
}

DISTRELAX_ON_EVERY_PATH(EveryPath);

TEST(RelaxPaths, ForcingAndAskingFollowTheBuildsFamily)
{
    /* The path a first call picks is one of the table. That it is the
     * fastest available is checked by list_paths, whose first call makes
     * the choice. */
    RelaxPath active = relaxActivePath();
    EXPECT_TRUE(active >= 0 && active < relaxPathCount);
    /* NEON exactly on 64-bit ARM, SSE2 on every x86 CPU this runs on,
     * neither elsewhere. */
#if defined(__aarch64__)
    EXPECT_TRUE(relaxPathAvailable(relaxPathNeon));
    EXPECT_FALSE(relaxPathAvailable(relaxPathSse2));
#elif defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(relaxPathAvailable(relaxPathNeon));
    EXPECT_FALSE(relaxForcePath(relaxPathNeon));
    EXPECT_TRUE(relaxPathAvailable(relaxPathSse2));
#else
    EXPECT_FALSE(relaxPathAvailable(relaxPathNeon));
    EXPECT_FALSE(relaxPathAvailable(relaxPathSse2));
#endif
    EXPECT_EQ(relaxActivePath(), active) << "asking or a refused force changed the path";
    EXPECT_TRUE(relaxForcePath(relaxPathPortable));
    EXPECT_EQ(relaxActivePath(), relaxPathPortable);
    EXPECT_FALSE(relaxPathAvailable((RelaxPath)99));
    EXPECT_FALSE(relaxForcePath((RelaxPath)99));
    EXPECT_FALSE(relaxForcePath((RelaxPath)-1));
    EXPECT_EQ(relaxActivePath(), relaxPathPortable);
    EXPECT_STREQ(relaxPathName((RelaxPath)99), "unknown");
}

} // namespace
