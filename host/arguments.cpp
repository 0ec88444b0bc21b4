/*
 * Answers yes-or-no questions about a host array's class, flags and sizes, and turns a refusal
 * into a host error. The raising functions first render what was given as short text in a fixed
 * stack buffer, then hand it to raise, which picks the identifier and format by error kind. Array
 * elements are not read here. gridDimensions narrows sizes without checking them, so the dimension
 * checks must have passed first.
 */
#include "arguments.h"

#include <stdint.h>

namespace {

const size_t int32Max = 2147483647u;

/* The number of dimensions fits 32 bits on every host; reading only the
 * low half also works where a host declares the result as int. */
unsigned dimensionCount(const mxArray *array)
{
    return (unsigned)mxGetNumberOfDimensions(array);
}

/* A small bounded string builder: never writes past capacity and always
 * leaves the text terminated. */
struct Text {
    char *buffer;
    size_t capacity;
    size_t length;
};

void append(Text *text, const char *s)
{
    // The + 1 keeps a byte for the terminator: a capacity of 160 stores at most 159 characters and
    // drops the rest. Capacity must be at least 1, since the terminator is written even when
    // nothing fits.
    while (*s && text->length + 1 < text->capacity)
        text->buffer[text->length++] = *s++;
    text->buffer[text->length] = '\0';
}

void appendNumber(Text *text, unsigned long long n)
{
    char digits[24];
    int count = 0;
    // Digits come out lowest first, 305 as 5, 0, 3, and are reversed below. Testing after the
    // first pass makes 0 print as one digit instead of empty text.
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    char reversed[24];
    for (int k = 0; k < count; ++k)
        reversed[k] = digits[count - 1 - k];
    reversed[count] = '\0';
    append(text, reversed);
}

/* "3x4 complex single array", "3-D sparse logical array of 24 elements" */
void describeArray(const mxArray *array, Text *text)
{
    unsigned dims = dimensionCount(array);
    if (dims <= 2) {
        appendNumber(text, mxGetM(array));
        append(text, "x");
        appendNumber(text, mxGetN(array));
    } else {
        appendNumber(text, dims);
        append(text, "-D");
    }
    if (mxIsComplex(array))
        append(text, " complex");
    if (mxIsSparse(array))
        append(text, " sparse");
    append(text, " ");
    const char *className = mxGetClassName(array);
    append(text, className ? className : "unknown");
    append(text, " array");
    if (dims > 2) {
        append(text, " of ");
        appendNumber(text, mxGetNumberOfElements(array));
        append(text, " elements");
    }
}

const size_t descriptionCapacity = 160;

void describeInto(const mxArray *array, char (&buffer)[descriptionCapacity])
{
    Text text = {buffer, descriptionCapacity, 0};
    buffer[0] = '\0';
    describeArray(array, &text);
}

// Numbers arrive here as text too, so a format takes one string whatever the kind.
[[noreturn]] void raise(ErrorKind kind, const char *given)
{
    mexErrMsgIdAndTxt(errorTable[kind].identifier, errorTable[kind].format,
                      given);
    /* A host error never returns; stop here should one ever do. */
    __builtin_trap();
}

} // namespace

bool isRealFullDouble(const mxArray *array)
{
    return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

bool hasAtMostThreeDimensions(const mxArray *array)
{
    return dimensionCount(array) <= 3;
}

bool fitsKernelDimensions(const mxArray *array)
{
    const unsigned dims = dimensionCount(array);
    const mwSize *sizes = mxGetDimensions(array);
    for (unsigned d = 0; d < dims; ++d)
        if (sizes[d] > int32Max)
            return false;
    return true;
}

bool dimensionsMultiplyToInt32(const mxArray *array)
{
    const unsigned dims = dimensionCount(array);
    const mwSize *sizes = mxGetDimensions(array);
    unsigned long long product = 1;
    // Zeros are looked for first, or the running product could be refused before a later zero is
    // reached: 65536 x 65536 x 0 is accepted.
    for (unsigned d = 0; d < dims; ++d)
        if (sizes[d] == 0)
            return true;
    for (unsigned d = 0; d < dims; ++d) {
        // Dividing avoids overflow in the product: 46341 x 46341 is refused because 2147483647 /
        // 46341 gives 46340. The product is never 0 here, as zero sizes have already returned.
        if (sizes[d] > int32Max / product)
            return false;
        product *= sizes[d];
    }
    return true;
}

void gridDimensions(const mxArray *array, int32_t *rows, int32_t *cols, int32_t *pages)
{
    // The host gives every array at least two dimensions, so only the third needs a test.
    const mwSize *sizes = mxGetDimensions(array);
    *rows = (int32_t)sizes[0];
    *cols = (int32_t)sizes[1];
    *pages = dimensionCount(array) == 3 ? (int32_t)sizes[2] : 1;
}

bool isNonEmptyNumericOrLogical(const mxArray *array)
{
    return (mxIsNumeric(array) || mxIsLogical(array))
           && mxGetNumberOfElements(array) > 0;
}

bool isRealFullDoubleArray(const mxArray *array, size_t minElements)
{
    return isRealFullDouble(array) && mxGetNumberOfElements(array) >= minElements;
}

bool fitsInt32Count(const mxArray *array)
{
    return mxGetNumberOfElements(array) <= int32Max;
}

void raiseForArray(ErrorKind kind, const mxArray *array)
{
    char buffer[descriptionCapacity];
    describeInto(array, buffer);
    raise(kind, buffer);
}

void raiseForCopy(ErrorKind kind, mxArray *copy)
{
    char buffer[descriptionCapacity];
    // The order matters: the text is taken while the copy still exists, and the copy is destroyed
    // before raise, which does not return.
    describeInto(copy, buffer);
    mxDestroyArray(copy);
    raise(kind, buffer);
}

void raiseForNumber(ErrorKind kind, unsigned long long number)
{
    char buffer[32];
    Text text = {buffer, sizeof buffer, 0};
    buffer[0] = '\0';
    appendNumber(&text, number);
    raise(kind, buffer);
}
