/* The interface code against transcriptions written for these tests: the
 * interface nodes against a walk over the interior in sweep order asking
 * each node's six neighbours, and the crossing rule against a plain
 * solution of each line's quadratic, on grids and volumes with zeros,
 * NaNs, infinities and signed zeros among their values; and the worked
 * cases the tools' help names. */
#include <float.h>
#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "crossing_distance.h"
#include "interface_nodes.h"

namespace {

struct Shape {
    int32_t rows, cols, pages;
};

/* splitmix64, so the grids are the same on every build. */
struct Random {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return (double)(next() >> 11) * (1.0 / 9007199254740992.0); }
};

/* Half-integers of both signs, with zeros, and a share of special values:
 * NaNs, infinities, -0 and a value next to zero, the smallest subnormal or
 * (tiny) 1/1024. */
std::vector<double> mixedValues(Random &random, size_t count, bool special, double tiny = 4.9e-324)
{
    std::vector<double> v(count);
    for (double &x : v) {
        x = floor(random.uniform() * 9.0 - 4.0) / 2.0;
        if (special) {
            switch (random.next() % 24) {
            case 0: x = NAN; break;
            case 1: x = INFINITY; break;
            case 2: x = -INFINITY; break;
            case 3: x = -0.0; break;
            case 4: x = tiny; break;
            default: break;
            }
        }
    }
    return v;
}

/* A value's sign for the interface rule: zero is a sign of its own; NaN
 * has none, so it matches nothing. */
bool sameSign(double a, double b)
{
    if (a != a || b != b)
        return false;
    return (a > 0) == (b > 0) && (a < 0) == (b < 0);
}

std::vector<double> interfaceByWalk(Shape s, const std::vector<double> &v)
{
    std::vector<double> held;
    if (s.rows < 3 || s.cols < 3 || !(s.pages == 1 || s.pages >= 3))
        return held;
    const int64_t step[3] = {1, s.rows, (int64_t)s.rows * s.cols};
    const int axes = s.pages > 1 ? 3 : 2;
    for (int32_t k = s.pages > 1 ? 1 : 0; k <= (s.pages > 1 ? s.pages - 2 : 0); ++k)
        for (int32_t i = 1; i <= s.rows - 2; ++i)
            for (int32_t j = 1; j <= s.cols - 2; ++j) {
                int64_t node = i + j * step[1] + k * step[2];
                bool differs = false;
                for (int a = 0; a < axes; ++a)
                    differs = differs || !sameSign(v[node], v[node - step[a]])
                              || !sameSign(v[node], v[node + step[a]]);
                if (differs)
                    held.push_back((double)(node + 1));
            }
    return held;
}

std::vector<double> interfaceNodes(Shape s, const std::vector<double> &v)
{
    LevelSet set = {s.rows, s.cols, s.pages, v.data()};
    std::vector<unsigned char> marks(v.size() + 1);
    std::vector<int32_t> rowCounts((size_t)s.rows + 1);
    std::vector<double> held((size_t)markInterfaceNodes(set, marks.data()));
    listMarkedInSweepOrder(set, marks.data(), interfaceMark, rowCounts.data(), held.data(), nullptr, nullptr);
    return held;
}

const Shape shapes[] = {{3, 3, 1}, {4, 4, 1}, {5, 9, 1}, {17, 3, 1}, {300, 4, 1}, {3, 300, 1},
                        {70, 65, 1}, {3, 3, 3}, {4, 5, 6}, {9, 3, 4}, {260, 3, 3}, {12, 11, 10},
                        {2, 9, 1}, {9, 2, 1}, {5, 5, 2}, {1, 1, 1}, {0, 4, 1}, {4, 4, 0}};

TEST(InterfaceNodes, MatchTheWalkInSweepOrder)
{
    Random random = {5};
    for (const Shape &s : shapes)
        for (bool special : {false, true}) {
            std::vector<double> v = mixedValues(random, (size_t)s.rows * s.cols * s.pages, special);
            EXPECT_EQ(interfaceNodes(s, v), interfaceByWalk(s, v))
                << s.rows << "x" << s.cols << "x" << s.pages << (special ? " with special values" : "");
        }
}

