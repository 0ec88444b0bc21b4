#include "band_nodes.h"

#include <math.h>

#include "closest_point.h"
#include "crossing_distance.h"
#include "quintic_interpolant.h"
#include "interface_nodes.h"

namespace {

const unsigned char alongRows = 0x10;     /* scratch: an interface node within reach down the column */
const unsigned char alongColumns = 0x08;  /* scratch: ... and across the columns */
const unsigned char foundInBandMark = 0x10; /* scratch, later: a closest point within the band */
/* A candidate's state in BandBuffers.found while the sweeps run. */
const unsigned char unsolved = 2;
/* A start this far beyond the band is beyond it: the start's distance is
 * off by about the curvature times half the step squared, under half a
 * cell for a surface of a radius over a cell. */
const double skipMargin = 0.5;
/* Found, but farther than a neighbour's distance and a step allow (the
 * check below); and the slack that check gives rounding and the closest
 * points' own tolerance. */
const unsigned char inconsistent = 3;
const double lipschitzSlack = 1e-6;

/* How far a closest point may lie from its node, and beyond the array's
 * faces: the band and two cells, room for a start a little off. */
double reachOf(double band) { return band + 2; }

/* Sets bit to on every node of the line of n nodes from line (stride
 * apart) that has a node with bit from within reach along it. */
void dilateLine(unsigned char *line, int64_t n, int64_t stride, int32_t reach, unsigned char from,
                unsigned char to)
{
    int64_t inWindow = 0;
    for (int64_t i = 0; i < reach && i < n; ++i)
        inWindow += (line[i * stride] & from) != 0;
    for (int64_t i = 0; i < n; ++i) {
        if (i + reach < n)
            inWindow += (line[(i + reach) * stride] & from) != 0;
        if (i - reach - 1 >= 0)
            inWindow -= (line[(i - reach - 1) * stride] & from) != 0;
        if (inWindow)
            line[i * stride] |= to;
    }
}

/* Sets to on each node of the plane of columns (count of them, each rows
 * long, stride apart) that has a node with from within reach of columns
 * on either side: a column of the window at a time, so that each pass is
 * a loop over one column's bytes. */
void dilateAcross(unsigned char *first, int64_t rows, int64_t count, int64_t stride, int32_t reach,
                  unsigned char from, unsigned char to)
{
    for (int64_t j = 0; j < count; ++j) {
        unsigned char *out = first + j * stride;
        int64_t lo = j - reach < 0 ? 0 : j - reach;
        int64_t hi = j + reach > count - 1 ? count - 1 : j + reach;
        for (int64_t other = lo; other <= hi; ++other) {
            const unsigned char *in = first + other * stride;
            for (int64_t i = 0; i < rows; ++i)
                out[i] |= (in[i] & from) ? to : 0;
        }
    }
}

/* The candidates' indices of each node's face neighbours, for a pass
 * over the candidates in storage order, forward or backward: a cursor for
 * each of the 2 x axes offsets, each moving the pass's way, since a
 * neighbour's position follows the node's. A pass costs a step of each
 * cursor a candidate, where a search of the neighbouring column's part of
 * the list cost a fifth of the solve. */
struct NeighbourCursors {
    const int32_t *candidates;
    int64_t count;
    int64_t offset[6];
    int64_t cursor[6];

    NeighbourCursors(const int32_t *list, int64_t n, Strides strides) : candidates(list), count(n)
    {
        for (int a = 0; a < 3; ++a)
            for (int side = 0; side < 2; ++side) {
                offset[2 * a + side] = side == 0 ? -strides.step[a] : strides.step[a];
                cursor[2 * a + side] = 0;
            }
    }

    /* The index of the neighbour of the node at pos along axis a on the
     * given side (-1 or 1), or -1. The cursor rests on the first candidate
     * at or after the neighbour's position. */
    int64_t at(int64_t pos, int a, int side)
    {
        int which = 2 * a + (side > 0);
        int64_t want = pos + offset[which];
        int64_t &c = cursor[which];
        while (c < count && candidates[c] < want)
            ++c;
        while (c > 0 && candidates[c - 1] >= want)
            --c;
        return c < count && candidates[c] == want ? c : -1;
    }
};

double lengthOf(const double *v, int axes)
{
    double d = v[0] * v[0] + v[1] * v[1];
    return sqrt(axes == 3 ? d + v[2] * v[2] : d);
}

/* The node at pos in node units, as the closest points take it. */
void nodePoint(LevelSet set, int64_t pos, double node[3])
{
    int64_t place[3];
    placeOf(set, pos, place);
    for (int a = 0; a < 3; ++a)
        node[a] = (double)place[a];
}

} // namespace

