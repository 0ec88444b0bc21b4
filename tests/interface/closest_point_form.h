/* The closest-point form as the helper's gateway runs it, through the
 * buffers it takes, for the interface tests and the case file's writer:
 * the held nodes' 1-based indices in sweep order and their values. */
#ifndef DISTRELAX_CLOSEST_POINT_FORM_H
#define DISTRELAX_CLOSEST_POINT_FORM_H

#include <vector>

#include "band_nodes.h"
#include "interface_nodes.h"

struct HeldForm {
    std::vector<double> held, values;
};

inline HeldForm closestPointForm(LevelSet set, double band)
{
    std::vector<unsigned char> marks((size_t)nodeCount(set) + 1);
    std::vector<int32_t> rowCounts((size_t)set.rows + 1);
    markInterfaceNodes(set, marks.data());
    int64_t count = markBandCandidates(set, marks.data(), band);
    std::vector<int32_t> candidates((size_t)count + 1);
    std::vector<double> offsets(3 * (size_t)count + 3), storage((size_t)count + 1);
    std::vector<unsigned char> found((size_t)count + 1);
    BandBuffers b = {candidates.data(), offsets.data(), found.data(), storage.data()};
    HeldForm out;
    int64_t n = solveBand(set, marks.data(), band, count, b);
    out.held.assign((size_t)n, 0);
    out.values.assign((size_t)n, 0);
    listHeldInSweepOrder(set, marks.data(), storage.data(), rowCounts.data(), out.held.data(),
                         out.values.data());
    return out;
}

#endif
