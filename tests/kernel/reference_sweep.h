/* A straightforward transcription of the relaxation, written for the tests
 * and sharing no code with the kernel: row by row, one block copy per
 * iteration, a cursor over the held list, two square roots per node, the
 * update in its stated grouping. Where the grouping would turn a finite
 * update into NaN it follows the stated meaning instead:
 *   S is exactly +-1 at and beyond the band edge (no inf * 0), and
 *   the term is S+ * gradPlus for S > 0, S- * gradMinus for S < 0, and 0
 *   for S = 0 (the unused norm is never multiplied by zero).
 * A NaN result is written as the quiet NaN 0x7FF8000000000000: which NaN an
 * operation passes on when two meet is the compiler's operand order. */
#ifndef DISTRELAX_REFERENCE_SWEEP_H
#define DISTRELAX_REFERENCE_SWEEP_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace reference {

inline double pos(double x) { return x < 0 ? 0 : x; }
inline double neg(double x) { return x > 0 ? 0 : x; }

inline void norms(double c, double up, double down, double left,
                  double right, double *gradPlus, double *gradMinus)
{
    double a = c - up, b = down - c, e = c - left, f = right - c;
    *gradPlus = sqrt(((pos(a) * pos(a) + neg(b) * neg(b)) + pos(e) * pos(e))
                     + neg(f) * neg(f));
    *gradMinus = sqrt(((neg(a) * neg(a) + pos(b) * pos(b)) + pos(f) * pos(f))
                      + neg(e) * neg(e));
}

inline double sign(double value, double eps)
{
    if (eps == 0) {
        if (value > 0)
            return 1;
        if (value < 0)
            return -1;
        return 0;
    }
    double x = value / eps;
    /* Beyond the band the polynomial is not evaluated at all, so that no
     * overflow can meet the zero factor. */
    if (x >= 1)
        return 1;
    if (x <= -1)
        return -1;
    double x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x7 = x5 * x2;
    double inBand = (x > -1 && x < 1) ? 1 : 0;
    double atOrAbove = x >= 1 ? 1 : 0;
    return (((((105 * x - 175 * x3) + 147 * x5) - 45 * x7) * 0.015625 + 0.5)
                * inBand
            + atOrAbove)
               * 2
           - 1;
}

/* Truncation toward zero when it fits 32 bits. */
inline bool toInt32(double v, int32_t *out)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return false;
    *out = (int32_t)v;
    return true;
}

/* The new value of a node c from its two norms. */
inline double updated(double c, double gp, double gm, double dt, double eps)
{
    double S = sign(c, eps);
    double Splus = S < 0 ? 0 : S;
    double Sminus = S > 0 ? 0 : S;
    double term;
    if (S > 0)
        term = Splus * gp;
    else if (S < 0)
        term = Sminus * gm;
    else if (S == 0)
        term = 0;
    else
        term = Sminus * gm + Splus * gp;
    double v = (dt * S - dt * term) + c;
    if (isnan(v)) {
        const uint64_t quietNaN = 0x7FF8000000000000ull;
        memcpy(&v, &quietNaN, sizeof v);
    }
    return v;
}

inline void relax(int32_t M, int32_t N, double *values, int32_t iterations,
                  double dt, double eps, const double *held,
                  int32_t heldCount)
{
    if (iterations <= 0)
        return;
    std::vector<double> snap((size_t)M * N + 1);
    for (int32_t t = 0; t < iterations; ++t) {
        if ((size_t)M * N != 0)
            memcpy(snap.data(), values, (size_t)M * N * sizeof(double));
        int32_t cursor = 0;
        if (M < 3 || N < 3)
            continue;
        for (int32_t i = 1; i <= M - 2; ++i) {
            for (int32_t j = 1; j <= N - 2; ++j) {
                int32_t k = i + j * M;
                int32_t entry;
                if (cursor < heldCount && toInt32(held[cursor], &entry)
                    && entry == k + 1) {
                    ++cursor;
                    continue;
                }
                double c = snap[k];
                double gp, gm;
                norms(c, snap[k - 1], snap[k + 1], snap[k - M], snap[k + M],
                      &gp, &gm);
                values[k] = updated(c, gp, gm, dt, eps);
            }
        }
    }
}

/* The volume's: the six one-sided terms in the stated order, the grid's
 * four and then the two of the page neighbours. */
inline void norms3(double c, double up, double down, double left, double right,
                   double front, double back, double *gradPlus, double *gradMinus)
{
    double a = c - up, b = down - c, e = c - left, f = right - c;
    double g = c - front, h = back - c;
    *gradPlus = sqrt(((((pos(a) * pos(a) + neg(b) * neg(b)) + pos(e) * pos(e))
                       + neg(f) * neg(f)) + pos(g) * pos(g)) + neg(h) * neg(h));
    *gradMinus = sqrt(((((neg(a) * neg(a) + pos(b) * pos(b)) + pos(f) * pos(f))
                        + neg(e) * neg(e)) + pos(h) * pos(h)) + neg(g) * neg(g));
}

/* An M x N x P volume: pages 2 .. P-1 in turn, each row by row, every node
 * from its six neighbours in the snapshot; every face fixed. */
inline void relaxVolume(int32_t M, int32_t N, int32_t P, double *values, int32_t iterations,
                        double dt, double eps, const double *held, int32_t heldCount)
{
    if (iterations <= 0)
        return;
    const size_t total = (size_t)M * N * P;
    const int64_t MN = (int64_t)M * N;
    std::vector<double> snap(total + 1);
    for (int32_t t = 0; t < iterations; ++t) {
        if (total != 0)
            memcpy(snap.data(), values, total * sizeof(double));
        int32_t cursor = 0;
        if (M < 3 || N < 3 || P < 3)
            continue;
        for (int32_t kp = 1; kp <= P - 2; ++kp)
            for (int32_t i = 1; i <= M - 2; ++i)
                for (int32_t j = 1; j <= N - 2; ++j) {
                    int64_t k = i + (int64_t)j * M + kp * MN;
                    int32_t entry;
                    if (cursor < heldCount && toInt32(held[cursor], &entry) && entry == k + 1) {
                        ++cursor;
                        continue;
                    }
                    double c = snap[k];
                    double gp, gm;
                    norms3(c, snap[k - 1], snap[k + 1], snap[k - M], snap[k + M], snap[k - MN],
                           snap[k + MN], &gp, &gm);
                    values[k] = updated(c, gp, gm, dt, eps);
                }
    }
}

} // namespace reference

#endif