int32_t candidateReach(double band)
{
    /* The band is in [1, 64] (the gateway refuses others): truncation is
     * its floor. */
    return (int32_t)band + 1;
}

int64_t markBandCandidates(LevelSet set, unsigned char *marks, double band)
{
    if (!hasInteriorNodes(set))
        return 0;
    int32_t reach = candidateReach(band);
    int64_t rows = set.rows, cols = set.cols, pages = set.pages;
    int64_t page = rows * cols;
    for (int64_t column = 0; column < cols * pages; ++column)
        dilateLine(marks + column * rows, rows, 1, reach, interfaceMark, alongRows);
    for (int64_t k = 0; k < pages; ++k)
        dilateAcross(marks + k * page, rows, cols, rows, reach, alongRows, alongColumns);
    unsigned char within = alongColumns;
    if (pages > 1) {
        for (int64_t j = 0; j < cols; ++j)
            dilateAcross(marks + j * rows, rows, pages, page, reach, alongColumns, candidateMark);
        within = candidateMark;
    }
    /* The interior ones are the candidates. */
    int64_t count = 0;
    for (int64_t k = 0; k < pages; ++k)
        for (int64_t j = 0; j < cols; ++j) {
            unsigned char *column = marks + k * page + j * rows;
            bool interiorColumn = j >= 1 && j <= cols - 2 && (pages == 1 || (k >= 1 && k <= pages - 2));
            for (int64_t i = 0; i < rows; ++i) {
                bool candidate = interiorColumn && i >= 1 && i <= rows - 2 && (column[i] & within);
                column[i] = (unsigned char)((column[i] & ~(scratchMarks | candidateMark))
                                            | (candidate ? candidateMark : 0));
                count += candidate;
            }
        }
    return count;
}

