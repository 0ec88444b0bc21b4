/* What the module runners share: loading a module file's mexFunction the
 * way a host does, and an array's stored bytes, to tell that an input was
 * left as it was. */
#ifndef DISTRELAX_LOAD_MODULE_H
#define DISTRELAX_LOAD_MODULE_H

#include <stdio.h>

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "standin.h"

inline MexFunction loadModule(const char *path)
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path);
    if (!module) {
        printf("cannot load %s (error %lu)\n", path, (unsigned long)GetLastError());
        return nullptr;
    }
    return (MexFunction)(void *)GetProcAddress(module, "mexFunction");
#else
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        printf("cannot load %s: %s\n", path, dlerror());
        return nullptr;
    }
    return (MexFunction)dlsym(module, "mexFunction");
#endif
}

inline std::vector<unsigned char> bytesOf(const mxArray *a)
{
    const unsigned char *p = (const unsigned char *)standinRealData(a);
    size_t n = standinDataBytes(a);
    return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>();
}

#endif
