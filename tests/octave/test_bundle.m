function [failed, passed] = test_bundle (archive, workdir, casefile, runner, refused, libdir)
  % The release bundle ARCHIVE where it holds no module for the platform
  % (macOS, say): unpacked, with the Octave modules taken out, DISTRELAX is
  % its help file, which raises distrelax:noModule naming the platform and
  % the way out, HELP still reads it, and the self-test says so instead of
  % failing on the call; build_distrelax in the unpacked folder builds a
  % module there, as Octave and as MATLAB (test_matlab_build) run it, and
  % that module passes the whole module test.
  [passed0, failed0] = check ();
  empty_folder (workdir);
  untar (archive, workdir);
  bundle = fullfile (workdir, 'distrelax');
  delete (fullfile (bundle, ['distrelax.' mexext()]));
  delete (fullfile (bundle, ['distrelax_interface.' mexext()]));
  % Away from any folder with a build_distrelax.m or distrelax.m of its
  % own, which would come before the path.
  saved_path = path ();
  here = cd (workdir);
  restore = onCleanup (@() restore_session (saved_path, here));
  addpath (bundle);

  check (strcmp (which ('distrelax'), fullfile (bundle, 'distrelax.m')), 'without a module, distrelax is its help file');
  check (! isempty (strfind (evalc ('help distrelax'), 'PHI = DISTRELAX(PHI0, COUNT, [DT EPSILON])')), ...
         'help distrelax still reads it');
  try
    distrelax (magic (4), 1, [0.4 1.5]);
    check (false, 'a call without a module raises an error');
  catch err
    check (strcmp (err.identifier, 'distrelax:noModule'), ['a call raises distrelax:noModule: ' err.identifier]);
    check (! isempty (strfind (err.message, ['distrelax.' mexext()])) ...
           && ! isempty (strfind (err.message, 'build_distrelax')), ...
           ['the message names the platform''s module and build_distrelax: ' err.message]);
  end
  check (strcmp (error_of (@distrelax_interface, magic (4)), 'distrelax:noModule'), ...
         'the helper without its module is its help file too, and says so');
  out = evalc ('ok = distrelax_selftest ();');
  check (! ok && ! isempty (strfind (out, 'no distrelax module for this platform')) ...
         && ! isempty (strfind (out, 'build_distrelax')), ['the self-test says there is no module: ' out]);

  log = evalc ('module = build_distrelax ();');
  check (strcmp (module, fullfile (bundle, 'build', mexext (), ['distrelax.' mexext()])), ...
         ['build_distrelax in the bundle builds its module: ' module]);
  test_module (fileparts (module), casefile);
  check (strcmp (which ('distrelax'), module), 'the built module is the one tested');
  out = evalc ('ok = distrelax_selftest ();');
  check (ok, ['the self-test passes with the built module: ' out]);
  path (saved_path);

  test_matlab_build (bundle, fullfile (workdir, 'matlab'), casefile, runner, refused, libdir);
  [failed, passed] = tally (passed0, failed0, 'bundle without a module: ');
end
