function [failed, passed] = test_matlab_build (tree, workdir, casefile, runner, refused, libdir)
  % build_distrelax as MATLAB runs it, in Octave: the script of the source
  % tree or unpacked bundle TREE, copied with its one test of the host
  % answering MATLAB beside links to the files it builds from, with
  % stand-ins of MATLAB's mex, mexext, computer and version
  % (tests/octave/matlab_host), which compose every compile and link line
  % in the order of MATLAB's g++ configuration, with its default flags, and
  % run it. What takes effect is read off the lines run: the last -O is
  % -O3 and the last -ffp-contract off on every compile, and every compile
  % and the link name the API the gateway is written for and the options
  % file of the configuration the script checked. The module, loaded by
  % the stand-in host (RUNNER), gives the native build's bits on the case
  % table. Before R2018a the API is spelled -largeArrayDims; before R2014a,
  % and without a selected compiler, the script stops with its own error.
  [passed0, failed0] = check ();
  empty_folder (workdir);
  staged = fullfile (workdir, 'tree');
  mkdir (staged);
  for name = {'module.manifest', 'VERSION', 'kernel', 'interface', 'host', 'tools'}
    system (sprintf ('ln -s ''%s'' ''%s''', fullfile (tree, name{1}), fullfile (staged, name{1})));
  end
  script = fileread (fullfile (tree, 'build_distrelax.m'));
  host_test = 'in_octave = exist (''OCTAVE_VERSION'', ''builtin'') ~= 0;';
  check (numel (strfind (script, host_test)) == 1, 'the build script decides its host in one line');
  fid = fopen (fullfile (staged, 'build_distrelax.m'), 'w');
  fwrite (fid, strrep (script, host_test, 'in_octave = false;'));
  fclose (fid);

  global matlab_host
  matlab_host = struct ('version', '9.14.0.2206163 (R2023a)', 'cxx', 'g++', 'libdir', libdir, ...
                        'options_file', fullfile (staged, 'g++_glnxa64.xml'), 'compiler_selected', true, ...
                        'default_api', '-R2018a', 'calls', {{}});
  % Away from any folder with a build_distrelax.m of its own, which
  % would come before the path.
  saved_path = path ();
  here = cd (workdir);
  restore = onCleanup (@() restore_session (saved_path, here));
  warning ('off', 'Octave:shadowed-function');
  addpath (fullfile (fileparts (mfilename ('fullpath')), 'matlab_host'));
  addpath (staged);

  sources = manifest_sources (fullfile (tree, 'module.manifest'), 'x86', 'all');
  releases = {'9.14.0.2206163 (R2023a)', '-R2017b'; '9.3.0.713579 (R2017b)', '-largeArrayDims'};
  for r = 1:rows (releases)
    matlab_host.version = releases{r, 1};
    matlab_host.calls = {};
    outdir = fullfile (workdir, sprintf ('out%d', r));
    evalc ('module = build_distrelax (outdir);');
    what = sprintf ('MATLAB %s: ', releases{r, 1});
    check (strcmp (module, fullfile (outdir, 'distrelax.mexa64')), [what 'returns the module path']);
    calls = [matlab_host.calls{:}];
    compiles = calls(strcmp ({calls.kind}, 'compile'));
    links = calls(strcmp ({calls.kind}, 'link'));
    check (numel (compiles) == numel (sources) && numel (links) == 2, ...
           sprintf ('%s%d compiles and %d links for %d sources', what, numel (compiles), numel (links), numel (sources)));
    for c = [compiles links]
      name = 'the link';
      if (strcmp (c.kind, 'compile'))
        name = c.command{end - 2};
      end
      check (strcmp (c.api, releases{r, 2}), sprintf ('%s%s names the API %s (%s)', what, name, releases{r, 2}, c.api));
      check (strcmp (c.options_file, matlab_host.options_file), ...
             sprintf ('%s%s uses the checked configuration''s options file', what, name));
    end
    for c = compiles
      name = c.command{end - 2};
      optimisation = c.command(! cellfun (@isempty, regexp (c.command, '^-O', 'once')));
      contraction = c.command(! cellfun (@isempty, regexp (c.command, '^-ffp-contract=', 'once')));
      check (strcmp (optimisation{end}, '-O3'), sprintf ('%s%s: the last -O is -O3, not %s', what, name, optimisation{end}));
      check (! isempty (contraction) && strcmp (contraction{end}, '-ffp-contract=off'), ...
             sprintf ('%s%s: -ffp-contract=off takes effect', what, name));
    end
    [status, out] = system (sprintf ('''%s'' ''%s'' ''%s'' ''%s''', runner, module, casefile, refused));
    check (status == 0, sprintf ('%sthe module gives the native bits through the stand-in host:\n%s', what, out));
    [status, out] = system (sprintf ('''%s'' ''%s'' ''%s''', fullfile (fileparts (runner), 'interface_runner'), ...
                                     fullfile (outdir, 'distrelax_interface.mexa64'), ...
                                     fullfile (fileparts (casefile), 'interface_cases.bin')));
    check (status == 0, sprintf ('%sthe helper gives the native bits through the stand-in host:\n%s', what, out));
  end

  matlab_host.version = '8.2.0.701 (R2013b)';
  check (strcmp (error_of (@build_distrelax, fullfile (workdir, 'old')), 'build_distrelax:unsupportedRelease'), ...
         'MATLAB R2013b: the build stops, naming the release');
  matlab_host.version = '9.14.0.2206163 (R2023a)';
  matlab_host.compiler_selected = false;
  check (strcmp (error_of (@build_distrelax, fullfile (workdir, 'none')), 'build_distrelax:noCompiler'), ...
         'no selected compiler: the build stops, saying what to run');

  [failed, passed] = tally (passed0, failed0, 'build script as MATLAB runs it: ');
end
