/* Writes the helper's case file: every grid of the shared case table, and
 * a few with the values the interface rules treat apart, with the
 * interface nodes and values of the native build's interface code, by the
 * crossing rule and in the closest-point form. Other
 * builds of the distrelax_interface module must give these bits; the
 * code's own correctness is checked against transcriptions by the
 * interface tests and the tools' tests. */
#include <math.h>
#include <stdio.h>

#include <vector>

#include "band_nodes.h"
#include "case_table.h"
#include "closest_point_form.h"
#include "crossing_distance.h"
#include "interface_case_file.h"
#include "interface_nodes.h"

namespace {

void put(FILE *f, const void *p, size_t bytes) { fwrite(p, 1, bytes, f); }
void putInt(FILE *f, int32_t v) { put(f, &v, 4); }

struct Grid {
    std::string name;
    int32_t rows, cols, pages;
    std::vector<double> values;
};

std::vector<Grid> grids()
{
    std::vector<Grid> out;
    for (const RelaxCase &c : sharedCases())
        out.push_back({c.name, c.rows, c.cols, c.pages, c.grid});
    /* A volume with zeros, NaNs and infinities among values of both signs,
     * and a disc the grid's edge cuts, whose crossings reach the boundary. */
    CaseRandom random(77);
    std::vector<double> special = mixedGrid(random, 9, 8 * 7);
    for (size_t k = 0; k < special.size(); k += 5)
        special[k] = k % 3 == 0 ? NAN : k % 3 == 1 ? INFINITY : -0.0;
    out.push_back({"interface volume of special values", 9, 8, 7, special});
    std::vector<double> cut((size_t)30 * 25);
    for (int32_t j = 0; j < 25; ++j)
        for (int32_t i = 0; i < 30; ++i)
            cut[i + (size_t)j * 30] = 1.7 * (sqrt((i - 2.5) * (i - 2.5) + (j - 12.3) * (j - 12.3)) - 9.0);
    out.push_back({"interface disc cut by the edge", 30, 25, 1, cut});
    /* Smooth shapes whose bands the closest points fill: a distorted
     * circle and sphere, and a square's corners. */
    out.push_back({"interface distorted circle", 48, 41, 1, distortedCircle(48, 41, 2.5)});
    out.push_back({"interface distorted sphere", 22, 19, 17, distortedSphere(22, 19, 17, 1.7)});
    std::vector<double> square((size_t)26 * 29);
    for (int32_t j = 0; j < 29; ++j)
        for (int32_t i = 0; i < 26; ++i) {
            double dx = fabs(i - 12.6) - 7.5, dy = fabs(j - 14.2) - 8.5;
            double outside = sqrt(fmax(dx, 0) * fmax(dx, 0) + fmax(dy, 0) * fmax(dy, 0));
            square[i + (size_t)j * 26] = 1.3 * (fmin(fmax(dx, dy), 0) + outside);
        }
    out.push_back({"interface square", 26, 29, 1, square});
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: write_interface_cases FILE\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "wb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    std::vector<Grid> all = grids();
    put(f, "DRIFACE2", 8);
    uint32_t n = (uint32_t)all.size();
    put(f, &n, 4);
    for (const Grid &g : all) {
        uint32_t len = (uint32_t)g.name.size();
        put(f, &len, 4);
        put(f, g.name.data(), len);
        putInt(f, g.rows);
        putInt(f, g.cols);
        putInt(f, g.pages);
        put(f, g.values.data(), g.values.size() * 8);
        LevelSet set = {g.rows, g.cols, g.pages, g.values.data()};
        std::vector<unsigned char> marks(g.values.size() + 1);
        std::vector<int32_t> rowCounts((size_t)g.rows + 1);
        std::vector<double> held((size_t)markInterfaceNodes(set, marks.data()));
        listMarkedInSweepOrder(set, marks.data(), interfaceMark, rowCounts.data(), held.data(), nullptr, nullptr);
        std::vector<double> values(held.size());
        for (size_t k = 0; k < held.size(); ++k)
            values[k] = crossingDistance(set, (int64_t)held[k] - 1);
        uint32_t count = (uint32_t)held.size();
        put(f, &count, 4);
        put(f, held.data(), held.size() * 8);
        put(f, values.data(), values.size() * 8);
        HeldForm band = closestPointForm(set, interfaceCaseBand);
        count = (uint32_t)band.held.size();
        put(f, &count, 4);
        put(f, band.held.data(), band.held.size() * 8);
        put(f, band.values.data(), band.values.size() * 8);
    }
    if (fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    printf("wrote %u interface cases to %s\n", n, argv[1]);
    return 0;
}
