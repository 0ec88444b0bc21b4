function module = build_distrelax (outdir)
%BUILD_DISTRELAX  Build the DISTRELAX module from source for this host.
%   BUILD_DISTRELAX compiles the module with the MEX compiler of the MATLAB
%   or GNU Octave it runs in and writes distrelax.<mexext>, the help text
%   and the tools into the folder build/<mexext> beside this file.
%   BUILD_DISTRELAX(OUTDIR) writes them into OUTDIR, which is created if
%   it does not exist. MODULE = BUILD_DISTRELAX(...) returns the path of
%   the module. Afterwards:
%
%       addpath (OUTDIR); distrelax_selftest
%
%   A GCC-compatible C++ compiler is needed: in Octave the one mkoctfile
%   uses (on Debian, install liboctave-dev), in MATLAB the one chosen with
%   "mex -setup C++" (GCC on Linux, MinGW-w64 on Windows, Xcode's clang on
%   macOS). The numeric code is compiled with -ffp-contract=off, so the
%   module gives the same bits as the prebuilt ones. On x86 the SSE2 and
%   AVX2 variants are compiled with their instruction-set flags in their
%   own files only; the module picks one at run time.
%
%   Errors: build_distrelax:missingFile (a source is not where this file
%   expects it), build_distrelax:badOutdir, build_distrelax:unsafePath (a
%   folder name holds a character the compiler's shell would interpret),
%   build_distrelax:noCompiler, build_distrelax:unsupportedCompiler,
%   build_distrelax:compileFailed.

  root = fileparts (mfilename ('fullpath'));
  if (nargin < 1)
    outdir = fullfile (root, 'build', mexext ());
  end
  if (~ (ischar (outdir) && size (outdir, 1) == 1))
    error ('build_distrelax:badOutdir', ...
           'build_distrelax: OUTDIR must be a folder name (a character row); it is a %s %s', ...
           describe_size (size (outdir)), class (outdir));
  end

  in_octave = exist ('OCTAVE_VERSION', 'builtin') ~= 0;
  [~, maxsize] = computer ();
  is32bit = maxsize < 2^32;
  is_x86 = host_is_x86 (in_octave);

  sources = module_sources (root, is_x86);
  tools = {'distrelax.m', 'distrelax_held.m', 'distrelax_selftest.m'};
  tool_paths = cellfun (@(t) fullfile (root, 'tools', t), tools, 'UniformOutput', false);
  linker_map = fullfile (root, 'host', 'distrelax.map');
  use_linker_map = in_octave && isunix () && ~ ismac ();
  needed = [{sources.path}, tool_paths];
  if (use_linker_map)
    needed{end+1} = linker_map;
  end
  check_files_present (needed);

  check_safe_path (root, 'the source folder');
  check_safe_path (outdir, 'OUTDIR');
  if (~ exist (outdir, 'dir'))
    [made, why] = mkdir (outdir);
    if (~ made)
      error ('build_distrelax:badOutdir', ...
             'build_distrelax: cannot create the folder "%s": %s', outdir, why);
    end
  end
  objdir = tempname ();
  mkdir (objdir);
  cleanup = onCleanup (@() remove_folder (objdir));
  check_safe_path (objdir, 'the temporary folder');

  flags = common_flags (is32bit);
  include = ['-I' fullfile(root, 'kernel')];
  if (in_octave)
    check_octave_compiler ();
  else
    check_matlab_compiler ();
  end

  fprintf ('Building distrelax.%s from %s\n', mexext (), root);
  objects = cell (1, numel (sources));
  for k = 1:numel (sources)
    src = sources(k);
    fprintf ('  compiling %s\n', src.path);
    all_flags = strtrim ([flags ' ' src.flags]);
    if (in_octave)
      objects{k} = compile_octave (src.path, include, all_flags, objdir);
    else
      objects{k} = compile_matlab (src.path, include, all_flags, objdir);
    end
  end

  fprintf ('  linking\n');
  if (in_octave)
    module = link_octave (objects, outdir, use_linker_map, linker_map);
  else
    module = link_matlab (objects, outdir);
  end

  for k = 1:numel (tools)
    [copied, why] = copyfile (tool_paths{k}, fullfile (outdir, tools{k}));
    if (~ copied)
      error ('build_distrelax:badOutdir', ...
             'build_distrelax: cannot copy %s into "%s": %s', tools{k}, outdir, why);
    end
  end
  fprintf ('Wrote %s\nNext: addpath(''%s''); distrelax_selftest\n', module, outdir);
end

% The kernel and the gateway, each with its own extra compiler flags.
function sources = module_sources (root, is_x86)
  kernel = {'pointwise.cpp', 'sweep.cpp', 'dispatch.cpp', 'column_portable.cpp'};
  paths = [cellfun(@(f) fullfile (root, 'kernel', f), kernel, 'UniformOutput', false), ...
           {fullfile(root, 'host', 'distrelax.cpp'), fullfile(root, 'host', 'arguments.cpp')}];
  extra = repmat ({''}, 1, numel (paths));
  if (is_x86)
    % Only these two files are compiled for the wider instruction sets;
    % the module runs them after checking the CPU.
    paths = [paths, {fullfile(root, 'kernel', 'column_sse2.cpp'), ...
                     fullfile(root, 'kernel', 'column_avx2.cpp')}];
    extra = [extra, {'-msse2', '-mavx2'}];
  end
  sources = struct ('path', paths, 'flags', extra);
end

function flags = common_flags (is32bit)
  flags = ['-O2 -ffp-contract=off -fno-math-errno -fvisibility=hidden ' ...
           '-fno-exceptions -fno-rtti -fasynchronous-unwind-tables'];
  if (~ ispc ())
    flags = [flags ' -fPIC'];
  end
  if (is32bit)
    % SSE2 arithmetic, not x87, so results match the 64-bit builds; the
    % host may call in with a 4-byte aligned stack.
    flags = [flags ' -msse2 -mfpmath=sse -mstackrealign'];
  end
end

function yes = host_is_x86 (in_octave)
  arch = computer ();
  if (in_octave)
    yes = ~ isempty (regexp (arch, '^(x86_64|i[3-6]86)', 'once'));
  else
    yes = any (strcmp (arch, {'GLNXA64', 'PCWIN64', 'PCWIN', 'MACI64'}));
  end
end

function check_files_present (paths)
  for k = 1:numel (paths)
    if (~ exist (paths{k}, 'file'))
      error ('build_distrelax:missingFile', ...
             'build_distrelax: the source file "%s" is missing; unpack the whole source tree', ...
             paths{k});
    end
  end
end

% The hosts hand each argument to a shell inside double quotes, where these
% characters would still be interpreted.
function check_safe_path (path, what)
  unsafe = ['"$`' char(10) char(13)];
  if (ispc ())
    unsafe = [unsafe '%!'];
  else
    unsafe = [unsafe '\'];
  end
  bad = intersect (path, unsafe);
  if (~ isempty (bad))
    error ('build_distrelax:unsafePath', ...
           'build_distrelax: %s "%s" holds the character %s, which the compiler''s shell would interpret; use another folder', ...
           what, path, describe_char (bad(1)));
  end
end

function text = describe_size (dims)
  text = [sprintf('%dx', dims(1:end-1)) sprintf('%d', dims(end))];
end

function text = describe_char (c)
  if (c < ' ')
    text = sprintf ('with code %d', double (c));
  else
    text = ['''' c ''''];
  end
end

function check_octave_compiler ()
  try
    [~, status] = mkoctfile ('--print', 'CXX');
  catch
    status = 1;
  end
  if (status ~= 0)
    error ('build_distrelax:noCompiler', ...
           'build_distrelax: Octave''s mkoctfile is not usable; install it (on Debian: apt-get install liboctave-dev)');
  end
end

function check_matlab_compiler ()
  cc = mex.getCompilerConfigurations ('C++', 'Selected');
  if (isempty (cc))
    error ('build_distrelax:noCompiler', ...
           'build_distrelax: no C++ compiler is selected for mex; run "mex -setup C++" first');
  end
  if (~ isempty (regexpi ([cc(1).Manufacturer ' ' cc(1).ShortName], 'microsoft|msvc|intel', 'once')))
    error ('build_distrelax:unsupportedCompiler', ...
           'build_distrelax: the selected compiler is %s; a GCC-compatible one is needed (MinGW-w64 on Windows): run "mex -setup C++" and choose it', ...
           cc(1).Name);
  end
end

function object = compile_octave (src, include, flags, objdir)
  [~, name] = fileparts (src);
  object = fullfile (objdir, [name '.o']);
  % mkoctfile takes the compiler flags from the environment.
  saved = getenv ('CXXFLAGS');
  restore = onCleanup (@() restore_variable ('CXXFLAGS', saved));
  setenv ('CXXFLAGS', flags);
  [output, status] = quiet_mkoctfile ({'--mex', '-c', include, src, '-o', object});
  if (status ~= 0 || ~ exist (object, 'file'))
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: compiling "%s" failed:\n%s', src, output);
  end
end

function module = link_octave (objects, outdir, use_linker_map, linker_map)
  module = fullfile (outdir, ['distrelax.' mexext()]);
  args = [{'--mex', '-o', module}, objects];
  if (use_linker_map)
    % mexFunction is the module's only global symbol.
    args{end+1} = ['-Wl,--version-script=' linker_map];
  end
  [output, status] = quiet_mkoctfile (args);
  if (status ~= 0 || ~ exist (module, 'file'))
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: linking "%s" failed:\n%s', module, output);
  end
end

function restore_variable (name, value)
  if (isempty (value))
    unsetenv (name);
  else
    setenv (name, value);
  end
end

function [output, status] = quiet_mkoctfile (args)
  % mkoctfile warns on failure as well; the caller raises the error.
  state = warning ('off', 'all');
  restore = onCleanup (@() warning (state));
  [output, status] = mkoctfile (args{:});
end

function object = compile_matlab (src, include, flags, objdir)
  [~, name] = fileparts (src);
  try
    mex ('-silent', '-c', '-outdir', objdir, include, ['CXXFLAGS=$CXXFLAGS ' flags], src);
  catch err
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: compiling "%s" failed:\n%s', src, err.message);
  end
  object = fullfile (objdir, [name '.o']);
  if (~ exist (object, 'file'))
    object = fullfile (objdir, [name '.obj']);
  end
end

function module = link_matlab (objects, outdir)
  try
    mex ('-silent', '-outdir', outdir, '-output', 'distrelax', objects{:});
  catch err
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: linking the module failed:\n%s', err.message);
  end
  module = fullfile (outdir, ['distrelax.' mexext()]);
end

function remove_folder (folder)
  if (exist (folder, 'dir'))
    rmdir (folder, 's');
  end
end
