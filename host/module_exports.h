/* What a module exports, included once by each module's gateway: the
 * marking of mexFunction, and in the Octave modules the marker of the MEX
 * interface version. */
#ifndef DISTRELAX_MODULE_EXPORTS_H
#define DISTRELAX_MODULE_EXPORTS_H

#if defined(_WIN32)
#define DISTRELAX_EXPORT __declspec(dllexport)
#else
#define DISTRELAX_EXPORT __attribute__((visibility("default")))
#endif

#if defined(DISTRELAX_HOST_OCTAVE)
/* Octave 10 and later load a MEX module only when it exports this marker
 * of the MEX interface version it was built for, and refuse it otherwise
 * ("No SOVERSION found in .mex file"); earlier versions never look for
 * it. From Octave 10 on, mkoctfile --mex links in a definition of its own,
 * which wins over this weak one; with an older mkoctfile this one is the
 * definition, with the value the current hosts expect. */
extern "C" DISTRELAX_EXPORT __attribute__((weak)) const int __octave_mex_soversion__ = 1;
#endif

#endif
