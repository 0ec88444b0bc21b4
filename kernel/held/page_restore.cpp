/* Held nodes put back page by page, in whole sweeps or whole pages
 * pipelined: after the page in list order, or block by block from a bit
 * per node. The column kernel writes every interior node; the held ones
 * then get back the value they had, from the buffer the sweep read (as in
 * held/slab_restore.cpp). */
#include "page_restore.h"

#include "boundary_words.h"
#include "held_bits.h"
#include "list_copy.h"
#include "schedule_runners.h"

namespace {

/* Held nodes of a dense list on a large page put back a block of columns
 * at a time, while the block is in cache, from a bit per node, where the
 * page's boundary has the room (heldPageBitsFit): the block's bits name
 * its nodes column by column. The bookkeeping lives in the boundary of
 * the buffer being written, the only memory at hand: nothing reads those
 * words during the page's sweep (the kernel and the restore read the
 * other buffer). Column j's bitmap of the
 * interior rows, bit i-1 of word (i-1)/64 for row i, keeps its first two
 * words in the column's own first and last row, which the sweep of the
 * column brings into cache anyway, and the rest in the page's first and
 * last column, column after column. The bits are set once per call;
 * after each sweep of the page the two buffers swap those words, so the
 * boundary values move between them and are never lost, and the bits
 * move into the next buffer to be written. */
double *pageBitsWord(double *buffer, const ColumnSweep &sweep, int32_t k, int32_t j, int32_t m)
{
    const int64_t page = pageOffset(sweep, k), rows = sweep.rows;
    if (m < 2)
        return buffer + page + j * rows + (m == 0 ? 0 : rows - 1);
    const int64_t q = (int64_t)(j - 1) * (heldBitmapWords(sweep.rows) - 2) + (m - 2);
    return buffer + page + (q < rows ? q : (int64_t)(sweep.cols - 1) * rows + (q - rows));
}

/* Once per call: the bits of page k's entries, from entry `from` on, in
 * `buffer`; returns the first entry beyond the page. */
int32_t indexPageBits(double *buffer, const ColumnSweep &sweep, int32_t k, MatchedHeld held,
                      int32_t from)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = 1; j <= sweep.cols - 2; ++j)
        for (int32_t m = 0; m < words; ++m)
            storeInWord(pageBitsWord(buffer, sweep, k, j, m), (uint64_t)0);
    const int64_t page = pageOffset(sweep, k);
    const int32_t end = firstEntryFrom(held, from, pageOffset(sweep, k + 1));
    for (int32_t n = from; n < end; ++n) {
        const int32_t inPage = (int32_t)(matchedPosition(held.entries, n) - page);
        const int32_t j = inPage / sweep.rows, row = inPage % sweep.rows - 1;
        double *const word = pageBitsWord(buffer, sweep, k, j, row / 64);
        storeInWord(word, loadFromWord<uint64_t>(word) | (uint64_t)1 << (row % 64));
    }
    return end;
}

/* Puts back the held nodes of page k's columns first .. end-1, just swept
 * into now.write, from their bits there. */
void restoreColumnsFromBits(const ColumnSweep &sweep, BufferPair now, int32_t k, int32_t first,
                            int32_t end)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = first; j < end; ++j) {
        const int64_t columnStart = pageOffset(sweep, k) + (int64_t)j * sweep.rows + 1;
        for (int32_t m = 0; m < words; ++m)
            putBackRowsOfWord(now, columnStart + 64 * (int64_t)m,
                              loadFromWord<uint64_t>(pageBitsWord(now.write, sweep, k, j, m)));
    }
}

/* Exchanges the words of page k that hold bits. */
void swapPageBits(double *a, double *b, const ColumnSweep &sweep, int32_t k)
{
    const int32_t words = heldBitmapWords(sweep.rows);
    for (int32_t j = 1; j <= sweep.cols - 2; ++j)
        for (int32_t m = 0; m < words; ++m)
            swapWords(pageBitsWord(a, sweep, k, j, m), pageBitsWord(b, sweep, k, j, m));
}

/* restorePageBits: after each block of a page, from its columns' bits;
 * the page's bits move to now.read after its last block. */
struct PageBitsRestore {
    const ColumnSweep &sweep;

    void beginPass(BufferPair, int32_t) {}
    void takeWindow(int32_t, int32_t, int32_t, int32_t, int32_t) {}
    int32_t partColumns(int32_t, int32_t) { return tuning::heldBlockColumns; }
    void afterCall(int32_t, BufferPair now, int32_t k, int32_t from, int32_t to)
    {
        restoreColumnsFromBits(sweep, now, k, from, to);
        if (to == sweep.cols - 1)
            swapPageBits(now.read, now.write, sweep, k);
    }
    void slabDone(int32_t) {}
    void endPass() {}
};

} // namespace

void runPageRestore(BufferPair buffers, int32_t iterations, const CallPlan &call,
                    const ColumnSweep &sweep)
{
    const SweepPlan &plan = call.sweep;
    if (plan.restore == restorePageBits) {
        /* Once per call: every page's bits, in the buffer every page is
         * first written into. */
        for (int32_t k = firstPage(sweep), n = 0; k <= lastPage(sweep); ++k)
            n = indexPageBits(buffers.write, sweep, k, call.held, n);
        PageBitsRestore restore = {sweep};
        runPlannedSchedule(buffers, iterations, plan, sweep, restore);
        return;
    }
    PositionRestore<PositionsInList> restore = {sweep, {call.held.entries}, call.held.count, {}};
    runPlannedSchedule(buffers, iterations, plan, sweep, restore);
}
