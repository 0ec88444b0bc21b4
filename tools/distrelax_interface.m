function varargout = distrelax_interface (varargin)
%DISTRELAX_INTERFACE  The nodes next to the interface and their distances.
%   HELD = DISTRELAX_INTERFACE(PHI) lists the interface nodes of PHI, a real
%   double matrix or M x N x P volume: the interior nodes whose sign
%   differs from the sign of one of their four neighbours (six in a
%   volume), zero being a sign of its own and NaN differing from every
%   neighbour. HELD is a row of 1-based linear indices in the order
%   DISTRELAX sweeps the grid (page by page, each page row by row), the
%   order its held-node list must have.
%
%   [HELD, VALUES] = DISTRELAX_INTERFACE(PHI) also gives each node its
%   distance from the interface by the crossing rule DISTRELAX_REDISTANCE
%   describes, with its own sign; a node without a crossing whose gradient
%   there is non-zero and finite keeps its value.
%
%   [HELD, VALUES] = DISTRELAX_INTERFACE(PHI, BAND) is the closest-point
%   form: every interior node within BAND cells of the interface (1 to 64)
%   gets its distance from the zero set of PHI's piecewise triquintic
%   interpolant (biquintic on a grid), with its own sign; the interface
%   nodes whose closest point is not found keep the crossing rule's value.
%   HELD lists them in sweep order, VALUES their values in the same order.
%   It needs 6 nodes along each axis; with fewer it gives the interface
%   nodes and the crossing rule's values.
%
%   It is the compiled helper of DISTRELAX_HELD and DISTRELAX_REDISTANCE,
%   which are the functions to call: one pass over the grid in compiled
%   code, where the same steps in the host's language cost as much as the
%   relaxation they prepare. It ships as a module beside DISTRELAX
%   (distrelax_interface.mexa64, .mexw64, .mexw32, .mex).
%
%   Errors: distrelax:tooFewInputs (no input), distrelax:badGrid (PHI not
%   a real full double array with at most 3 dimensions),
%   distrelax:gridTooLarge (more than 2147483647 elements),
%   distrelax:badBand (BAND not a real double scalar from 1 to 64), and
%   distrelax:outOfMemory, as DISTRELAX.
%
%   See also DISTRELAX_HELD, DISTRELAX_REDISTANCE, DISTRELAX.

% The help text of the compiled helper; a module of the same name in the
% same folder takes precedence over this file, so what follows runs only
% where no module for the platform is there.
  error ('distrelax:noModule', ...
         ['distrelax_interface: no compiled module for this platform (distrelax_interface.%s) is ' ...
          'on the path beside this help file; build one with build_distrelax (in MATLAB it needs ' ...
          'a C++ compiler chosen with "mex -setup C++")'], mexext ());
end

%!test
%! % A 4x4 grid with a positive centre block: the block is the interface,
%! % listed row by row.
%! g = -ones (4);
%! g(2:3, 2:3) = 1;
%! assert (distrelax_interface (g), [6 10 7 11]);
%!test
%! % A lone negative node among ones: along each axis the parabola
%! % through 1, -1, 1 is zero at 1/sqrt(2).
%! g = ones (5);
%! g(3, 3) = -1;
%! [held, values] = distrelax_interface (g);
%! assert (held, [12 8 13 18 14]);
%! assert (values(held == 13), -1 / sqrt (2), 1e-15);
%!test
%! % A plane's interpolant is the plane: the closest-point form gives every
%! % node within the band its distance exactly.
%! [x, y] = meshgrid (1:12, 1:10);
%! phi = 2 * (x - 6.3) + (y - 4.9);
%! [held, values] = distrelax_interface (phi, 3);
%! d = phi / sqrt (5);
%! assert (values, d(held), 1e-12);
%! inner = false (size (phi));
%! inner(2:end-1, 2:end-1) = true;
%! assert (sort (held), find (abs (d) <= 3 & inner)');
%!error id=distrelax:badGrid distrelax_interface (single (ones (3)))
%!error id=distrelax:badBand distrelax_interface (ones (5), 0.5)
%!error id=distrelax:tooFewInputs distrelax_interface ()
