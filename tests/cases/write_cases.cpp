/* Writes the shared case table with the outputs of the straightforward
 * transcription the kernel tests use: the expected bits for every build of
 * the module, none of them produced by the kernel under test. */
#include <stdio.h>

#include <vector>

#include "case_table.h"
#include "reference_sweep.h"

namespace {

// Bytes go out as they lie in memory, so the host must be little-endian to match the file layout.
// A zero length writes nothing, as for an empty held list.
void put(FILE *f, const void *p, size_t bytes) { fwrite(p, 1, bytes, f); }
void putInt(FILE *f, int32_t v) { put(f, &v, 4); }
void putDouble(FILE *f, double v) { put(f, &v, 8); }

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: write_cases FILE\n");
        return 2;
    }
    // Binary mode matters on Windows, where text mode would expand newline bytes inside the
    // numbers.
    FILE *f = fopen(argv[1], "wb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    std::vector<RelaxCase> cases = sharedCases();
    put(f, "DRCASES2", 8);
    uint32_t n = (uint32_t)cases.size();
    put(f, &n, 4);
    for (const RelaxCase &c : cases) {
        uint32_t len = (uint32_t)c.name.size();
        put(f, &len, 4);
        put(f, c.name.data(), len);
        putInt(f, c.rows);
        putInt(f, c.cols);
        putInt(f, c.pages);
        putDouble(f, c.count);
        putDouble(f, c.timeStep);
        putDouble(f, c.bandWidth);
        putInt(f, c.hasHeld);
        putInt(f, c.heldRows);
        putInt(f, c.heldCols);
        put(f, c.held.data(), c.held.size() * 8);
        put(f, c.grid.data(), c.grid.size() * 8);
        // The reference sweeps work in place, so they get a copy and the case keeps its input
        // grid. An absent held list and an empty one both arrive with length 0; only hasHeld in
        // the file tells them apart.
        std::vector<double> out = c.grid;
        if (c.pages == 1)
            reference::relax(c.rows, c.cols, out.data(), caseIterations(c), c.timeStep,
                             c.bandWidth, c.held.data(), (int32_t)c.held.size());
        else
            reference::relaxVolume(c.rows, c.cols, c.pages, out.data(), caseIterations(c),
                                   c.timeStep, c.bandWidth, c.held.data(), (int32_t)c.held.size());
        put(f, out.data(), out.size() * 8);
    }
    // fclose flushes what is still buffered, so a full disk may show up only here.
    if (fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    printf("wrote %u cases to %s\n", n, argv[1]);
    return 0;
}
