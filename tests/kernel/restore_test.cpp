/* Every restore step in each schedule it serves, on plans built here
 * (not planned), against the straightforward transcription byte for
 * byte, on every code path: dense lists in sweep order, cut short by an
 * entry out of order, in column order (little of it matches), and sparse
 * ones; rows and a volume's page without entries; one pass and several
 * with a last pass of one iteration; blocks with a last block of every
 * width; one slab and several, ragged last ones, windows
 * covering up to the most their bookkeeping holds; columns short enough
 * for the vector paths to join and longer ones. The restores borrow
 * boundary words, so every third word of the boundary holds NaNs with
 * payloads, a signalling NaN, -0 or an infinity, which must come back bit
 * for bit. */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_table.h"
#include "distrelax_kernel.h"
#include "every_path.h"
#include "reference_sweep.h"
#include "relax_grid.h"

namespace {

/* A grid (pages 1) or a volume with a held list. */
struct HeldCase {
    std::string name;
    int32_t rows, cols, pages;
    std::vector<double> values;
    std::vector<double> held;
};

const int32_t iterations = 2 * maxPipelineDepth + 1;
const double timeStep = 0.3, bandWidth = 1.5;

bool isGrid(const HeldCase &c) { return c.pages == 1; }

std::vector<double> transcribed(const HeldCase &c)
{
    std::vector<double> values = c.values;
    const double *held = c.held.empty() ? nullptr : c.held.data();
    if (isGrid(c))
        reference::relax(c.rows, c.cols, values.data(), iterations, timeStep, bandWidth, held,
                         (int32_t)c.held.size());
    else
        reference::relaxVolume(c.rows, c.cols, c.pages, values.data(), iterations, timeStep,
                               bandWidth, held, (int32_t)c.held.size());
    return values;
}

/* The case relaxed to `plan`, with the entries that match its list. */
std::vector<double> relaxedWithPlan(const HeldCase &c, const SweepPlan &plan)
{
    std::vector<double> values = c.values;
    /* Whatever the snapshot held before must not matter. */
    std::vector<double> snapshot(values.size(), NAN);
    GridView g = {c.rows, c.cols, c.pages, values.data()};
    SweepSettings s = {iterations, timeStep, bandWidth};
    HeldNodeList list = {c.held.data(), (int32_t)c.held.size()};
    CallPlan call = planCall(g, s, list, defaultCacheBudgets());
    call.sweep = plan;
    relaxGridWithPlan(g, s, call, snapshot.data());
    return values;
}

long firstDifference(const std::vector<double> &a, const std::vector<double> &b)
{
    for (size_t k = 0; k < a.size(); ++k)
        if (memcmp(&a[k], &b[k], sizeof(double)) != 0)
            return (long)k;
    return -1;
}

/* The list kinds: dense (one node in 5) in sweep order, cut short two
 * thirds in, in column order; sparse (one in 40). */
enum ListKind { denseList, denseCutList, columnOrderList, sparseList };

HeldCase heldCase(int32_t rows, int32_t cols, int32_t pages, ListKind kind, CaseRandom &random)
{
    HeldCase c;
    c.name = std::to_string(rows) + "x" + std::to_string(cols) + (pages > 1 ? "x" + std::to_string(pages) : "")
             + ", list kind " + std::to_string(kind);
    c.rows = rows;
    c.cols = cols;
    c.pages = pages;
    c.values = pages == 1 ? distortedCircle(rows, cols, 1.7) : distortedSphere(rows, cols, pages, 1.7);
    const int64_t page = (int64_t)rows * cols;
    const int32_t oneIn = kind == sparseList ? 40 : 5;
    for (int32_t k = pages == 1 ? 0 : 1; k <= (pages == 1 ? 0 : pages - 2); ++k) {
        if (k == 2)
            continue;
        for (int32_t i = 1; i < rows - 1; ++i)
            for (int32_t j = 1; j < cols - 1; ++j)
                if (random.below(oneIn) == 0 && i % 4 != 1 && (kind != sparseList || i % 32 < 16))
                    c.held.push_back(i + (double)j * rows + (double)k * page + 1);
    }
    if (kind == denseCutList && c.held.size() > 3)
        c.held.insert(c.held.begin() + (int64_t)c.held.size() * 2 / 3, c.held[1]);
    if (kind == columnOrderList)
        std::sort(c.held.begin(), c.held.end());
    for (int32_t k = 0; k < pages; ++k) {
        double *p = c.values.data() + k * page;
        for (int32_t i = 0; i < rows; i += 3) {
            p[i] = edgeValues[random.below(5)];
            p[(int64_t)(cols - 1) * rows + i] = edgeValues[random.below(5)];
        }
        for (int32_t j = 1; j < cols - 1; j += 3) {
            p[(int64_t)j * rows] = edgeValues[random.below(5)];
            p[(int64_t)j * rows + rows - 1] = edgeValues[random.below(5)];
        }
    }
    return c;
}

struct NamedPlan {
    std::string name;
    SweepPlan plan;
};

SweepPlan builtPlan(SweepKind kind, HeldRestore restore, int32_t depth, int32_t width)
{
    SweepPlan plan = {};
    plan.kind = kind;
    plan.gridPipeline.depth = plan.slabPipeline.depth = depth;
    plan.gridPipeline.chunkColumns = plan.slabPipeline.slabColumns = width;
    plan.restore = restore;
    return plan;
}

/* Every plan a case's shape and list allow, as each restore's
 * conditions say (sweep_plan.h). */
std::vector<NamedPlan> plansFor(const HeldCase &c)
{
    std::vector<NamedPlan> plans;
    const int32_t interior = c.cols - 2;
    const bool shortList = c.held.size() <= (size_t)tuning::maxHeldPositionsOnStack;
    auto add = [&](const std::string &name, SweepPlan plan) { plans.push_back({name, plan}); };

    /* Whole pages: swept whole, and a volume's pages pipelined (one slab). */
    std::vector<NamedPlan> pages = {{"whole sweeps", builtPlan(sweepWhole, restoreNothing, 0, 0)}};
    if (!isGrid(c))
        for (int32_t depth : {2, maxPipelineDepth})
            pages.push_back({"pages " + std::to_string(depth) + " deep",
                             builtPlan(sweepSlabPipeline, restoreNothing, depth, interior)});
    for (NamedPlan p : pages) {
        p.plan.restore = restoreListOrder;
        add(p.name + ", list order", p.plan);
        if (heldPageBitsFit(c.rows, c.cols)) {
            p.plan.restore = restorePageBits;
            add(p.name + ", page bits", p.plan);
        }
    }

    /* Storage order: a grid swept whole or pipelined over its chunks. */
    if (isGrid(c) && shortList) {
        add("whole sweeps, sorted positions", builtPlan(sweepWhole, restoreSortedPositions, 0, 0));
        for (int32_t depth : {2, maxPipelineDepth})
            for (int32_t chunk : {1, 3})
                add("grid pipeline " + std::to_string(depth) + " deep in chunks of "
                        + std::to_string(chunk) + ", sorted positions",
                    builtPlan(sweepGridPipeline, restoreSortedPositions, depth, chunk));
    }

    /* Slabs: at least two, no deeper than a slab is wide. */
    for (int32_t width : {4, maxHeldSlabColumns}) {
        if (width >= interior)
            continue;
        for (int32_t depth : {2, std::min(width, maxPipelineDepth)}) {
            const std::string slabs = "slabs of " + std::to_string(width) + " " + std::to_string(depth) + " deep";
            const int32_t covered = width + depth - 1;
            add(slabs + ", row cursors", builtPlan(sweepSlabPipeline, restoreSlabRowCursors, depth, width));
            if (heldColumnBitsFit(c.rows, covered))
                add(slabs + ", column bits",
                    builtPlan(sweepSlabPipeline, restoreSlabColumnBits, depth, width));
        }
    }
    return plans;
}

class EveryPathOnHeldPlans : public EveryPathTest {};

void expectEveryPlanMatches(const std::vector<HeldCase> &cases)
{
    for (const HeldCase &c : cases) {
        const std::vector<double> want = transcribed(c);
        for (const NamedPlan &p : plansFor(c)) {
            const long at = firstDifference(want, relaxedWithPlan(c, p.plan));
            EXPECT_EQ(at, -1) << c.name << ", " << p.name << ": differs at " << at;
        }
    }
}

/* Grids: last blocks of 1, 7, 16, 3, 6, 12 and 4 columns; 33 rows fill
 * the borrowed column with a slab's bits by column to its last word two
 * deep (16 columns), 61 rows sixteen deep, 31 and 59 fall a word short;
 * 150 rows keep three words of bits a column; 195x197 fill the page's
 * boundary with bits to its last word and 195x198 do not fit. */
TEST_P(EveryPathOnHeldPlans, GridsMatchTranscription)
{
    struct Shape { int32_t rows, cols; };
    const Shape shapes[] = {{40, 19}, {9, 25}, {20, 34}, {130, 37}, {33, 40}, {31, 40},
                            {61, 30}, {59, 30}, {7, 70}, {150, 40}, {195, 197}, {195, 198}};
    CaseRandom random(4711);
    std::vector<HeldCase> cases;
    for (const Shape &s : shapes)
        for (ListKind kind : {denseList, denseCutList, columnOrderList, sparseList})
            cases.push_back(heldCase(s.rows, s.cols, 1, kind, random));
    expectEveryPlanMatches(cases);
}

/* Volumes: pages in blocks with a ragged last one, bits by column (70
 * rows); 150 rows keep a page's bits beyond its columns' own first and
 * last rows. */
TEST_P(EveryPathOnHeldPlans, VolumesMatchTranscription)
{
    struct Shape { int32_t rows, cols, pages; };
    const Shape shapes[] = {{20, 21, 5}, {12, 60, 5}, {70, 19, 5}, {7, 70, 6}, {33, 40, 4},
                            {150, 30, 4}};
    CaseRandom random(2357);
    std::vector<HeldCase> cases;
    for (const Shape &s : shapes)
        for (ListKind kind : {denseList, denseCutList, columnOrderList, sparseList})
            cases.push_back(heldCase(s.rows, s.cols, s.pages, kind, random));
    expectEveryPlanMatches(cases);
}

DISTRELAX_ON_EVERY_PATH(EveryPathOnHeldPlans);

} // namespace
