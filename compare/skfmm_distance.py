"""scikit-fmm's signed distance (skfmm.distance) of a level-set function
that distrelax_compare.m writes, for the comparison: called as a black
box, as a user of it would.

    skfmm_distance.py IN OUT DX ORDER RUNS N1 [N2 ...]

IN holds the array's doubles in column-major order (Octave's), of size
N1 x N2 x ...; OUT gets the distances in the same order. Prints the
median time of RUNS calls, in seconds, after one untimed call."""
import statistics
import sys
import time

import numpy as np
import skfmm


def main():
    source, target = sys.argv[1], sys.argv[2]
    dx, order, runs = float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    shape = tuple(int(n) for n in sys.argv[6:])
    phi = np.fromfile(source, dtype='<f8').reshape(shape, order='F')
    distance = skfmm.distance(phi, dx=dx, order=order)
    seconds = []
    for _ in range(runs):
        start = time.perf_counter()
        distance = skfmm.distance(phi, dx=dx, order=order)
        seconds.append(time.perf_counter() - start)
    np.asarray(distance, dtype='<f8').ravel(order='F').tofile(target)
    print(statistics.median(seconds))


if __name__ == '__main__':
    main()
