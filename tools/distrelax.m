function varargout = distrelax (varargin)
%DISTRELAX  Reinitialise a level-set function towards a signed distance.
%   PHI = DISTRELAX(PHI0, COUNT, [DT EPSILON])
%   PHI = DISTRELAX(PHI0, COUNT, [DT EPSILON], HELD)
%
%   Runs COUNT explicit pseudo-time iterations of the reinitialisation
%   equation  d(phi)/d(tau) = S(phi) (1 - |grad phi|)  on the grid or
%   volume PHI0 (unit spacing, first-order upwind gradients) and returns the
%   relaxed copy. PHI0 itself is never changed.
%
%   PHI0     real double matrix, M x N, or volume, M x N x P; its zero level
%            set is the interface. The outermost rows and columns (and, in a
%            volume, the first and last pages: every face) never change; a
%            volume with a dimension below 3 comes back unchanged.
%   COUNT    number of iterations: numeric or logical, first element used,
%            truncated toward zero. 0, negatives, NaN or values beyond
%            32 bits run none. A value moves at most DT times the sign
%            factor an iteration: about 2 W / DT iterations settle the
%            band within W cells of the interface (20 at DT 0.5 settle 5
%            cells; see DISTRELAX_REDISTANCE).
%   DT       pseudo-time step, in grid cells: 0.5 is typical for a matrix,
%            0.35 for a volume. The sweep is stable only up to 1/sqrt(2 d)
%            for d dimensions with the exact sign: 0.5 for a matrix,
%            1/sqrt(6) = 0.408 for a volume. Where a node is an extremum
%            along every axis (the centre of a ball, a ridge where fronts
%            meet) all 2 d one-sided terms of its norm count, and a wiggle
%            from node to node is multiplied by 1 - 2 DT S sqrt(2 d) each
%            iteration. Inside the band S reaches 1.107, which lowers the
%            limits to about 0.45 and 0.37. Above it a volume can diverge:
%            a perturbed sphere of 200^3 nodes at DT 0.5 was 0.8 (in the
%            domain's units) off near its interface after 20 iterations,
%            4e5 after 60.
%   EPSILON  band width of the smoothed sign, in the units of PHI (1 to 2
%            grid cells is typical). 0 selects the exact sign. Within the
%            band S is a degree-7 polynomial (it peaks at about 1.107);
%            outside it S is exactly +1 or -1. A negative width reverses S.
%   HELD     optional real double array of 1-based linear indices of nodes
%            that keep their value. Order matters: DISTRELAX visits the
%            interior row by row, left to right (in a volume page by page,
%            each page row by row), and compares one entry at a time in
%            that order. List the nodes in that sweep order, not
%            in the column order FIND returns; an entry that does not match
%            (boundary, out of the grid, repeated, out of order, NaN)
%            blocks every entry after it. From a logical mask:
%                [c, r] = find (mask.'); held = sub2ind (size (mask), r, c);
%            or use DISTRELAX_HELD(MASK), which also drops boundary nodes.
%
%   PHI      the result, same size and class as PHI0.
%
%   Errors (identifier: meaning):
%     distrelax:tooFewInputs   fewer than three inputs
%     distrelax:badGrid        PHI0 not a real full double array of at
%                              most 3 dimensions
%     distrelax:gridTooLarge   PHI0 has more than 2147483647 elements
%                              (or rows, columns or pages)
%     distrelax:badCount       COUNT empty or not numeric or logical
%     distrelax:badStepBand    [DT EPSILON] not a real full double array
%                              of at least two elements
%     distrelax:badHeld        HELD not a real full double array
%     distrelax:heldTooLong    HELD has more than 2147483647 elements
%     distrelax:outOfMemory    no memory for the result or the scratch
%                              grid, from a host whose allocator returns
%                              none (MATLAB and Octave end the call with
%                              their own out-of-memory error instead)
%     distrelax:noModule       no compiled module for this platform beside
%                              this help file: build one with BUILD_DISTRELAX
%
%   Modules: distrelax.mexa64 (MATLAB on 64-bit Linux, R2006b and later),
%   distrelax.mexw64 (64-bit Windows, R2006b and later), distrelax.mexw32
%   (32-bit Windows, R2006b to R2015b), distrelax.mex (GNU Octave on 64-bit
%   Linux). On macOS, BUILD_DISTRELAX makes one (MATLAB R2014a or later,
%   Xcode's clang).
%
%   Example:
%     [x, y] = meshgrid (1:101);
%     phi0 = 3 * (sqrt ((x - 51).^2 + (y - 51).^2) - 30);
%     phi = distrelax (phi0, 50, [0.5 1.5]);
%     held = distrelax_held (phi0, 'interface');
%     pinned = distrelax (phi0, 50, [0.5 1.5], held);
%     [x, y, z] = meshgrid (1:64);
%     ball = distrelax (3 * (sqrt ((x - 32).^2 + (y - 32).^2 + (z - 32).^2) - 20), 40, [0.35 1.5]);
%
%   See also DISTRELAX_REDISTANCE, DISTRELAX_HELD, DISTRELAX_SELFTEST.

% The help text of the compiled module, which MATLAB and Octave read for
% HELP. A module of the same name in the same folder takes precedence over
% this file, so what follows runs only where no module for the platform
% is there (a macOS MATLAB, say, until BUILD_DISTRELAX has made one).
  error ('distrelax:noModule', ...
         ['distrelax: no compiled module for this platform (distrelax.%s) is on the path ' ...
          'beside this help file; build one with build_distrelax (in MATLAB it needs a C++ ' ...
          'compiler chosen with "mex -setup C++")'], mexext ());
end

%!test
%! % The worked 3x3x3 numbers: a unit bump at the centre of a volume, dt 0.5;
%! % all six one-sided terms are 1, so gradPlus is sqrt (6).
%! centre = zeros (3, 3, 3);
%! centre(2, 2, 2) = 1;
%! assert (distrelax (centre, 1, [0.5 0])(2, 2, 2), (0.5 - 0.5 * sqrt (6)) + 1);
%! S = 1.089599609375;
%! assert (distrelax (centre, 1, [0.5 2])(2, 2, 2), (0.5 * S - 0.5 * (S * sqrt (6))) + 1);
%!test
%! % A ramp along the pages is a distance already.
%! [~, ~, z] = meshgrid (1:6, 1:5, 1:7);
%! assert (distrelax (z - 3, 10, [0.5 1.5]), z - 3);
%!test
%! % Held nodes of a volume match page by page, each page row by row:
%! % 22, 26, 23, 27 are the first page's interior in that order.
%! v = zeros (4, 4, 4);
%! v(2:3, 2:3, 2:3) = 1;
%! r = distrelax (v, 1, [0.5 0], [22 26 23]);
%! assert ([r(22) r(26) r(23)], [1 1 1]);
%! assert (r(27) != 1);
%!error id=distrelax:badGrid distrelax (zeros (3, 3, 3, 2), 1, [0.5 1.5])
%!test
%! % The worked 3x3 numbers: a unit bump at the centre, dt 0.5.
%! centre = zeros (3);
%! centre(2, 2) = 1;
%! assert (distrelax (centre, 1, [0.5 0])(2, 2), 0.5);
%! assert (distrelax (centre, 2, [0.5 0])(2, 2), 0.5);
%! assert (distrelax (centre, 1, [0.5 2])(2, 2), 0.4552001953125);
%!test
%! % A unit ramp is a distance already: it comes back unchanged.
%! [~, row] = meshgrid (1:9, 1:7);
%! assert (distrelax (row - 4, 10, [0.5 1.5]), row - 4);
%!test
%! % Held nodes match in sweep order: 6, 10, 7 are all held, 11 moves.
%! g = zeros (4);
%! g(2:3, 2:3) = 1;
%! r = distrelax (g, 1, [0.5 0], [6 10 7]);
%! assert (r([6 10 7]), [1 1 1]);
%! assert (r(11) != 1);
%! % 6, 7, 10: 10 comes before 7 in the sweep, so 10 is not held.
%! r = distrelax (g, 1, [0.5 0], [6 7 10]);
%! assert (r([6 7]), [1 1]);
%! assert (r(10) != 1);
%!error id=distrelax:badGrid distrelax (single (magic (4)), 1, [0.5 0])
%!error id=distrelax:tooFewInputs distrelax (magic (4), 1)
