function result = distrelax_segmentation3 (outdir, n)
%DISTRELAX_SEGMENTATION3  Two-phase segmentation of a noisy volume with DISTRELAX.
%   DISTRELAX_SEGMENTATION3 evolves a level-set function on a synthetic
%   noisy volume (two overlapping blobs and a torus, bright on a dark
%   background) with the region-based, two-phase model of
%   DISTRELAX_SEGMENTATION: each node moves towards the phase whose mean
%   intensity it is closer to, against a mean-curvature term that keeps the
%   surface smooth. Every few steps DISTRELAX_REDISTANCE restores the
%   level-set function to a signed distance in 3-D, leaving the surface
%   where the evolution put it. It prints the progress and the share of
%   nodes classified correctly, against a plain threshold.
%
%   DISTRELAX_SEGMENTATION3(OUTDIR) draws off screen and writes a montage
%   of slices, the zero level set over the noisy data, to
%   OUTDIR/segmentation3.png. DISTRELAX_SEGMENTATION3(OUTDIR, N) uses an
%   N x N x N volume (default 64). RESULT holds the final level-set
%   function, the volume, the true mask and the accuracies.

  if (nargin >= 1 && ~ exist (outdir, 'dir'))
    mkdir (outdir);
  end
  if (nargin < 2)
    n = 64;
  end
  [volume, truth] = synthetic_volume (n);

  mu = 0.3;
  width = 1.5;
  dt = 3;
  steps = 120;
  reinit = 5;
  % A volume's sweep is stable for steps up to 1/sqrt(6): 0.35 keeps
  % clear of it (help distrelax).
  relax = [0.35 1.5];

  % Start from many small balls, so that every object is near a surface:
  % the free relaxation rounds the product of sines, a checkerboard of
  % cubes, into them (as the 2-D example says, holding the checkerboard's
  % interface would keep it, and the evolution barely starts from it).
  [x, y, z] = meshgrid (1:n, 1:n, 1:n);
  phi = 4 * sin (pi * x / 8) .* sin (pi * y / 8) .* sin (pi * z / 8);
  phi = distrelax (phi, 20, relax);

  fprintf ('distrelax segmentation in 3-D: %dx%dx%d volume, noise sigma 0.25, %d steps, reinitialised every %d\n', ...
           n, n, n, steps, reinit);
  fprintf ('module: %s\n', which ('distrelax'));
  fprintf ('%6s %9s %9s %10s\n', 'step', 'mean in', 'mean out', 'accuracy');
  for step = 1:steps
    inside = phi > 0;
    c_in = mean (volume(inside));
    c_out = mean (volume(~ inside));
    force = (volume - c_out) .^ 2 - (volume - c_in) .^ 2;
    delta = (width / pi) ./ (width ^ 2 + phi .^ 2);
    phi = phi + dt * delta .* (mu * mean_curvature (phi) + force);
    if (mod (step, reinit) == 0)
      phi = distrelax_redistance (phi, reinit, relax);
    end
    if (step == 1 || mod (step, 30) == 0)
      fprintf ('%6d %9.4f %9.4f %9.4f\n', step, c_in, c_out, phase_accuracy (phi, truth));
    end
  end

  if (mean (volume(phi > 0)) < mean (volume(phi <= 0)))
    phi = -phi;
  end
  result.phi = phi;
  result.volume = volume;
  result.truth = truth;
  result.accuracy = mean ((phi(:) > 0) == truth(:));
  result.threshold_accuracy = mean ((volume(:) > 0.5) == truth(:));
  fprintf ('accuracy %.4f (a plain threshold at 0.5: %.4f)\n', ...
           result.accuracy, result.threshold_accuracy);

  if (nargin >= 1)
    if (exist ('OCTAVE_VERSION', 'builtin'))
      warning ('off', 'Octave:gnuplot-graphics');
    end
    f = figure ('visible', 'off', 'position', [0 0 1200 600]);
    draw_slices (f, volume, phi, truth);
    file = fullfile (outdir, 'segmentation3.png');
    print (f, file, '-dpng', '-r80');
    close (f);
    fprintf ('wrote %s (slices only: the gnuplot toolkit draws no shaded surface off screen)\n', file);
  end
end

