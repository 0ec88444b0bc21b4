/* What kernel/cpu_support.cpp uses of <stdio.h>, for the macOS compile
 * without Apple's SDK (see sys/sysctl.h). */
extern "C" int sscanf(const char *text, const char *format, ...);
