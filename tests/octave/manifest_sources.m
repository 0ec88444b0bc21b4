function paths = manifest_sources (manifest, family)
  % The module's sources that module.manifest names for a processor family
  % ('x86', 'arm64' or '' for none), as sorted paths relative to the tree:
  % what every build on that family must compile, no more and no less.
  text = fileread (manifest);
  common = regexp (text, '(?m)^source:\s*(\S+)', 'tokens');
  paths = cellfun (@(t) t{1}, common, 'UniformOutput', false);
  if (! isempty (family))
    own = regexp (text, ['(?m)^' family '-source:\s*(\S+)'], 'tokens');
    paths = [paths, cellfun(@(t) t{1}, own, 'UniformOutput', false)];
  end
  paths = sort (paths);
end
