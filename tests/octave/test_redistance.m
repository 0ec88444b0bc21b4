function [failed, passed] = test_redistance (distdir)
  % distrelax_redistance: on shapes whose signed distance is known exactly,
  % distorted by a smooth positive weight, the interface stays within 0.3
  % cells of where it was and the mean error within 3 cells of it is below
  % 0.04 cells, both far below what free relaxation leaves. Its result is
  % that of the steps it names, done one by one; it holds exactly the
  % interior nodes whose sign differs from a neighbour's (a NaN's from
  % every neighbour's); it keeps a node whose gradient is zero or not
  % finite; and it refuses bad calls with the module's identifiers.
  addpath (distdir);
  [passed0, failed0] = check ();

  n = 101;
  [col, row] = meshgrid (1:n, 1:n);
  circle = sqrt ((row - 50.3).^2 + (col - 51.6).^2) - 30;
  dx = abs (row - 50.4) - 25;
  dy = abs (col - 49.7) - 25;
  square = min (max (dx, dy), 0) + sqrt (max (dx, 0).^2 + max (dy, 0).^2);
  % Disjoint discs: the signed distance to their union is the smaller one.
  two = min (sqrt ((row - 30.2).^2 + (col - 28.9).^2) - 17, ...
             sqrt ((row - 68.7).^2 + (col - 71.3).^2) - 20);
  % A disc that the grid's first rows cut off.
  cut = sqrt ((row - 12.4).^2 + (col - 55.1).^2) - 30;
  shapes = {'circle', circle; 'square', square; 'two circles', two; 'touching edge', cut};
  weight = 0.3 + 2.5 * (1 + sin (col / 7) .* cos (row / 9));
  % The boundary never moves, so it keeps the distorted values: the band is
  % taken two cells away from the grid's edge.
  inner = false (n);
  inner(3:end-2, 3:end-2) = true;
  for s = 1:rows (shapes)
    exact = shapes{s, 2};
    phi0 = exact .* weight;
    band = abs (exact) < 3 & inner;
    near = next_to_interface (exact) & inner;
    free = distrelax (phi0, 40, [0.5 1.5]);
    kept = distrelax_redistance (phi0, 40, [0.5 1.5]);
    [free_drift, free_mean] = errors (free, exact, near, band);
    [drift, band_mean] = errors (kept, exact, near, band);
    name = shapes{s, 1};
    check (drift < 0.3, sprintf ('%s: interface within 0.3 cells (%.3f)', name, drift));
    check (band_mean < 0.04, sprintf ('%s: mean error within 3 cells below 0.04 (%.4f)', name, band_mean));
    check (drift < 0.6 * free_drift, sprintf ('%s: drift %.3f far below free relaxation''s %.3f', ...
                                             name, drift, free_drift));
    check (band_mean < 0.3 * free_mean, sprintf ('%s: band error %.4f far below free relaxation''s %.4f', ...
                                                 name, band_mean, free_mean));
  end

  % The steps, one by one: the interior nodes whose sign differs from a
  % neighbour's, each rescaled by central differences, held in sweep order.
  rand ('seed', 3);
  for trial = 1:12
    m = 3 + floor (rand * 12);
    k = 3 + floor (rand * 12);
    phi0 = round (4 * randn (m, k)) / 2;       % exact zeros among them
    if (trial > 8)
      phi0(1 + floor (rand * numel (phi0))) = NaN;
    end
    [got, mask] = distrelax_redistance (phi0, 3, [0.4 1.2]);
    [held, want_mask] = interface_in_sweep_order (phi0);
    check (isequal (mask, want_mask), sprintf ('trial %d: the interface rule''s nodes', trial));
    want = distrelax (rescaled_held (phi0, held), 3, [0.4 1.2], held);
    check (isequal (typecast (got(:), 'uint64'), typecast (want(:), 'uint64')), ...
           sprintf ('trial %d: rescaled, held in sweep order, relaxed', trial));
  end

  % A volume: a distorted ball, as the circle above, and the steps one by
  % one with the page differences.
  n = 61;
  [x, y, z] = meshgrid (1:n);
  exact = sqrt ((x - 30.6).^2 + (y - 31.3).^2 + (z - 29.8).^2) - 20;
  phi0 = exact .* (0.3 + 2.5 * (1 + sin (x / 7) .* cos (y / 9) .* cos (z / 8)));
  inner = false (n, n, n);
  inner(3:end-2, 3:end-2, 3:end-2) = true;
  band = abs (exact) < 3 & inner;
  near = next_to_interface (exact) & inner;
  [free_drift, free_mean] = errors (distrelax (phi0, 40, [0.5 1.5]), exact, near, band);
  [drift, band_mean] = errors (distrelax_redistance (phi0, 40, [0.5 1.5]), exact, near, band);
  check (drift < 0.15, sprintf ('ball: interface within 0.15 cells (%.3f)', drift));
  check (band_mean < 0.04, sprintf ('ball: mean error within 3 cells below 0.04 (%.4f)', band_mean));
  check (drift < 0.3 * free_drift && band_mean < 0.3 * free_mean, ...
         sprintf ('ball: drift %.3f and band error %.4f far below free relaxation''s %.3f and %.4f', ...
                  drift, band_mean, free_drift, free_mean));
  rand ('seed', 5);
  for trial = 1:6
    dims = [3 + floor(rand (1, 3) * 6)];
    phi0 = round (4 * randn (dims)) / 2;
    if (trial > 4)
      phi0(1 + floor (rand * numel (phi0))) = NaN;
    end
    [got, mask] = distrelax_redistance (phi0, 3, [0.4 1.2]);
    held = distrelax_held (mask);
    want = distrelax (rescaled_held (phi0, held), 3, [0.4 1.2], held);
    check (isequal (typecast (got(:), 'uint64'), typecast (want(:), 'uint64')), ...
           sprintf ('volume trial %d: rescaled, held in sweep order, relaxed', trial));
  end

  % A node next to the interface with a zero or infinite gradient keeps
  % its value.
  g = ones (5, 6);
  g(3, 3) = -1;              % its neighbours are all 1: central gradient 0
  g(2, 5) = -2;
  g(2, 4) = Inf;             % next to (2, 5): its gradient is not finite
  [r, mask] = distrelax_redistance (g, 0, [0.5 1.5]);
  check (mask(3, 3) && r(3, 3) == -1, 'zero gradient: the value is kept');
  check (mask(2, 5) && r(2, 5) == -2, 'infinite gradient: the value is kept');
  check (isequal (distrelax_redistance (ones (2, 7), 5, [0.5 1.5]), ones (2, 7)), 'no interior: unchanged');

  bad = {
    'distrelax:tooFewInputs', {g, 1};
    'distrelax:badGrid',      {single(g), 1, [0.5 1.5]};
    'distrelax:badGrid',      {complex(g, 1), 1, [0.5 1.5]};
    'distrelax:badGrid',      {zeros(3, 3, 2, 2), 1, [0.5 1.5]};
    'distrelax:badCount',     {g, 'a', [0.5 1.5]};
    'distrelax:badCount',     {g, [], [0.5 1.5]};
    'distrelax:badStepBand',  {g, 1, 0.5};
  };
  for k = 1:rows (bad)
    got = '';
    try
      distrelax_redistance (bad{k, 2}{:});
    catch err
      got = err.identifier;
    end
    check (strcmp (got, bad{k, 1}), sprintf ('bad call %d raises %s (got ''%s'')', k, bad{k, 1}, got));
  end

  [failed, passed] = tally (passed0, failed0, '');
