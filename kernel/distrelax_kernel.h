/* distrelax kernel: explicit pseudo-time iterations of the level-set
 * reinitialisation equation  d(phi)/d(tau) = S(phi) * (1 - |grad phi|)
 * on a column-major 2-D grid or 3-D volume of unit spacing.
 *
 * The kernel knows nothing of any host. It allocates nothing: the caller
 * provides the grid and a snapshot buffer of the same size.
 */
#ifndef DISTRELAX_KERNEL_H
#define DISTRELAX_KERNEL_H

#include <stdint.h>

#include "code_paths.h"

/* The grid: rows x cols doubles, column-major, with pages = 1; or a volume
 * of rows x cols x pages doubles (pages >= 2), page after page. Node
 * (i, j, k), counted from 0, lives at values[i + j*rows + k*rows*cols]; its
 * host (1-based) index is that plus 1. Interior nodes have
 * 1 <= i <= rows-2 and 1 <= j <= cols-2, and in a volume also
 * 1 <= k <= pages-2: every node on a face is boundary. */
struct GridView {
    int32_t rows;
    int32_t cols;
    int32_t pages;
    double *values;
};

/* iterations <= 0 runs none; bandWidth 0 selects the exact sign. */
struct SweepSettings {
    int32_t iterations;
    double timeStep;
    double bandWidth;
};

/* 1-based linear indices, matched against the interior nodes in sweep
 * order (row by row; in a volume page by page, each page row by row) with
 * a cursor that restarts every iteration. Only the entry at the cursor is
 * compared; an entry that never comes along blocks all entries after it.
 * entries is not read when count <= 0. */
struct HeldNodeList {
    const double *entries;
    int32_t count;
};

struct GradientNorms {
    double gradPlus;  /* for nodes moving outward (S > 0) */
    double gradMinus; /* for nodes moving inward  (S < 0) */
};

/* Runs settings.iterations Jacobi sweeps over the interior of grid, in
 * place: each node from its four neighbours in a grid, its six in a
 * volume. snapshot must hold rows*cols*pages doubles, not overlap
 * grid.values, and is overwritten. rows*cols*pages must not exceed
 * 2147483647; a volume of no pages (pages 0) has no nodes. */
void relaxGrid(GridView grid, SweepSettings settings, HeldNodeList held,
               double *snapshot);

/* First-order upwind gradient magnitudes (all four one-sided terms
 * summed, not the Godunov maximum per axis). */
GradientNorms upwindGradientNorms(double c, double up, double down,
                                  double left, double right);

/* Exact sign for bandWidth 0; otherwise 2*H(value/bandWidth) - 1 with the
 * degree-7 smoothed Heaviside H: exactly +-1 at and beyond the band edge,
 * NaN when value/bandWidth is NaN. Not clamped: peaks near 1.1066. */
double smoothedSign(double value, double bandWidth);

/* Whether value, truncated toward zero, fits 32 signed bits (NaN does
 * not): the one range rule for the iteration count, which the gateway
 * converts, and for the held entries, which the kernel matches. Both
 * bounds are exact doubles. */
inline bool truncatesToInt32(double value)
{
    return value > -2147483649.0 && value < 2147483648.0;
}

/* Code paths of the sweep, in the order of code_paths.h (fastest first).
 * The portable one is always available; the first one the CPU supports is
 * chosen once, at first use. relaxPathCount is the number of paths. */
enum RelaxPath : int {
#define DISTRELAX_PATH_ENUMERATOR(id, name, family, availability) relaxPath##id,
    DISTRELAX_CODE_PATHS(DISTRELAX_PATH_ENUMERATOR)
#undef DISTRELAX_PATH_ENUMERATOR
    relaxPathCount
};

/* The path relaxGrid uses now (choosing it if nothing has yet). */
RelaxPath relaxActivePath(void);

/* Whether this build and this CPU can run path; changes nothing. */
int relaxPathAvailable(RelaxPath path);

/* Makes relaxGrid use path from now on. Returns 0, and changes nothing,
 * when this build or this CPU cannot run it. For tests and benchmarks. */
int relaxForcePath(RelaxPath path);

/* The name of a path ("portable", "sse2", "avx2", "avx512", "neon";
 * "unknown" for a value that names none). */
const char *relaxPathName(RelaxPath path);

#endif