% Two overlapping blobs and a torus, bright on a dark background, with the
% 2-D example's Gaussian noise from a generator of its own.
function [volume, truth] = synthetic_volume (n)
  [x, y, z] = meshgrid ((1:n) / n, (1:n) / n, (1:n) / n);
  blob1 = (x - 0.32) .^ 2 + (y - 0.34) .^ 2 + (z - 0.4) .^ 2 <= 0.22 ^ 2;
  blob2 = ((x - 0.5) / 1.3) .^ 2 + (y - 0.4) .^ 2 + (z - 0.52) .^ 2 <= 0.18 ^ 2;
  ring = (sqrt ((x - 0.66) .^ 2 + (y - 0.68) .^ 2) - 0.2) .^ 2 + (z - 0.62) .^ 2 <= 0.09 ^ 2;
  truth = blob1 | blob2 | ring;
  volume = 0.25 + 0.5 * truth + 0.25 * gaussian_noise (size (truth));
end

function noise = gaussian_noise (dims)
  % Park and Miller's minimal standard generator: exact in doubles.
  count = prod (dims);
  u = zeros (2, ceil (count / 2));
  state = 12345;
  for k = 1:numel (u)
    state = mod (16807 * state, 2147483647);
    u(k) = state / 2147483647;
  end
  r = sqrt (-2 * log (u(1, :)));
  both = [r .* cos(2 * pi * u(2, :)); r .* sin(2 * pi * u(2, :))];
  noise = reshape (both(1:count), dims);
end

% The mean curvature div(grad phi / |grad phi|) by central differences,
% faces repeated, within +-2.
function kappa = mean_curvature (phi)
  p = phi([1 1:end end], [1 1:end end], [1 1:end end]);
  a = 2:size (p, 1) - 1;
  b = 2:size (p, 2) - 1;
  c = 2:size (p, 3) - 1;
  py = (p(a + 1, b, c) - p(a - 1, b, c)) / 2;
  px = (p(a, b + 1, c) - p(a, b - 1, c)) / 2;
  pz = (p(a, b, c + 1) - p(a, b, c - 1)) / 2;
  centre = p(a, b, c);
  pyy = p(a + 1, b, c) - 2 * centre + p(a - 1, b, c);
  pxx = p(a, b + 1, c) - 2 * centre + p(a, b - 1, c);
  pzz = p(a, b, c + 1) - 2 * centre + p(a, b, c - 1);
  pxy = (p(a + 1, b + 1, c) - p(a + 1, b - 1, c) - p(a - 1, b + 1, c) + p(a - 1, b - 1, c)) / 4;
  pxz = (p(a, b + 1, c + 1) - p(a, b + 1, c - 1) - p(a, b - 1, c + 1) + p(a, b - 1, c - 1)) / 4;
  pyz = (p(a + 1, b, c + 1) - p(a + 1, b, c - 1) - p(a - 1, b, c + 1) + p(a - 1, b, c - 1)) / 4;
  g2 = px .^ 2 + py .^ 2 + pz .^ 2;
  kappa = ((pyy + pzz) .* px .^ 2 + (pxx + pzz) .* py .^ 2 + (pxx + pyy) .* pz .^ 2 ...
           - 2 * (px .* py .* pxy + px .* pz .* pxz + py .* pz .* pyz)) ./ (g2 .^ 1.5 + 1e-8);
  % A volume has many more saddles than an image, where the gradient
  % vanishes and the quotient grows without bound: no surface on the grid
  % bends more sharply than a ball of one cell.
  kappa = max (min (kappa, 2), -2);
end

function a = phase_accuracy (phi, truth)
  a = mean ((phi(:) > 0) == truth(:));
  a = max (a, 1 - a);
end

% Eight slices across the pages: the noisy data, the zero level set in red
% and the true boundary in green.
function draw_slices (f, volume, phi, truth)
  set (0, 'currentfigure', f);
  colormap (gray (256));
  n = size (volume, 3);
  pages = round (linspace (0.15 * n, 0.72 * n, 8));
  for k = 1:numel (pages)
    subplot (2, 4, k);
    imagesc (volume(:, :, pages(k)), [0 1]);
    axis equal tight off;
    hold on;
    if (any (any (truth(:, :, pages(k)))))
      contour (double (truth(:, :, pages(k))), [0.5 0.5], 'g');
    end
    if (any (any (phi(:, :, pages(k)) > 0)))
      contour (phi(:, :, pages(k)), [0 0], 'r', 'LineWidth', 2);
    end
    hold off;
    title (sprintf ('page %d', pages(k)));
  end
end
