/* Callers on many threads at once, as a host's thread pool makes them:
 *   - relaxGrid on distinct grids from threads released together before
 *     any code path has been chosen, so the first calls race the choice;
 *   - mexFunction through the stand-in host, every thread on grids of its
 *     own (with and without held lists, and calls that raise);
 * each result compared byte for byte with the same call made alone. Built
 * also with ThreadSanitizer, which reports any shared state they touch.
 *
 *   concurrent_calls */
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "case_table.h"
#include "distrelax_kernel.h"
#include "standin.h"
#include "tally.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

const int threadCount = 8;
const int callsPerThread = 12;

bool sameBits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/* Holds every thread until all have arrived, so their first calls start
 * together. */
class StartLine {
public:
    explicit StartLine(int parties) : waiting_(parties) {}
    void arriveAndWait()
    {
        waiting_.fetch_sub(1);
        while (waiting_.load() > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<int> waiting_;
};

/* One call's inputs: a grid, a count, [DT EPSILON] and maybe a held list
 * in sweep order, all different from one call to the next. */
struct Job {
    int32_t rows = 0, cols = 0;
    std::vector<double> grid, held;
    int32_t iterations = 0;
    double timeStep = 0.5, bandWidth = 1.5;
    bool withHeld = false;
    bool badStepBand = false; /* [DT EPSILON] with one element: raises */
};

Job makeJob(int thread, int call)
{
    CaseRandom random(1000u * (uint64_t)thread + (uint64_t)call + 1);
    Job job;
    job.rows = 5 + random.below(60);
    job.cols = 5 + random.below(40);
    job.grid = (call % 2) ? mixedGrid(random, job.rows, job.cols)
                          : distortedCircle(job.rows, job.cols, 1.0 + thread * 0.25);
    job.iterations = 1 + random.below(7);
    job.timeStep = random.uniform(0.2, 0.6);
    const double bands[] = {0, 1.5, -0.7, 2};
    job.bandWidth = bands[(thread + call) % 4];
    job.withHeld = call % 3 == 1;
    if (job.withHeld)
        for (int32_t i = 1; i < job.rows - 1; ++i)
            for (int32_t j = 1; j < job.cols - 1; ++j)
                if (random.below(6) == 0)
                    job.held.push_back(i + (double)j * job.rows + 1);
    job.badStepBand = call % 7 == 5;
    return job;
}

std::vector<double> relaxDirectly(const Job &job)
{
    std::vector<double> grid = job.grid, snapshot(job.grid.size() + 1);
    GridView view = {job.rows, job.cols, 1, grid.data()};
    SweepSettings settings = {job.iterations, job.timeStep, job.bandWidth};
    HeldNodeList held = {job.held.data(), (int32_t)job.held.size()};
    relaxGrid(view, settings, held, snapshot.data());
    return grid;
}

struct CallResult {
    bool raised = false;
    std::string id;
    std::vector<double> values;
    bool inputUnchanged = false;
};

CallResult callModule(const Job &job)
{
    mxArray *grid = standinCreateDoubleMatrix(job.rows, job.cols, job.grid.data());
    const double count = job.iterations;
    const double band[2] = {job.timeStep, job.bandWidth};
    std::vector<mxArray *> inputs = {grid, standinCreateDoubleMatrix(1, 1, &count),
                                     standinCreateDoubleMatrix(1, job.badStepBand ? 1 : 2, band)};
    if (job.withHeld)
        inputs.push_back(standinCreateDoubleMatrix(1, job.held.size(), job.held.data()));
    std::vector<const mxArray *> prhs(inputs.begin(), inputs.end());
    mxArray *plhs[1] = {nullptr};
    CallResult r;
    r.raised = standinCall(mexFunction, 1, plhs, (int)prhs.size(), prhs.data()) != 0;
    if (r.raised)
        r.id = standinErrorId();
    if (plhs[0]) {
        const double *p = mxGetPr(plhs[0]);
        r.values.assign(p, p + mxGetNumberOfElements(plhs[0]));
    }
    std::vector<double> after(mxGetPr(grid), mxGetPr(grid) + job.grid.size());
    r.inputUnchanged = sameBits(after, job.grid);
    mxDestroyArray(plhs[0]);
    for (mxArray *a : inputs)
        mxDestroyArray(a);
    return r;
}

/* relaxGrid from every thread at once, before anything chose the path. */
void runKernelRace()
{
    std::vector<Job> jobs;
    for (int t = 0; t < threadCount; ++t)
        jobs.push_back(makeJob(t, 0));
    std::vector<std::vector<double>> raced(threadCount);
    StartLine start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            start.arriveAndWait();
            raced[t] = relaxDirectly(jobs[t]);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        check(sameBits(raced[t], relaxDirectly(jobs[t])),
              "relaxGrid on thread " + std::to_string(t) + ": same bits as alone");
    printf("code path chosen under the race: %s\n", relaxPathName(relaxActivePath()));
}

/* mexFunction from every thread at once, each on jobs of its own. */
void runModuleCalls()
{
    std::vector<std::vector<Job>> jobs(threadCount);
    std::vector<std::vector<CallResult>> alone(threadCount), together(threadCount);
    for (int t = 0; t < threadCount; ++t)
        for (int k = 0; k < callsPerThread; ++k) {
            jobs[t].push_back(makeJob(t, k));
            alone[t].push_back(callModule(jobs[t].back()));
        }
    const long arrays = standinLiveArrays(), blocks = standinLiveBlocks();
    StartLine start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            start.arriveAndWait();
            for (const Job &job : jobs[t])
                together[t].push_back(callModule(job));
        });
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        for (int k = 0; k < callsPerThread; ++k) {
            const std::string name = "thread " + std::to_string(t) + " call " + std::to_string(k);
            const CallResult &a = alone[t][k], &b = together[t][k];
            check(a.raised == jobs[t][k].badStepBand, name + ": raises only when refused alone");
            check(b.raised == a.raised && b.id == a.id, name + ": same outcome (" + b.id + ")");
            check(sameBits(b.values, a.values), name + ": same bits as alone");
            check(b.inputUnchanged, name + ": input unchanged");
        }
    check(standinLiveArrays() == arrays && standinLiveBlocks() == blocks,
          "nothing left allocated by the concurrent calls");
}

} // namespace

int main()
{
    runKernelRace();
    runModuleCalls();
    printf("%d threads, %d calls each\n", threadCount, callsPerThread);
    return finishTally();
}
