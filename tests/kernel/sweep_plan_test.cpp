/* The planner, once, as a table: from the shape, the count, how many held
 * entries match and the cache budgets relaxGrid uses, to the schedule and
 * its restore step, as docs/design.md's table has them. The runners are
 * tested on plans built directly (restore_test.cpp and the free
 * schedules' tests); this is what decides which of them a call takes. */
#include <gtest/gtest.h>

#include <string>

#include "sweep_plan.h"

namespace {

/* What a row expects of a slab pipeline's width: any (also for other
 * kinds), one slab as wide as the interior, or several. */
enum SlabWidth { anyWidth, wholePage, severalSlabs };

struct PlanRow {
    const char *name;
    int32_t rows, cols, pages, iterations, matched;
    SweepKind kind;
    HeldRestore restore;
    int32_t depth; /* of either pipeline; 0: not checked */
    SlabWidth width;
    int32_t slabColumns; /* 0: not checked */
};

const PlanRow planRows[] = {
    /* Free grids: whole within 4 MB of both buffers, the chunk pipeline
     * beyond as deep as 384 KB holds (1024 rows 11), slabs where it would
     * run fewer than 6 deep (2048 rows 5, 3000 and 4096 rows): within
     * 1 MB of both buffers' columns (2048 rows: 32 columns, 21 of them a
     * slab 10 deep, 6.6 updates a column brought in against 9.1 within
     * 4 MB; 3000 rows: 21 columns, 10 a slab) unless that makes less than
     * half the updates (4096 rows: 16 columns, 8 a slab 7 deep, 3.5,
     * against 4 MB's 64 columns, 53 a slab 10 deep, 8.3). */
    {"no iterations", 64, 64, 1, 0, 0, sweepNothing, restoreNothing, 0, anyWidth, 0},
    {"no interior", 2, 50, 1, 10, 0, sweepNothing, restoreNothing, 0, anyWidth, 0},
    {"64^2 free", 64, 64, 1, 10, 0, sweepWhole, restoreNothing, 0, anyWidth, 0},
    {"1024^2 free", 1024, 1024, 1, 10, 0, sweepGridPipeline, restoreNothing, 10, anyWidth, 0},
    {"2048^2 free", 2048, 2048, 1, 10, 0, sweepSlabPipeline, restoreNothing, 10, severalSlabs, 21},
    {"3000x700 free", 3000, 700, 1, 10, 0, sweepSlabPipeline, restoreNothing, 10, severalSlabs, 10},
    {"4096^2 free", 4096, 4096, 1, 10, 0, sweepSlabPipeline, restoreNothing, 10, severalSlabs, 53},
    /* Held grids within 4 MB: whole sweeps, sparse lists in list order,
     * dense ones on pages beyond 512 KB in blocks from bits where the
     * boundary has the room (256^2), in list order where not (300^2). */
    {"64^2 interface", 64, 64, 1, 10, 218, sweepWhole, restoreListOrder, 0, anyWidth, 0},
    {"256^2 sparse", 256, 256, 1, 10, 100, sweepWhole, restoreListOrder, 0, anyWidth, 0},
    {"256^2 every seventh", 256, 256, 1, 10, 9216, sweepWhole, restorePageBits, 0, anyWidth, 0},
    {"300^2 every seventh", 300, 300, 1, 10, 12686, sweepWhole, restoreListOrder, 0, anyWidth, 0},
    /* Held grids beyond 4 MB: slabs of 16 columns as deep as 4 MB allows;
     * a dense list by column, a sparse one by row; a
     * list of up to 4096 in the free grid's pipeline where it runs as deep
     * as the slabs (1024^2), not where it runs shallower (2048^2, 3000
     * rows). */
    {"1024^2 every seventh", 1024, 1024, 1, 10, 149212, sweepSlabPipeline, restoreSlabColumnBits, 10, severalSlabs, 0},
    {"1024^2 interface", 1024, 1024, 1, 10, 3476, sweepGridPipeline, restoreSortedPositions, 10, anyWidth, 0},
    {"1024^2 4096 held", 1024, 1024, 1, 10, 4096, sweepGridPipeline, restoreSortedPositions, 10, anyWidth, 0},
    {"1024^2 4097 held", 1024, 1024, 1, 10, 4097, sweepSlabPipeline, restoreSlabRowCursors, 10, severalSlabs, 0},
    {"1024^2 5000 sparse", 1024, 1024, 1, 10, 5000, sweepSlabPipeline, restoreSlabRowCursors, 10, severalSlabs, 0},
    {"2048^2 3000 held", 2048, 2048, 1, 10, 3000, sweepSlabPipeline, restoreSlabRowCursors, 10, severalSlabs, 0},
    {"3000x700 interface", 3000, 700, 1, 10, 2000, sweepSlabPipeline, restoreSlabRowCursors, 0, severalSlabs, 0},
    /* Free volumes: whole within 384 KB, one slab where the pages in
     * flight fit 4 MB. */
    {"24^3 free", 24, 24, 24, 10, 0, sweepWhole, restoreNothing, 0, anyWidth, 0},
    {"64^3 free", 64, 64, 64, 10, 0, sweepSlabPipeline, restoreNothing, 10, wholePage, 0},
    {"256^3 free", 256, 256, 256, 10, 0, sweepSlabPipeline, restoreNothing, 0, severalSlabs, 0},
    /* Held volumes: whole pages pipelined as deep as 16 MB allows, in
     * list order where a page fits 512 KB (64^3), in blocks from bits
     * beyond it (256^3); pages that would run fewer than 13 deep in slabs
     * of 16 (512x512x8), by column for a dense list, by row for a sparse
     * one. */
    {"64^3 every seventh", 64, 64, 64, 10, 34047, sweepSlabPipeline, restoreListOrder, 10, wholePage, 0},
    {"64^3 interface", 64, 64, 64, 10, 10448, sweepSlabPipeline, restoreListOrder, 10, wholePage, 0},
    {"256^3 every seventh", 256, 256, 256, 10, 2341009, sweepSlabPipeline, restorePageBits, 10, wholePage, 0},
    {"256^3 interface", 256, 256, 256, 10, 74988, sweepSlabPipeline, restoreListOrder, 10, wholePage, 0},
    {"512x512x8 every seventh", 512, 512, 8, 10, 222943, sweepSlabPipeline, restoreSlabColumnBits, 10, severalSlabs, 0},
    {"512x512x8 interface", 512, 512, 8, 10, 20000, sweepSlabPipeline, restoreSlabRowCursors, 10, severalSlabs, 0},
};

TEST(SweepPlan, ShapesAndListsTakeTheTablesScheduleAndRestore)
{
    for (const PlanRow &row : planRows) {
        const SweepPlan plan = planSweep(row.rows, row.cols, row.pages, row.iterations, row.matched,
                                         defaultCacheBudgets());
        EXPECT_EQ(plan.kind, row.kind) << row.name;
        EXPECT_EQ(plan.restore, row.restore) << row.name;
        if (row.kind == sweepGridPipeline && row.depth > 0) {
            EXPECT_EQ(plan.gridPipeline.depth, row.depth) << row.name;
        }
        if (row.kind == sweepSlabPipeline) {
            if (row.depth > 0) {
                EXPECT_EQ(plan.slabPipeline.depth, row.depth) << row.name;
            }
            if (row.width == wholePage) {
                EXPECT_EQ(plan.slabPipeline.slabColumns, row.cols - 2) << row.name;
            }
            if (row.width == severalSlabs) {
                EXPECT_LT(plan.slabPipeline.slabColumns, row.cols - 2) << row.name;
            }
            if (row.slabColumns > 0) {
                EXPECT_EQ(plan.slabPipeline.slabColumns, row.slabColumns) << row.name;
            }
        }
    }
}

} // namespace
