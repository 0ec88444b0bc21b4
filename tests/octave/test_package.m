function [failed, passed] = test_package (archive, root, casefile, workdir)
  % The Octave package as a user installs it: into a prefix and package
  % list of the test's own (the user's packages are never touched), then
  % pkg load, the whole module test through the installed module, the
  % self-test, the shipped files' own tests, and pkg uninstall. Also: its
  % DESCRIPTION, the sources its Makefile compiles against the manifest,
  % and the message of a build that finds no compiler.
  [passed0, failed0] = check ();
  release = strtrim (fileread (fullfile (root, 'VERSION')));

  empty_folder (workdir);
  check (strcmp (archive, fullfile (fileparts (archive), ['distrelax-' release '.tar.gz'])), ...
         'the archive is named after the release');

  % What the archive holds.
  unpacked = fullfile (workdir, 'unpacked');
  untar (archive, unpacked);
  top = fullfile (unpacked, ['distrelax-' release]);
  description = fileread (fullfile (top, 'DESCRIPTION'));
  for field = {'Name: distrelax', ['Version: ' release], 'Date: ', 'Author: ', 'Maintainer: ', ...
               'Title: ', 'Description: ', 'Categories: ', 'Depends: octave (>= 7.3.0)', 'License: '}
    check (! isempty (strfind (description, field{1})), ['DESCRIPTION has ' field{1}]);
  end
  news = fileread (fullfile (top, 'NEWS'));
  check (! isempty (strfind (news, ['distrelax ' release])), 'NEWS names the release');
  for f = {'COPYING', 'inst/distrelax.m', 'inst/distrelax_held.m', 'inst/distrelax_selftest.m', ...
           'inst/distrelax_redistance.m', 'inst/distrelax_interface.m', 'inst/Contents.m', 'src/Makefile', ...
           'src/module.manifest', 'src/interface/interface_nodes.cpp', ...
           'src/host/distrelax-octave.map', 'src/host/host_functions.h'}
    check (exist (fullfile (top, f{1}), 'file') == 2, ['the package has ' f{1}]);
  end
  % What its Makefile compiles here, and what it would on a 64-bit ARM host
  % and on another processor.
  hosts = {'', 'x86'; 'aarch64-unknown-linux-gnu', 'arm64'; 'powerpc64le-unknown-linux-gnu', ''};
  for k = 1:rows (hosts)
    override = '';
    if (! isempty (hosts{k, 1}))
      override = ['HOST_TYPE=' hosts{k, 1}];
    end
    [status, plan] = system (sprintf ('make -n -C "%s" MKOCTFILE=mkoctfile %s 2>&1', ...
                                      fullfile (top, 'src'), override));
    compiled = regexp (plan, '-c -Ikernel -Ihost -Iinterface (\S+\.cpp)', 'tokens');
    compiled = sort (cellfun (@(t) t{1}, compiled, 'UniformOutput', false));
    want = manifest_sources (fullfile (root, 'module.manifest'), hosts{k, 2}, 'all');
    check (status == 0 && isequal (compiled, want), ...
           sprintf ('the package compiles the manifest''s sources for ''%s'' (%s)', hosts{k, 1}, ...
                    strjoin (compiled, ' ')));
  end

  % Installed into the test's own prefix and list, then put back.
  % Root installs globally by default: both lists are the test's.
  [old_prefix, old_archprefix] = pkg ('prefix');
  old_lists = {pkg('local_list'), pkg('global_list')};
  restore = onCleanup (@() restore_pkg (old_prefix, old_archprefix, old_lists));
  prefix = fullfile (workdir, 'prefix');
  pkg ('prefix', prefix, prefix);
  pkg ('local_list', fullfile (workdir, 'octave_packages'));
  pkg ('global_list', fullfile (workdir, 'octave_packages_global'));
  pkg ('install', '-local', archive);
  pkg ('load', 'distrelax');
  module = which ('distrelax');
  check (strncmp (module, prefix, numel (prefix)) && ! isempty (regexp (module, '\.mex$', 'once')), ...
         ['the installed module is loaded: ' module]);
  check (octave_module_exports (module), 'it exports mexFunction and the MEX version marker alone');
  helper = which ('distrelax_interface');
  check (strcmp (helper, fullfile (fileparts (module), 'distrelax_interface.mex')) ...
         && octave_module_exports (helper), ['the installed helper is loaded beside it: ' helper]);
  help_text = evalc ('help distrelax');
  check (! isempty (strfind (help_text, 'PHI = DISTRELAX(PHI0, COUNT, [DT EPSILON])')), 'help distrelax');

  test_module (fileparts (module), casefile);
  test_tools (fileparts (module), fullfile (root, 'host', 'errors.h'));
  out = evalc ('ok = distrelax_selftest ();');
  check (ok && ! isempty (strfind (out, ['distrelax ' release])), 'the self-test passes and names the release');
  for name = {'distrelax', 'distrelax_held', 'distrelax_redistance', 'distrelax_interface'}
    [ran, total] = test (name{1}, 'quiet');
    check (total > 0 && ran == total, sprintf ('test %s: %d of %d', name{1}, ran, total));
  end

  pkg ('unload', 'distrelax');
  pkg ('uninstall', '-local', 'distrelax');
  names = cellfun (@(p) p.name, pkg ('list'), 'UniformOutput', false);
  check (! any (strcmp (names, 'distrelax')), 'pkg uninstall leaves no distrelax package');
  check (! exist (fullfile (prefix, ['distrelax-' release]), 'dir'), 'pkg uninstall removes the files');

  % A machine without a compiler: the build stops and says what to install.
  octave = fullfile (OCTAVE_HOME (), 'bin', 'octave-cli');
  script = sprintf ('pkg prefix %s %s; pkg local_list %s; pkg global_list %s; pkg install -local %s', ...
                    fullfile (workdir, 'none'), fullfile (workdir, 'none'), fullfile (workdir, 'none_list'), ...
                    fullfile (workdir, 'none_global'), archive);
  [status, text] = system (sprintf ('CXX=distrelax-no-such-compiler "%s" --norc --no-history --eval "%s" 2>&1', ...
                                    octave, script));
  check (status != 0, 'no compiler: pkg install fails');
  check (! isempty (strfind (text, 'apt-get install g++ octave-dev')) ...
         && ! isempty (strfind (text, 'apt-get install g++ liboctave-dev')), ...
         'no compiler: the message says what to install, on current and older releases');

  [failed, passed] = tally (passed0, failed0, 'package: ');
end

% Puts back the settings of this session; a list whose folder does not
% exist was never used, and pkg would try to create it.
function restore_pkg (prefix, archprefix, lists)
  pkg ('prefix', prefix, archprefix);
  if (exist (fileparts (lists{1}), 'dir'))
    pkg ('local_list', lists{1});
  end
  if (exist (fileparts (lists{2}), 'dir'))
    pkg ('global_list', lists{2});
  end
end
