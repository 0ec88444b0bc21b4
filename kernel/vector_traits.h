/* Internal to the kernel: what the column code asks of a path beyond its
 * vector interface V, each with the default a path may specialise in its
 * own file (column_avx512.cpp specialises all four). Internal linkage
 * only: see node_update.h. */
#ifndef DISTRELAX_VECTOR_TRAITS_H
#define DISTRELAX_VECTOR_TRAITS_H

#include <stdint.h>

namespace {

/* The tests a column makes of whole vectors, and the record it keeps of
 * NaNs among its results, for a vector interface whose compares give
 * masks as vectors (all ones where true): a set mask reads as a NaN, so
 * one unordered compare both tests and accumulates. A path whose compares
 * give mask registers specialises it (column_avx512.cpp). */
template <class V>
struct VectorTests {
    typedef typename V::Reg Reg;
    typedef Reg NanSeen;
    static NanSeen noNaNs() { return V::zero(); }
    static NanSeen notedNaNs(NanSeen seen, Reg x) { return V::unordered(seen, x); }
    static NanSeen notedNaNs(NanSeen seen, Reg x0, Reg x1)
    {
        return notedNaNs(notedNaNs(seen, x0), x1);
    }
    static bool anyNaN(NanSeen seen) { return V::anyTrue(seen); }
    /* a > b (a < b) in every lane; false in a lane where either is NaN */
    static bool allGreater(Reg a, Reg b) { return V::allTrue(V::gt(a, b)); }
    static bool allLess(Reg a, Reg b) { return V::allTrue(V::lt(a, b)); }
};

/* max(0, x) and min(0, x), as V::max and V::min give them with 0 first:
 * x where x is NaN. A path may give them by other instructions with the
 * same bits (column_avx512.cpp). */
template <class V>
struct SignedParts {
    typedef typename V::Reg Reg;
    static Reg positive(Reg x) { return V::max(V::zero(), x); }
    static Reg negative(Reg x) { return V::min(V::zero(), x); }
};

/* Whether the one-sided runs keep each vector's centre in a register from
 * the norm's differences to the result. Not where registers are few:
 * kept, it would stay in flight for the whole latency of the root, so it
 * is read from memory again, and some compiler settings keep it unless
 * made not to. A path with registers to spare says so (column_avx512.cpp). */
template <class V>
struct CentreInRegister {
    static const bool kept = false;
};

/* Columns of fewer interior rows than belowRows are swept several as one
 * span instead of one by one (0: never). A column's end costs a lone
 * vector and a tail, so with wide vectors short columns are mostly ends
 * (62 interior rows are 3 pairs, a vector and a tail of 8 lanes), and the
 * shortest, with no room for a vector, go node by node. Joined, the
 * boundary rows between the columns are swept with them, to no use, and
 * put back. A path where it pays says below what length
 * (column_avx2.cpp, column_avx512.cpp). */
template <class V>
struct JoinedColumns {
    static const int32_t belowRows = 0;
};

} // namespace

#endif