int64_t solveBand(LevelSet set, unsigned char *marks, double band, int64_t count, BandBuffers b)
{
    Strides strides = stridesOf(set);
    const int axes = strides.axes;
    int64_t rows = set.rows, cols = set.cols;
    int64_t columns = cols * set.pages;
    /* The candidates in storage order. */
    int64_t k = 0;
    for (int64_t column = 0; column < columns; ++column) {
        const unsigned char *m = marks + column * rows;
        for (int64_t i = 0; i < rows; ++i)
            if (m[i] & candidateMark)
                b.candidates[k++] = (int32_t)(column * rows + i);
    }
    const double reach = reachOf(band);
    const bool interpolated = hasQuinticStencils(set);
    /* Outward from the interface nodes, in sweeps over the candidates in
     * storage order, forward and backward by turns: each interface node
     * from its own projection onto the zero set; each candidate next to a
     * node found within the band from the nearest such neighbour's closest
     * point, moved along the tangent plane by the step between them (the
     * offset lies along the normal, so the start is the offset less the
     * step's part along it). A node within the band has a neighbour nearer
     * the interface, so the sweeps reach every one, and a node is solved
     * only when a neighbour lies within the band, itself no farther than a
     * cell beyond it. A sweep in storage order keeps the values it reads
     * in cache; the sweeps stop when one solves nothing new. */
    for (k = 0; k < count; ++k)
        b.found[k] = unsolved;
    for (int sweep = 0; interpolated; ++sweep) {
        int64_t solved = 0;
        NeighbourCursors neighbours(b.candidates, count, strides);
        for (int64_t step = 0; step < count; ++step) {
            k = sweep % 2 == 0 ? step : count - 1 - step;
            if (b.found[k] != unsolved)
                continue;
            int64_t pos = b.candidates[k];
            double start[3] = {0, 0, 0};
            if (!(marks[pos] & interfaceMark)) {
                /* The nearest of the neighbours found within the band;
                 * none yet, and the node waits for a later sweep (their
                 * closest points are finite, so one found is nearer than
                 * infinity). */
                double nearest = INFINITY;
                for (int a = 0; a < axes; ++a)
                    for (int side = -1; side <= 1; side += 2) {
                        if (!(marks[pos + side * strides.step[a]] & foundInBandMark))
                            continue;
                        int64_t n = neighbours.at(pos, a, side);
                        double d = lengthOf(b.offsets + 3 * n, axes);
                        if (!(d < nearest))
                            continue;
                        nearest = d;
                        const double *q = b.offsets + 3 * n;
                        double along = d > 0 ? -side * q[a] / d : 0;
                        for (int c = 0; c < axes; ++c)
                            start[c] = d > 0 ? q[c] - along * q[c] / d : q[c] + (c == a ? side : 0);
                    }
                if (nearest == INFINITY)
                    continue;
                /* The start's distance is the node's to within the
                 * surface's bending over one step: one that far beyond
                 * the band is not solved. */
                if (lengthOf(start, axes) > band + skipMargin) {
                    b.found[k] = 0;
                    continue;
                }
            }
            double node[3];
            nodePoint(set, pos, node);
            bool found = closestPointFrom(set, node, start, reach, b.offsets + 3 * k);
            b.found[k] = found ? 1 : 0;
            if (found && lengthOf(b.offsets + 3 * k, axes) <= band)
                marks[pos] |= foundInBandMark;
            ++solved;
        }
        if (solved == 0)
            break;
    }
    for (k = 0; k < count; ++k)
        if (b.found[k] == unsolved)
            b.found[k] = 0;
    /* Again from each face neighbour's closest point where it is nearer:
     * a node whose start led to a farther point of the zero set takes its
     * neighbour's (the neighbours before have had their turn already). */
    NeighbourCursors retryNeighbours(b.candidates, count, strides);
    for (k = 0; interpolated && k < count; ++k) {
        int64_t pos = b.candidates[k];
        double current = b.found[k] ? lengthOf(b.offsets + 3 * k, axes) : INFINITY;
        for (int a = 0; a < axes; ++a)
            for (int side = -1; side <= 1; side += 2) {
                int64_t n = retryNeighbours.at(pos, a, side);
                if (n < 0 || !b.found[n])
                    continue;
                /* The neighbour's closest point, from this node. */
                double start[3] = {0, 0, 0};
                for (int c = 0; c < axes; ++c)
                    start[c] = b.offsets[3 * n + c] + (c == a ? side : 0);
                double startLength = lengthOf(start, axes);
                if (!(startLength < current - 1e-9) || !(startLength <= band))
                    continue;
                double node[3];
                nodePoint(set, pos, node);
                double offset[3];
                if (closestPointFrom(set, node, start, reach, offset) && lengthOf(offset, axes) < current) {
                    for (int c = 0; c < 3; ++c)
                        b.offsets[3 * k + c] = c < axes ? offset[c] : 0;
                    b.found[k] = 1;
                    current = lengthOf(b.offsets + 3 * k, axes);
                }
            }
    }
    /* A distance changes by at most the step between two nodes: a node
     * whose closest point lies farther than a face neighbour's plus one
     * has found a farther piece of the zero set (across a narrow gap,
     * where Newton could not settle on the nearer one), and is not taken. */
    NeighbourCursors checkNeighbours(b.candidates, count, strides);
    for (k = 0; interpolated && k < count; ++k) {
        if (!b.found[k])
            continue;
        int64_t pos = b.candidates[k];
        double d = lengthOf(b.offsets + 3 * k, axes);
        bool consistent = true;
        for (int a = 0; a < axes && consistent; ++a)
            for (int side = -1; side <= 1; side += 2) {
                int64_t n = checkNeighbours.at(pos, a, side);
                if (n >= 0 && b.found[n] == 1 && d > lengthOf(b.offsets + 3 * n, axes) + 1 + lipschitzSlack)
                    consistent = false;
            }
        if (!consistent)
            b.found[k] = inconsistent;
    }
    /* The held: the nodes within the band, and every interface node. */
    int64_t held = 0;
    for (k = 0; k < count; ++k) {
        int64_t pos = b.candidates[k];
        double p0 = set.values[pos];
        bool found = b.found[k] == 1;
        double distance = found ? lengthOf(b.offsets + 3 * k, axes) : INFINITY;
        bool inBand = found && distance <= band && (p0 > 0 || p0 < 0);
        bool isInterface = (marks[pos] & interfaceMark) != 0;
        if (!inBand && !isInterface)
            continue;
        marks[pos] |= heldMark;
        b.values[held++] = inBand ? (p0 > 0 ? distance : -distance) : crossingDistance(set, pos);
    }
    return held;
}

void listHeldInSweepOrder(LevelSet set, const unsigned char *marks, const double *storageValues,
                          int32_t *rowCounts, double *indices, double *values)
{
    listMarkedInSweepOrder(set, marks, heldMark, rowCounts, indices, storageValues, values);
}