TEST(InterfaceNodes, SmoothShapesMatchTheWalk)
{
    /* A circle and a sphere: few nodes, in long runs of the same sign,
     * across the 8-byte words the listing skips. */
    const Shape circle = {101, 77, 1}, sphere = {33, 29, 31};
    for (Shape s : {circle, sphere}) {
        std::vector<double> v((size_t)s.rows * s.cols * s.pages);
        for (int32_t k = 0; k < s.pages; ++k)
            for (int32_t j = 0; j < s.cols; ++j)
                for (int32_t i = 0; i < s.rows; ++i) {
                    double x = i - 0.47 * s.rows, y = j - 0.52 * s.cols, z = s.pages > 1 ? k - 0.5 * s.pages : 0;
                    v[i + (size_t)j * s.rows + (size_t)k * s.rows * s.cols] = sqrt(x * x + y * y + z * z) - 10.3;
                }
        std::vector<double> held = interfaceNodes(s, v);
        EXPECT_FALSE(held.empty());
        EXPECT_EQ(held, interfaceByWalk(s, v)) << s.rows << "x" << s.cols << "x" << s.pages;
    }
}

TEST(InterfaceNodes, NoneWithoutAChangeOfSign)
{
    for (double value : {1.0, -2.0, 0.0, -0.0, (double)INFINITY}) {
        std::vector<double> v(7 * 6 * 5, value);
        EXPECT_TRUE(interfaceNodes({7, 6, 5}, v).empty()) << value;
        EXPECT_TRUE(interfaceNodes({7, 30, 1}, v).empty()) << value;
    }
    /* NaN has no sign: every interior node of a NaN grid differs. */
    std::vector<double> nan(5 * 4, NAN);
    EXPECT_EQ(interfaceNodes({5, 4, 1}, nan), (std::vector<double>{7, 12, 8, 13, 9, 14}));
}

/* The crossing rule, written out plainly: each line's quadratic solved by
 * the textbook formula, its root in [0, 1] nearest the straight line's
 * crossing (that crossing where it has none); the gradient at both ends,
 * one-sided on the faces, interpolated; the mean of t cos with the
 * squared cosines as weights. */
double crossingByFormula(Shape s, const std::vector<double> &v, int64_t node)
{
    const int64_t step[3] = {1, s.rows, (int64_t)s.rows * s.cols};
    const int64_t dims[3] = {s.rows, s.cols, s.pages};
    const int axes = s.pages > 1 ? 3 : 2;
    const int64_t place[3] = {node % s.rows, node / s.rows % s.cols, node / step[2]};
    auto gradient = [&](int64_t at, int64_t where, int b) {
        int64_t coordinate = where;
        int64_t low = coordinate > 0 ? at - step[b] : at;
        int64_t high = coordinate < dims[b] - 1 ? at + step[b] : at;
        return (v[high] - v[low]) / ((high - low) / step[b]);
    };
    double p0 = v[node], weights = 0, sum = 0;
    for (int a = 0; a < axes; ++a)
        for (int side : {-1, 1}) {
            int64_t next = node + side * step[a];
            double p1 = v[next], pb = v[node - side * step[a]];
            if (!(isfinite(p0) && isfinite(p1) && ((p0 > 0 && p1 <= 0) || (p0 < 0 && p1 >= 0))))
                continue;
            double line = p0 / (p0 - p1);
            double A = (p1 + pb) / 2 - p0, B = (p1 - pb) / 2, disc = B * B - 4 * A * p0;
            double t = line;
            if (A != 0 && disc >= 0) {
                double best = INFINITY;
                for (double r : {(-B - sqrt(disc)) / (2 * A), (-B + sqrt(disc)) / (2 * A)})
                    if (r >= 0 && r <= 1 && fabs(r - line) < best) {
                        best = fabs(r - line);
                        t = r;
                    }
            }
            double g[3], norm2 = 0;
            for (int b = 0; b < axes; ++b) {
                int64_t where = place[b] + (b == a ? side : 0);
                g[b] = (1 - t) * gradient(node, place[b], b) + t * gradient(next, where, b);
                norm2 += g[b] * g[b];
            }
            double norm = sqrt(norm2);
            if (!(norm > 0 && isfinite(norm)))
                continue;
            double c = fabs(g[a]) / norm;
            weights += c * c;
            sum += c * c * t * c;
        }
    return weights > 0 ? (p0 > 0 ? 1 : -1) * sum / weights : p0;
}

