/*
 * Builds the case list in memory, in a fixed order and from fixed seeds, so that two runs give the
 * same cases. Grid makers fill column-major vectors, makeCase and makeVolumeCase wrap them in a
 * RelaxCase, and withHeld adds a held list where a case has one. sharedCases passes one generator
 * through its matrix groups, so an extra draw in the middle changes the random grids of later
 * groups. The volume cases have a generator of their own and are not affected.
 */
#include "case_table.h"

#include <algorithm>

#include <math.h>

uint64_t CaseRandom::next()
{
    /* splitmix64 */
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits of one draw times 2^-53 give a fraction in [0, 1) that a double holds exactly. A
// fraction of 0.5 between -4 and 4 gives 0.
double CaseRandom::uniform(double lo, double hi)
{
    return lo + (hi - lo) * ((double)(next() >> 11) * (1.0 / 9007199254740992.0));
}

// n must be positive: zero would divide by zero, and a negative n would turn into a huge unsigned
// divisor. The result lies in 0 to n - 1.
int32_t CaseRandom::below(int32_t n)
{
    return (int32_t)(next() % (uint64_t)n);
}

// An element takes one draw to pick its kind and, unless case 0 makes it zero, a second for its
// value. Changing the kinds therefore also shifts the grids drawn later from the same generator.
std::vector<double> mixedGrid(CaseRandom &random, int32_t rows, int32_t cols)
{
    std::vector<double> g((size_t)rows * cols);
    for (double &v : g) {
        switch (random.below(8)) {
        case 0: v = 0.0; break;
        case 1: v = (double)(random.below(7) - 3); break;
        case 2: v = random.uniform(-1e-3, 1e-3); break;
        default: v = random.uniform(-4.0, 4.0); break;
        }
    }
    return g;
}

// The sine factor stays between 0.5 and 1.5, so with a positive scale the values keep the sign of
// the distance: negative inside the circle, positive outside. A 40 x 50 grid has its centre at row
// 18, column 27.5 and a radius of 12.
std::vector<double> distortedCircle(int32_t rows, int32_t cols, double scale)
{
    std::vector<double> g((size_t)rows * cols);
    double ci = 0.45 * rows, cj = 0.55 * cols, r = 0.3 * (rows < cols ? rows : cols);
    for (int32_t j = 0; j < cols; ++j)
        for (int32_t i = 0; i < rows; ++i) {
            double d = sqrt((i - ci) * (i - ci) + (j - cj) * (j - cj)) - r;
            g[i + (size_t)j * rows] = scale * d * (1.0 + 0.5 * sin(0.3 * i));
        }
    return g;
}

std::vector<double> distortedSphere(int32_t rows, int32_t cols, int32_t pages, double scale)
{
    std::vector<double> v((size_t)rows * cols * pages);
    // The radius follows the shortest side so that the sphere fits: 20 x 18 x 16 gives 16 and a
    // radius of 5.6 about (10, 9, 8).
    const int32_t smallest = rows < cols ? (rows < pages ? rows : pages) : (cols < pages ? cols : pages);
    const double r = 0.35 * smallest;
    for (int32_t k = 0; k < pages; ++k)
        for (int32_t j = 0; j < cols; ++j)
            for (int32_t i = 0; i < rows; ++i) {
                const double x = i - rows / 2.0, y = j - cols / 2.0, z = k - pages / 2.0;
                v[i + (size_t)j * rows + (size_t)k * rows * cols] =
                    scale * (sqrt(x * x + y * y + z * z) - r) * (1.0 + 0.3 * sin(0.4 * j));
            }
    return v;
}

int32_t caseIterations(const RelaxCase &c)
{
    // Converting a double outside int32_t is undefined, so the range is tested before the cast.
    // The bounds are open and one beyond the limits because the cast truncates: -2147483648.5
    // still fits. NaN fails both comparisons and so returns 0 too. 2.9 gives 2, -0.5 gives 0 and
    // 3e9 gives 0.
    if (!(c.count > -2147483649.0 && c.count < 2147483648.0))
        return 0;
    return (int32_t)c.count;
}

namespace {

RelaxCase makeCase(const std::string &name, int32_t rows, int32_t cols,
                   std::vector<double> grid, double count, double dt,
                   double eps)
{
    RelaxCase c;
    c.name = name;
    c.rows = rows;
    c.cols = cols;
    c.grid = grid;
    c.count = count;
    c.timeStep = dt;
    c.bandWidth = eps;
    return c;
}

// The size of held must be a multiple of heldRows, because the reader of the case file takes
// heldRows * heldCols values. Six values in 2 rows give 3 columns. An empty list becomes 0 x 0 but
// still sets hasHeld, unlike a case with no fourth input.
void withHeld(RelaxCase &c, std::vector<double> held, int32_t heldRows = 1)
{
    c.hasHeld = true;
    c.held = held;
    c.heldRows = held.empty() ? 0 : heldRows;
    c.heldCols = held.empty() ? 0 : (int32_t)held.size() / heldRows;
}

/* The 1-based indices of all interior nodes in sweep (row-major) order,
 * and in linear (column-major) order. */
std::vector<double> interiorSweepOrder(int32_t rows, int32_t cols)
{
    std::vector<double> v;
    // The bounds leave out the boundary, so a side shorter than 3 gives an empty list. For 4 x 4
    // this order is 6, 10, 7, 11, where interiorLinearOrder gives 6, 7, 10, 11.
    for (int32_t i = 1; i < rows - 1; ++i)
        for (int32_t j = 1; j < cols - 1; ++j)
            v.push_back(i + (double)j * rows + 1);
    return v;
}

std::vector<double> interiorLinearOrder(int32_t rows, int32_t cols)
{
    std::vector<double> v;
    for (int32_t j = 1; j < cols - 1; ++j)
        for (int32_t i = 1; i < rows - 1; ++i)
            v.push_back(i + (double)j * rows + 1);
    return v;
}

// step must be at least 1, or the loop would not advance. The first element is kept and the order
// is unchanged.
std::vector<double> every(const std::vector<double> &v, size_t step)
{
    std::vector<double> out;
    for (size_t k = 0; k < v.size(); k += step)
        out.push_back(v[k]);
    return out;
}

RelaxCase makeVolumeCase(const std::string &name, int32_t rows, int32_t cols, int32_t pages,
                         std::vector<double> grid, double count, double dt, double eps)
{
    RelaxCase c = makeCase(name, rows, cols, grid, count, dt, eps);
    c.pages = pages;
    return c;
}

/* The interior of a volume in sweep order: pages, then rows, then
 * columns. */
std::vector<double> volumeSweepOrder(int32_t rows, int32_t cols, int32_t pages)
{
    // In a 6 x 5 x 5 volume the list starts 38, 44, 50, 39 and has 36 entries, 12 per interior
    // page.
    std::vector<double> v;
    for (int32_t k = 1; k < pages - 1; ++k)
        for (int32_t i = 1; i < rows - 1; ++i)
            for (int32_t j = 1; j < cols - 1; ++j)
                v.push_back(i + (double)j * rows + (double)k * rows * cols + 1);
    return v;
}

/* Volumes: every module reads them as M x N x P arrays. */
void addVolumeCases(std::vector<RelaxCase> &cases)
{
    CaseRandom random(777);
    std::vector<double> centre(27, 0.0);
    centre[13] = 1.0;
    cases.push_back(makeVolumeCase("volume centre 3x3x3 eps 0", 3, 3, 3, centre, 1, 0.5, 0));
    cases.push_back(makeVolumeCase("volume centre 3x3x3 eps 2", 3, 3, 3, centre, 1, 0.5, 2));
    std::vector<double> pagesRamp(5 * 4 * 6);
    // A page has 5 * 4 = 20 elements, so the integer division yields the page number and the
    // values run from -2 to 3.
    for (size_t k = 0; k < pagesRamp.size(); ++k)
        pagesRamp[k] = (double)(k / 20) - 2.0;
    cases.push_back(makeVolumeCase("volume ramp along the pages", 5, 4, 6, pagesRamp, 4, 0.7, 1.5));
    const double bands[] = {0, 1.5, -1.5, NAN, INFINITY};
    for (double eps : bands)
        cases.push_back(makeVolumeCase("volume mixed 6x7x5 eps " + std::to_string(eps), 6, 7, 5,
                                       mixedGrid(random, 6, 7 * 5), 3, 0.45, eps));
    cases.push_back(makeVolumeCase("volume sphere 20x18x16", 20, 18, 16,
                                   distortedSphere(20, 18, 16, 1.7), 8, 0.5, 1.5));
    cases.push_back(makeVolumeCase("volume of two pages", 6, 5, 2, mixedGrid(random, 6, 10), 3, 0.5, 1.5));
    cases.push_back(makeVolumeCase("volume of no pages", 4, 4, 0, {}, 3, 0.5, 1.5));
    cases.push_back(makeVolumeCase("volume count 2.9", 5, 5, 5, mixedGrid(random, 5, 25), 2.9, 0.5, 1.0));

    std::vector<double> special = mixedGrid(random, 7, 6 * 5);
    const double values[] = {NAN, INFINITY, -INFINITY, -0.0, 1e300, -1e300, 4.9e-324};
    for (size_t k = 0; k < special.size(); k += 11)
        special[k] = values[(k / 11) % 7];
    cases.push_back(makeVolumeCase("volume special values", 7, 6, 5, special, 2, 0.5, 1.5));

    const int32_t M = 6, N = 5, P = 5;
    const std::vector<double> g = mixedGrid(random, M, N * P);
    const std::vector<double> order = volumeSweepOrder(M, N, P);
    RelaxCase inOrder = makeVolumeCase("volume held in sweep order", M, N, P, g, 3, 0.5, 1.5);
    withHeld(inOrder, every(order, 3));
    cases.push_back(inOrder);
    RelaxCase asMatrix = makeVolumeCase("volume held as a matrix", M, N, P, g, 3, 0.5, 1.5);
    std::vector<double> twelve(order.begin(), order.begin() + 12);
    withHeld(asMatrix, twelve, 3);
    cases.push_back(asMatrix);
    std::vector<double> sorted = every(order, 2);
    // Sorting the indices gives column-major order: the first page's 38, 50, 45, 40, 52, 47
    // becomes 38, 40, 45, 47, 50, 52.
    std::sort(sorted.begin(), sorted.end());
    RelaxCase columnOrder = makeVolumeCase("volume held in column order", M, N, P, g, 3, 0.5, 1.5);
    withHeld(columnOrder, sorted);
    cases.push_back(columnOrder);
    std::vector<double> cut = every(order, 2);
    // Index 1 is a corner of the volume, put after five interior nodes so that the list is
    // interrupted partway rather than at its start.
    cut.insert(cut.begin() + 5, 1.0);
    RelaxCase blocked = makeVolumeCase("volume held, cut by a face node", M, N, P, g, 3, 0.5, 1.5);
    withHeld(blocked, cut);
    cases.push_back(blocked);
}

} // namespace

std::vector<RelaxCase> sharedCases()
{
    std::vector<RelaxCase> cases;
    const double nan = NAN, inf = INFINITY;

    std::vector<double> centre(9, 0.0);
    centre[4] = 1.0;
    cases.push_back(makeCase("centre 3x3 eps 0", 3, 3, centre, 1, 0.5, 0));
    cases.push_back(makeCase("centre 3x3 eps 0 twice", 3, 3, centre, 2, 0.5, 0));
    cases.push_back(makeCase("centre 3x3 eps 2", 3, 3, centre, 1, 0.5, 2));

    {
        std::vector<double> rampRows(7 * 9), rampCols(8 * 6);
        for (int32_t j = 0; j < 9; ++j)
            for (int32_t i = 0; i < 7; ++i)
                rampRows[i + j * 7] = i;
        for (int32_t j = 0; j < 6; ++j)
            for (int32_t i = 0; i < 8; ++i)
                rampCols[i + j * 8] = 10.0 - j;
        cases.push_back(makeCase("ramp down the rows", 7, 9, rampRows, 5, 0.3, 1.5));
        cases.push_back(makeCase("ramp falling along columns", 8, 6, rampCols, 4, 0.7, 0));
    }

    {
        std::vector<double> g(16, 0.0);
        // These are the four interior nodes counted from 0; the held lists below count from 1 and
        // call them 6, 7, 10 and 11.
        for (int k : {5, 6, 9, 10})
            g[k] = 1.0;
        const std::vector<std::vector<double>> lists = {
            {6, 7, 10}, {6, 10, 7}, {1, 6}, {6.9}, {6, 6, 10}};
        RelaxCase none = makeCase("held 4x4 none", 4, 4, g, 1, 0.5, 0);
        cases.push_back(none);
        for (const auto &list : lists) {
            std::string name = "held 4x4";
            for (double v : list)
                name += " " + std::to_string(v).substr(0, 3);
            RelaxCase c = makeCase(name, 4, 4, g, 1, 0.5, 0);
            withHeld(c, list);
            cases.push_back(c);
        }
        RelaxCase empty = makeCase("held 4x4 empty fourth", 4, 4, g, 1, 0.5, 0);
        withHeld(empty, {});
        cases.push_back(empty);
    }

    CaseRandom random(20261222);
    struct Size { int32_t rows, cols; };
    const Size sizes[] = {{5, 7}, {13, 11}, {3, 3}, {17, 4}, {4, 17},
                          {33, 9}, {64, 3}, {3, 64}, {2, 9}, {9, 2},
                          {1, 5}, {5, 1}, {0, 0}, {0, 4}, {31, 37},
                          {6, 6}, {7, 5}, {10, 10}, {21, 19}, {8, 3}};
    const double bands[] = {0, 1.5, -0.7, 0.05, 1e-60, inf, nan, 1e300, -inf, 4};
    const double counts[] = {1, 3, 2.9, 4, 2};
    int n = 0;
    for (const Size &s : sizes) {
        // n counts cases across both loops, so the two variants of a size get neighbouring bands
        // and counts. Since 5 divides 10, a band comes with the same count each time: n = 12 picks
        // -0.7 and 2.9. The time step is 0.3, then 0.4.
        for (int variant = 0; variant < 2; ++variant, ++n) {
            double eps = bands[n % 10];
            double count = counts[n % 5];
            RelaxCase c = makeCase("mixed " + std::to_string(s.rows) + "x"
                                       + std::to_string(s.cols) + " #" + std::to_string(n),
                                   s.rows, s.cols, mixedGrid(random, s.rows, s.cols),
                                   count, 0.3 + 0.1 * variant, eps);
            cases.push_back(c);
        }
    }

    {
        const int32_t M = 11, N = 9;
        std::vector<double> sweep = interiorSweepOrder(M, N);
        std::vector<double> linear = interiorLinearOrder(M, N);
        struct HeldKind { const char *name; std::vector<double> list; int32_t heldRows; };
        // The last member is the row count of the held input; the column kind passes its whole
        // length, which leaves one column. The grid has 99 nodes, so 104 lies outside it. In the
        // fractional list 13.9 truncates to 13, its own node, but 35.5 truncates to 35, a
        // neighbour of 36.
        std::vector<HeldKind> kinds = {
            {"sweep order", every(sweep, 3), 1},
            {"sweep order column", every(sweep, 2), (int32_t)every(sweep, 2).size()},
            {"linear order", every(linear, 4), 1},
            {"repeated", {sweep[1], sweep[1], sweep[5]}, 1},
            {"boundary first", {1, sweep[0], sweep[3]}, 1},
            {"out of grid", {sweep[2], (double)M * N + 5, sweep[7]}, 1},
            {"zero", {0, sweep[0]}, 1},
            {"negative", {sweep[0], -13, sweep[4]}, 1},
            {"nan", {sweep[0], nan, sweep[4]}, 1},
            {"infinite", {sweep[2], inf, sweep[6]}, 1},
            {"huge", {sweep[2], 3e9, sweep[6]}, 1},
            {"fractional", {sweep[0] + 0.9, sweep[3] + 0.5, sweep[9] - 0.5}, 1},
            {"negative fraction", {-0.5, sweep[0]}, 1},
            {"matrix 2x3", {sweep[0], sweep[1], sweep[2], sweep[4], sweep[8], sweep[9]}, 2},
            {"all interior", sweep, 1},
        };
        double eps[] = {0, 1.5, 0.3};
        int e = 0;
        for (const HeldKind &k : kinds) {
            RelaxCase c = makeCase(std::string("held ") + k.name, M, N,
                                   mixedGrid(random, M, N), 3, 0.4, eps[e++ % 3]);
            withHeld(c, k.list, k.heldRows);
            cases.push_back(c);
        }
    }

    {
        const int32_t M = 9, N = 8;
        std::vector<double> g = mixedGrid(random, M, N);
        // One grid serves the five bands, so those cases differ only in eps. The replaced elements
        // are interior nodes, and 20 and 21 are neighbours in a column, where infinity meets
        // -infinity.
        g[10] = nan;
        g[20] = inf;
        g[21] = -inf;
        g[30] = 1e300;
        g[31] = -1e300;
        g[40] = 4.9e-324;
        g[41] = -0.0;
        g[50] = 1e200;
        g[51] = -2.2250738585072014e-308;
        const double bandsSpecial[] = {0, 1.5, -2, 1e-60, nan};
        for (double eps : bandsSpecial)
            cases.push_back(makeCase("special values eps " + std::to_string(eps), M, N, g, 2, 0.5, eps));
        // Every third element is negative and magnitudes run from 1e200 to 7e200, so squaring a
        // value overflows a double.
        std::vector<double> huge(M * N);
        for (size_t k = 0; k < huge.size(); ++k)
            huge[k] = (k % 3 ? 1 : -1) * 1e200 * (double)(k % 7 + 1);
        cases.push_back(makeCase("huge neighbours eps 1.5", M, N, huge, 1, 0.5, 1.5));
        cases.push_back(makeCase("huge neighbours eps 0", M, N, huge, 1, 0.5, 0));
    }

    {
        std::vector<double> g = mixedGrid(random, 7, 7);
        // Through caseIterations these become 0, -1, 0, 0, 0, 0, 0, 0, 2 and 1; 2147483648.0 is
        // the first whole number above the int32_t range.
        const double countValues[] = {0, -1, 0.5, -0.5, nan, 3e9, -3e9, 2147483648.0, 2.9, 1.999};
        for (double count : countValues)
            cases.push_back(makeCase("count " + std::to_string(count), 7, 7, g, count, 0.5, 1.0));
        const double steps[] = {0, -0.5, nan, inf, 1e300};
        for (double dt : steps)
            cases.push_back(makeCase("step " + std::to_string(dt), 7, 7, g, 2, dt, 1.0));
    }

    cases.push_back(makeCase("distorted circle 40x50", 40, 50, distortedCircle(40, 50, 2.5), 10, 0.5, 1.5));
    cases.push_back(makeCase("distorted circle 37x23 eps 0", 37, 23, distortedCircle(37, 23, 0.4), 7, 0.5, 0));
    addVolumeCases(cases);
    return cases;
}
