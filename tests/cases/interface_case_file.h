/* The helper's case file: grids with the interface nodes and values the
 * native build's interface code gave them, read by every test of the
 * distrelax_interface module (stand-in hosts, Windows, 64-bit ARM). All
 * numbers little-endian, one record per case:
 *   uint32 name length, name bytes, int32 rows, int32 cols, int32 pages,
 *   double grid[rows*cols*pages], uint32 held count H,
 *   double held[H], double values[H],
 *   and the same for the closest-point form of band interfaceCaseBand:
 *   uint32 count B, double bandHeld[B], double bandValues[B]
 * after a header of the 8 bytes "DRIFACE2" and a uint32 case count. */
#ifndef DISTRELAX_INTERFACE_CASE_FILE_H
#define DISTRELAX_INTERFACE_CASE_FILE_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

/* The band of the closest-point form the file holds. */
const double interfaceCaseBand = 3;

struct InterfaceFileCase {
    std::string name;
    int32_t rows = 0, cols = 0, pages = 1;
    std::vector<double> grid, held, values, bandHeld, bandValues;
};

inline bool readInterfaceCaseFile(const char *path, std::vector<InterfaceFileCase> *cases)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    char magic[8];
    uint32_t n = 0;
    bool ok = fread(magic, 1, 8, f) == 8 && std::string(magic, 8) == "DRIFACE2"
              && fread(&n, 4, 1, f) == 1;
    auto readDoubles = [&](std::vector<double> *v, size_t count) {
        v->resize(count);
        return count == 0 || fread(v->data(), 8, count, f) == count;
    };
    for (uint32_t k = 0; ok && k < n; ++k) {
        InterfaceFileCase c;
        uint32_t len = 0, held = 0, bandHeld = 0;
        ok = fread(&len, 4, 1, f) == 1 && len < 4096;
        if (!ok)
            break;
        c.name.resize(len);
        ok = (len == 0 || fread(&c.name[0], 1, len, f) == len)
             && fread(&c.rows, 4, 1, f) == 1 && fread(&c.cols, 4, 1, f) == 1
             && fread(&c.pages, 4, 1, f) == 1 && c.rows >= 0 && c.cols >= 0 && c.pages >= 0
             && readDoubles(&c.grid, (size_t)c.rows * c.cols * c.pages)
             && fread(&held, 4, 1, f) == 1 && readDoubles(&c.held, held)
             && readDoubles(&c.values, held) && fread(&bandHeld, 4, 1, f) == 1
             && readDoubles(&c.bandHeld, bandHeld) && readDoubles(&c.bandValues, bandHeld);
        if (ok)
            cases->push_back(c);
    }
    fclose(f);
    return ok;
}

#endif
