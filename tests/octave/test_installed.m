function [failed, passed] = test_installed (archive, scope, casefile, root)
  % The Octave package as a user of this Octave installs it, with the
  % Octave's own package lists: pkg install (SCOPE 'global', or 'local'
  % for -local), pkg load, the self-test, the shipped files' own tests
  % (test distrelax, distrelax_held, distrelax_redistance,
  % distrelax_interface), the whole module
  % test and the tools' test through the installed module, then pkg
  % uninstall. ROOT holds VERSION and host/errors.h of the release.
  [passed0, failed0] = check ();
  release = strtrim (fileread (fullfile (root, 'VERSION')));
  flags = {};
  if (strcmp (scope, 'local'))
    flags = {'-local'};
  end
  % A run that failed before its uninstall leaves the package behind.
  if (any (cellfun (@(p) strcmp (p.name, 'distrelax'), pkg ('list'))))
    pkg ('uninstall', flags{:}, 'distrelax');
  end

  printf ('%s: pkg install %s %s\n', version (), strjoin (flags, ' '), archive);
  pkg ('install', flags{:}, archive);
  pkg ('load', 'distrelax');
  module = which ('distrelax');
  check (! isempty (regexp (module, '\.mex$', 'once')), ['the installed module is loaded: ' module]);
  check (octave_module_exports (module), 'it exports mexFunction and the MEX version marker alone');
  out = evalc ('ok = distrelax_selftest ();');
  check (ok && ! isempty (strfind (out, ['distrelax ' release])), ...
         ['the self-test passes and names the release: ' out]);
  for name = {'distrelax', 'distrelax_held', 'distrelax_redistance', 'distrelax_interface'}
    [ran, total] = test (name{1}, 'quiet');
    check (total > 0 && ran == total, sprintf ('test %s: %d of %d', name{1}, ran, total));
  end
  test_module (fileparts (module), casefile);
  test_tools (fileparts (module), fullfile (root, 'host', 'errors.h'));

  pkg ('unload', 'distrelax');
  pkg ('uninstall', flags{:}, 'distrelax');
  names = cellfun (@(p) p.name, pkg ('list'), 'UniformOutput', false);
  check (! any (strcmp (names, 'distrelax')), 'pkg uninstall leaves no distrelax package');

  [failed, passed] = tally (passed0, failed0, sprintf ('installed (%s, Octave %s): ', scope, version ()));
end
