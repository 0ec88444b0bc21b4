function [phi, held_mask] = distrelax_redistance (phi0, count, step_band, form)
%DISTRELAX_REDISTANCE  Reinitialise a level-set function, keeping its interface.
%   PHI = DISTRELAX_REDISTANCE(PHI0, COUNT, [DT EPSILON]) returns a signed
%   distance to the zero level set of PHI0 that leaves that level set where
%   it was; PHI0 is a matrix or an M x N x P volume. The nodes next to the
%   interface (those whose sign differs from a neighbour's) are first set
%   to their distance from the interface, and then held while DISTRELAX
%   relaxes the rest of the grid for COUNT iterations. A node's distance
%   comes from where the interface crosses the grid lines to its
%   neighbours of the other sign (the zero of the parabola through three
%   nodes along the line), each crossing's distance along its line taken
%   along the normal there (the central-difference gradient interpolated
%   to the crossing), and the crossings averaged, the lines closest to the
%   normal weighing most. This needs PHI0 only to be smooth, not to be
%   close to a distance already. A node without a crossing whose gradient
%   there is non-zero and finite keeps its value.
%
%   PHI = DISTRELAX_REDISTANCE(PHI0, COUNT, [DT EPSILON], 'closest') is the
%   closest-point form: every node within 3 cells of the interface gets its
%   distance from the closest point on the zero set of PHI0's piecewise
%   biquintic (in a volume triquintic) interpolant, found by Newton's
%   method, and all of them are held while DISTRELAX relaxes the rest. The
%   interpolant is within the sixth power of the spacing of a smooth PHI0,
%   and so is the distance next to the interface; the curvature taken from
%   PHI by central differences then converges at second order within 1.5
%   cells of the interface, as from the exact distance, where from the
%   default form, whose distances are second order, it does not converge
%   at all (the README's comparison). It needs 6 nodes along each axis;
%   with fewer it is the default form. Where PHI0 is not smooth (corners,
%   two interfaces under two cells apart) its distances are first order in
%   the maximum, as any interpolant's are, and still nearer than the
%   default form's; it is never NaN where PHI0 is not, and no held node
%   changes sign. 'crossings'
%   names the default form. Use 'closest' where the curvature, or the
%   distance next to the interface, must be accurate: surface tension, a
%   curvature-driven flow, a fine grid's convergence study. It costs more,
%   under a microsecond for every node within the band: a 2048x2048 circle
%   1.2 times the default form, a 256^3 sphere 1.6 to 1.8 times, and a
%   volume with half its nodes within 3 cells of an interface (a lattice
%   of small balls) 14 times. A segmentation's curvature term, which only
%   smooths the contour, does not need it: the worked examples find the
%   same shapes with either form.
%
%   [PHI, HELD_MASK] = DISTRELAX_REDISTANCE(...) also returns the logical
%   mask of the held nodes.
%
%   When to use it: whenever the interface must not move, for example to
%   reinitialise inside a segmentation or front-tracking loop. Plain
%   DISTRELAX lets every node relax, and moves the interface by up to half
%   a cell; it is enough when only the distance far from the interface
%   matters, or when PHI0 is already close to a distance near it.
%
%   How many iterations: a value moves at most DT times the sign factor
%   (1.107 at most) an iteration, so what the held nodes know travels
%   about DT cells an iteration, and the values within W cells of the
%   interface settle after about 2 W / DT iterations (on a distorted
%   circle at DT 0.5, 20 iterations settle 5 cells, 40 settle 10; on a
%   sphere at DT 0.35, 20 settle 3.5 cells, 40 settle 7). A segmentation
%   loop's curvature and narrow band need 2 to 5 cells: 20 is the count to
%   use; more only where the distance must hold further out. Beyond the
%   settled band the values are still those of PHI0, moved towards a
%   distance.
%
%   Cost: finding the nodes and their distances is one pass over the grid
%   in the compiled helper DISTRELAX_INTERFACE, and their values go into a
%   copy of PHI0: about 1.25 times a DISTRELAX call of the same count on
%   large grids, more where the host's allocator gives that one more array
%   fresh memory when it would not give it to DISTRELAX's own (see the
%   README, "What a call costs").
%
%   COUNT and [DT EPSILON] are those of DISTRELAX, with its rules and its
%   error identifiers (distrelax:tooFewInputs, distrelax:badGrid,
%   distrelax:badCount, distrelax:badStepBand); FORM, when given, must be
%   'crossings' or 'closest' (a character row or a string, any case:
%   distrelax:badForm otherwise). A step DT above the
%   sweep's stability limit, 1/sqrt(2 d) for d dimensions (0.5 for a
%   matrix, 1/sqrt(6) = 0.408 for a volume: see DISTRELAX), raises the
%   warning distrelax:unstableStep; the call still runs with it.
%
%   Example:
%     [x, y] = meshgrid (1:201);
%     phi0 = (sqrt ((x - 101).^2 + (y - 101).^2) - 60) .* (1 + 0.5 * sin (x / 9));
%     phi = distrelax_redistance (phi0, 20, [0.5 1.5]);
%     phi = distrelax_redistance (phi0, 20, [0.5 1.5], 'closest');   % for the curvature
%
%   See also DISTRELAX, DISTRELAX_HELD, DISTRELAX_INTERFACE.

  if (nargin < 3)
    error ('distrelax:tooFewInputs', ...
           'distrelax_redistance needs 3 inputs, PHI0, COUNT and [DT EPSILON]; given %d.', nargin);
  end
  if (~ (isa (phi0, 'double') && isreal (phi0) && ~ issparse (phi0) && ndims (phi0) <= 3))
    error ('distrelax:badGrid', ...
           'PHI0 (input 1) must be a real full double array with at most 3 dimensions; given a %s %s array.', ...
           describe_size (size (phi0)), class (phi0));
  end
  closest = nargin > 3 && is_closest_form (form);
  % COUNT and [DT EPSILON] are checked by the module, in the one call below.
  warn_of_unstable_step (phi0, step_band);
  % The nodes to hold in sweep order and their distances, from the
  % compiled helper; then held while the rest relaxes.
  if (closest)
    [held, distances] = distrelax_interface (phi0, closest_band);
  else
    [held, distances] = distrelax_interface (phi0);
  end
  phi = phi0;
  if (~ isempty (held))
    phi(held) = distances;
  end
  phi = distrelax (phi, count, step_band, held);
  if (nargout > 1)
    held_mask = false (size (phi0));
    held_mask(held) = true;
  end
