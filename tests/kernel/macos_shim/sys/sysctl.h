/* What kernel/cpu_support.cpp uses of macOS's <sys/sysctl.h>, declared
 * from its documented signature, so that its macOS code can be compiled
 * here without Apple's SDK. */
#include <stddef.h>
extern "C" int sysctlbyname(const char *name, void *oldp, size_t *oldlenp, void *newp, size_t newlen);
