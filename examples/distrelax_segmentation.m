function result = distrelax_segmentation (outdir)
%DISTRELAX_SEGMENTATION  Two-phase segmentation of a noisy image with DISTRELAX.
%   DISTRELAX_SEGMENTATION evolves a level-set function on a synthetic
%   noisy image (two bright shapes on a dark background) with a
%   region-based, two-phase model: each node moves towards the phase whose
%   mean intensity it is closer to, against a curvature term that keeps the
%   contour smooth. Every few steps DISTRELAX_REDISTANCE restores the
%   level-set function to a signed distance, which keeps the curvature well
%   defined and the steps even, and leaves the contour where the evolution
%   put it. It prints the progress and the share of
%   pixels classified correctly, and draws the contour on the image (where
%   there is a display to draw on).
%
%   DISTRELAX_SEGMENTATION(OUTDIR) draws off screen and writes the picture
%   to OUTDIR/segmentation.png. RESULT holds the final level-set function,
%   the image, the true mask and the accuracy.

  if (nargin >= 1 && ~ exist (outdir, 'dir'))
    mkdir (outdir);
  end
  [image, truth] = synthetic_image (128, 128);

  % Region model parameters: curvature weight, width of the smoothed
  % delta, step; the level set is reinitialised every REINIT steps.
  mu = 0.3;
  width = 1.5;
  dt = 3;
  steps = 200;
  reinit = 5;
  relax = [0.5 1.5];

  % Start from many small circles, so that every object is near a contour:
  % the product of sines is a checkerboard, whose corners the free
  % relaxation rounds into them (holding its interface would keep the
  % checkerboard). From then on the interface must stay where the
  % evolution puts it.
  [x, y] = meshgrid (1:size (image, 2), 1:size (image, 1));
  phi = 4 * sin (pi * x / 8) .* sin (pi * y / 8);
  phi = distrelax (phi, 20, relax);
  phi_start = phi;

  fprintf ('distrelax segmentation: %dx%d image, noise sigma 0.25, %d steps, reinitialised every %d\n', ...
           size (image, 1), size (image, 2), steps, reinit);
  fprintf ('module: %s\n', which ('distrelax'));
  fprintf ('%6s %9s %9s %10s\n', 'step', 'mean in', 'mean out', 'accuracy');
  for step = 1:steps
    inside = phi > 0;
    c_in = mean (image(inside));
    c_out = mean (image(~ inside));
    force = (image - c_out) .^ 2 - (image - c_in) .^ 2;
    delta = (width / pi) ./ (width ^ 2 + phi .^ 2);
    phi = phi + dt * delta .* (mu * curvature (phi) + force);
    if (mod (step, reinit) == 0)
      phi = distrelax_redistance (phi, reinit, relax);
    end
    if (step == 1 || mod (step, 30) == 0)
      fprintf ('%6d %9.4f %9.4f %9.4f\n', step, c_in, c_out, phase_accuracy (phi, truth));
    end
  end

  % The model is symmetric in its two phases; call the brighter one the
  % objects.
  if (mean (image(phi > 0)) < mean (image(phi <= 0)))
    phi = -phi;
  end
  result.phi = phi;
  result.image = image;
  result.truth = truth;
  result.accuracy = accuracy (phi, truth);
  result.threshold_accuracy = mean ((image(:) > 0.5) == truth(:));
  fprintf ('accuracy %.4f (a plain threshold at 0.5: %.4f)\n', ...
           result.accuracy, result.threshold_accuracy);

  if (nargin >= 1)
    if (exist ('OCTAVE_VERSION', 'builtin'))
      warning ('off', 'Octave:gnuplot-graphics');
    end
    f = figure ('visible', 'off');
  elseif (~ has_display ())
    fprintf ('no display to draw on: distrelax_segmentation (OUTDIR) writes the picture to OUTDIR/segmentation.png\n');
    return;
  else
    f = figure ();
  end
  draw (f, image, phi_start, phi);
  if (nargin >= 1)
    file = fullfile (outdir, 'segmentation.png');
    print (f, file, '-dpng', '-r90');
    close (f);
    fprintf ('wrote %s\n', file);
  end
end

% Whether figures can be shown: Octave without a window system would fall
% back to a toolkit that draws nothing off screen, with a long warning.
function yes = has_display ()
  if (exist ('OCTAVE_VERSION', 'builtin'))
    yes = have_window_system ();
  else
    yes = usejava ('awt');
  end
end

% Two bright shapes on a dark background with Gaussian noise. The noise
% comes from a fixed generator of its own, so the image is the same on
% every host.
function [image, truth] = synthetic_image (m, n)
  [x, y] = meshgrid (1:n, 1:m);
  disc = (x - 42) .^ 2 + (y - 44) .^ 2 <= 22 ^ 2;
  square = abs (x - 90) <= 18 & abs (y - 86) <= 22;
  truth = disc | square;
  image = 0.25 + 0.5 * truth + 0.25 * gaussian_noise (m, n);
end

function noise = gaussian_noise (m, n)
  % Park and Miller's minimal standard generator: exact in doubles.
  count = m * n;
  u = zeros (2, ceil (count / 2));
  state = 12345;
  for k = 1:numel (u)
    state = mod (16807 * state, 2147483647);
    u(k) = state / 2147483647;
  end
  % Box and Muller.
  r = sqrt (-2 * log (u(1, :)));
  both = [r .* cos(2 * pi * u(2, :)); r .* sin(2 * pi * u(2, :))];
  noise = reshape (both(1:count), m, n);
end

% div(grad phi / |grad phi|) by central differences, edges repeated.
function kappa = curvature (phi)
  p = phi([1 1:end end], [1 1:end end]);
  c = 2:size (p, 1) - 1;
  d = 2:size (p, 2) - 1;
  py = (p(c + 1, d) - p(c - 1, d)) / 2;
  px = (p(c, d + 1) - p(c, d - 1)) / 2;
  pyy = p(c + 1, d) - 2 * p(c, d) + p(c - 1, d);
  pxx = p(c, d + 1) - 2 * p(c, d) + p(c, d - 1);
  pxy = (p(c + 1, d + 1) - p(c + 1, d - 1) - p(c - 1, d + 1) + p(c - 1, d - 1)) / 4;
  kappa = (pxx .* py .^ 2 - 2 * px .* py .* pxy + pyy .* px .^ 2) ./ ...
          ((px .^ 2 + py .^ 2) .^ 1.5 + 1e-8);
end

function a = accuracy (phi, truth)
  a = mean ((phi(:) > 0) == truth(:));
end

% Either phase may end up the objects while the contour moves.
function a = phase_accuracy (phi, truth)
  a = accuracy (phi, truth);
  a = max (a, 1 - a);
end

function draw (f, image, phi_start, phi)
  set (0, 'currentfigure', f);
  subplot (1, 2, 1);
  imagesc (image);
  colormap (gray (256));
  axis equal tight;
  hold on;
  contour (phi_start, [0 0], 'r');
  hold off;
  title ('noisy image, starting contour');
  subplot (1, 2, 2);
  imagesc (image);
  axis equal tight;
  hold on;
  contour (phi, [0 0], 'r', 'LineWidth', 2);
  hold off;
  title ('segmentation');
end
