function ok = distrelax_selftest ()
%DISTRELAX_SELFTEST  Check the installed DISTRELAX module on known results.
%   DISTRELAX_SELFTEST prints the release it checks, which module files
%   are used (DISTRELAX and the tools' helper DISTRELAX_INTERFACE) and
%   'ok', or what failed. OK = DISTRELAX_SELFTEST returns true
%   when every check passed.

  % Filled in from the project's VERSION file when the tools are copied.
  release = '@DISTRELAX_VERSION@';
  fprintf ('distrelax %s\n', release);
  module = which ('distrelax');
  fprintf ('distrelax module: %s\n', module);
  % Where no module for this platform is on the path, DISTRELAX is its
  % help file, which raises distrelax:noModule when called.
  [folder, name, ext] = fileparts (module);
  if (~ strcmp (ext, ['.' mexext()]))
    fprintf ('FAILED: no distrelax module for this platform (distrelax.%s) in %s; build one there with build_distrelax\n', ...
             mexext (), folder);
    ok = false;
    if (nargout == 0)
      clear ok;
    end
    return;
  end
  failures = {};
  % The tools' helper, a module of its own beside it.
  helper = which ('distrelax_interface');
  fprintf ('distrelax_interface module: %s\n', helper);
  [helper_folder, helper_name, helper_ext] = fileparts (helper);
  if (~ strcmp (helper_ext, ['.' mexext()]))
    failures{end+1} = sprintf ('no distrelax_interface module for this platform (distrelax_interface.%s) beside it', mexext ());
  else
    lone = ones (5);
    lone(3, 3) = -1;
    [held, values] = distrelax_interface (lone);
    if (~ isequal (held, [12 8 13 18 14])), failures{end+1} = 'interface nodes of a lone node: expected 12 8 13 18 14'; end
    if (abs (values(3) + 1 / sqrt (2)) > 1e-15), failures{end+1} = 'a lone node''s distance: expected -1/sqrt(2)'; end
  end
  centre = zeros (3);
  centre(2, 2) = 1;
  r = distrelax (centre, 1, [0.5 0]);
  if (r(2, 2) ~= 0.5), failures{end+1} = '3x3 centre, exact sign: expected 0.5'; end
  r = distrelax (centre, 2, [0.5 0]);
  if (r(2, 2) ~= 0.5), failures{end+1} = '3x3 centre, two iterations: expected 0.5'; end
  r = distrelax (centre, 1, [0.5 2]);
  if (r(2, 2) ~= 0.4552001953125), failures{end+1} = '3x3 centre, band 2: expected 0.4552001953125'; end
  [c, rr] = meshgrid (0:8, 0:6);
  ramp = rr - 3;
  if (~ isequal (distrelax (ramp, 7, [0.4 1.5]), ramp)), failures{end+1} = 'unit ramp along rows moved'; end
  ramp = 4 - c;
  if (~ isequal (distrelax (ramp, 7, [0.4 0]), ramp)), failures{end+1} = 'unit ramp along columns moved'; end
  g = zeros (4);
  g(2:3, 2:3) = 1;
  r = distrelax (g, 1, [0.5 0], [6 10 7]);
  if (~ (r(6) == 1 && r(10) == 1 && r(7) == 1 && r(11) ~= 1)), failures{end+1} = 'held nodes 6 10 7'; end
  r = distrelax (g, 1, [0.5 0], [6 7 10]);
  if (~ (r(6) == 1 && r(7) == 1 && r(10) ~= 1)), failures{end+1} = 'held nodes 6 7 10'; end
  % The error's identifier from lasterr: "catch err" needs R2007b.
  try
    distrelax (single (g), 1, [0.5 0]);
    failures{end+1} = 'a single grid was accepted';
  catch
    [message, identifier] = lasterr ();
    if (~ strcmp (identifier, 'distrelax:badGrid'))
      failures{end+1} = ['wrong error identifier ' identifier];
    end
  end

  if (isempty (failures))
    fprintf ('ok\n');
  else
    fprintf ('FAILED: %s\n', failures{:});
  end
  ok = isempty (failures);
  if (nargout == 0)
    clear ok;
  end
end
