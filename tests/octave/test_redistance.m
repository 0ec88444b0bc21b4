function [failed, passed] = test_redistance (distdir)
  % distrelax_redistance: on shapes whose signed distance is known exactly,
  % distorted by a smooth positive weight, the interface stays within 0.15
  % cells of where it was and the mean error within 3 cells of it is below
  % 0.02 cells, both far below what free relaxation leaves. Its result is
  % that of the steps it names, done one by one: it holds exactly the
  % interior nodes whose sign differs from a neighbour's (a NaN's from
  % every neighbour's), sets each to its distance from the crossings to
  % its neighbours of the other sign (a node-by-node transcription of the
  % rule below), and relaxes the rest; it keeps a node without a crossing
  % whose gradient there is non-zero and finite; and it refuses bad calls
  % with the module's identifiers. It runs as MATLAB before R2016b would
  % run it, without implicit expansion (as_in_matlab).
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
    kept = as_in_matlab (@distrelax_redistance, phi0, 40, [0.5 1.5]);
    [free_drift, free_mean] = errors (free, exact, near, band);
    [drift, band_mean] = errors (kept, exact, near, band);
    name = shapes{s, 1};
    check (drift < 0.15, sprintf ('%s: interface within 0.15 cells (%.3f)', name, drift));
    check (band_mean < 0.02, sprintf ('%s: mean error within 3 cells below 0.02 (%.4f)', name, band_mean));
    check (drift < 0.6 * free_drift, sprintf ('%s: drift %.3f far below free relaxation''s %.3f', ...
                                             name, drift, free_drift));
    check (band_mean < 0.3 * free_mean, sprintf ('%s: band error %.4f far below free relaxation''s %.4f', ...
                                                 name, band_mean, free_mean));
  end

  % The steps, one by one: the interior nodes whose sign differs from a
  % neighbour's, each set to its distance from its crossings, held in
  % sweep order.
  rand ('seed', 3);
  randn ('seed', 3);
  for trial = 1:12
    m = 3 + floor (rand * 12);
    k = 3 + floor (rand * 12);
    phi0 = round (4 * randn (m, k)) / 2;       % exact zeros among them
    if (trial > 8)
      phi0(1 + floor (rand * numel (phi0))) = NaN;
    end
    [held, want_mask] = interface_in_sweep_order (phi0);
    check_steps (phi0, held, want_mask, sprintf ('trial %d', trial));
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
  [free_drift, free_mean] = errors (distrelax (phi0, 40, [0.35 1.5]), exact, near, band);
  [drift, band_mean] = errors (as_in_matlab (@distrelax_redistance, phi0, 40, [0.35 1.5]), exact, near, band);
  check (drift < 0.05, sprintf ('ball: interface within 0.05 cells (%.3f)', drift));
  check (band_mean < 0.02, sprintf ('ball: mean error within 3 cells below 0.02 (%.4f)', band_mean));
  check (drift < 0.3 * free_drift && band_mean < 0.3 * free_mean, ...
         sprintf ('ball: drift %.3f and band error %.4f far below free relaxation''s %.3f and %.4f', ...
                  drift, band_mean, free_drift, free_mean));
  rand ('seed', 5);
  randn ('seed', 5);
  for trial = 1:6
    dims = [3 + floor(rand (1, 3) * 6)];
    phi0 = round (4 * randn (dims)) / 2;
    if (trial > 4)
      phi0(1 + floor (rand * numel (phi0))) = NaN;
    end
    [~, mask] = as_in_matlab (@distrelax_redistance, phi0, 0, [0.4 1.2]);
    check_steps (phi0, distrelax_held (mask), mask, sprintf ('volume trial %d', trial));
  end

  % A lone negative node among ones: along each axis the parabola through
  % 1, -1, 1 is zero at 1/sqrt(2); the node's own central gradient is 0,
  % the neighbour's 1 along the axis, so the gradient at the crossing
  % points along it.
  g = ones (5, 6);
  g(3, 3) = -1;
  [r, mask] = as_in_matlab (@distrelax_redistance, g, 0, [0.5 1.5]);
  check (mask(3, 3) && abs (r(3, 3) + 1 / sqrt (2)) < 1e-15, ...
         sprintf ('lone node: -1/sqrt(2) (%.17g)', r(3, 3)));
  % Signs alternating down the rows: every interior node's central
  % gradient is 0, so at each crossing of the middle row's nodes it is 0.
  g = repmat ((-1) .^ (1:5)', 1, 6);
  [r, mask] = as_in_matlab (@distrelax_redistance, g, 0, [0.5 1.5]);
  check (all (mask(3, 2:5)) && all (r(3, :) == -1), 'zero gradient at every crossing: the values are kept');
  % Next to an infinite node the gradient is not finite at any crossing.
  g = ones (5, 6);
  g(2, 5) = -2;
  g(2, 4) = Inf;
  [r, mask] = as_in_matlab (@distrelax_redistance, g, 0, [0.5 1.5]);
  check (mask(2, 5) && r(2, 5) == -2, 'infinite gradient: the value is kept');
  % A node whose neighbours are all NaN has no crossing.
  g = ones (5, 5);
  g(2:4, 2:4) = NaN;
  g(3, 3) = -1;
  [r, mask] = as_in_matlab (@distrelax_redistance, g, 0, [0.5 1.5]);
  check (mask(3, 3) && r(3, 3) == -1, 'no crossing: the value is kept');
  check (isequal (as_in_matlab (@distrelax_redistance, ones (2, 7), 5, [0.5 1.5]), ones (2, 7)), 'no interior: unchanged');

  % The closest-point form on the literature's test (du Chene, Min and
  % Gibou 2008), a ladder of sizes: the distance next to the interface
  % converges at sixth order and the curvature taken by central
  % differences at second, in L1 and the maximum, in 2-D and 3-D.
  compare_dir = fullfile (fileparts (fileparts (fileparts (mfilename ('fullpath')))), 'compare');
  addpath (compare_dir);
  ladders = {2, [80 160 320], 1.8; 3, [32 64], 1.7};
  for l = 1:rows (ladders)
    [d, sizes, curvature_order] = ladders{l, :};
    dt = 0.5 - 0.15 * (d == 3);
    errors = zeros (numel (sizes), 4);
    for s = 1:numel (sizes)
      [phi0, exact, h] = perturbed_sphere (sizes(s), d);
      phi = h * as_in_matlab (@distrelax_redistance, phi0 / h, 20, [dt 1.5], 'closest');
      near = abs (exact) < 1.2 * h;
      [e_distance, e_curvature] = literature_errors (phi, exact, h, d, near);
      errors(s, :) = [mean(e_distance) max(e_distance) mean(e_curvature) max(e_curvature)];
    end
    orders = log (errors(1:end-1, :) ./ errors(2:end, :)) ./ log ((sizes(2:end)' - 1) ./ (sizes(1:end-1)' - 1));
    check (all (orders(:, 1:2)(:) >= 5), sprintf ('%d-D closest: distance of sixth order (%s)', d, sprintf ('%.2f ', orders(:, 1:2))));
    check (all (orders(:, 3:4)(:) >= curvature_order), ...
           sprintf ('%d-D closest: curvature of second order (%s)', d, sprintf ('%.2f ', orders(:, 3:4))));
  end
  rmpath (compare_dir);

  % The closest-point form where the interface is not smooth or meets the
  % grid's edge: no NaN, no held node changes sign, and the errors next to
  % the interface and within 3 cells of it at most the default form's; on
  % smooth shapes the interface within 0.002 cells.
  n = 61;
  [col, row] = meshgrid (1:n, 1:n);
  dx = abs (row - 30.4) - 15;
  dy = abs (col - 29.7) - 15;
  square = min (max (dx, dy), 0) + sqrt (max (dx, 0).^2 + max (dy, 0).^2);
  gap = min (sqrt ((row - 30.2).^2 + (col - 18.1).^2) - 11.4, sqrt ((row - 30.7).^2 + (col - 43.3).^2) - 12.1);
  cut = sqrt ((row - 6.4) .^ 2 + (col - 33.1) .^ 2) - 18;
  circle = sqrt ((row - 30.3).^2 + (col - 31.6).^2) - 18;
  [x, y, z] = meshgrid (1:41);
  dx = abs (x - 20.4) - 10;
  dy = abs (y - 20.7) - 10;
  dz = abs (z - 21.2) - 10;
  cube = min (max (max (dx, dy), dz), 0) + sqrt (max (dx, 0).^2 + max (dy, 0).^2 + max (dz, 0).^2);
  cut_ball = sqrt ((x - 20.6).^2 + (y - 5.3).^2 + (z - 19.8).^2) - 13;
  shapes = {'square', square, 0; 'gap of a cell', gap, 0; 'disc cut by the edge', cut, 0.002; 'circle', circle, 0.002; ...
            'cube', cube, 0; 'ball cut by the edge', cut_ball, 0.002};
  for s = 1:rows (shapes)
    [name, exact, smooth_drift] = shapes{s, :};
    volume = ndims (exact) == 3;
    dims = size (exact);
    [c, r, p] = meshgrid (1:dims(2), 1:dims(1), 1:size (exact, 3));
    weight = 0.3 + 2.5 * (1 + sin (c / 7) .* cos (r / 9) .* cos (p / 8));
    phi0 = exact .* weight;
    dt = 0.5 - 0.15 * volume;
    default = distrelax_redistance (phi0, 40, [dt 1.5]);
    [closest, mask] = as_in_matlab (@distrelax_redistance, phi0, 40, [dt 1.5], 'closest');
    inner = false (dims);
    if (volume)
      inner(3:end-2, 3:end-2, 3:end-2) = true;
    else
      inner(3:end-2, 3:end-2) = true;
    end
    near = abs (exact) < 1.2 & inner;
    band = abs (exact) < 3 & inner;
    e_default = abs (default - exact);
    e_closest = abs (closest - exact);
    check (! any (isnan (closest(:))) && all (sign (closest(mask)) == sign (phi0(mask))), ...
           sprintf ('%s, closest: no NaN, no held node changed sign', name));
    check (max (e_closest(near)) <= max (e_default(near)) && mean (e_closest(band)) <= mean (e_default(band)), ...
           sprintf ('%s, closest: errors %.4f and %.5f at most the default form''s %.4f and %.5f', name, ...
                    max (e_closest(near)), mean (e_closest(band)), max (e_default(near)), mean (e_default(band))));
    if (smooth_drift > 0)
      check (max (e_closest(near)) < smooth_drift, sprintf ('%s, closest: interface within %g cells (%.5f)', ...
                                                           name, smooth_drift, max (e_closest(near))));
    end
  end
  check (strcmp (error_of (@distrelax_redistance, g, 1, [0.5 1.5], 'nearest'), 'distrelax:badForm'), ...
         'a form of another name: distrelax:badForm');
  check (strcmp (error_of (@distrelax_redistance, g, 1, [0.5 1.5], 3), 'distrelax:badForm'), ...
         'a form that is not text: distrelax:badForm');
  check (isequal (distrelax_redistance (circle, 3, [0.5 1.5], 'Crossings'), distrelax_redistance (circle, 3, [0.5 1.5])) ...
         && isequal (distrelax_redistance (circle, 3, [0.5 1.5], matlab_string_scalar ('closest')), ...
                     distrelax_redistance (circle, 3, [0.5 1.5], 'closest')), ...
         'the form''s name in any case, as a character row or a string');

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
    got = error_of (@distrelax_redistance, bad{k, 2}{:});
    check (strcmp (got, bad{k, 1}), sprintf ('bad call %d raises %s (got ''%s'')', k, bad{k, 1}, got));
  end

  [failed, passed] = tally (passed0, failed0, '');