end

% The closest-point form's band, in cells: the nodes whose curvature is
% taken within 1.5 cells of the interface reach 1.5 + sqrt (2) cells with
% the central differences' diagonal neighbours, all held.
function band = closest_band ()
  band = 3;
end

% FORM, the fourth input: 'closest' (or "closest") for the closest-point
% form, 'crossings' for the default.
function yes = is_closest_form (form)
  text = '';
  if ((ischar (form) && size (form, 1) == 1) || (isa (form, 'string') && numel (form) == 1))
    text = lower (char (form));
  end
  if (~ any (strcmp (text, {'closest', 'crossings'})))
    error ('distrelax:badForm', ...
           'FORM (input 4) must be ''crossings'' or ''closest''; given a %s %s.', ...
           describe_size (size (form)), class (form));
  end
  yes = strcmp (text, 'closest');
end

% A size as "3x4x5".
function text = describe_size (dims)
  text = [sprintf('%dx', dims(1:end-1)) sprintf('%d', dims(end))];
end

% The sweep is stable only for steps up to 1/sqrt(2 d) with the exact
% sign, d the dimension (0.5 for a matrix, 0.408 for a volume; DISTRELAX's
% help says why): above it a volume can diverge. A warning, since the
% step is the caller's to choose; the call goes on with it.
function warn_of_unstable_step (phi0, step_band)
  dims = 2;
  what = 'matrix';
  if (ndims (phi0) == 3)
    dims = 3;
    what = 'volume';
  end
  limit = 1 / sqrt (2 * dims);
  if (isa (step_band, 'double') && isreal (step_band) && ~ isempty (step_band) && step_band(1) > limit)
    warning ('distrelax:unstableStep', ...
             ['distrelax_redistance: DT = %g is above %.4g = 1/sqrt(%d), the largest step for which ' ...
              'the sweep of a %s is stable; it may diverge (0.35 is a safe step for volumes)'], ...
             step_band(1), limit, 2 * dims, what);
  end
end

%!test
%! % A distorted circle: the interface nodes are rescaled, then held, and
%! % the band away from the interface becomes a distance.
%! [x, y] = meshgrid (1:61);
%! d = sqrt ((x - 31).^2 + (y - 31).^2) - 18;
%! phi0 = 3 * d;
%! [phi, mask] = distrelax_redistance (phi0, 60, [0.5 1.5]);
%! assert (any (mask(:)));
%! assert (sign (phi(mask)), sign (phi0(mask)));
%! % The interface nodes at their distance.
%! assert (max (abs (phi(mask) - d(mask))), 0, 0.01);
%! band = abs (d) < 5 & ! mask;
%! assert (max (abs (phi(band) - d(band))), 0, 0.5);
%!test
%! % A distance already: the interface nodes keep their value.
%! [~, row] = meshgrid (1:9, 1:8);
%! phi0 = row - 4.5;
%! [phi, mask] = distrelax_redistance (phi0, 10, [0.5 1.5]);
%! assert (phi, phi0);
%! % Rows 4 and 5 (-0.5 and 0.5) of the interior columns 2 to 8.
%! assert (find (mask)', [12 13 20 21 28 29 36 37 44 45 52 53 60 61]);
%!test
%! % A lone negative node among ones: along each axis the parabola through
%! % 1, -1, 1 is zero at 1/sqrt(2), and the gradient at the crossing points
%! % along the axis.
%! phi0 = ones (5);
%! phi0(3, 3) = -1;
%! phi = distrelax_redistance (phi0, 0, [0.5 1.5]);
%! assert (phi(3, 3), -1 / sqrt (2), 1e-15);
%!test
%! % Signs alternating down the rows: the gradient is zero at every
%! % crossing of the middle row's nodes, which keep their values.
%! phi0 = repmat ((-1) .^ (1:5)', 1, 4);
%! phi = distrelax_redistance (phi0, 0, [0.5 1.5]);
%! assert (phi(3, :), -ones (1, 4));
%!error id=distrelax:tooFewInputs distrelax_redistance (ones (3), 1)
%!error id=distrelax:badGrid distrelax_redistance (ones (3, 3, 2, 2), 1, [0.5 1.5])
%!test
%! % A distorted ball: the interface stays, the band becomes a distance.
%! [x, y, z] = meshgrid (1:41);
%! d = sqrt ((x - 21).^2 + (y - 21).^2 + (z - 21).^2) - 12;
%! [phi, mask] = distrelax_redistance (3 * d, 40, [0.35 1.5]);
%! assert (sign (phi(mask)), sign (d(mask)));
%! assert (max (abs (phi(mask) - d(mask))), 0, 0.03);
%! band = abs (d) < 3 & ! mask;
%! assert (max (abs (phi(band) - d(band))), 0, 0.5);
%!error id=distrelax:badCount distrelax_redistance (ones (3), {}, [0.5 1.5])
%!warning id=distrelax:unstableStep distrelax_redistance (ones (5, 5, 5), 1, [0.5 1.5]);
