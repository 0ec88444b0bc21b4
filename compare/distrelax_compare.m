function [results, literature] = distrelax_compare (outdir, sizes, volume_sizes, literature_sizes)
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
%   RESULTS is a struct array of every row, LITERATURE of every row of the
%   literature's test below.
%
%   The methods: DISTRELAX free (20 and 100 iterations),
%   DISTRELAX_REDISTANCE (20 and 100), its closest-point form ('closest',
%   20), fast marching (ls_signed_distance
%   of the level-set package), the exact distance transform of the image
%   package (bwdist of the inside and of the outside, half a cell taken
%   off each), and the same upwind update as DISTRELAX written in
%   vectorised Octave code (20 iterations; at most 1024x1024). In volumes:
%   DISTRELAX free (20 and 100), DISTRELAX_REDISTANCE (20 and 40), its
%   closest-point form (20) and fast marching, which takes volumes; the image package's bwdist does not (it
%   treats an n x n x n array as n x n^2), so it is left out there. Times
%   are also given as multiples of 20 free iterations.
%
%   The test of the reinitialisation literature follows (du Chene, Min and
%   Gibou, 2008): the perturbed circle and sphere phi0 = ((x-1)^2 + (y-1)^2
%   (+ (z-1)^2) + 0.1) (r - 1) on [-2, 2]^d, N nodes an axis, whose exact
%   signed distance is r - 1. DISTRELAX takes phi0 in cells (divided by the
%   spacing h = 4/(N-1)) and its result is multiplied by h; the errors are
%   in the domain's units, on the nodes within 1.2 h and within 6 h of the
%   exact interface, L1 (the mean) and the maximum, with the observed order
%   of convergence between successive N; and the errors of the mean
%   curvature taken from the result by central differences
%   (central_curvature.m) on the nodes within 1.2 h, against the curvature
%   of the circle or sphere through each node (1/r in 2-D, 2/r in 3-D).
%   The rows: phi0 as given and the exact distance at the nodes (what
%   central differences give at best), then DISTRELAX free,
%   DISTRELAX_REDISTANCE and its closest-point form, 20 and 60 iterations
%   each (dt 0.5 in 2-D, 0.35 in 3-D, epsilon 1.5), fast marching
%   (ls_signed_distance with the spacing h) and scikit-fmm (skfmm.distance
%   with dx = h, orders 1 and 2, called through compare/skfmm_distance.py).
%   LITERATURE_SIZES is {the N of 2-D, the N of 3-D} (default
%   {[100 200 400 800], [50 100 200]}).

  if (nargin < 1)
    outdir = 'compare';
  end
  if (nargin < 2)
    sizes = [256 1024 2048];
  end
  if (nargin < 3)
    volume_sizes = [128 256];
  end
  if (nargin < 4)
    literature_sizes = {[100 200 400 800], [50 100 200]};
  end
  if (~ exist (outdir, 'dir'))
    mkdir (outdir);
  end
  pkg load level-set
  pkg load image
  step_band = [0.5 1.5];

  % Name, method, the largest grid it is run on, and whether its error
  % map is drawn (the vectorised update's is free distrelax's: the same
  % update).
  methods = {
    'distrelax, 20 free',        @(phi) distrelax(phi, 20, step_band),             Inf,  true;
    'distrelax, 100 free',       @(phi) distrelax(phi, 100, step_band),            Inf,  true;
    'distrelax_redistance, 20',  @(phi) distrelax_redistance(phi, 20, step_band),  Inf,  true;
    'distrelax_redistance, 100', @(phi) distrelax_redistance(phi, 100, step_band), Inf,  true;
    'closest, 20',               @(phi) distrelax_redistance(phi, 20, step_band, 'closest'), Inf, true;
    'fast marching',             @(phi) ls_signed_distance(phi),                   Inf,  true;
    'bwdist',                    @(phi) transform_distance(phi),                   Inf,  true;
    'vectorised Octave, 20',     @(phi) vectorised_relax(phi, 20, step_band),      1024, false;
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
        if (s == 1 && n == sizes(1) && methods{m, 4})
          % The error near the interface, where a method's accuracy counts;
          % elsewhere below the colour scale, drawn white. One quadrant of
          % the ring, large enough to show its structure.
          shown = min (abs (phi - exact), 0.5);
          shown(abs (exact) >= 6) = -1;
          [i0, j0, radius] = deal (round (0.503 * n), round (0.497 * n), ceil (0.3 * n) + 8);
          maps(end+1, :) = {methods{m, 1}, shown(i0:min (n, i0 + radius), j0:min (n, j0 + radius))};
        end
      end
    end
  end
  [prep, relax] = preparation_cost (sizes);
  write_figure (outdir, maps, results, methods, sizes);
  results = [results, compare_volumes(volume_sizes, [0.35 step_band(2)])];
  literature = compare_literature (literature_sizes);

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
    'closest, 20',               @(phi) distrelax_redistance(phi, 20, step_band, 'closest');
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

% The perturbed circle and sphere of du Chene, Min and Gibou (2008): the
% errors in the domain's units near the exact interface, their observed
% order between successive N, and the times (median of several runs; of
% one at 200^3, where fast marching takes half a minute).
function results = compare_literature (sizes)
  results = struct ('shape', {}, 'size', {}, 'method', {}, 'seconds', {}, 'l1_near', {}, ...
                    'max_near', {}, 'l1_band', {}, 'max_band', {}, 'curvature_l1', {}, 'curvature_max', {});
  state = warning ('off', 'all');
  restore = onCleanup (@() warning (state));
  for d = [2 3]
    dt = 0.5;
    if (d == 3)
      dt = 0.35;
    end
    % Name and method, from phi0 in the domain's units and h to a
    % distance in the domain's units; the first two rows are phi0 itself
    % and the exact distance at the nodes, whose curvature is the best
    % central differences can give.
    methods = {
      'as given (phi0)',           'phi0';
      'exact distance',            'exact';
      'distrelax, 20 free',        @(phi, h) h * distrelax (phi / h, 20, [dt 1.5]);
      'distrelax, 60 free',        @(phi, h) h * distrelax (phi / h, 60, [dt 1.5]);
      'distrelax_redistance, 20',  @(phi, h) h * distrelax_redistance (phi / h, 20, [dt 1.5]);
      'distrelax_redistance, 60',  @(phi, h) h * distrelax_redistance (phi / h, 60, [dt 1.5]);
      'closest, 20',               @(phi, h) h * distrelax_redistance (phi / h, 20, [dt 1.5], 'closest');
      'closest, 60',               @(phi, h) h * distrelax_redistance (phi / h, 60, [dt 1.5], 'closest');
      'fast marching',             @(phi, h) ls_signed_distance (phi, h);
      'scikit-fmm, order 1',       1;
      'scikit-fmm, order 2',       2;
    };
    names = {'perturbed circle', 'perturbed sphere'};
    shape = names{d - 1};
    fprintf (['\n%s (du Chene, Min and Gibou 2008): errors in the domain''s units within 1.2 h and 6 h of the ' ...
              'interface; the mean curvature by central differences within 1.2 h\n'], shape);
    fprintf ('%-26s %5s %10s %10s %10s %6s %6s %10s %10s %6s %6s %10s %10s\n', 'method', 'N', 'median ms', 'L1 1.2h', ...
             'max 1.2h', 'order', 'order', 'curv L1', 'curv max', 'order', 'order', 'L1 6h', 'max 6h');
    for m = 1:rows (methods)
      previous = [];
      for n = sizes{d - 1}
        [phi0, exact, h] = perturbed_sphere (n, d);
        near = abs (exact) < 1.2 * h;
        band = abs (exact) < 6 * h;
        runs = 5;
        if (d == 3 && n >= 100)
          runs = 1 + 2 * (n < 200);
        end
        if (strcmp (methods{m, 2}, 'phi0'))
          [phi, seconds] = deal (phi0, NaN);
        elseif (strcmp (methods{m, 2}, 'exact'))
          [phi, seconds] = deal (exact, NaN);
        elseif (isnumeric (methods{m, 2}))
          [phi, seconds] = scikit_fmm (phi0, h, methods{m, 2}, runs);
        else
          [phi, seconds] = timed (@(p) methods{m, 2} (p, h), phi0, n, runs);
        end
        e = abs (phi - exact);
        ek = abs (central_curvature (phi, h) - (d - 1) ./ (exact + 1));
        r = struct ('shape', shape, 'size', n, 'method', methods{m, 1}, 'seconds', seconds, ...
                    'l1_near', mean (e(near)), 'max_near', max (e(near)), ...
                    'l1_band', mean (e(band)), 'max_band', max (e(band)), ...
                    'curvature_l1', mean (ek(near)), 'curvature_max', max (ek(near)));
        orders = NaN (1, 4);
        if (! isempty (previous))
          orders = log ([previous.l1_near, previous.max_near, previous.curvature_l1, previous.curvature_max] ...
                        ./ [r.l1_near, r.max_near, r.curvature_l1, r.curvature_max]) / log (previous.h / h);
        end
        fprintf ('%-26s %5d %10.1f %10.2e %10.2e %6.2f %6.2f %10.2e %10.2e %6.2f %6.2f %10.2e %10.2e\n', ...
                 methods{m, 1}, n, 1e3 * seconds, r.l1_near, r.max_near, orders(1:2), r.curvature_l1, ...
                 r.curvature_max, orders(3:4), r.l1_band, r.max_band);
        results(end+1) = r;
        previous = r;
        previous.h = h;
      end
    end
  end
end

% scikit-fmm's distance with dx = h and the given order, through
% skfmm_distance.py and Debian's Python 3 (python3-scikit-fmm), which
% times its own calls.
function [phi, seconds] = scikit_fmm (phi0, h, order, runs)
  python = '/usr/bin/python3';
  if (! exist (python, 'file'))
    python = 'python3';
  end
  source = [tempname() '.bin'];
  target = [tempname() '.bin'];
  fid = fopen (source, 'w');
  fwrite (fid, phi0, 'double', 0, 'ieee-le');
  fclose (fid);
  script = fullfile (fileparts (mfilename ('fullpath')), 'skfmm_distance.py');
  [status, out] = system (sprintf ('"%s" "%s" "%s" "%s" %.17g %d %d %s', python, script, source, target, ...
                                   h, order, runs, sprintf ('%d ', size (phi0))));
  delete (source);
  if (status != 0)
    error ('distrelax_compare: scikit-fmm failed:\n%s', out);
  end
  fid = fopen (target, 'r');
  phi = reshape (fread (fid, Inf, 'double', 0, 'ieee-le'), size (phi0));
  fclose (fid);
  delete (target);
  seconds = str2double (out);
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
    [rescaled, mask] = distrelax_redistance (phi0, 0, [0.35 1.5]);
    held = distrelax_held (mask);
    [~, whole] = timed (@(phi) distrelax_redistance (phi, 20, [0.35 1.5]), phi0, n, volume_runs (n));
    [~, relax] = timed (@(phi) distrelax (phi, 20, [0.35 1.5], held), rescaled, n, volume_runs (n));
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

% The error maps in a grid of panels, all at one colour scale with one
% colour bar beside them, and the times against grid size with the legend
% beside the plot, where it covers no curve.
function colour = colour_of (m)
  order = get (groot, 'defaultaxescolororder');
  colour = order(mod (m - 1, rows (order)) + 1, :);
end

function write_figure (outdir, maps, results, methods, sizes)
  if (exist ('OCTAVE_VERSION', 'builtin'))
    warning ('off', 'Octave:gnuplot-graphics');
  end
  f = figure ('visible', 'off', 'position', [0 0 1400 760]);
  % The lowest colour, white, for the nodes far from the interface.
  colours = [1 1 1; viridis(255)];
  colormap (colours);
  scale = [-0.5 / 255, 0.5];
  width = 0.175;
  height = 0.37;
  for k = 1:rows (maps)
    column = mod (k - 1, 4);
    row = floor ((k - 1) / 4);
    axes ('position', [0.02 + column * (width + 0.015), 0.56 - row * 0.47, width, height]);
    imagesc (maps{k, 2});
    axis equal tight off;
    caxis (scale);
    title (maps{k, 1}, 'interpreter', 'none');
  end
  % The colour bar of every map: the scale's colours as an image.
  axes ('position', [0.785, 0.56, 0.012, height]);
  imagesc ([0 1], linspace (0, 0.5, 255), (1:255)');
  set (gca, 'ydir', 'normal', 'xtick', [], 'yaxislocation', 'right', 'ytick', 0:0.1:0.5);
  ylabel ('| error |, cells (clipped at 0.5; white: 6 cells or more away)');
  caxis ([0 255]);
  axes ('position', [0.63, 0.09, 0.19, height]);
  circle = results(strcmp ({results.shape}, 'circle'));
  styles = {'-o', '-s', '-^', '-v', '-*', '-d', '-x', '-+'};
  hold on;
  for m = 1:rows (methods)
    r = circle(strcmp ({circle.method}, methods{m, 1}));
    loglog ([r.size], 1e3 * [r.seconds], styles{m}, 'color', colour_of (m));
  end
  hold off;
  set (gca, 'xscale', 'log', 'yscale', 'log');
  xlabel ('grid size n (n x n)');
  ylabel ('median time, ms');
  title ('time against grid size');
  % The key in axes of its own beside the plot (a legend inside it would
  % cover curves; one outside makes the plot take the maps' room).
  axes ('position', [0.84, 0.09, 0.15, height]);
  hold on;
  for m = 1:rows (methods)
    y = rows (methods) + 1 - m;
    plot ([0.02 0.22], [y y], styles{m}, 'color', colour_of (m));
    text (0.28, y, methods{m, 1}, 'interpreter', 'none');
  end
  hold off;
  axis ([0 1 0 rows(methods) + 1]);
  axis off;
  file = fullfile (outdir, 'compare.png');
  print (f, file, '-dpng', '-r80');
  close (f);
  fprintf ('wrote %s (| error | within 6 cells of the interface, clipped at 0.5, a quadrant of the circle, %dx%d)\n', ...
           file, sizes(1), sizes(1));
end
