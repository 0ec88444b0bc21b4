function [held, mask] = distrelax_held (varargin)
%DISTRELAX_HELD  Held-node list for DISTRELAX, in sweep order.
%   HELD = DISTRELAX_HELD(MASK) turns a logical mask of the grid into the
%   list of 1-based linear indices of its true interior nodes, ordered the
%   way DISTRELAX visits them: row by row, and left to right within a row
%   (not the column order FIND returns). Boundary nodes are dropped, since
%   DISTRELAX never changes them and a boundary entry would block the list.
%
%   [HELD, MASK] = DISTRELAX_HELD(PHI, 'interface') holds the nodes next to
%   the zero level set of PHI: those whose sign differs from the sign of one
%   of their four neighbours. Holding them pins the interface while the
%   rest of the grid relaxes.
%
%   Example:
%     held = distrelax_held (phi, 'interface');
%     phi = distrelax (phi, 20, [0.5 1.5], held);
%
%   See also DISTRELAX.

  if (nargin == 2 && ischar (varargin{2}) && strcmpi (varargin{2}, 'interface'))
    mask = interface_mask (varargin{1});
  elseif (nargin == 1)
    mask = varargin{1};
    if (~ (islogical (mask) || isnumeric (mask)) || ndims (mask) > 2)
      error ('distrelax:badMask', ...
             'MASK must be a logical or numeric matrix; given a %s array.', class (mask));
    end
    mask = logical (mask);
  else
    error ('distrelax:badMask', ...
           'Use DISTRELAX_HELD(MASK) or DISTRELAX_HELD(PHI, ''interface'').');
  end

  mask = drop_boundary (mask);
  % find on the transpose walks the rows of the mask in order.
  [c, r] = find (mask.');
  held = reshape (sub2ind (size (mask), r, c), 1, []);
end

function mask = interface_mask (phi)
  if (~ isnumeric (phi) || ndims (phi) > 2)
    error ('distrelax:badMask', 'PHI must be a numeric matrix; given a %s array.', class (phi));
  end
  s = sign (double (phi));
  mask = false (size (s));
  if (isempty (s))
    return;
  end
  dr = s(1:end-1, :) ~= s(2:end, :);
  dc = s(:, 1:end-1) ~= s(:, 2:end);
  mask(1:end-1, :) = mask(1:end-1, :) | dr;
  mask(2:end, :) = mask(2:end, :) | dr;
  mask(:, 1:end-1) = mask(:, 1:end-1) | dc;
  mask(:, 2:end) = mask(:, 2:end) | dc;
end

function mask = drop_boundary (mask)
  if (isempty (mask))
    return;
  end
  mask([1 end], :) = false;
  mask(:, [1 end]) = false;
end

%!test
%! % Sweep order: row by row, not the column order FIND returns.
%! mask = false (4);
%! mask(2:3, 2:3) = true;
%! assert (distrelax_held (mask), [6 10 7 11]);
%!test
%! % Boundary nodes are dropped.
%! assert (distrelax_held (true (3)), 5);
%!test
%! % Every listed node keeps its value.
%! [col, row] = meshgrid (1:30, 1:20);
%! phi = 3 * (sqrt ((row - 10.5).^2 + (col - 15.5).^2) - 6);
%! held = distrelax_held (phi, 'interface');
%! r = distrelax (phi, 5, [0.5 1.5], held);
%! assert (r(held), phi(held));
%!error id=distrelax:badMask distrelax_held ({1})
