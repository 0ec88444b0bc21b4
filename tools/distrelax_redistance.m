function [phi, held_mask] = distrelax_redistance (phi0, count, step_band)
%DISTRELAX_REDISTANCE  Reinitialise a level-set function, keeping its interface.
%   PHI = DISTRELAX_REDISTANCE(PHI0, COUNT, [DT EPSILON]) returns a signed
%   distance to the zero level set of PHI0 that leaves that level set where
%   it was; PHI0 is a matrix or an M x N x P volume. The nodes next to the
%   interface (those whose sign differs from a neighbour's) are first
%   rescaled to distances, PHI0 / |grad PHI0| with central differences, and then held while DISTRELAX relaxes the rest of
%   the grid for COUNT iterations. Where |grad PHI0| is zero or not finite
%   at such a node, the node keeps its value.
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
%   COUNT and [DT EPSILON] are those of DISTRELAX, with its rules and its
%   error identifiers (distrelax:tooFewInputs, distrelax:badGrid,
%   distrelax:badCount, distrelax:badStepBand).
%
%   Example:
%     [x, y] = meshgrid (1:201);
%     phi0 = (sqrt ((x - 101).^2 + (y - 101).^2) - 60) .* (1 + 0.5 * sin (x / 9));
%     phi = distrelax_redistance (phi0, 100, [0.5 1.5]);
%
%   See also DISTRELAX, DISTRELAX_HELD.

  if (nargin < 3)
    error ('distrelax:tooFewInputs', ...
           'distrelax_redistance needs 3 inputs, PHI0, COUNT and [DT EPSILON]; given %d.', nargin);
  end
  if (~ (isa (phi0, 'double') && isreal (phi0) && ~ issparse (phi0) && ndims (phi0) <= 3))
    dims = sprintf ('%dx', size (phi0));
    error ('distrelax:badGrid', ...
           'PHI0 (input 1) must be a real full double array with at most 3 dimensions; given a %s %s array.', ...
           dims(1:end-1), class (phi0));
  end
  % COUNT and [DT EPSILON] are checked by the module, in the one call below.
  rows = size (phi0, 1);
  if (nargout > 1)
    [held, held_mask] = distrelax_held (phi0, 'interface');
  else
    held = distrelax_held (phi0, 'interface');
  end
  phi = phi0;
  if (~ isempty (held))
    % Central differences at those nodes only; every one is interior (in
    % a volume, also along the pages).
    gx = (phi0(held + rows) - phi0(held - rows)) / 2;
    gy = (phi0(held + 1) - phi0(held - 1)) / 2;
    if (ndims (phi0) == 3)
      page = rows * size (phi0, 2);
      gz = (phi0(held + page) - phi0(held - page)) / 2;
      norm = sqrt (gx .^ 2 + gy .^ 2 + gz .^ 2);
    else
      norm = sqrt (gx .^ 2 + gy .^ 2);
    end
    ok = norm > 0 & isfinite (norm);
    phi(held(ok)) = phi0(held(ok)) ./ norm(ok);
  end
  phi = distrelax (phi, count, step_band, held);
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
%! % Rescaled by central differences: close to the distance itself.
%! assert (max (abs (phi(mask) - d(mask))), 0, 0.05);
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
%! % A node whose central gradient is zero keeps its value.
%! phi0 = ones (5);
%! phi0(3, 3) = -1;
%! phi = distrelax_redistance (phi0, 0, [0.5 1.5]);
%! assert (phi(3, 3), -1);
%!error id=distrelax:tooFewInputs distrelax_redistance (ones (3), 1)
%!error id=distrelax:badGrid distrelax_redistance (ones (3, 3, 2, 2), 1, [0.5 1.5])
%!test
%! % A distorted ball: the interface stays, the band becomes a distance.
%! [x, y, z] = meshgrid (1:41);
%! d = sqrt ((x - 21).^2 + (y - 21).^2 + (z - 21).^2) - 12;
%! [phi, mask] = distrelax_redistance (3 * d, 40, [0.5 1.5]);
%! assert (sign (phi(mask)), sign (d(mask)));
%! assert (max (abs (phi(mask) - d(mask))), 0, 0.1);
%! band = abs (d) < 3 & ! mask;
%! assert (max (abs (phi(band) - d(band))), 0, 0.5);
%!error id=distrelax:badCount distrelax_redistance (ones (3), {}, [0.5 1.5])