end

% The held nodes rescaled as stated, node by node: the value over its
% central-difference gradient, along the columns, the rows and, in a
% volume, the pages; kept where that gradient is zero or not finite.
function rescaled = rescaled_held (phi0, held)
  rescaled = phi0;
  steps = [rows(phi0), 1];
  if (ndims (phi0) == 3)
    steps(end + 1) = rows (phi0) * columns (phi0);
  end
  for node = held
    g2 = 0;
    for step = steps
      g2 += ((phi0(node + step) - phi0(node - step)) / 2)^2;
    end
    g = sqrt (g2);
    if (g > 0 && isfinite (g))
      rescaled(node) = phi0(node) / g;
    end
  end
end

function [drift, band_mean] = errors (phi, exact, near, band)
  drift = max (abs (phi(near) - exact(near)));
  band_mean = mean (abs (phi(band) - exact(band)));
end

% The nodes with a neighbour on the other side of the exact interface,
% along every axis of a matrix or a volume.
function near = next_to_interface (exact)
  s = exact > 0;
  near = false (size (s));
  for d = 1:ndims (s)
    differs = diff (s, 1, d) != 0;
    lower = repmat ({':'}, 1, ndims (s));
    upper = lower;
    lower{d} = 1:size (s, d) - 1;
    upper{d} = 2:size (s, d);
    near(lower{:}) |= differs;
    near(upper{:}) |= differs;
  end
end

% The interface rule, node by node: an interior node whose sign differs
% from one of its four neighbours' signs; listed row by row.
function [held, mask] = interface_in_sweep_order (phi)
  [m, k] = size (phi);
  s = sign (phi);
  mask = false (m, k);
  held = zeros (1, 0);
  for i = 2:m-1
    for j = 2:k-1
      if (any (s(i, j) != [s(i-1, j), s(i+1, j), s(i, j-1), s(i, j+1)]))
        mask(i, j) = true;
        held(end + 1) = i + (j - 1) * m;
      end
    end
  end
end
