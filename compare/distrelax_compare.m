function results = distrelax_compare (outdir, sizes, volume_sizes)
%DISTRELAX_COMPARE  DISTRELAX against the alternatives at hand in Octave.
%   DISTRELAX_COMPARE(OUTDIR) turns distorted level-set functions whose
%   exact signed distance is known (a circle, and two disjoint circles of
%   which one is cut by the grid's edge) back into distances with each
%   method, in one Octave process on the same inputs, and prints a table:
%   median time of several runs, maximum and mean error against the exact
%   distance within 3 cells of the interface, and the drift of the
%   interface (the error on the nodes next to the exact interface), all
%   two cells or more from the grid's edge (DISTRELAX never moves the
%   boundary, which keeps its distorted values). It
%   writes OUTDIR/compare.png: error maps side by side and time against
%   grid size. DISTRELAX_COMPARE(OUTDIR, SIZES) takes the grid sizes
%   (default [256 1024 2048]), DISTRELAX_COMPARE(OUTDIR, SIZES, VOLUME_SIZES)
%   the sizes n of the n x n x n volumes (default [128 256]): a sphere, and
%   two spheres of which one runs past the volume's edge, distorted alike.
%   RESULTS is a struct array of every row.
%
%   The methods: DISTRELAX free (20 and 100 iterations),
%   DISTRELAX_REDISTANCE (20 and 100), fast marching (ls_signed_distance
%   of the level-set package), the exact distance transform of the image
%   package (bwdist of the inside and of the outside, half a cell taken
%   off each), and the same upwind update as DISTRELAX written in
%   vectorised Octave code (20 iterations; at most 1024x1024). In volumes:
%   DISTRELAX free (20 and 100), DISTRELAX_REDISTANCE (20 and 40) and fast
%   marching, which takes volumes; the image package's bwdist does not (it
%   treats an n x n x n array as n x n^2), so it is left out there. Times
%   are also given as multiples of 20 free iterations.

  if (nargin < 1)
    outdir = 'compare';
  end
  if (nargin < 2)
    sizes = [256 1024 2048];
  end
  if (nargin < 3)
    volume_sizes = [128 256];
  end
  if (~ exist (outdir, 'dir'))
    mkdir (outdir);
  end
  pkg load level-set
  pkg load image
  step_band = [0.5 1.5];

  % Name, method, and the largest grid it is run on.
  methods = {
    'distrelax, 20 free',        @(phi) distrelax(phi, 20, step_band),             Inf;
    'distrelax, 100 free',       @(phi) distrelax(phi, 100, step_band),            Inf;
    'distrelax_redistance, 20',  @(phi) distrelax_redistance(phi, 20, step_band),  Inf;
    'distrelax_redistance, 100', @(phi) distrelax_redistance(phi, 100, step_band), Inf;
    'fast marching',             @(phi) ls_signed_distance(phi),                   Inf;
    'bwdist',                    @(phi) transform_distance(phi),                   Inf;
    'vectorised Octave, 20',     @(phi) vectorised_relax(phi, 20, step_band),      1024;
  };
  shapes = {'circle', 'two circles, one cut by the edge'};

  results = struct ('shape', {}, 'size', {}, 'method', {}, 'seconds', {}, ...
                    'max_error', {}, 'mean_error', {}, 'drift_mean', {}, 'drift_max', {});
  maps = {};
  for s = 1:numel (shapes)
    for n = sizes
      [phi0, exact] = distorted_shape (shapes{s}, n);
      % Two cells away from the grid's edge: distrelax never moves the
      % boundary, which keeps its distorted values.
      inner = false (n);
      inner(3:end-2, 3:end-2) = true;
      band = abs (exact) < 3 & inner;
      % The nodes next to the exact interface: a neighbour's sign differs.
      [~, near] = distrelax_held (exact, 'interface');
      near = near & inner;
      fprintf ('\n%s, %dx%d\n', shapes{s}, n, n);
      fprintf ('%-26s %10s %10s %10s %10s %10s\n', 'method', 'median ms', 'max err', ...
               'mean err', 'drift mean', 'drift max');
      row ('as given', phi0, NaN);
      for m = 1:rows (methods)
        if (n > methods{m, 3})
          continue;
        end
        [phi, seconds] = timed (methods{m, 2}, phi0, n);
        row (methods{m, 1}, phi, seconds);
        if (s == 1 && n == sizes(1))
          % The error near the interface, where a method's accuracy counts;
          % elsewhere below the colour scale, drawn white.
          shown = min (abs (phi - exact), 0.5);
          shown(abs (exact) >= 6) = -1;
          maps(end+1, :) = {methods{m, 1}, shown};
        end
      end
    end
  end
  [prep, relax] = preparation_cost (sizes);
  write_figure (outdir, maps, results, methods, sizes);
  results = [results, compare_volumes(volume_sizes, step_band)];

  function row (label, phi, seconds)
    e = abs (phi - exact);
    r.shape = shapes{s};
    r.size = n;
    r.method = label;
    r.seconds = seconds;
    r.max_error = max (e(band));
    r.mean_error = mean (e(band));
    r.drift_mean = mean (e(near));
    r.drift_max = max (e(near));
    results(end+1) = r;
    fprintf ('%-26s %10.2f %10.4f %10.4f %10.4f %10.4f\n', label, 1e3 * seconds, ...
             r.max_error, r.mean_error, r.drift_mean, r.drift_max);
  end