end

% Checks the steps distrelax_redistance names against doing them one by
% one: the nodes HELD (in sweep order, WANT_MASK as a mask) are the ones it
% holds, their values the transcription's distances, and its result after
% a few iterations distrelax's with those values and that list, to the bit.
function check_steps (phi0, held, want_mask, name)
  [rescaled, mask] = as_in_matlab (@distrelax_redistance, phi0, 0, [0.4 1.2]);
  check (isequal (mask, want_mask), sprintf ('%s: the interface rule''s nodes', name));
  want = interface_distances (phi0, held);
  close = abs (rescaled(:) - want(:)) <= 1e-12 * max (1, abs (want(:))) | ...
          (isnan (rescaled(:)) & isnan (want(:))) | rescaled(:) == want(:);
  check (all (close), sprintf ('%s: the interface nodes'' distances', name));
  got = as_in_matlab (@distrelax_redistance, phi0, 3, [0.4 1.2]);
  relaxed = distrelax (rescaled, 3, [0.4 1.2], held);
  check (isequal (typecast (got(:), 'uint64'), typecast (relaxed(:), 'uint64')), ...
         sprintf ('%s: held in sweep order, relaxed', name));
end

% The interface nodes' distances as stated, node by node. Each face
% neighbour of the other sign, or zero, is a crossing (both values
% finite): along that axis the parabola through the node behind, the node
% and the neighbour (t = -1, 0, 1) is zero at t, its root in [0, 1]
% nearest the straight line's crossing (the straight line's where it has
% none, or is a line); the normal there is the central-difference gradient
% (one-sided at the grid's edge) interpolated between the node and the
% neighbour, and the crossing's distance t times the cosine of the axis
% with it. The node becomes the mean of the distances with the squared
% cosines as weights, with its own sign; it keeps its value where no
% crossing has a non-zero finite gradient.
function rescaled = interface_distances (phi0, held)
  rescaled = phi0;
  dims = size (phi0);
  axes = numel (dims);
  dims(end + 1:3) = 1;
  steps = [1, dims(1), dims(1) * dims(2)];
  for node = held
    p0 = phi0(node);
    weights = 0;
    distances = 0;
    for a = 1:axes
      for s = [-1 1]
        next = node + s * steps(a);
        p1 = phi0(next);
        if (! (isfinite (p0) && isfinite (p1) && ((p0 > 0 && p1 <= 0) || (p0 < 0 && p1 >= 0))))
          continue;
        end
        pb = phi0(node - s * steps(a));
        t = p0 / (p0 - p1);
        A = (pb + p1) / 2 - p0;
        B = (p1 - pb) / 2;
        if (A != 0 && isfinite (A) && isfinite (B) && B^2 - 4 * A * p0 >= 0)
          roots = (-B + [-1, 1] * sqrt (B^2 - 4 * A * p0)) / (2 * A);
          roots = roots(roots >= 0 & roots <= 1);
          if (! isempty (roots))
            [~, nearest] = min (abs (roots - t));
            t = roots(nearest);
          end
        end
        g = (1 - t) * gradient_of (phi0, node, dims, axes) + t * gradient_of (phi0, next, dims, axes);
        if (norm (g) > 0 && isfinite (norm (g)))
          cosine = abs (g(a)) / norm (g);
          weights += cosine^2;
          distances += cosine^2 * t * cosine;
        end
      end
    end
    if (weights > 0)
      rescaled(node) = sign (p0) * distances / weights;
    end
  end
end

% The gradient at node k: central differences, one-sided at the edge.
function g = gradient_of (phi, k, dims, axes)
  [i, j, p] = ind2sub (dims, k);
  at = [i, j, p];
  g = zeros (1, axes);
  for a = 1:axes
    low = at;
    high = at;
    low(a) = max (at(a) - 1, 1);
    high(a) = min (at(a) + 1, dims(a));
    g(a) = (phi(sub2ind (dims, high(1), high(2), high(3))) - phi(sub2ind (dims, low(1), low(2), low(3)))) ...
           / max (high(a) - low(a), 1);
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

% The errors of PHI, in the domain's units, on the nodes NEAR the
% interface: of the distance against EXACT, and of the mean curvature by
% central differences (spacing H, compare/central_curvature.m) against
% that of the sphere through each node, 1/r in 2-D and 2/r in 3-D; the
% nodes two from the edge left out.
function [e_distance, e_curvature] = literature_errors (phi, exact, h, d, near)
  e_distance = abs (phi(near) - exact(near));
  kappa = central_curvature (phi, h);
  exact_kappa = (d - 1) ./ (exact + 1);
  inner = false (size (phi));
  if (d == 2)
    inner(3:end-2, 3:end-2) = true;
  else
    inner(3:end-2, 3:end-2, 3:end-2) = true;
  end
  e_curvature = abs (kappa(near & inner) - exact_kappa(near & inner));
end
