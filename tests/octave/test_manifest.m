function [failed, passed] = test_manifest (root, build, family, octave_sources)
  % A build compiles exactly the sources the manifest names for each
  % module on its processor FAMILY: the CMake build folder BUILD, as its
  % compile_commands.json records what it compiled for the kernel and the
  % module, and for the tools' helper and its interface code; and, where
  % given, the Octave modules made from the lists in the file
  % OCTAVE_SOURCES and in octave-interface-sources.txt beside it. The
  % package and the build script are held to the manifest by their own
  % tests.
  [passed0, failed0] = check ();
  manifest = fullfile (root, 'module.manifest');
  commands = fileread (fullfile (build, 'compile_commands.json'));
  targets = {'distrelax', '(?:kernel|module)';
             'interface', '(?:interface_code|interface_module)'};
  for k = 1:rows (targets)
    want = manifest_sources (manifest, family, targets{k, 1});
    files = regexp (commands, ['-o \S*distrelax_' targets{k, 2} '\.dir/\S+ -c (\S+?)"'], 'tokens');
    got = unique (cellfun (@(t) relative (t{1}, root), files, 'UniformOutput', false));
    check (isequal (got, want), sprintf ('%s compiles the manifest''s sources of %s (it compiles %s)', ...
                                         build, targets{k, 1}, strjoin (got, ' ')));
  end
  if (nargin > 3)
    lists = {octave_sources, fullfile(fileparts (octave_sources), 'octave-interface-sources.txt')};
    for k = 1:rows (targets)
      got = sort (strsplit (strtrim (fileread (lists{k})), "\n"));
      check (isequal (got, manifest_sources (manifest, family, targets{k, 1})), ...
             sprintf ('the Octave %s module is made of the manifest''s sources (%s)', targets{k, 1}, ...
                      strjoin (got, ' ')));
    end
  end

  [failed, passed] = tally (passed0, failed0, 'manifest: ');
end

function path = relative (path, root)
  prefix = [root '/'];
  if (strncmp (path, prefix, numel (prefix)))
    path = path(numel (prefix) + 1:end);
  end
end
