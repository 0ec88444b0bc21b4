/* Internal to the kernel: every constant the speed was tuned with, in one
 * table, each with the section of docs/performance.md that measured it.
 * They change how fast a sweep runs, never what it computes: every
 * schedule and path gives the same bits whatever these are (the tests run
 * the schedules with other budgets on small grids). */
#ifndef DISTRELAX_TUNING_H
#define DISTRELAX_TUNING_H

#include <stdint.h>

/* The cache sizes a plan is made for, in bytes of both buffers together
 * (sweep_plan.cpp). The tests plan with others. */
struct CacheBudgets {
    /* What a grid's pipeline of iterations keeps in flight, within a
     * core's second-level cache ("Schedules"). */
    int64_t pipelineBytes;
    /* What a core's second-level cache holds: a volume up to this is
     * swept whole, an iteration at a time, and its held pages run one
     * deep ("Schedules", "Held nodes"). */
    int64_t secondLevelBytes;
    /* Grids up to this are swept whole, an iteration at a time: the outer
     * cache streams them about as fast ("Schedules"). */
    int64_t wholeSweepBytes;
    /* What a pipeline in slabs of columns keeps in flight, beyond the
     * second-level cache: a volume's, the slabs of the pages under way
     * ("Schedules"), and a held grid's ("Held nodes"). */
    int64_t slabPipelineBytes;
    /* What a tall grid's slabs keep in flight where that leaves them wide
     * enough (sweep_plan.cpp): within a core's second-level cache, 1 MB
     * on the machine measured ("Schedules"). */
    int64_t gridSlabPipelineBytes;
    /* Held nodes: pages up to this are swept whole and put back in list
     * order, larger ones block by block ("Held nodes"). */
    int64_t heldWholeBytes;
    /* What a volume's pipeline of held iterations keeps in flight: whole
     * pages, within the outer cache ("Held nodes"). */
    int64_t heldVolumePipelineBytes;
};

inline CacheBudgets defaultCacheBudgets()
{
    CacheBudgets budgets;
    budgets.pipelineBytes = 384 * 1024;
    budgets.secondLevelBytes = 384 * 1024;
    budgets.wholeSweepBytes = 4 * 1024 * 1024;
    budgets.slabPipelineBytes = 4 * 1024 * 1024;
    budgets.gridSlabPipelineBytes = 1024 * 1024;
    budgets.heldWholeBytes = 512 * 1024;
    budgets.heldVolumePipelineBytes = 16 * 1024 * 1024;
    return budgets;
}

namespace tuning {

/* Short columns go several to a kernel call of a grid's pipeline, so the
 * cost of a call is spread over this many nodes ("Schedules"). */
const int32_t pipelineNodesPerCall = 256;

/* In a grid's pipeline each iteration works this many chunks behind the
 * one before; at least 1 is needed, so that every read is ahead of the
 * write that would overwrite it ("Schedules"). */
const int32_t gridPipelineLagChunks = 2;

/* Free grids whose pipeline over chunks of columns would run fewer
 * iterations deep than this take the volume's order in slabs of columns
 * instead ("Schedules"). */
const int32_t gridSlabsBelowDepth = 6;

/* Held nodes of large pages are put back every this many columns, while
 * the block is in the first-level cache ("Held nodes"). */
const int32_t heldBlockColumns = 16;

/* A held list with an entry for every this many interior nodes or fewer
 * is dense: an average row then holds one in every block of columns, and
 * is put back block by block ("Held nodes"). */
const int32_t heldDenseNodesPerEntry = 16;

/* The width of a held slab of a grid, or of a volume whose pages run
 * shallow ("Held nodes"). */
const int32_t heldSlabColumns = 16;

/* The most matched entries whose positions a held call keeps on the
 * stack, 16 KB, sorted: the short lists in a grid's pipeline ("Held
 * nodes"). */
const int32_t maxHeldPositionsOnStack = 4096;

/* Held volumes whose pages would run fewer iterations deep than this in
 * the page pipeline are swept in slabs of columns instead ("Held
 * nodes"). */
const int32_t heldSlabsBelowDepth = 13;

/* Columns of fewer interior rows than this are swept several as one span
 * by the AVX2 and the AVX-512 path ("Short columns joined"). */
const int32_t avx2JoinedBelowRows = 12;
const int32_t avx512JoinedBelowRows = 64;

} // namespace tuning

#endif
