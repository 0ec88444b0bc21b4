/* The shipped relaxGrid against the straightforward transcription of the
 * tests, on the same inputs in the same run, with the machine's floors:
 * one vector square root per element in the vector width of the path
 * being timed (cache-resident limit) and a block copy (the limit for
 * grids beyond the cache). Every case first checks that both give the
 * same bits. A summary table of the fastest calls follows the usual
 * output; a held case's ratio to the free sweep is taken against free
 * calls made in turn with its own. --path=NAME times another code path
 * than the CPU's default. */
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "case_table.h"
#include "distrelax_kernel.h"
#include "reference_sweep.h"

/* One square-root loop per code path, in that path's vector width
 * (floor_<path>.cpp); only the builds of a path's family have it. */
#define DISTRELAX_DECLARE_FLOOR_LOOP(id, name, family, availability) \
    void sqrtLoop##id(const double *in, double *out, size_t n);
DISTRELAX_CODE_PATHS(DISTRELAX_DECLARE_FLOOR_LOOP)
#undef DISTRELAX_DECLARE_FLOOR_LOOP

namespace {

typedef void (*SqrtLoop)(const double *in, double *out, size_t n);

const SqrtLoop sqrtLoops[] = {
#define DISTRELAX_FLOOR_LOOP_ROW(id, name, family, availability) \
    DISTRELAX_IN_BUILD_##family(sqrtLoop##id),
    DISTRELAX_CODE_PATHS(DISTRELAX_FLOOR_LOOP_ROW)
#undef DISTRELAX_FLOOR_LOOP_ROW
};
static_assert(sizeof sqrtLoops / sizeof sqrtLoops[0] == relaxPathCount,
              "one floor loop for every RelaxPath");

/* pages 1: a 2-D grid; otherwise a volume. */
struct Shape {
    int32_t rows, cols, pages;
};

const Shape shapes[] = {{64, 64, 1},   {256, 256, 1},   {1024, 1024, 1}, {2048, 2048, 1},
                        {4096, 4096, 1}, {3000, 700, 1}, {64, 64, 64},    {128, 128, 128},
                        {256, 256, 256}, {512, 512, 8}};
const int32_t iterationsPerCall = 10;

struct Input {
    std::vector<double> grid;
    std::vector<double> held;
};

/* The held lists timed: none, every seventh interior node (a long, dense
 * list), and the nodes next to the interface, which callers hold to keep
 * it in place (distrelax_redistance). */
enum HeldList { heldNone, heldEverySeventh, heldInterface };

const char *heldListName(HeldList list)
{
    return list == heldNone ? "free" : list == heldEverySeventh ? "held" : "interface";
}

/* Which side of zero a value lies on, for the interface rule: 1, -1, 0,
 * or 2 for NaN, which has no side and differs from every value, NaN
 * included. */
int sideOf(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : v == 0 ? 0 : 2;
}

/* The interior nodes whose side differs from one of their four
 * neighbours' (six in a volume), in sweep order: the list
 * distrelax_held (phi, 'interface') makes. */
std::vector<double> interfaceList(Shape s, const std::vector<double> &grid)
{
    std::vector<double> held;
    const int64_t page = (int64_t)s.rows * s.cols;
    const bool volume = s.pages != 1;
    const int32_t firstPage = volume ? 1 : 0, lastPage = volume ? s.pages - 2 : 0;
    for (int32_t k = firstPage; k <= lastPage; ++k)
        for (int32_t i = 1; i < s.rows - 1; ++i)
            for (int32_t j = 1; j < s.cols - 1; ++j) {
                const int64_t n = i + (int64_t)j * s.rows + k * page;
                const int c = sideOf(grid[n]);
                int64_t neighbours[6] = {n - 1, n + 1, n - s.rows, n + s.rows, n - page, n + page};
                bool differs = false;
                for (int m = 0; m < (volume ? 6 : 4); ++m) {
                    const int other = sideOf(grid[neighbours[m]]);
                    differs |= c == 2 || other == 2 || other != c;
                }
                if (differs)
                    held.push_back((double)n + 1);
            }
    return held;
}

/* A signed distance to a circle (a sphere in a volume), distorted so its
 * gradient is far from 1: most nodes lie outside the band, as in use. */
Input makeInput(Shape s, HeldList list)
{
    Input in;
    in.grid = s.pages == 1 ? distortedCircle(s.rows, s.cols, 1.7)
                           : distortedSphere(s.rows, s.cols, s.pages, 1.7);
    if (list == heldEverySeventh) {
        /* Every seventh interior node, in sweep order: a long list. */
        int64_t n = 0;
        const int32_t firstPage = s.pages == 1 ? 0 : 1, lastPage = s.pages == 1 ? 0 : s.pages - 2;
        for (int32_t k = firstPage; k <= lastPage; ++k)
            for (int32_t i = 1; i < s.rows - 1; ++i)
                for (int32_t j = 1; j < s.cols - 1; ++j)
                    if (n++ % 7 == 0)
                        in.held.push_back(i + (double)j * s.rows + (double)k * s.rows * s.cols + 1);
    }
    if (list == heldInterface)
        in.held = interfaceList(s, in.grid);
    return in;
}

/* The recommended steps: a volume's sweep is stable only up to 1/sqrt(6)
 * (docs/design.md, "The step limit"). */
double timeStep(Shape s)
{
    return s.pages == 1 ? 0.5 : 0.35;
}

double interiorNodes(Shape s)
{
    return (double)(s.rows - 2) * (s.cols - 2) * (s.pages == 1 ? 1 : s.pages - 2);
}

void runShipped(Shape s, const std::vector<double> &held, double eps, std::vector<double> &grid,
                std::vector<double> &snapshot)
{
    GridView g = {s.rows, s.cols, s.pages, grid.data()};
    SweepSettings settings = {iterationsPerCall, timeStep(s), eps};
    HeldNodeList h = {held.data(), (int32_t)held.size()};
    relaxGrid(g, settings, h, snapshot.data());
}

void runReference(Shape s, const Input &in, double eps, std::vector<double> &grid)
{
    if (s.pages == 1)
        reference::relax(s.rows, s.cols, grid.data(), iterationsPerCall, timeStep(s), eps,
                         in.held.data(), (int32_t)in.held.size());
    else
        reference::relaxVolume(s.rows, s.cols, s.pages, grid.data(), iterationsPerCall, timeStep(s), eps,
                               in.held.data(), (int32_t)in.held.size());
}

bool sameBits(Shape s, const Input &in, double eps)
{
    std::vector<double> a = in.grid, b = in.grid, snapshot(a.size());
    runShipped(s, in.held, eps, a, snapshot);
    runReference(s, in, eps, b);
    return memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool allSame = true;

/* Sets the time of the iteration that took `seconds` and returns the
 * fastest so far. The summary compares fastest calls: on a shared or busy
 * machine some calls run at half speed or worse, and two means taken over
 * different windows would compare the code under different loads. */
double recordIteration(benchmark::State &state, double seconds, double best)
{
    state.SetIterationTime(seconds);
    return seconds < best ? seconds : best;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/* The seconds of call(), which relaxes grid from a fresh copy of `from`:
 * only the call is timed (pausing the benchmark's own clock costs more
 * than a small grid's call). */
template <class Call>
double timedCall(const std::vector<double> &from, std::vector<double> &grid, Call call)
{
    grid = from;
    benchmark::ClobberMemory();
    auto start = std::chrono::steady_clock::now();
    call();
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
    return secondsSince(start);
}

/* A shipped case with held nodes also calls the free sweep after each of
 * its calls, outside the benchmark's time: the summary's "x free" of the
 * case divides by the fastest of those, made in turn with the held calls
 * and so under the same load, where the free case's own fastest call may
 * have met the machine at another speed. */
void relaxBenchmark(benchmark::State &state, Shape s, double eps, HeldList list, bool reference)
{
    Input in = makeInput(s, list);
    if (!reference && !sameBits(s, in, eps)) {
        allSame = false;
        state.SkipWithError("shipped and transcription differ");
        return;
    }
    const bool freeInTurn = !reference && list != heldNone;
    const std::vector<double> noHeld;
    std::vector<double> grid = in.grid, snapshot(in.grid.size());
    double best = HUGE_VAL, bestFree = HUGE_VAL;
    for (auto _ : state) {
        const double seconds = timedCall(in.grid, grid, [&] {
            if (reference)
                runReference(s, in, eps, grid);
            else
                runShipped(s, in.held, eps, grid, snapshot);
        });
        best = recordIteration(state, seconds, best);
        if (freeInTurn) {
            const double free =
                timedCall(in.grid, grid, [&] { runShipped(s, noHeld, eps, grid, snapshot); });
            bestFree = free < bestFree ? free : bestFree;
        }
    }
    double updates = interiorNodes(s) * iterationsPerCall;
    state.counters["ns_per_update"] = benchmark::Counter(
        updates * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["best_ns_per_update"] = best * 1e9 / updates;
    if (freeInTurn)
        state.counters["free_in_turn_ns_per_update"] = bestFree * 1e9 / updates;
}

void floorBenchmark(benchmark::State &state, Shape s, bool copy)
{
    size_t n = (size_t)s.rows * s.cols * s.pages;
    /* Both halves of one buffer, 512 bytes apart beyond a multiple of
     * 4 KB: two allocations of one size can land just past a 4 KB
     * multiple from each other, where some CPUs run the C library's block
     * copy many times slower, and the floor is the copy's best speed. */
    const size_t pageDoubles = 4096 / sizeof(double);
    const size_t gap = (n + pageDoubles - 1) / pageDoubles * pageDoubles + 64;
    std::vector<double> buffer(gap + n);
    double *in = buffer.data(), *out = buffer.data() + gap;
    for (size_t k = 0; k < n; ++k)
        in[k] = 1.0 + (double)(k % 97);
    /* In the vector width of the path being timed. */
    const SqrtLoop sqrtLoop = sqrtLoops[relaxActivePath()];
    double best = HUGE_VAL;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (copy)
            memcpy(out, in, n * sizeof(double));
        else
            sqrtLoop(in, out, n);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        best = recordIteration(state, secondsSince(start), best);
    }
    state.counters["ns_per_element"] = benchmark::Counter(
        n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["best_ns_per_element"] = best * 1e9 / (double)n;
}

std::string shapeName(Shape s)
{
    std::string name = std::to_string(s.rows) + "x" + std::to_string(s.cols);
    return s.pages == 1 ? name : name + "x" + std::to_string(s.pages);
}

/* Collects the per-element figures for the summary. Plain text: a
 * reporter given to the library does not take its colour flag. */
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> figure;
    /* A held case's free calls made in turn with its own. */
    std::map<std::string, double> freeInTurn;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            for (const char *key : {"best_ns_per_update", "best_ns_per_element"}) {
                auto it = r.counters.find(key);
                if (it != r.counters.end())
                    figure[r.run_name.function_name] = it->second.value;
            }
            auto inTurn = r.counters.find("free_in_turn_ns_per_update");
            if (inTurn != r.counters.end())
                freeInTurn[r.run_name.function_name] = inTurn->second.value;
        }
    }
};

/* --path=NAME: the code path to time (default: the one the CPU gets),
 * so two paths can be timed in one sitting. Removed from argv; false for
 * a path this build or CPU lacks. */
bool choosePath(int *argc, char **argv)
{
    const std::string flag = "--path=";
    int kept = 1;
    bool ok = true;
    for (int k = 1; k < *argc; ++k) {
        const std::string arg = argv[k];
        if (arg.compare(0, flag.size(), flag) != 0) {
            argv[kept++] = argv[k];
            continue;
        }
        bool found = false;
        for (int path = 0; path < relaxPathCount; ++path)
            if (arg.substr(flag.size()) == relaxPathName((RelaxPath)path))
                found = relaxForcePath((RelaxPath)path) != 0;
        if (!found) {
            fprintf(stderr, "%s: no such path here\n", arg.c_str());
            ok = false;
        }
    }
    *argc = kept;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (!choosePath(&argc, argv))
        return 2;
    const double bands[] = {1.5, 0.0};
    for (Shape s : shapes) {
        std::string n = shapeName(s);
        for (double eps : bands)
            for (HeldList held : {heldNone, heldEverySeventh, heldInterface})
                for (bool reference : {false, true}) {
                    std::string name = std::string(reference ? "transcription/" : "shipped/") + n
                                       + "/eps" + (eps == 0 ? "0" : "1.5") + "/" + heldListName(held);
                    benchmark::RegisterBenchmark(name.c_str(), relaxBenchmark, s, eps, held, reference)
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime()
                        ->MinTime(reference ? 0.1 : 0.5);
                }
        benchmark::RegisterBenchmark(("floor_sqrt/" + n).c_str(), floorBenchmark, s, false)->UseManualTime();
        benchmark::RegisterBenchmark(("floor_copy/" + n).c_str(), floorBenchmark, s, true)->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    printf("\npath: %s; %d iterations per call; ns per node update, fastest call;\n"
           "x free: against the free calls made in turn with the case's own\n",
           relaxPathName(relaxActivePath()), iterationsPerCall);
    printf("%-12s %-4s %-9s %10s %12s %9s %10s %10s %9s %8s\n", "grid", "eps", "held", "shipped",
           "transcribed", "speed-up", "sqrt floor", "copy", "x floor", "x free");
    for (Shape s : shapes) {
        std::string n = shapeName(s);
        double sq = reporter.figure["floor_sqrt/" + n], cp = reporter.figure["floor_copy/" + n];
        for (double eps : bands)
            for (HeldList held : {heldNone, heldEverySeventh, heldInterface}) {
                std::string tail = n + "/eps" + (eps == 0 ? "0" : "1.5") + "/" + heldListName(held);
                double a = reporter.figure["shipped/" + tail], b = reporter.figure["transcription/" + tail];
                if (a <= 0 || b <= 0)
                    continue;
                const double free = held == heldNone ? a : reporter.freeInTurn["shipped/" + tail];
                printf("%-12s %-4s %-9s %10.3f %12.3f %8.1fx %10.3f %10.3f %8.2fx %7.2fx\n", n.c_str(),
                       eps == 0 ? "0" : "1.5", heldListName(held), a, b, b / a, sq, cp, a / sq,
                       free > 0 ? a / free : 0.0);
            }
    }
    if (!allSame) {
        printf("FAIL: the shipped kernel and the transcription differ\n");
        return 1;
    }
    return 0;
}
