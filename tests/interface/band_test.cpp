/* The closest-point form against what is known without it: a plane's and
 * a ball's distances (a plane's quintic interpolant is the plane), the
 * held set against the exact distances, the arrays too small for a quintic
 * (which keep the crossing rule), and values the interpolant cannot use
 * (NaN, infinities) with nothing NaN that was not and no sign changed. */
#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "band_nodes.h"
#include "closest_point_form.h"
#include "crossing_distance.h"
#include "quintic_interpolant.h"
#include "interface_nodes.h"

namespace {

/* The interior nodes with |d| <= band, in sweep order. */
std::vector<double> withinBand(int32_t rows, int32_t cols, int32_t pages, const std::vector<double> &d, double band)
{
    std::vector<double> list;
    const int64_t page = (int64_t)rows * cols;
    for (int32_t k = pages > 1 ? 1 : 0; k <= (pages > 1 ? pages - 2 : 0); ++k)
        for (int32_t i = 1; i <= rows - 2; ++i)
            for (int32_t j = 1; j <= cols - 2; ++j) {
                int64_t node = i + (int64_t)j * rows + k * page;
                if (fabs(d[node]) <= band)
                    list.push_back((double)(node + 1));
            }
    return list;
}

TEST(ClosestPointForm, PlanesAreExact)
{
    /* Tilted planes, their slope far from 1: every node within the band
     * gets its distance, and only they are held. */
    const int32_t rows = 23, cols = 19, pages = 17;
    for (int axes : {2, 3}) {
        int32_t p = axes == 3 ? pages : 1;
        std::vector<double> phi((size_t)rows * cols * p), d(phi.size());
        const double normal[3] = {0.48, -0.6, axes == 3 ? 0.64 : 0.0};
        const double length = sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        for (int32_t k = 0; k < p; ++k)
            for (int32_t j = 0; j < cols; ++j)
                for (int32_t i = 0; i < rows; ++i) {
                    size_t at = i + (size_t)j * rows + (size_t)k * rows * cols;
                    d[at] = ((i - 11.3) * normal[0] + (j - 9.1) * normal[1] + (k - 8.4) * normal[2]) / length;
                    phi[at] = 3.7 * d[at];
                }
        /* Widths no node's distance comes near, so that rounding cannot
         * tell in or out. */
        for (double band : {1.05, 2.55, 3.05}) {
            HeldForm got = closestPointForm({rows, cols, p, phi.data()}, band);
            EXPECT_EQ(got.held, withinBand(rows, cols, p, d, band)) << axes << "-D, band " << band;
            for (size_t n = 0; n < got.held.size(); ++n) {
                EXPECT_NEAR(got.values[n], d[(size_t)got.held[n] - 1], 1e-12) << axes << "-D node " << got.held[n];
            }
        }
    }
}

TEST(ClosestPointForm, BallsAreSixthOrder)
{
    /* The distance to a ball of radius R cells, distorted by a weight:
     * in the ball's units (the spacing 1/R) the interpolant's zero set is
     * within about R^-6 of the sphere, and halving the spacing (doubling
     * R) divides the largest error in those units by about 64. */
    double previous = 0;
    for (double radius : {6.0, 12.0}) {
        int32_t n = (int32_t)(2 * radius + 10);
        std::vector<double> phi((size_t)n * n * n), d(phi.size());
        for (int32_t k = 0; k < n; ++k)
            for (int32_t j = 0; j < n; ++j)
                for (int32_t i = 0; i < n; ++i) {
                    size_t at = i + (size_t)j * n + (size_t)k * n * n;
                    double x = i - n / 2.0 + 0.3, y = j - n / 2.0 - 0.2, z = k - n / 2.0 + 0.1;
                    d[at] = sqrt(x * x + y * y + z * z) - radius;
                    phi[at] = d[at] * (1.5 + x / (2 * radius));
                }
        HeldForm got = closestPointForm({n, n, n, phi.data()}, 3);
        double largest = 0;
        for (size_t m = 0; m < got.held.size(); ++m)
            largest = fmax(largest, fabs(got.values[m] - d[(size_t)got.held[m] - 1]) / radius);
        EXPECT_LT(largest, 3e-5) << "radius " << radius;
        if (previous > 0) {
            EXPECT_GT(previous / largest, 45.0) << "radius " << radius << ": " << previous << " to " << largest;
        }
        previous = largest;
    }
}

TEST(ClosestPointForm, ArraysTooSmallForAQuinticKeepTheCrossingRule)
{
    /* Five nodes along an axis: the interface nodes with the crossing
     * rule's values. */
    for (auto shape : {std::vector<int32_t>{5, 6, 1}, std::vector<int32_t>{6, 5, 1}, std::vector<int32_t>{6, 6, 5}}) {
        /* Inside: two nodes next to each other in the middle. */
        std::vector<double> phi((size_t)shape[0] * shape[1] * shape[2], 1.0);
        size_t middle = 2 + (size_t)2 * shape[0] + (size_t)(shape[2] / 2) * shape[0] * shape[1];
        phi[middle] = phi[middle + 1] = -1;
        LevelSet set = {shape[0], shape[1], shape[2], phi.data()};
        ASSERT_FALSE(hasQuinticStencils(set));
        HeldForm got = closestPointForm({shape[0], shape[1], shape[2], phi.data()}, 3);
        std::vector<unsigned char> marks(phi.size());
        std::vector<int32_t> rowCounts((size_t)shape[0] + 1);
        std::vector<double> held((size_t)markInterfaceNodes(set, marks.data()));
        listMarkedInSweepOrder(set, marks.data(), interfaceMark, rowCounts.data(), held.data(), nullptr, nullptr);
        EXPECT_EQ(got.held, held);
        for (size_t m = 0; m < held.size(); ++m)
            EXPECT_EQ(got.values[m], crossingDistance(set, (int64_t)held[m] - 1));
    }
}

TEST(ClosestPointForm, ValuesItCannotUseChangeNoSign)
{
    /* A circle's distance with NaNs, infinities, zeros and -0 strewn in:
     * no held value is NaN where the node's was not, every held value has
     * its node's sign (or is the node's own value), and the interface
     * nodes are all held. */
    const int32_t rows = 40, cols = 37;
    std::vector<double> phi((size_t)rows * cols);
    for (int32_t j = 0; j < cols; ++j)
        for (int32_t i = 0; i < rows; ++i)
            phi[i + (size_t)j * rows] = sqrt((i - 19.6) * (i - 19.6) + (j - 17.2) * (j - 17.2)) - 11;
    const double specials[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0};
    for (size_t at = 7, s = 0; at < phi.size(); at += 41, ++s)
        phi[at] = specials[s % 5];
    HeldForm got = closestPointForm({rows, cols, 1, phi.data()}, 3);
    LevelSet set = {rows, cols, 1, phi.data()};
    std::vector<unsigned char> marks(phi.size());
    markInterfaceNodes(set, marks.data());
    size_t interface = 0;
    for (size_t m = 0; m < got.held.size(); ++m) {
        double before = phi[(size_t)got.held[m] - 1], after = got.values[m];
        interface += (marks[(size_t)got.held[m] - 1] & interfaceMark) != 0;
        if (before == before) {
            EXPECT_EQ(after, after) << "node " << got.held[m];
        }
        if (before > 0) {
            EXPECT_GT(after, 0) << "node " << got.held[m];
        }
        if (before < 0) {
            EXPECT_LT(after, 0) << "node " << got.held[m];
        }
        if (!(before > 0 || before < 0)) {
            EXPECT_TRUE(after == before || (after != after && before != before)) << "node " << got.held[m];
        }
    }
    size_t marked = 0;
    for (unsigned char m : marks)
        marked += (m & interfaceMark) != 0;
    EXPECT_EQ(interface, marked);
}

} // namespace
