function [failed, passed] = test_machine_rules (root)
  % Every build reads the processor family, the word size and their flags
  % from the manifest, and decides nothing itself: the same machine names
  % fed to each reader (CMake's, build_distrelax's plan and the package's
  % Makefile) give the same sources and flags, the ones the manifest's
  % rules give.
  [passed0, failed0] = check ();
  addpath (root);
  manifest = fullfile (root, 'module.manifest');
  flags32 = regexp (fileread (manifest), '(?m)^flags-x86-32:[ \t]*([^\r\n]*)', 'tokens', 'once'){1};
  check (! isempty (strfind (flags32, '-mfpmath=sse')), 'the manifest has the flags of 32-bit x86');
  % Machine name, family, flags of its family and word size.
  machines = {'x86_64', 'x86', ''; 'AMD64', 'x86', ''; 'i686', 'x86', flags32; ...
              'aarch64', 'arm64', ''; 'arm64', 'arm64', ''; ...
              'armv7l', '', ''; 'riscv64', '', ''; 'ppc64le', '', ''};
  for k = 1:rows (machines)
    [name, family, flags] = machines{k, :};
    want = manifest_sources (manifest, family);

    [status, out] = system (sprintf ('cmake -DMACHINE=%s -P "%s" 2>&1', name, ...
                                     fullfile (root, 'cmake', 'plan_for_machine.cmake')));
    got = strsplit (strtrim (regexp (out, 'sources: ([^\n]*)', 'tokens', 'once'){1}));
    got_flags = strtrim (regexp (out, 'flags: ([^\n]*)', 'tokens', 'once'){1});
    check (status == 0 && isequal (got, want), sprintf ('%s: CMake compiles %s', name, strjoin (got, ' ')));
    check (strcmp (got_flags, flags), sprintf ('%s: CMake adds the flags "%s"', name, got_flags));

    plan = build_distrelax ('-plan', name);
    check (isequal (plan.sources, want), sprintf ('%s: build_distrelax compiles %s', name, strjoin (plan.sources, ' ')));
    helper = manifest_sources (manifest, family, 'interface');
    check (isequal (plan.interface_sources, helper), ...
           sprintf ('%s: build_distrelax compiles the helper from %s', name, strjoin (plan.interface_sources, ' ')));
    check (strcmp (plan.family_flags, flags), sprintf ('%s: build_distrelax adds the flags "%s"', name, plan.family_flags));

    [status, out] = system (sprintf ('make -n -C "%s" -f package/Makefile MKOCTFILE=mkoctfile HOST_TYPE=%s-unknown-linux-gnu 2>&1', ...
                                     root, name));
    lines = regexp (out, 'CXXFLAGS="([^"]*)" mkoctfile --mex -c -Ikernel -Ihost -Iinterface (\S+\.cpp)', 'tokens');
    got = sort (cellfun (@(t) t{2}, lines, 'UniformOutput', false));
    both = manifest_sources (manifest, family, 'all');
    check (status == 0 && isequal (got, both), sprintf ('%s: the package compiles %s', name, strjoin (got, ' ')));
    common = lines(cellfun (@(t) any (strcmp (t{2}, manifest_sources (manifest, '', 'all'))), lines));
    if (isempty (flags))
      has_flags = any (cellfun (@(t) ! isempty (strfind (t{1}, '-mfpmath')), lines));
      check (! has_flags, sprintf ('%s: the package adds no 32-bit x86 flags', name));
    else
      has_flags = all (cellfun (@(t) ! isempty (strfind (t{1}, flags)), common));
      check (has_flags, sprintf ('%s: the package adds "%s" to every file', name, flags));
    end
  end

  [failed, passed] = tally (passed0, failed0, 'machine rules: ');
end
