/* What reading either case file takes (case_file.h, interface_case_file.h):
 * a header of 8 magic bytes and a uint32 record count, then records of
 * little-endian numbers, length-prefixed names and runs of doubles. Each
 * read says whether it got all it asked for; the file closes with the
 * reader. */
#ifndef DISTRELAX_CASE_FILE_READER_H
#define DISTRELAX_CASE_FILE_READER_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

struct CaseFileReader {
    FILE *f = nullptr;

    CaseFileReader() = default;
    CaseFileReader(const CaseFileReader &) = delete;
    CaseFileReader &operator=(const CaseFileReader &) = delete;
    ~CaseFileReader()
    {
        if (f)
            fclose(f);
    }

    /* Opens path and reads its header: the magic bytes, then the count of
     * records. */
    bool open(const char *path, const char *magic, uint32_t *records)
    {
        f = fopen(path, "rb");
        char got[8];
        return f && fread(got, 1, 8, f) == 8 && std::string(got, 8) == std::string(magic, 8)
               && fread(records, 4, 1, f) == 1;
    }

    template <class T>
    bool value(T *v)
    {
        return fread(v, sizeof *v, 1, f) == 1;
    }

    /* A uint32 length under 4096, then that many bytes. */
    bool name(std::string *s)
    {
        uint32_t len = 0;
        if (!value(&len) || len >= 4096)
            return false;
        s->resize(len);
        return len == 0 || fread(&(*s)[0], 1, len, f) == len;
    }

    bool doubles(std::vector<double> *v, size_t count)
    {
        v->resize(count);
        return count == 0 || fread(v->data(), 8, count, f) == count;
    }
};

#endif