end

% The volumes: the same measures, and each time also as a multiple of 20
% free iterations.
function results = compare_volumes (sizes, step_band)
  methods = {
    'distrelax, 20 free',        @(phi) distrelax(phi, 20, step_band);
    'distrelax, 100 free',       @(phi) distrelax(phi, 100, step_band);
    'distrelax_redistance, 20',  @(phi) distrelax_redistance(phi, 20, step_band);
    'distrelax_redistance, 40',  @(phi) distrelax_redistance(phi, 40, step_band);
    'fast marching',             @(phi) ls_signed_distance(phi);
  };
  shapes = {'sphere', 'two spheres, one cut by the edge'};
  results = struct ('shape', {}, 'size', {}, 'method', {}, 'seconds', {}, ...
                    'max_error', {}, 'mean_error', {}, 'drift_mean', {}, 'drift_max', {});
  % Fast marching warns of every distance it increases; its result is what
  % is measured.
  state = warning ('off', 'all');
  restore = onCleanup (@() warning (state));
  for s = 1:numel (shapes)
    for n = sizes
      [phi0, exact] = distorted_volume (shapes{s}, n);
      inner = false (n, n, n);
      inner(3:end-2, 3:end-2, 3:end-2) = true;
      band = abs (exact) < 3 & inner;
      [~, near] = distrelax_held (exact, 'interface');
      near = near & inner;
      fprintf ('\n%s, %dx%dx%d (bwdist takes no volumes: left out)\n', shapes{s}, n, n, n);
      fprintf ('%-26s %10s %8s %10s %10s %10s %10s\n', 'method', 'median ms', 'x 20 free', ...
               'max err', 'mean err', 'drift mean', 'drift max');
      unit = NaN;
      for m = 1:rows (methods)
        [phi, seconds] = timed (methods{m, 2}, phi0, n, volume_runs (n));
        if (m == 1)
          unit = seconds;
        end
        e = abs (phi - exact);
        r = struct ('shape', shapes{s}, 'size', n, 'method', methods{m, 1}, 'seconds', seconds, ...
                    'max_error', max (e(band)), 'mean_error', mean (e(band)), ...
                    'drift_mean', mean (e(near)), 'drift_max', max (e(near)));
        results(end+1) = r;
        fprintf ('%-26s %10.1f %8.1f %10.4f %10.4f %10.4f %10.4f\n', methods{m, 1}, 1e3 * seconds, ...
                 seconds / unit, r.max_error, r.mean_error, r.drift_mean, r.drift_max);
      end
    end
  end
  volume_preparation_cost (sizes);
