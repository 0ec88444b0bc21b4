function [phi, held_mask] = distrelax_redistance (phi0, count, step_band)
%DISTRELAX_REDISTANCE  Reinitialise a level-set function, keeping its interface.
%   PHI = DISTRELAX_REDISTANCE(PHI0, COUNT, [DT EPSILON]) returns a signed
%   distance to the zero level set of PHI0 that leaves that level set where
%   it was. The nodes next to the interface (those whose sign differs from
%   a neighbour's) are first rescaled to distances, PHI0 / |grad PHI0| with
%   central differences, and then held while DISTRELAX relaxes the rest of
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
  if (~ (isa (phi0, 'double') && isreal (phi0) && ~ issparse (phi0) && ndims (phi0) == 2))
    dims = sprintf ('%dx', size (phi0));
    error ('distrelax:badGrid', ...
           'PHI0 (input 1) must be a real full double matrix with at most 2 dimensions; given a %s %s array.', ...
           dims(1:end-1), class (phi0));
  end
  % COUNT and [DT EPSILON] by the module's own rules, on an empty grid.
  distrelax (zeros (0, 0), count, step_band);

  [rows, cols] = size (phi0);
  held = interface_nodes (phi0);
  phi = phi0;
  if (~ isempty (held))
    % Central differences at those nodes only; every one is interior.
    gx = (phi0(held + rows) - phi0(held - rows)) / 2;
    gy = (phi0(held + 1) - phi0(held - 1)) / 2;
    norm = sqrt (gx .^ 2 + gy .^ 2);
    ok = norm > 0 & isfinite (norm);
    phi(held(ok)) = phi0(held(ok)) ./ norm(ok);
  end
  phi = distrelax (phi, count, step_band, held);
  if (nargout > 1)
    held_mask = false (rows, cols);
    held_mask(held) = true;
  end
end

% The interior nodes whose sign differs from one of their four neighbours'
% signs, as 1-based linear indices in sweep order (row by row). The grid is
% passed over only to find where neighbouring signs differ, as a few
% comparisons of logical arrays; everything after works on the short list
% of those places.
function held = interface_nodes (phi)
  [rows, cols] = size (phi);
  held = zeros (1, 0);
  if (rows < 3 || cols < 3)
    return;
  end
  above = phi(:) > 0;
  % Pairs of neighbours down a column (k, k+1) and along a row (k, k+rows)
  % on different sides of the zero level set, as 0-based first positions.
  down = find (xor (above(1:end-1), above(2:end))) - 1;
  down = down(mod (down, rows) ~= rows - 1);        % not across two columns
  across = find (xor (above(1:end-rows), above(rows+1:end))) - 1;
  nodes = [down; down + 1; across; across + rows];
  % A node of value 0 and a negative neighbour differ in sign too.
  zero = find (phi(:) == 0) - 1;
  if (~ isempty (zero))
    around = [zero - 1, zero + 1, zero - rows, zero + rows];
    valid = around >= 0 & around < rows * cols;
    valid(:, 1) = valid(:, 1) & mod (zero, rows) ~= 0;
    valid(:, 2) = valid(:, 2) & mod (zero, rows) ~= rows - 1;
    pairs = [repmat(zero, 4, 1), around(:)];
    pairs = pairs(valid(:), :);
    negative = phi(pairs(:, 2) + 1) < 0;
    nodes = [nodes; reshape(pairs(negative, :), [], 1)];
  end
  i = mod (nodes, rows);
  j = (nodes - i) / rows;
  interior = i >= 1 & i <= rows - 2 & j >= 1 & j <= cols - 2;
  key = unique (i(interior) * cols + j(interior));  % row by row, ascending
  j = mod (key, cols);
  i = (key - j) / cols;
  held = reshape (i + j * rows + 1, 1, []);
end
