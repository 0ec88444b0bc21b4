/* Every error the gateways raise: identifier and message. Each message
 * names the argument and what it must be; the one %s says what was given.
 * distrelax_interface, the tools' helper, checks its grid with the
 * module's own rows (badGrid, gridTooLarge) and has three of its own. */
#ifndef DISTRELAX_ERRORS_H
#define DISTRELAX_ERRORS_H

enum ErrorKind {
    errTooFewInputs,
    errBadGrid,
    errGridTooLarge,
    errBadCount,
    errBadStepBand,
    errBadHeld,
    errHeldTooLong,
    errOutOfMemory,
    errInterfaceTooFewInputs,
    errInterfaceOutOfMemory,
    errInterfaceBadBand,
    errorKindCount
};

struct ErrorInfo {
    const char *identifier;
    const char *format;
};

/* Sized by its rows, so that a kind without a row fails to compile. */
static const ErrorInfo errorTable[] = {
    {"distrelax:tooFewInputs",
     "distrelax needs at least 3 inputs, PHI, COUNT and [DT EPSILON]; "
     "given %s."},
    {"distrelax:badGrid",
     "PHI (input 1) must be a real full double array with at most 3 "
     "dimensions; given %s."},
    {"distrelax:gridTooLarge",
     "PHI (input 1) must have at most 2147483647 elements, rows, columns "
     "and pages; given %s."},
    {"distrelax:badCount",
     "COUNT (input 2) must be a non-empty numeric or logical array; "
     "given %s."},
    {"distrelax:badStepBand",
     "[DT EPSILON] (input 3) must be a real full double array with at "
     "least 2 elements; given %s."},
    {"distrelax:badHeld",
     "HELD (input 4) must be a real full double array of 1-based linear "
     "indices; given %s."},
    {"distrelax:heldTooLong",
     "HELD (input 4) must have at most 2147483647 elements; given %s."},
    {"distrelax:outOfMemory",
     "distrelax could not allocate its scratch grid of %s doubles."},
    {"distrelax:tooFewInputs",
     "distrelax_interface needs PHI (input 1); given %s inputs."},
    {"distrelax:outOfMemory",
     "distrelax_interface could not allocate its lists for %s nodes."},
    {"distrelax:badBand",
     "BAND (input 2) must be a real double scalar from 1 to 64 (cells); "
     "given %s."},
};
static_assert(sizeof errorTable / sizeof errorTable[0] == errorKindCount,
              "every ErrorKind needs its row in errorTable");

#endif
