function matlab_host_mex (varargin)
  % MATLAB's mex with its g++ configuration for 64-bit Linux, as MATLAB's
  % documentation and mex -v describe it: the configuration's variables
  % with their default values, overridden by NAME=VALUE arguments in which
  % $NAME stands for the value before; each source compiled as
  %   $CXX -c $DEFINES $INCLUDE $CXXFLAGS $OPTIM $SRC -o $OBJ
  % ($OPTIM is $CXXOPTIMFLAGS), and objects linked as
  %   $LDXX $LDFLAGS $LDTYPE $LINKOPTIM $LINKEXPORTVER $OBJS $CXXLIBS -o $EXE
  % The stand-in libmx and libmex take the place of MATLAB's. Every call
  % is recorded in matlab_host.calls: its arguments and the command it ran.
  global matlab_host
  release = sscanf (matlab_host.version, '%d.%d', 2)';
  from_r2018a = release(1) > 9 || (release(1) == 9 && release(2) >= 4);
  vars = struct ( ...
    'CXX', matlab_host.cxx, ...
    'CXXFLAGS', '-fexceptions -fPIC -fno-omit-frame-pointer -pthread -std=c++11', ...
    'CXXOPTIMFLAGS', '-O2 -fwrapv -DNDEBUG', ...
    'LDFLAGS', '-pthread -Wl,--no-undefined', ...
    'LDTYPE', '-shared', ...
    'LDOPTIMFLAGS', '-O', ...
    'CXXLIBS', ['-Wl,--as-needed -L' matlab_host.libdir ' -lmx -lmex -lm -lstdc++']);
  outdir = pwd ();
  output = '';
  compile_only = false;
  api = '';
  options_file = '';
  includes = {};
  files = {};
  k = 1;
  while (k <= nargin)
    arg = varargin{k};
    switch (arg)
      case '-silent'
      case '-c'
        compile_only = true;
      case '-outdir'
        k += 1;
        outdir = varargin{k};
      case '-output'
        k += 1;
        output = varargin{k};
      case '-f'
        k += 1;
        options_file = varargin{k};
      case {'-R2017b', '-R2018a'}
        if (! from_r2018a)
          error ('MATLAB:mex:UnknownOption', 'mex: unknown option %s in MATLAB %s', arg, matlab_host.version);
        end
        api = arg;
      case {'-largeArrayDims', '-compatibleArrayDims'}
        api = arg;
      otherwise
        assignment = regexp (arg, '^([A-Z]+)=(.*)$', 'tokens', 'once');
        if (! isempty (assignment))
          vars.(assignment{1}) = expanded (assignment{2}, vars);
        elseif (any (strncmp (arg, {'-I', '-D'}, 2)))
          includes{end + 1} = arg;
        else
          files{end + 1} = arg;
        end
    end
    k += 1;
  end
  if (isempty (api))
    api = matlab_host.default_api;
  end
  release_define = '-DMATLAB_DEFAULT_RELEASE=R2017b';
  if (strcmp (api, '-R2018a'))
    release_define = '-DMATLAB_DEFAULT_RELEASE=R2018a';
  end
  defines = {'-D_GNU_SOURCE', release_define, '-DUSE_MEX_CMD', '-DMATLAB_MEX_FILE'};

  objects = files(! cellfun (@isempty, regexp (files, '\.o$', 'once')));
  for src = files(! cellfun (@isempty, regexp (files, '\.(c|cpp)$', 'once')))
    [~, name] = fileparts (src{1});
    object = fullfile (outdir, [name '.o']);
    command = [{vars.CXX, '-c'}, defines, includes, words(vars.CXXFLAGS), words(vars.CXXOPTIMFLAGS), ...
               {src{1}, '-o', object}];
    run (command, 'compile', varargin, api, options_file);
    objects{end + 1} = object;
  end
  if (compile_only)
    return;
  end
  map = fullfile (tempdir (), 'matlab_host_mexFunction.map');
  fid = fopen (map, 'w');
  fprintf (fid, 'MEX {\n  global: mexFunction;\n  local: *;\n};\n');
  fclose (fid);
  module = fullfile (outdir, [output '.' mexext()]);
  command = [{vars.CXX}, words(vars.LDFLAGS), words(vars.LDTYPE), words(vars.LDOPTIMFLAGS), ...
             {['-Wl,--version-script,' map]}, objects, words(vars.CXXLIBS), {'-o', module}];
  run (command, 'link', varargin, api, options_file);
end

function value = expanded (value, vars)
  [names, rest] = regexp (value, '\$([A-Z]+)', 'tokens', 'split');
  value = rest{1};
  for k = 1:numel (names)
    value = [value vars.(names{k}{1}) rest{k + 1}];
  end
end

function list = words (text)
  list = regexp (strtrim (text), '\s+', 'split');
  list = list(! cellfun (@isempty, list));
end

function run (command, kind, args, api, options_file)
  global matlab_host
  matlab_host.calls{end + 1} = struct ('kind', kind, 'args', {args}, 'command', {command}, ...
                                       'api', api, 'options_file', options_file);
  quoted = cellfun (@(w) ['''' strrep(w, '''', '''\''''') ''''], command, 'UniformOutput', false);
  [status, out] = system ([strjoin(quoted, ' ') ' 2>&1']);
  if (status != 0)
    error ('MATLAB:mex:Error', '%s', out);
  end
end
