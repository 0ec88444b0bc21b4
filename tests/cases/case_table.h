/* The shared case table: the grids, counts, step and band values and held
 * lists on which every build of the module is compared byte for byte. */
#ifndef DISTRELAX_CASE_TABLE_H
#define DISTRELAX_CASE_TABLE_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

struct RelaxCase {
    std::string name;
    int32_t rows = 0;
    int32_t cols = 0;
    int32_t pages = 1;          /* more than 1 (or 0): an M x N x P volume */
    std::vector<double> grid;   /* column-major, page after page */
    double count = 1;           /* input 2, before truncation */
    double timeStep = 0.5;
    double bandWidth = 0;
    bool hasHeld = false;       /* whether a fourth input is passed */
    int32_t heldRows = 0;       /* shape of the fourth input */
    int32_t heldCols = 0;
    std::vector<double> held;
};

std::vector<RelaxCase> sharedCases();

/* The iteration count the host derives from count (0 when it is NaN or
 * outside 32 bits), and the held list as the kernel reads it. */
int32_t caseIterations(const RelaxCase &c);

/* A small deterministic generator, so the table is the same everywhere. */
struct CaseRandom {
    uint64_t state;
    explicit CaseRandom(uint64_t seed) : state(seed) {}
    uint64_t next();
    double uniform(double lo, double hi);
    int32_t below(int32_t n);
};

/* Values that span signs and zero: uniform reals, exact zeros, small
 * integers and tiny magnitudes mixed. */
std::vector<double> mixedGrid(CaseRandom &random, int32_t rows, int32_t cols);

/* A signed distance to a circle, scaled so its gradient is far from 1. */
std::vector<double> distortedCircle(int32_t rows, int32_t cols, double scale);

/* The same for a sphere in a rows x cols x pages volume. */
std::vector<double> distortedSphere(int32_t rows, int32_t cols, int32_t pages, double scale);

/* The double of the given bits: NaNs of any sign and payload. */
inline double fromBits(uint64_t bits)
{
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

/* Values a copy through a floating-point register could change, or a sum
 * could hide: NaNs with payloads, a signalling NaN, -0 and infinities. The
 * held sweeps borrow boundary words, whose values must come back bit for
 * bit. */
const double edgeValues[] = {fromBits(0x7FF0000000000001ull), fromBits(0xFFF8000000000123ull), -0.0,
                             INFINITY, -INFINITY};

#endif
