function [held, mask] = distrelax_held (varargin)
%DISTRELAX_HELD  Held-node list for DISTRELAX, in sweep order.
%   HELD = DISTRELAX_HELD(MASK) turns a logical mask of the grid (or volume)
%   into the list of 1-based linear indices of its true interior nodes,
%   ordered the way DISTRELAX visits them: row by row, and left to right
%   within a row (not the column order FIND returns); in a volume page by
%   page, each page row by row. Boundary nodes (every face of a volume) are
%   dropped, since DISTRELAX never changes them and a boundary entry would
%   block the list.
%
%   [HELD, MASK] = DISTRELAX_HELD(PHI, 'interface') holds the nodes next to
%   the zero level set of PHI: those whose sign differs from the sign of one
%   of their four neighbours (six in a volume). Holding them pins the interface while the
%   rest of the grid relaxes.
%
%   Example:
%     held = distrelax_held (phi, 'interface');
%     phi = distrelax (phi, 20, [0.5 1.5], held);
%
%   See also DISTRELAX.

  if (nargin == 2 && is_text_row (varargin{2}) && strcmpi (char (varargin{2}), 'interface'))
    phi = varargin{1};
    if (~ isnumeric (phi) || ndims (phi) > 3)
      error ('distrelax:badMask', 'PHI must be a numeric matrix or volume; given a %s array.', class (phi));
    end
    held = interface_nodes (phi);
    if (nargout > 1)
      mask = false (size (phi));
      mask(held) = true;
    end
    return;
  elseif (nargin == 1)
    mask = varargin{1};
    if (~ (islogical (mask) || isnumeric (mask)) || ndims (mask) > 3)
      error ('distrelax:badMask', ...
             'MASK must be a logical or numeric matrix or volume; given a %s array.', class (mask));
    end
    mask = logical (mask);
  else
    error ('distrelax:badMask', ...
           'Use DISTRELAX_HELD(MASK) or DISTRELAX_HELD(PHI, ''interface'').');
  end

  mask = drop_boundary (mask);
  % find on the mask with rows and columns exchanged walks each page row
  % by row, and the pages in order.
  [c, r, p] = ind2sub (size (permute (mask, [2 1 3])), find (permute (mask, [2 1 3])));
  held = reshape (sub2ind ([size(mask, 1) size(mask, 2) size(mask, 3)], r, c, p), 1, []);
end

% A character row, or a string scalar (MATLAB R2016b and later; written
% "interface" from R2017a).
function yes = is_text_row (value)
  yes = (ischar (value) && size (value, 1) == 1) || (isa (value, 'string') && numel (value) == 1);
end

% The interior nodes whose sign differs from the sign of one of their four
% neighbours (six in a volume), as 1-based linear indices in sweep order
% (page by page, each page row by row): from the compiled helper, one pass
% over the grid, for any real array (taken as doubles, which keeps every
% sign), and here for a complex one, whose sign is its direction.
function held = interface_nodes (phi)
  if (isreal (phi))
    if (~ isa (phi, 'double') || issparse (phi))
      phi = full (double (phi));
    end
    held = distrelax_interface (phi);
    return;
  end
  [rows, cols, pages] = size (phi);
  held = zeros (1, 0);
  if (rows < 3 || cols < 3 || (ndims (phi) == 3 && pages < 3))
    return;
  end
  page = rows * cols;
  s = sign (double (phi(:)));
  % The first node (0-based) of each pair of neighbours whose signs differ,
  % down a column (k, k+1), along a row (k, k+rows) and across pages (k,
  % k+page); then each zero or NaN with each of its neighbours: a NaN has
  % no sign, so it differs from every neighbour, NaN or not; a zero from
  % every one that is not zero.
  down = find (s(1:end-1) ~= s(2:end)) - 1;
  down = down(mod (down, rows) ~= rows - 1);              % not across two columns
  across = find (s(1:end-rows) ~= s(rows+1:end)) - 1;
  across = across(mod (across, page) < page - rows);      % not across two pages
  deep = find (s(1:end-page) ~= s(page+1:end)) - 1;
  nodes = [down; down + 1; across; across + rows; deep; deep + page];
  special = find (s == 0 | isnan (s)) - 1;
  if (~ isempty (special))
    [from, to] = face_neighbours (special, rows, cols, pages);
    differs = isnan (phi(from + 1)) | phi(to + 1) ~= 0;
    nodes = [nodes; from(differs); to(differs)];
  end
  k = floor (nodes / page);
  i = mod (nodes, rows);
  j = (mod (nodes, page) - i) / rows;
  interior = i >= 1 & i <= rows - 2 & j >= 1 & j <= cols - 2 & (pages == 1 | (k >= 1 & k <= pages - 2));
  % Page by page, each page row by row, ascending.
  key = unique ((k(interior) * rows + i(interior)) * cols + j(interior));
  j = mod (key, cols);
  i = mod ((key - j) / cols, rows);
  k = floor (key / page);
  held = reshape (i + j * rows + k * page + 1, 1, []);
end

% Every node Q (0-based, a column) paired with each of its face
% neighbours inside the grid: FROM(n) is a node of Q, TO(n) its neighbour.
function [from, to] = face_neighbours (q, rows, cols, pages)
  page = rows * cols;
  i = mod (q, rows);
  in_page = mod (q, page);
  from = [q(i > 0); q(i < rows - 1); q(in_page >= rows); q(in_page < page - rows)];
  to = [q(i > 0) - 1; q(i < rows - 1) + 1; q(in_page >= rows) - rows; q(in_page < page - rows) + rows];
  if (pages > 1)
    from = [from; q(q >= page); q(q < page * (pages - 1))];
    to = [to; q(q >= page) - page; q(q < page * (pages - 1)) + page];
  end
end

function mask = drop_boundary (mask)
  if (isempty (mask))
    return;
  end
  mask([1 end], :, :) = false;
  mask(:, [1 end], :) = false;
  if (ndims (mask) == 3)
    mask(:, :, [1 end]) = false;
  end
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
%!test
%! % A volume: page by page, each page row by row; every face dropped.
%! mask = true (4, 4, 4);
%! assert (distrelax_held (mask), [22 26 23 27 38 42 39 43]);
%!test
%! % The interface of a ball: every listed node keeps its value.
%! [x, y, z] = meshgrid (1:15, 1:14, 1:13);
%! phi = 2 * (sqrt ((x - 8).^2 + (y - 7.5).^2 + (z - 6.5).^2) - 4);
%! [held, mask] = distrelax_held (phi, 'interface');
%! assert (numel (held), nnz (mask));
%! r = distrelax (phi, 5, [0.35 1.5], held);
%! assert (r(held), phi(held));
%!error id=distrelax:badMask distrelax_held (true (3, 3, 3, 2))
%!error id=distrelax:badMask distrelax_held ({1})
