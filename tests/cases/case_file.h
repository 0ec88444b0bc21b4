/* The case file: the shared case table with the outputs the native build
 * computed, read by every module test (stand-in hosts, Windows, Octave).
 * All numbers little-endian, one record per case:
 *   uint32 name length, name bytes,
 *   int32 rows, int32 cols, int32 pages, double count, double timeStep,
 *   double bandWidth, int32 hasHeld, int32 heldRows, int32 heldCols,
 *   double held[heldRows*heldCols],
 *   double grid[rows*cols*pages], double expected[rows*cols*pages]
 * after a header of the 8 bytes "DRCASES2" and a uint32 case count. pages
 * is 1 for a matrix, anything else for an M x N x P volume. */
#ifndef DISTRELAX_CASE_FILE_H
#define DISTRELAX_CASE_FILE_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "case_file_reader.h"

struct FileCase {
    std::string name;
    int32_t rows = 0, cols = 0, pages = 1;
    double count = 0, timeStep = 0, bandWidth = 0;
    int32_t hasHeld = 0, heldRows = 0, heldCols = 0;
    std::vector<double> held, grid, expected;
};

inline bool readCaseFile(const char *path, std::vector<FileCase> *cases)
{
    CaseFileReader r;
    uint32_t n = 0;
    bool ok = r.open(path, "DRCASES2", &n);
    for (uint32_t k = 0; ok && k < n; ++k) {
        FileCase c;
        ok = r.name(&c.name) && r.value(&c.rows) && r.value(&c.cols) && r.value(&c.pages)
             && r.value(&c.count) && r.value(&c.timeStep) && r.value(&c.bandWidth)
             && r.value(&c.hasHeld) && r.value(&c.heldRows) && r.value(&c.heldCols)
             && c.rows >= 0 && c.cols >= 0 && c.pages >= 0 && c.heldRows >= 0 && c.heldCols >= 0
             && r.doubles(&c.held, (size_t)c.heldRows * c.heldCols)
             && r.doubles(&c.grid, (size_t)c.rows * c.cols * c.pages)
             && r.doubles(&c.expected, (size_t)c.rows * c.cols * c.pages);
        if (ok)
            cases->push_back(c);
    }
    return ok;
}

#endif
