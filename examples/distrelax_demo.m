function distrelax_demo (outdir)
%DISTRELAX_DEMO  Reinitialise a distorted circle and measure the result.
%   DISTRELAX_DEMO(OUTDIR) builds a level-set function whose zero level set
%   is a circle but whose gradient magnitude ranges from 0.3 to 5.3, runs
%   DISTRELAX on it, and prints before and after: the mean and maximum of
%   | |grad phi| - 1 | in a band of 3 cells around the interface, how far
%   the zero level set moved against the exact circle, and the time taken;
%   then the same with the interface held (DISTRELAX_HELD), and with the
%   call to use when the interface must stay, DISTRELAX_REDISTANCE at the
%   20 iterations a band of 5 cells needs. It writes PNG figures into
%   OUTDIR (default 'demo').

  if (nargin < 1)
    outdir = 'demo';
  end
  if (~ exist (outdir, 'dir'))
    mkdir (outdir);
  end

  n = 201;
  centre = [101.3 100.6];
  radius = 60;
  dt = 0.5;
  epsilon = 1.5;
  iterations = 100;
  [col, row] = meshgrid (1:n, 1:n);
  dist = sqrt ((row - centre(1)).^2 + (col - centre(2)).^2) - radius;
  weight = 0.3 + 2.5 * (1 + sin (col / 11) .* cos (row / 17));
  phi0 = dist .* weight;
  band = abs (dist) < 3;

  fprintf ('distrelax demo: %dx%d distorted circle of radius %g, dt %g, epsilon %g, %d iterations\n', ...
           n, n, radius, dt, epsilon, iterations);
  fprintf ('module: %s\n', which ('distrelax'));

  phi0_copy = phi0;
  distrelax (phi0, 1, [dt epsilon]);       % load the module before timing
  tic;
  phi = distrelax (phi0, iterations, [dt epsilon]);
  seconds = toc;
  if (~ isequal (phi0, phi0_copy))
    error ('distrelax_demo: the input changed');
  end
  % Pinning the interface as it stands keeps its distorted slope; first
  % rescale the nodes next to it to distances (phi / |grad phi|), then hold.
  [held, mask] = distrelax_held (phi0, 'interface');
  tic;
  pinned = distrelax (phi0, iterations, [dt epsilon], held);
  seconds_pinned = toc;
  g0 = gradient_magnitude (phi0);
  rescaled = phi0;
  rescaled(mask) = phi0(mask) ./ g0(mask);
  pinned_rescaled = distrelax (rescaled, iterations, [dt epsilon], held);
  % The interface nodes at their distances from where the interface
  % crosses the grid lines, held, and the 20 iterations that settle the
  % band within 5 cells of it.
  recommended = 20;
  tic;
  redistanced = distrelax_redistance (phi0, recommended, [dt epsilon]);
  seconds_redistanced = toc;

  fprintf ('\n%-24s %14s %14s %14s %14s\n', '', 'mean|G-1|', 'max|G-1|', 'drift mean', 'drift max');
  report ('before', phi0, band, centre, radius);
  report ('after', phi, band, centre, radius);
  report ('after, interface held', pinned, band, centre, radius);
  report ('rescaled, then held', pinned_rescaled, band, centre, radius);
  report (sprintf ('distrelax_redistance, %d', recommended), redistanced, band, centre, radius);
  updates = iterations * (n - 2)^2;
  fprintf ('\ntime: %.2f ms for %d iterations (%.2f ns per node update)\n', ...
           1e3 * seconds, iterations, 1e9 * seconds / updates);
  fprintf ('time with %d held nodes: %.2f ms\n', numel (held), 1e3 * seconds_pinned);
  fprintf ('time of distrelax_redistance, %d iterations: %.2f ms\n', recommended, 1e3 * seconds_redistanced);

  % Band error against iterations.
  steps = 0:5:iterations;
  curve = zeros (size (steps));
  curve_pinned = zeros (size (steps));
  curve_redistanced = zeros (size (steps));
  for k = 1:numel (steps)
    curve(k) = band_error (distrelax (phi0, steps(k), [dt epsilon]), band);
    curve_pinned(k) = band_error (distrelax (rescaled, steps(k), [dt epsilon], held), band);
    curve_redistanced(k) = band_error (distrelax_redistance (phi0, steps(k), [dt epsilon]), band);
  end

  if (exist ('OCTAVE_VERSION', 'builtin'))
    warning ('off', 'Octave:gnuplot-graphics');
  end
  write_figures (outdir, phi0, phi, band, steps, [curve; curve_pinned; curve_redistanced]);