/* Equal to a few units in the last place, NaNs and infinities alike. */
bool close(double a, double b)
{
    if (a != a || b != b)
        return a != a && b != b;
    return a == b || fabs(a - b) <= 1e-12 * fmax(1.0, fmax(fabs(a), fabs(b)));
}

/* Next to zero the values are 1/1024 rather than subnormal: the textbook
 * formula loses the root near the node to cancellation there (it gives
 * -0 for a root just behind the node), which the rule's own form keeps. */
TEST(CrossingDistance, MatchesTheFormulaOnEveryInterfaceNode)
{
    Random random = {9};
    for (const Shape &s : shapes)
        for (bool special : {false, true}) {
            std::vector<double> v = mixedValues(random, (size_t)s.rows * s.cols * s.pages, special, 1.0 / 1024);
            for (double k : interfaceNodes(s, v)) {
                LevelSet set = {s.rows, s.cols, s.pages, v.data()};
                double got = crossingDistance(set, (int64_t)k - 1);
                double want = crossingByFormula(s, v, (int64_t)k - 1);
                EXPECT_TRUE(close(got, want)) << s.rows << "x" << s.cols << "x" << s.pages << " node " << k
                                              << ": " << got << " against " << want;
            }
        }
}

TEST(CrossingDistance, WorkedCases)
{
    /* A lone negative node among ones: along each line the parabola
     * through 1, -1, 1 is zero at 1/sqrt(2), and the gradient at the
     * crossing points along the line. */
    std::vector<double> lone(5 * 5, 1.0);
    lone[12] = -1;
    EXPECT_NEAR(crossingDistance({5, 5, 1, lone.data()}, 12), -1 / sqrt(2.0), 1e-15);
    std::vector<double> ball(5 * 5 * 5, 1.0);
    ball[62] = -1;
    EXPECT_NEAR(crossingDistance({5, 5, 5, ball.data()}, 62), -1 / sqrt(2.0), 1e-15);
    /* A unit ramp across zero is a distance already: its values stay. */
    std::vector<double> ramp(6 * 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            ramp[i + j * 6] = i - 2.5;
    for (int i = 1; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(crossingDistance({6, 4, 1, ramp.data()}, i + 6), ramp[i + 6]);
    /* Signs alternating down the rows: the gradient at every crossing is
     * zero, so the value is kept; so it is next to an infinite node, and
     * where every neighbour is NaN there is no crossing. */
    std::vector<double> alternating(5 * 4);
    for (int k = 0; k < 20; ++k)
        alternating[k] = (k % 5) % 2 ? 1.0 : -1.0;
    EXPECT_EQ(crossingDistance({5, 4, 1, alternating.data()}, 7), alternating[7]);
    std::vector<double> infinite(5 * 6, 1.0);
    infinite[1 + 4 * 5] = -2;
    infinite[1 + 3 * 5] = INFINITY;
    EXPECT_EQ(crossingDistance({5, 6, 1, infinite.data()}, 1 + 4 * 5), -2.0);
    std::vector<double> lonely(5 * 5, NAN);
    lonely[12] = -1;
    EXPECT_EQ(crossingDistance({5, 5, 1, lonely.data()}, 12), -1.0);
}

TEST(CrossingAlongLine, TheRootNearestTheStraightLine)
{
    /* 1, -1, 1: the parabola's zero at 1/sqrt(2); on a straight line the
     * straight crossing; with no zero in [0, 1], or none at all, also it. */
    EXPECT_NEAR(crossingAlongLine(1, -1, 1), 1 / sqrt(2.0), 1e-15);
    EXPECT_EQ(crossingAlongLine(3, 1, -1), 0.5);
    EXPECT_EQ(crossingAlongLine(NAN, 1, -3), 0.25);
    EXPECT_EQ(crossingAlongLine(INFINITY, 2, -2), 0.5);
    EXPECT_EQ(crossingAlongLine(-1, 1, 0), 1.0);
}

} // namespace
