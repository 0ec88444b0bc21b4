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

#include "case_file_reader.h"

/* The band of the closest-point form the file holds. */
const double interfaceCaseBand = 3;

struct InterfaceFileCase {
    std::string name;
    int32_t rows = 0, cols = 0, pages = 1;
    std::vector<double> grid, held, values, bandHeld, bandValues;
};

inline bool readInterfaceCaseFile(const char *path, std::vector<InterfaceFileCase> *cases)
{
    CaseFileReader r;
    uint32_t n = 0;
    bool ok = r.open(path, "DRIFACE2", &n);
    for (uint32_t k = 0; ok && k < n; ++k) {
        InterfaceFileCase c;
        uint32_t held = 0, bandHeld = 0;
        ok = r.name(&c.name) && r.value(&c.rows) && r.value(&c.cols) && r.value(&c.pages)
             && c.rows >= 0 && c.cols >= 0 && c.pages >= 0
             && r.doubles(&c.grid, (size_t)c.rows * c.cols * c.pages)
             && r.value(&held) && r.doubles(&c.held, held) && r.doubles(&c.values, held)
             && r.value(&bandHeld) && r.doubles(&c.bandHeld, bandHeld)
             && r.doubles(&c.bandValues, bandHeld);
        if (ok)
            cases->push_back(c);
    }
    return ok;
}

#endif
