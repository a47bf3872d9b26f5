#!/usr/bin/env python3
"""Compares two renders of raw audio (interleaved little-endian float32, as
quor-render --format raw writes them) sample by sample.

Passes when both have the same number of samples, every sample of both is
finite, and no two samples differ by more than the tolerance (in full scale:
1.0 is a full-scale sample). Prints the largest difference, where it is, and
how many samples differ at all, so the tolerance can be judged from
measurements.

Usage: compare_raw.py TOLERANCE CHANNELS REFERENCE.raw OTHER.raw
Exit codes: 0 within tolerance, 1 not.
"""

import array
import math
import sys


def read_samples(path):
    samples = array.array("f")
    with open(path, "rb") as raw:
        data = raw.read()
    if len(data) % 4 != 0:
        raise ValueError("%s: %d bytes is no whole number of float32 samples" % (path, len(data)))
    samples.frombytes(data)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    tolerance = float(sys.argv[1])
    channels = int(sys.argv[2])
    reference_path, other_path = sys.argv[3], sys.argv[4]
    reference = read_samples(reference_path)
    other = read_samples(other_path)
    if len(reference) != len(other):
        print("FAIL: %s has %d samples, %s has %d" % (reference_path, len(reference), other_path,
                                                       len(other)))
        return 1
    largest = 0.0
    where = 0
    differing = 0
    peak = 0.0
    for i, (a, b) in enumerate(zip(reference, other)):
        if not (math.isfinite(a) and math.isfinite(b)):
            print("FAIL: sample %d (frame %d, channel %d) is not finite: %r, %r"
                  % (i, i // channels, i % channels, a, b))
            return 1
        peak = max(peak, abs(a))
        difference = abs(a - b)
        if difference != 0.0:
            differing += 1
            if difference > largest:
                largest, where = difference, i
    print("largest difference %.3g at frame %d channel %d (%.9g vs %.9g); %d of %d samples "
          "differ; peak %.3f"
          % (largest, where // channels, where % channels, reference[where] if reference else 0.0,
             other[where] if other else 0.0, differing, len(reference), peak))
    if peak == 0.0:
        print("FAIL: %s is silent" % reference_path)
        return 1
    if largest > tolerance:
        print("FAIL: differs by more than %g of full scale" % tolerance)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
