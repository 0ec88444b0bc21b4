function [failed, passed] = test_step_limit (distdir, comparedir)
  % The step limit the help states, through the module: at a node that is
  % an extremum along every axis, a wiggle from node to node is multiplied
  % by 1 - 2 dt S sqrt(2 d) in an iteration (measured on a small one); the
  % perturbed sphere of the reinitialisation literature stays within its
  % input's bounds over 300 iterations at the recommended step for volumes,
  % 0.35, and diverges at 0.5, above the limit; a matrix at 0.5 stays
  % bounded. distrelax_redistance warns of a step above the limit for its
  % input's dimension, and still runs with it.
  addpath (distdir);
  addpath (comparedir);
  [passed0, failed0] = check ();

  % A pyramid of unit slopes, far above zero (S = 1), whose top is a
  % maximum along every axis: all 2 d one-sided terms of its norm count.
  % The wiggle +delta at the top, -delta at its neighbours.
  delta = 1e-7;
  for d = [2 3]
    if (d == 2)
      [i, j] = ndgrid (1:5, 1:5);
      k = 3;
    else
      [i, j, k] = ndgrid (1:5, 1:5, 1:5);
    end
    pyramid = 100 - (abs (i - 3) + abs (j - 3) + abs (k - 3));
    wiggle = delta * (-1) .^ (i + j + k + 1);
    top = (numel (pyramid) + 1) / 2;
    for dt = [0.1 0.3 0.5]
      plain = distrelax (pyramid, 1, [dt 0]);
      moved = distrelax (pyramid + wiggle, 1, [dt 0]);
      factor = (moved(top) - plain(top)) / wiggle(top);
      want = 1 - 2 * dt * sqrt (2 * d);
      check (abs (factor - want) < 1e-6, sprintf ('%d-D, dt %.1f: the wiggle at the top is multiplied by %.6f (want %.6f)', ...
                                                   d, dt, factor, want));
    end
  end

  % The perturbed sphere (du Chene, Min and Gibou 2008), in cells.
  phi0 = sphere_in_cells (64, 3);
  bound = max (abs (phi0(:)));
  for epsilon = [0 1.5]
    phi = distrelax (phi0, 300, [0.35 epsilon]);
    check (all (isfinite (phi(:))) && max (abs (phi(:))) <= bound, ...
           sprintf ('64^3 sphere, dt 0.35, epsilon %g: within the input''s bounds after 300 iterations', epsilon));
  end
  phi = distrelax (phi0, 300, [0.5 0]);
  check (max (abs (phi(:))) > 1e10 * bound, ...
         sprintf ('64^3 sphere, dt 0.5 (above 1/sqrt(6)): diverges (%.3g times the input''s largest value)', ...
                  max (abs (phi(:))) / bound));
  phi0 = sphere_in_cells (400, 2);
  phi = distrelax (phi0, 300, [0.5 0]);
  check (max (abs (phi(:))) <= max (abs (phi0(:))), '400^2 circle, dt 0.5: within the input''s bounds');

  % The warning: above 1/sqrt(2 d) for the input's dimension.
  volume = sphere_in_cells (20, 3);
  matrix = sphere_in_cells (20, 2);
  calls = {
    'a volume at 0.5',   volume, 0.5,  true;
    'a volume at 0.41',  volume, 0.41, true;
    'a volume at 0.35',  volume, 0.35, false;
    'a volume at 0.408', volume, 0.408, false;
    'a matrix at 0.5',   matrix, 0.5,  false;
    'a matrix at 0.51',  matrix, 0.51, true;
  };
  wording = {'does not warn', 'warns'};
  for c = 1:rows (calls)
    lastwarn ('', '');
    phi0 = calls{c, 2};
    dt = calls{c, 3};
    printed = evalc ('phi = distrelax_redistance (phi0, 3, [dt 1.5]);');
    [message, id] = lastwarn ();
    warned = strcmp (id, 'distrelax:unstableStep');
    check (warned == calls{c, 4}, sprintf ('%s: %s', calls{c, 1}, wording{calls{c, 4} + 1}));
    if (warned)
      limit = sprintf ('%.4g', 1 / sqrt (2 * ndims (calls{c, 2})));
      check (! isempty (strfind (message, limit)), sprintf ('%s: the warning names the limit %s: %s', ...
                                                           calls{c, 1}, limit, message));
    end
    [rescaled, mask] = distrelax_redistance (phi0, 0, [0.3 1.5]);
    check (isequal (phi, distrelax (rescaled, 3, [dt 1.5], distrelax_held (mask))), ...
           sprintf ('%s: the call runs with the step given', calls{c, 1}));
  end

  [failed, passed] = tally (passed0, failed0, 'step limit: ');
end

% The comparison's perturbed sphere (or circle) of N nodes an axis,
% divided by its spacing h = 4/(N-1): in cells.
function phi0 = sphere_in_cells (n, d)
  [phi0, ~, h] = perturbed_sphere (n, d);
  phi0 = phi0 / h;
end