end

function report (label, phi, band, centre, radius)
  [m, x] = band_error (phi, band);
  [dm, dx] = drift (phi, centre, radius);
  fprintf ('%-24s %14.4f %14.4f %14.4f %14.4f\n', label, m, x, dm, dx);
end

function g = gradient_magnitude (phi)
  % Central differences on the interior; NaN on the boundary.
  g = nan (size (phi));
  gr = (phi(3:end, 2:end-1) - phi(1:end-2, 2:end-1)) / 2;
  gc = (phi(2:end-1, 3:end) - phi(2:end-1, 1:end-2)) / 2;
  g(2:end-1, 2:end-1) = sqrt (gr.^2 + gc.^2);
end

function [m, x] = band_error (phi, band)
  e = abs (gradient_magnitude (phi) - 1);
  e = e(band & ~ isnan (e));
  m = mean (e);
  x = max (e);
end

function [m, x] = drift (phi, centre, radius)
  % Zero crossings along grid edges, by linear interpolation, against the
  % exact circle.
  pts = [crossings(phi, 1); crossings(phi, 2)];
  d = abs (sqrt ((pts(:, 1) - centre(1)).^2 + (pts(:, 2) - centre(2)).^2) - radius);
  m = mean (d);
  x = max (d);
end

function pts = crossings (phi, dim)
  if (dim == 1)
    a = phi(1:end-1, :); b = phi(2:end, :);
  else
    a = phi(:, 1:end-1); b = phi(:, 2:end);
  end
  hit = (a .* b < 0) | (a == 0);
  [r, c] = find (hit);
  t = a(hit) ./ (a(hit) - b(hit));
  if (dim == 1)
    pts = [r + t, c];
  else
    pts = [r, c + t];
  end
end

function write_figures (outdir, phi0, phi, band, steps, curves)
  levels = [-6 -3 0 3 6];
  f = figure ('visible', 'off');
  subplot (1, 2, 1);
  contour (phi0, levels);
  axis equal tight;
  title ('before: levels -6 -3 0 3 6');
  subplot (1, 2, 2);
  contour (phi, levels);
  axis equal tight;
  title ('after distrelax');
  save_figure (f, outdir, 'contours.png');

  f = figure ('visible', 'off');
  gradient_error_panel (phi0, 1, '| |grad phi| - 1 | before');
  gradient_error_panel (phi, 2, 'after');
  save_figure (f, outdir, 'gradient_error.png');

  f = figure ('visible', 'off');
  semilogy (steps, curves(1, :), '-o', steps, curves(2, :), '-s', steps, curves(3, :), '-^');
  xlabel ('iterations');
  ylabel ('mean | |grad phi| - 1 | within 3 cells');
  key = legend ('free', 'interface rescaled and held', 'distrelax_redistance');
  set (key, 'interpreter', 'none');
  grid on;
  title ('band error against iterations');
  save_figure (f, outdir, 'band_error.png');
end

% | |grad phi| - 1 |, clipped at 2, in panel k of two.
function gradient_error_panel (phi, k, label)
  subplot (1, 2, k);
  imagesc (min (abs (gradient_magnitude (phi) - 1), 2));
  axis equal tight;
  caxis ([0 2]);
  colorbar;
  title (label);
end

function save_figure (f, outdir, name)
  file = fullfile (outdir, name);
  print (f, file, '-dpng', '-r90');
  close (f);
  fprintf ('wrote %s\n', file);
end
