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
    const SweepPlan plan = planOf(c);
    EXPECT_TRUE(plan.kind == sweepNothing
                || (plan.kind == sweepWhole
                    && (plan.restore == restoreNothing || plan.restore == restoreListOrder)))
        << c.name << " (" << c.rows << "x" << c.cols << ") takes plan " << plan.kind << ", restore "
        << plan.restore;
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
    budgets.gridSlabPipelineBytes = 16 * 1024;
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

/* A case relaxed to a plan the test builds, with the entries of its held
 * list that match (none where `withHeld` is false). */
std::vector<double> relaxedWithPlan(const RelaxCase &c, const SweepPlan &plan, bool withHeld = true)
{
    std::vector<double> grid = c.grid, snapshot(grid.size(), NAN);
    GridView g = {c.rows, c.cols, 1, grid.data()};
    SweepSettings settings = {caseIterations(c), c.timeStep, c.bandWidth};
    HeldNodeList none = {nullptr, 0};
    CallPlan call = planCall(g, settings, withHeld ? heldOf(c) : none, defaultCacheBudgets());
    call.sweep = plan;
    relaxGridWithPlan(g, settings, call, snapshot.data());
    return grid;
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
    struct DepthZero { SweepKind kind; HeldRestore restore; int32_t slabColumns; };
    const DepthZero plans[] = {{sweepGridPipeline, restoreNothing, 0},
                               {sweepSlabPipeline, restoreNothing, 4},
                               {sweepGridPipeline, restoreSortedPositions, 0},
                               {sweepSlabPipeline, restoreListOrder, c.cols - 2},
                               {sweepSlabPipeline, restorePageBits, c.cols - 2},
                               {sweepSlabPipeline, restoreSlabRowCursors, 4}};
    for (const DepthZero &p : plans) {
        const bool held = p.restore != restoreNothing;
        SweepPlan plan = {};
        plan.kind = p.kind;
        plan.gridPipeline.chunkColumns = 1;
        plan.slabPipeline.slabColumns = p.slabColumns;
        plan.restore = p.restore;
        EXPECT_EQ(firstDifference(held ? want : wantFree, relaxedWithPlan(c, plan, held)), -1)
            << "plan kind " << p.kind << ", restore " << p.restore;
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

/* Sorted positions fill the stack's room for 4096: the first 4095 and
 * 4096 interior nodes in sweep order, and the last of them out of order,
 * which cuts the list short by one, in a grid pipeline built here. */
TEST_P(EveryPath, SortedPositionsFillingTheStacksRoomMatchTranscription)
{
    for (int32_t count : {4095, tuning::maxHeldPositionsOnStack})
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
            c.count = 7;
            c.timeStep = 0.45;
            c.bandWidth = 1.5;
            SweepPlan plan = {};
            plan.kind = sweepGridPipeline;
            plan.gridPipeline.depth = 3;
            plan.gridPipeline.chunkColumns = 2;
            plan.restore = restoreSortedPositions;
            const std::vector<double> want = referenceRelaxed(
                c.rows, c.cols, c.grid, caseIterations(c), c.timeStep, c.bandWidth, c.held);
            EXPECT_EQ(firstDifference(want, relaxedWithPlan(c, plan)), -1) << c.name;
        }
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
