function [failed, passed] = test_manifest (root, build, family, octave_sources)
  % A build compiles exactly the module sources the manifest names for its
  % processor FAMILY: the CMake build folder BUILD, as its
  % compile_commands.json records what it compiled for the kernel and the
  % module, and, where given, the Octave module made from the list in the
  % file OCTAVE_SOURCES. The package and the build script are held to the
  % manifest by their own tests.
  [passed0, failed0] = check ();
  want = manifest_sources (fullfile (root, 'module.manifest'), family);
  commands = fileread (fullfile (build, 'compile_commands.json'));
  files = regexp (commands, '-o \S*distrelax_(?:kernel|module)\.dir/\S+ -c (\S+?)"', 'tokens');
  got = unique (cellfun (@(t) relative (t{1}, root), files, 'UniformOutput', false));
  check (isequal (got, want), sprintf ('%s compiles the manifest''s sources (it compiles %s)', ...
                                       build, strjoin (got, ' ')));
  if (nargin > 3)
    got = sort (strsplit (strtrim (fileread (octave_sources)), "\n"));
    check (isequal (got, want), sprintf ('the Octave module is made of the manifest''s sources (%s)', ...
                                         strjoin (got, ' ')));
  end

  [failed, passed] = tally (passed0, failed0, 'manifest: ');
end

function path = relative (path, root)
  prefix = [root '/'];
  if (strncmp (path, prefix, numel (prefix)))
    path = path(numel (prefix) + 1:end);
  end
end
