/* Choice of the column kernel, from the table of code paths
 * (code_paths.h): the first path, fastest first, that the build has and
 * the CPU and the operating system are found to support. The choice is
 * made once, at first use. */
#include "distrelax_kernel.h"
#include "column_kernel.h"
#include "cpu_support.h"

#include <atomic>

namespace {

/* -1: not chosen yet; otherwise a RelaxPath. */
std::atomic<int> activePath(-1);

/* The path is part of every CPU of the family its build is for. */
bool everyCpuOfTheFamily()
{
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
/* The machine's facts, gathered when a path is asked about: once, for the
 * choice, unless a test asks. */
bool cpuHasSse2() { return x86RunsSse2(currentX86Facts()); }
bool cpuHasAvx2() { return x86RunsAvx2(currentX86Facts()); }
bool cpuHasAvx512() { return x86RunsAvx512(currentX86Facts()); }
#endif

struct CodePath {
    const char *name;
    bool (*available)();   /* null when the build lacks the path */
    ColumnKernels kernels; /* null when the build lacks the path */
};

const CodePath codePaths[] = {
#define DISTRELAX_PATH_ROW(id, name, family, availability)                          \
    {name, DISTRELAX_IN_BUILD_##family(availability),                               \
     {DISTRELAX_IN_BUILD_##family(relaxGridColumns##id),                            \
      DISTRELAX_IN_BUILD_##family(relaxVolumeColumns##id)}},
    DISTRELAX_CODE_PATHS(DISTRELAX_PATH_ROW)
#undef DISTRELAX_PATH_ROW
};
static_assert(sizeof codePaths / sizeof codePaths[0] == relaxPathCount,
              "one row for every RelaxPath");

bool isPath(RelaxPath path)
{
    return path >= 0 && path < relaxPathCount;
}

bool pathSupported(RelaxPath path)
{
    return isPath(path) && codePaths[path].kernels.grid && codePaths[path].available();
}

/* The portable path is in the table and always available. */
RelaxPath bestPath()
{
    int path = 0;
    while (!pathSupported((RelaxPath)path))
        ++path;
    return (RelaxPath)path;
}

} // namespace

RelaxPath relaxActivePath(void)
{
    int path = activePath.load(std::memory_order_relaxed);
    if (path < 0) {
        path = bestPath();
        activePath.store(path, std::memory_order_relaxed);
    }
    return (RelaxPath)path;
}

int relaxPathAvailable(RelaxPath path)
{
    return pathSupported(path);
}

int relaxForcePath(RelaxPath path)
{
    if (!pathSupported(path))
        return 0;
    activePath.store(path, std::memory_order_relaxed);
    return 1;
}

const char *relaxPathName(RelaxPath path)
{
    return isPath(path) ? codePaths[path].name : "unknown";
}

ColumnKernels activeColumnKernels()
{
    return codePaths[relaxActivePath()].kernels;
}
