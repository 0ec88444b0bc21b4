function module = build_distrelax (outdir, machine)
%BUILD_DISTRELAX  Build the DISTRELAX modules from source for this host.
%   BUILD_DISTRELAX compiles the module and the tools' helper with the MEX
%   compiler of the MATLAB or GNU Octave it runs in and writes
%   distrelax.<mexext>, distrelax_interface.<mexext>, the help text and the
%   tools into the folder build/<mexext> beside this file.
%   BUILD_DISTRELAX(OUTDIR) writes them into OUTDIR, which is created if
%   it does not exist. MODULE = BUILD_DISTRELAX(...) returns the path of
%   the module. Afterwards:
%
%       addpath (OUTDIR); distrelax_selftest
%
%   A GCC-compatible C++ compiler is needed: in Octave the one mkoctfile
%   uses (on Debian, install liboctave-dev), in MATLAB R2014a or later the
%   one chosen with "mex -setup C++" (GCC on Linux, MinGW-w64 on Windows,
%   Xcode's clang on macOS). The sources and flags come from
%   module.manifest beside this file, the list every build of the module
%   reads: the numeric code is compiled at -O3 with -ffp-contract=off
%   whatever optimisation flags the compiler configuration adds, so the
%   module gives the same bits as the prebuilt ones. On x86 the SSE2, AVX2
%   and AVX-512 variants are compiled with their instruction-set flags in
%   their own files only, and the module picks one at run time; on 64-bit
%   ARM (maca64, ARM Linux) the NEON variant is compiled and used.
%
%   PLAN = BUILD_DISTRELAX('-plan', MACHINE) compiles nothing and returns
%   what a build for the machine name MACHINE (x86_64, i686, aarch64,
%   GLNXA64, ...) would compile: PLAN.sources, the module's source files
%   relative to this folder, sorted, PLAN.interface_sources, the helper's,
%   and PLAN.family_flags, the flags of its processor family and word
%   size. BUILD_DISTRELAX('-plan') gives the plan for the machine it runs
%   on.
%
%   Errors: build_distrelax:missingFile (a source is not where this file
%   expects it), build_distrelax:badOutdir, build_distrelax:unsafePath (a
%   folder name holds a character the compiler's shell would interpret),
%   build_distrelax:unsupportedRelease (MATLAB before R2014a),
%   build_distrelax:noCompiler, build_distrelax:unsupportedCompiler,
%   build_distrelax:compileFailed.

  root = fileparts (mfilename ('fullpath'));
  in_octave = exist ('OCTAVE_VERSION', 'builtin') ~= 0;
  if (~ in_octave)
    check_matlab_release ();
  end
  if (nargin >= 1 && is_text_row (outdir) && strcmp (char (outdir), '-plan'))
    if (nargin < 2)
      machine = machine_name (in_octave);
    end
    manifest = read_manifest (root, char (machine));
    sources = strrep ({manifest.sources.path}, [root filesep], '');
    helper = strrep (manifest.interface_sources, [root filesep], '');
    module = struct ('sources', {sort(sources)}, 'interface_sources', {sort(helper)}, ...
                     'family_flags', manifest.family_flags);
    return;
  end
  if (nargin < 1)
    outdir = fullfile (root, 'build', mexext ());
  end
  if (~ is_text_row (outdir))
    error ('build_distrelax:badOutdir', ...
           'build_distrelax: OUTDIR must be a folder name (a character row or a string); it is a %s %s', ...
           describe_size (size (outdir)), class (outdir));
  end
  outdir = char (outdir);

  check_files_present ({fullfile(root, 'module.manifest'), fullfile(root, 'VERSION')});
  manifest = read_manifest (root, machine_name (in_octave));
  release = strtrim (fileread (fullfile (root, 'VERSION')));
  sources = manifest.sources;
  tool_paths = manifest.tools;
  if (in_octave)
    linker_map = manifest.octave_linker_map;
  else
    linker_map = manifest.linker_map;
  end
  use_linker_map = in_octave && isunix () && ~ ismac ();
  needed = [{sources.path}, manifest.interface_sources, manifest.headers, tool_paths];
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

  flags = common_flags (manifest, in_octave);
  include = {['-I' fullfile(root, 'kernel')], ['-I' fullfile(root, 'interface')]};
  if (in_octave)
    check_octave_compiler ();
  else
    compiler = check_matlab_compiler ();
    mex_options = matlab_mex_options (compiler);
    optimise = [manifest.flags.optimise ' ' manifest.flags.numeric];
  end

  fprintf ('Building distrelax.%s and distrelax_interface.%s from %s\n', mexext (), mexext (), root);
  % Each file once, the helper's with the common flags; a file both
  % modules link (the argument checks) is compiled once for both.
  helper_only = setdiff (manifest.interface_sources, {sources.path});
  all_sources = [sources, struct('path', helper_only, 'flags', '')];
  objects = cell (1, numel (all_sources));
  for k = 1:numel (all_sources)
    src = all_sources(k);
    fprintf ('  compiling %s\n', src.path);
    all_flags = strtrim ([flags ' ' src.flags]);
    if (in_octave)
      objects{k} = compile_octave (src.path, include, all_flags, objdir);
    else
      objects{k} = compile_matlab (src.path, include, all_flags, optimise, mex_options, objdir);
    end
  end
  [~, helper_objects] = ismember (manifest.interface_sources, {all_sources.path});

  % A loaded module cannot be overwritten on Windows: the host holds its
  % file open until the module is cleared.
  clear ('distrelax', 'distrelax_interface');
  names = {'distrelax', 'distrelax_interface'};
  parts = {objects(1:numel (sources)), objects(helper_objects)};
  for m = 1:numel (names)
    fprintf ('  linking %s\n', names{m});
    if (in_octave)
      built = link_octave (names{m}, parts{m}, outdir, use_linker_map, linker_map);
    else
      built = link_matlab (names{m}, parts{m}, outdir, mex_options);
    end
    if (m == 1)
      module = built;
    end
  end

  for k = 1:numel (tool_paths)
    [~, name, ext] = fileparts (tool_paths{k});
    copy_tool (tool_paths{k}, fullfile (outdir, [name ext]), release);
  end
  fprintf ('Wrote %s\nNext: addpath(''%s''); distrelax_selftest\n', module, outdir);
end

% A character row, or a string scalar (MATLAB R2016b and later; written
% "out" from R2017a).
function yes = is_text_row (value)
  yes = (ischar (value) && size (value, 1) == 1) || (isa (value, 'string') && numel (value) == 1);
end

% module.manifest: "key: value" lines. The sources the machine's processor
% family compiles, each with its own extra flags, and the flags of its
% family and word size (none for a machine the manifest does not list);
% the flag sets by name; the headers, the tools and the linker maps, as
% full paths.
function manifest = read_manifest (root, machine)
  text = fileread (fullfile (root, 'module.manifest'));
  entries = regexp (text, '(?m)^([a-z0-9-]+):[ \t]*([^\r\n]*)', 'tokens');
  manifest.flags = struct ();
  manifest.headers = {};
  manifest.interface_sources = {};
  manifest.tools = {};
  manifest.linker_map = '';
  manifest.octave_linker_map = '';
  family = '';
  bits = '';
  for k = 1:numel (entries)
    fields = strsplit (strtrim (entries{k}{2}));
    if (strcmp (entries{k}{1}, 'machine') && numel (fields) == 3 && strcmp (fields{1}, machine))
      family = fields{2};
      bits = fields{3};
    end
  end
  manifest.family_flags = '';
  paths = {};
  extra = {};
  for k = 1:numel (entries)
    key = entries{k}{1};
    value = strtrim (entries{k}{2});
    [path, rest] = strtok (value);
    switch (key)
      case 'source'
        paths{end+1} = fullfile (root, path);
        extra{end+1} = '';
      case 'machine'
      case 'interface-module'
        manifest.interface_sources{end+1} = fullfile (root, path);
      case 'header'
        manifest.headers{end+1} = fullfile (root, path);
      case 'tool'
        manifest.tools{end+1} = fullfile (root, path);
      case 'linker-map'
        manifest.linker_map = fullfile (root, path);
      case 'octave-linker-map'
        manifest.octave_linker_map = fullfile (root, path);
      otherwise
        if (~ isempty (family) && strcmp (key, [family '-source']))
          paths{end+1} = fullfile (root, path);
          extra{end+1} = strtrim (rest);
        elseif (~ isempty (family) && strcmp (key, ['flags-' family '-' bits]))
          manifest.family_flags = value;
        elseif (isempty (regexp (key, '-source$', 'once')) && isempty (regexp (key, '^flags-', 'once')))
          manifest.flags.(strrep (key, '-', '_')) = value;
        end
    end
  end
  manifest.sources = struct ('path', paths, 'flags', extra);
end

% In Octave also the flags that select Octave's names of the host
% functions (host/host_functions.h).
function flags = common_flags (manifest, in_octave)
  named = manifest.flags;
  flags = strjoin ({named.optimise, named.numeric, named.visibility, named.runtime}, ' ');
  if (in_octave)
    flags = [flags ' ' named.octave];
  end
  if (~ ispc ())
    flags = [flags ' ' named.position_independent];
  end
  if (~ isempty (manifest.family_flags))
    flags = [flags ' ' manifest.family_flags];
  end
end

% A tool, with the release filled in where it names it.
function copy_tool (from, to, release)
  text = strrep (fileread (from), '@DISTRELAX_VERSION@', release);
  fid = fopen (to, 'w');
  if (fid < 0)
    error ('build_distrelax:badOutdir', 'build_distrelax: cannot write "%s"', to);
  end
  fwrite (fid, text);
  fclose (fid);
end

% The machine name the manifest's "machine:" lines are looked up by: the
% first part of Octave's host type (x86_64-pc-linux-gnu), or MATLAB's
% computer() (GLNXA64, PCWIN64, MACA64, ...).
function name = machine_name (in_octave)
  name = computer ();
  if (in_octave)
    name = strtok (name, '-');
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

% MATLAB's release as [major minor] of its version number: 8.3 is R2014a,
% 9.4 R2018a.
function number = matlab_version_number ()
  number = sscanf (version (), '%d.%d', 2)';
end

% The selected C++ configuration and "mex -setup C++" came with R2014a.
function check_matlab_release ()
  number = matlab_version_number ();
  if (number(1) < 8 || (number(1) == 8 && number(2) < 3))
    error ('build_distrelax:unsupportedRelease', ...
           'build_distrelax: building needs MATLAB R2014a or later; this is MATLAB %s. Use the prebuilt modules of the bundle instead', ...
           version ());
  end
end

function compiler = check_matlab_compiler ()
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
  compiler = cc(1);
end

% What every compile and the link pass to mex: the array API the gateway
% is written for, whose sized functions are the _730 ones (separate
% complex data, 64-bit sizes: -R2017b, spelled -largeArrayDims before
% R2018a, which knows no -R2017b), so that no release's default changes
% it; and the options file of the configuration that was checked, so
% that the link uses the compiler that compiled.
function options = matlab_mex_options (compiler)
  number = matlab_version_number ();
  if (number(1) > 9 || (number(1) == 9 && number(2) >= 4))
    api = '-R2017b';
  else
    api = '-largeArrayDims';
  end
  options = {api, '-f', compiler.MexOpt};
end

function object = compile_octave (src, include, flags, objdir)
  [~, name] = fileparts (src);
  object = fullfile (objdir, [name '.o']);
  % mkoctfile takes the compiler flags from the environment.
  saved = getenv ('CXXFLAGS');
  restore = onCleanup (@() restore_variable ('CXXFLAGS', saved));
  setenv ('CXXFLAGS', flags);
  [output, status] = quiet_mkoctfile ([{'--mex', '-c'}, include, {src, '-o', object}]);
  if (status ~= 0 || ~ exist (object, 'file'))
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: compiling "%s" failed:\n%s', src, output);
  end
end

function module = link_octave (name, objects, outdir, use_linker_map, linker_map)
  module = fullfile (outdir, [name '.' mexext()]);
  args = [{'--mex', '-o', module}, objects];
  if (use_linker_map)
    % mexFunction and Octave's version marker are the module's only
    % global symbols.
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

% The configuration composes the compile line as "$CXX -c $DEFINES
% $INCLUDE $CXXFLAGS $OPTIM $SRC", $OPTIM being CXXOPTIMFLAGS (-O2 and
% more): the optimisation and numeric flags go there as well, so that
% they come last and take effect wherever the configuration puts its own.
function object = compile_matlab (src, include, flags, optimise, mex_options, objdir)
  [~, name] = fileparts (src);
  try
    mex ('-silent', '-c', mex_options{:}, '-outdir', objdir, include{:}, ...
         ['CXXFLAGS=$CXXFLAGS ' flags], ['CXXOPTIMFLAGS=$CXXOPTIMFLAGS ' optimise], src);
  catch err
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: compiling "%s" failed:\n%s', src, err.message);
  end
  object = fullfile (objdir, [name '.o']);
  if (~ exist (object, 'file'))
    object = fullfile (objdir, [name '.obj']);
  end
end

function module = link_matlab (name, objects, outdir, mex_options)
  try
    mex ('-silent', mex_options{:}, '-outdir', outdir, '-output', name, objects{:});
  catch err
    error ('build_distrelax:compileFailed', ...
           'build_distrelax: linking %s failed:\n%s', name, err.message);
  end
  module = fullfile (outdir, [name '.' mexext()]);
end

function remove_folder (folder)
  if (exist (folder, 'dir'))
    rmdir (folder, 's');
  end
end
