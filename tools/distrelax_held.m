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
    phi = varargin{1};
    if (~ isnumeric (phi) || ndims (phi) > 2)
      error ('distrelax:badMask', 'PHI must be a numeric matrix; given a %s array.', class (phi));
    end
    held = interface_nodes (phi);
    if (nargout > 1)
      mask = false (size (phi));
      mask(held) = true;
    end
    return;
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

% The interior nodes whose sign differs from the sign of one of their four
% neighbours, as 1-based linear indices in sweep order (row by row). The
% grid is passed over only to find where neighbouring signs differ, a byte
% a node; everything after works on the short list of those places.
function held = interface_nodes (phi)
  [rows, cols] = size (phi);
  held = zeros (1, 0);
  if (rows < 3 || cols < 3)
    return;
  end
  if (isreal (phi))
    s = int8 (phi(:) > 0) - int8 (phi(:) < 0);
  else
    s = sign (double (phi(:)));
  end
  % Pairs of neighbours down a column (k, k+1) and along a row (k, k+rows)
  % of different signs, as 0-based first positions.
  down = find (s(1:end-1) ~= s(2:end)) - 1;
  down = down(mod (down, rows) ~= rows - 1);        % not across two columns
  across = find (s(1:end-rows) ~= s(rows+1:end)) - 1;
  nodes = [down; down + 1; across; across + rows];
  % A NaN has no sign: it differs from each of its neighbours, NaN or not.
  nan = find (isnan (phi(:))) - 1;
  if (~ isempty (nan))
    at_top = mod (nan, rows) == 0;
    at_bottom = mod (nan, rows) == rows - 1;
    nodes = [nodes; nan; nan(~ at_top) - 1; nan(~ at_bottom) + 1; ...
             nan(nan >= rows) - rows; nan(nan < rows * (cols - 1)) + rows];
  end
  i = mod (nodes, rows);
  j = (nodes - i) / rows;
  interior = i >= 1 & i <= rows - 2 & j >= 1 & j <= cols - 2;
  key = unique (i(interior) * cols + j(interior));  % row by row, ascending
  j = mod (key, cols);
  i = (key - j) / cols;
  held = reshape (i + j * rows + 1, 1, []);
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
