function paths = manifest_sources (manifest, family, module)
  % The sources that module.manifest names for a module on a processor
  % family ('x86', 'arm64' or '' for none), as sorted paths relative to the
  % tree: what every build on that family must compile, no more and no
  % less. MODULE is 'distrelax' (the default: its "source:" lines and the
  % family's), 'interface' (the tools' helper, its "interface-module:"
  % lines) or 'all' (every file of both, once).
  if (nargin < 3)
    module = 'distrelax';
  end
  text = fileread (manifest);
  paths = {};
  if (! strcmp (module, 'interface'))
    common = regexp (text, '(?m)^source:\s*(\S+)', 'tokens');
    paths = cellfun (@(t) t{1}, common, 'UniformOutput', false);
    if (! isempty (family))
      own = regexp (text, ['(?m)^' family '-source:\s*(\S+)'], 'tokens');
      paths = [paths, cellfun(@(t) t{1}, own, 'UniformOutput', false)];
    end
  end
  if (! strcmp (module, 'distrelax'))
    helper = regexp (text, '(?m)^interface-module:\s*(\S+)', 'tokens');
    paths = [paths, cellfun(@(t) t{1}, helper, 'UniformOutput', false)];
  end
  paths = unique (paths);
end
