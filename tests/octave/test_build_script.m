function [failed, passed] = test_build_script (root, workdir, casefile)
  % The build script run as a user would: it builds the module into one
  % folder, that module passes the whole module test, and the script stops
  % with its own identifier on a missing source, an unsafe folder name and
  % a bad OUTDIR, given as text or as a string scalar.
  [passed0, failed0] = check ();
  empty_folder (workdir);
  addpath (root);
  outdir = fullfile (workdir, 'out');
  unsetenv ('CXXFLAGS');
  log = evalc ('module = build_distrelax (outdir);');
  compiled = regexp (log, 'compiling (\S+)', 'tokens');
  compiled = sort (cellfun (@(t) strrep (t{1}, [root '/'], ''), compiled, 'UniformOutput', false));
  check (isequal (compiled, manifest_sources (fullfile (root, 'module.manifest'), 'x86', 'all')), ...
         ['compiles the manifest''s sources of both modules, each once: ' strjoin(compiled, ' ')]);
  check (strcmp (module, fullfile (outdir, ['distrelax.' mexext()])), 'returns the module path');
  helper = fullfile (outdir, ['distrelax_interface.' mexext()]);
  for built = {module, helper}
    check (exist (built{1}, 'file') == 3, [built{1} ' is a loadable MEX file']);
    check (octave_module_exports (built{1}), [built{1} ' exports mexFunction and the MEX version marker alone']);
  end
  tools = regexp (fileread (fullfile (root, 'module.manifest')), '(?m)^tool:\s*tools/(\S+)', 'tokens');
  for tool = tools
    check (exist (fullfile (outdir, tool{1}{1}), 'file') == 2, [tool{1}{1} ' copied beside the module']);
  end
  release = strtrim (fileread (fullfile (root, 'VERSION')));
  check (! isempty (strfind (fileread (fullfile (outdir, 'distrelax_selftest.m')), [ release ])), ...
         'the self-test names the release');
  check (isempty (getenv ('CXXFLAGS')), 'the compiler flags of the session are left as they were');
  check (numel (tools) >= 5 && numel (dir (outdir)) == 2 + 2 + numel (tools), 'nothing else written into OUTDIR');

  % The freshly built module, not any other one, through the whole test.
  test_module (outdir, casefile);
  check (strcmp (which ('distrelax'), module), 'the built module is the one tested');
  rmpath (outdir);

  % The script alone, without its source tree.
  lonely = fullfile (workdir, 'lonely');
  mkdir (lonely);
  copyfile (fullfile (root, 'build_distrelax.m'), lonely);
  rmpath (root);
  addpath (lonely);
  check (strcmp (error_of (@build_distrelax, fullfile (workdir, 'never')), 'build_distrelax:missingFile'), ...
         'missing sources named');
  try
    build_distrelax (fullfile (workdir, 'never'));
  catch err
    check (! isempty (strfind (err.message, fullfile (lonely, 'module.manifest'))), 'the message names the missing file');
  end
  check (! exist (fullfile (workdir, 'never'), 'dir'), 'nothing created when a source is missing');
  rmpath (lonely);
  addpath (root);

  for name = {'a"b', 'a$(touch x)', 'a`id`', ['a' char(10) 'b']}
    target = fullfile (workdir, name{1});
    check (strcmp (error_of (@build_distrelax, target), 'build_distrelax:unsafePath'), ...
           ['unsafe folder refused: ' name{1}]);
    check (! exist (target, 'dir'), ['unsafe folder not created: ' name{1}]);
  end
  check (strcmp (error_of (@build_distrelax, 42), 'build_distrelax:badOutdir'), 'numeric OUTDIR refused');
  % MATLAB's "out" is a string scalar: taken as the text it holds (and so
  % refused here for its quote, not for its class).
  target = fullfile (workdir, 'a"b');
  check (strcmp (error_of (@build_distrelax, matlab_string_scalar (target)), 'build_distrelax:unsafePath'), ...
         'a string OUTDIR is read as its text');
  % '-plan' alone: the plan for this machine, and no folder of that name.
  here = cd (workdir);
  plan = build_distrelax ('-plan');
  cd (here);
  check (isequal (plan.sources, manifest_sources (fullfile (root, 'module.manifest'), 'x86')) ...
         && ! exist (fullfile (workdir, '-plan'), 'dir'), 'build_distrelax (''-plan''): this machine''s plan');
  check (strcmp (error_of (@build_distrelax, ['ab'; 'cd']), 'build_distrelax:badOutdir'), 'char matrix OUTDIR refused');

  [failed, passed] = tally (passed0, failed0, 'build script, with the module test: ');
end
