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

struct FileCase {
    std::string name;
    int32_t rows = 0, cols = 0, pages = 1;
    double count = 0, timeStep = 0, bandWidth = 0;
    int32_t hasHeld = 0, heldRows = 0, heldCols = 0;
    std::vector<double> held, grid, expected;
};

inline bool readCaseFile(const char *path, std::vector<FileCase> *cases)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    char magic[8];
    uint32_t n = 0;
    bool ok = fread(magic, 1, 8, f) == 8 && std::string(magic, 8) == "DRCASES2"
              && fread(&n, 4, 1, f) == 1;
    auto readDoubles = [&](std::vector<double> *v, size_t count) {
        v->resize(count);
        return count == 0 || fread(v->data(), 8, count, f) == count;
    };
    for (uint32_t k = 0; ok && k < n; ++k) {
        FileCase c;
        uint32_t len = 0;
        ok = fread(&len, 4, 1, f) == 1 && len < 4096;
        if (!ok)
            break;
        c.name.resize(len);
        ok = (len == 0 || fread(&c.name[0], 1, len, f) == len)
             && fread(&c.rows, 4, 1, f) == 1 && fread(&c.cols, 4, 1, f) == 1
             && fread(&c.pages, 4, 1, f) == 1
             && fread(&c.count, 8, 1, f) == 1 && fread(&c.timeStep, 8, 1, f) == 1
             && fread(&c.bandWidth, 8, 1, f) == 1 && fread(&c.hasHeld, 4, 1, f) == 1
             && fread(&c.heldRows, 4, 1, f) == 1 && fread(&c.heldCols, 4, 1, f) == 1
             && c.rows >= 0 && c.cols >= 0 && c.pages >= 0 && c.heldRows >= 0
             && c.heldCols >= 0
             && readDoubles(&c.held, (size_t)c.heldRows * c.heldCols)
             && readDoubles(&c.grid, (size_t)c.rows * c.cols * c.pages)
             && readDoubles(&c.expected, (size_t)c.rows * c.cols * c.pages);
        if (ok)
            cases->push_back(c);
    }
    fclose(f);
    return ok;
}

#endif