end

% Timed runs of a volume method: fast marching takes seconds at 128^3.
function runs = volume_runs (n)
  runs = 3;
  if (n >= 256)
    runs = 1;
  end
end

% A sphere (or two, one past the volume's edge) with its exact signed
% distance, distorted by a smooth positive weight from 0.3 to 5.3.
function [phi, exact] = distorted_volume (shape, n)
  [col, row, page] = meshgrid (1:n, 1:n, 1:n);
  switch (shape)
    case 'sphere'
      exact = sqrt ((row - 0.503 * n).^2 + (col - 0.497 * n).^2 + (page - 0.51 * n).^2) - 0.234 * n;
    otherwise
      a = sqrt ((row - 0.35 * n).^2 + (col - 0.3 * n).^2 + (page - 0.4 * n).^2) - 0.2 * n;
      b = sqrt ((row - 0.6 * n).^2 + (col - 0.9 * n).^2 + (page - 0.55 * n).^2) - 0.22 * n;
      exact = min (a, b);
  end
  scale = n / 201;
  weight = 0.3 + 2.5 * (1 + sin (col / (11 * scale)) .* cos (row / (17 * scale)) ...
                        .* cos (page / (13 * scale)));
  phi = exact .* weight;
end

% distrelax_redistance's preparation against the 20 iterations it
% prepares, on the distorted sphere.
function volume_preparation_cost (sizes)
  fprintf ('\ndistrelax_redistance on volumes: preparation against the 20 iterations it prepares\n');
  for n = sizes
    phi0 = distorted_volume ('sphere', n);
    [rescaled, mask] = distrelax_redistance (phi0, 0, [0.5 1.5]);
    held = distrelax_held (mask);
    [~, whole] = timed (@(phi) distrelax_redistance (phi, 20, [0.5 1.5]), phi0, n, volume_runs (n));
    [~, relax] = timed (@(phi) distrelax (phi, 20, [0.5 1.5], held), rescaled, n, volume_runs (n));
    fprintf ('  %4d^3  preparation %8.1f ms   relaxation %8.1f ms\n', n, 1e3 * (whole - relax), ...
             1e3 * relax);
  end
end

% A signed distance known exactly, and the same zero level set with a
% gradient from 0.3 to 5.3: the distance times a smooth positive weight.
function [phi, exact] = distorted_shape (shape, n)
  [col, row] = meshgrid (1:n, 1:n);
  switch (shape)
    case 'circle'
      exact = sqrt ((row - 0.503 * n).^2 + (col - 0.497 * n).^2) - 0.3 * n;
    otherwise
      % Disjoint discs: the signed distance to their union is the smaller
      % of the two. The second disc runs past the grid's right edge.
      a = sqrt ((row - 0.35 * n).^2 + (col - 0.3 * n).^2) - 0.2 * n;
      b = sqrt ((row - 0.6 * n).^2 + (col - 0.9 * n).^2) - 0.22 * n;
      exact = min (a, b);
  end
  scale = n / 201;
  weight = 0.3 + 2.5 * (1 + sin (col / (11 * scale)) .* cos (row / (17 * scale)));
  phi = exact .* weight;
end

% The median of several timed runs (fewer on large grids), after one run
% that loads whatever the method needs.
function [phi, seconds] = timed (fn, phi0, n, runs)
  phi = fn (phi0);
  if (nargin < 4)
    runs = 7;
    if (n >= 2048)
      runs = 3;
    end
  end
  t = zeros (1, runs);
  for k = 1:runs
    tic;
    phi = fn (phi0);
    t(k) = toc;
  end
  seconds = median (t);
end

% The exact Euclidean distance transform of the inside and of the outside
% (image package), each counted from the boundary between the pixels:
% half a cell less than the distance between pixel centres.
function d = transform_distance (phi)
  inside = phi < 0;
  d = (bwdist (inside) - 0.5) .* ~inside - (bwdist (~inside) - 0.5) .* inside;
end

% The update DISTRELAX makes, in vectorised Octave code: Jacobi sweeps of
% phi - dt*S*(G - 1) with the smoothed sign and the summed upwind norms.
function phi = vectorised_relax (phi, count, step_band)
  dt = step_band(1);
  epsilon = step_band(2);
  I = 2:rows (phi) - 1;
  J = 2:columns (phi) - 1;
  for t = 1:count
    c = phi(I, J);
    a = c - phi(I - 1, J);
    b = phi(I + 1, J) - c;
    e = c - phi(I, J - 1);
    f = phi(I, J + 1) - c;
    plus = sqrt (max (a, 0).^2 + min (b, 0).^2 + max (e, 0).^2 + min (f, 0).^2);
    minus = sqrt (min (a, 0).^2 + max (b, 0).^2 + max (f, 0).^2 + min (e, 0).^2);
    x = c / epsilon;
    S = 2 * (0.5 + (105 * x - 175 * x.^3 + 147 * x.^5 - 45 * x.^7) / 64) - 1;
    S(x >= 1) = 1;
    S(x <= -1) = -1;
    G = plus .* (S > 0) + minus .* (S < 0);
    phi(I, J) = c - dt * S .* (G - 1);
  end
end

% What distrelax_redistance spends before it relaxes (finding the nodes,
% their distances, the list in sweep order, the new grid), against the
% relaxation it prepares, 20 iterations, on the distorted circle: its
% whole time less that of the same relaxation called on its own.
function [prep, relax] = preparation_cost (sizes)
  fprintf ('\ndistrelax_redistance: preparation against the 20 iterations it prepares\n');
  prep = zeros (size (sizes));
  relax = prep;
  for k = 1:numel (sizes)
    n = sizes(k);
    phi0 = distorted_shape ('circle', n);
    [rescaled, mask] = distrelax_redistance (phi0, 0, [0.5 1.5]);
    held = distrelax_held (mask);
    [~, whole] = timed (@(phi) distrelax_redistance (phi, 20, [0.5 1.5]), phi0, n);
    [~, relax(k)] = timed (@(phi) distrelax (phi, 20, [0.5 1.5], held), rescaled, n);
    prep(k) = whole - relax(k);
    fprintf ('  %4dx%-4d  preparation %7.2f ms   relaxation %7.2f ms\n', n, n, ...
             1e3 * prep(k), 1e3 * relax(k));
  end
end

function write_figure (outdir, maps, results, methods, sizes)
  if (exist ('OCTAVE_VERSION', 'builtin'))
    warning ('off', 'Octave:gnuplot-graphics');
  end
  f = figure ('visible', 'off', 'position', [0 0 1400 800]);
  % The lowest colour, white, for the nodes far from the interface.
  colormap ([1 1 1; viridis(255)]);
  panels = rows (maps);
  for k = 1:panels
    subplot (2, 4, k);
    imagesc (maps{k, 2});
    axis equal tight off;
    caxis ([-0.5 / 255, 0.5]);
    title (maps{k, 1}, 'interpreter', 'none');
  end
  colorbar;
  subplot (2, 4, 8);
  circle = results(strcmp ({results.shape}, 'circle'));
  styles = {'-o', '-s', '-^', '-v', '-d', '-x', '-+'};
  hold on;
  for m = 1:rows (methods)
    r = circle(strcmp ({circle.method}, methods{m, 1}));
    loglog ([r.size], 1e3 * [r.seconds], styles{m});
  end
  hold off;
  set (gca, 'xscale', 'log', 'yscale', 'log');
  xlabel ('grid size n (n x n)');
  ylabel ('median time, ms');
  title ('time against grid size');
  legend (methods(:, 1), 'location', 'northwest', 'interpreter', 'none');
  file = fullfile (outdir, 'compare.png');
  print (f, file, '-dpng', '-r80');
  close (f);
  fprintf ('wrote %s (| error | within 6 cells of the interface, clipped at 0.5, circle, %dx%d)\n', ...
           file, sizes(1), sizes(1));
end
