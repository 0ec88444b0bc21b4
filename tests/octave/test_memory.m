function [failed, passed] = test_memory (distdir)
  % Many calls in one Octave process must not grow it: rounds of calls of
  % each kind (plain, with a held list, an empty grid, volumes, refused
  % calls of several kinds, and the tools' helper, which asks its input for
  % its dimensions) must grow the resident memory by far less than the 80
  % bytes or so a call would leave behind if the module leaked.
  addpath (distdir);
  [passed0, failed0] = check ();
  % A leak grows the process in every round; Octave's own memory settles
  % once, in whichever round it happens to, so the smallest growth of the
  % rounds is compared. A leak of 80 bytes a call is 390 kB a round.
  rounds = 4;
  calls = 5000;
  bound_kb = 100;

  g = reshape (mod ((0:255) * 7, 23) - 11, 16, 16) * 0.375;
  held = distrelax_held (g, 'interface');
  v = reshape (mod ((0:215) * 5, 17) - 8, 6, 6, 6) * 0.5;
  kinds = {
    'valid call',         @() distrelax (g, 2, [0.5 1.5]);
    'held list',          @() distrelax (g, 2, [0.5 1.5], held);
    'empty grid',         @() distrelax (zeros (0, 5), 2, [0.5 1.5]);
    'volume',             @() distrelax (v, 2, [0.5 1.5]);
    'volume, held list',  @() distrelax (v, 2, [0.5 1.5], [22 26 38]);
    'empty volume',       @() distrelax (zeros (4, 0, 3), 2, [0.5 1.5]);
    'bad count',          @() refused (@() distrelax (g, 'a', [0.5 1.5]));
    '4-D grid',           @() refused (@() distrelax (zeros (4, 4, 2, 2), 2, [0.5 1.5]));
    'single grid',        @() refused (@() distrelax (single (g), 2, [0.5 1.5]));
    'bad held',           @() refused (@() distrelax (g, 2, [0.5 1.5], int32 (held)));
    'too few inputs',     @() refused (@() distrelax (g, 2));
    'helper',             @() distrelax_interface (g);
    'helper, values',     @() two_outputs (@distrelax_interface, g);
    'helper, volume',     @() two_outputs (@distrelax_interface, v);
    'helper, 4-D grid',   @() refused (@() distrelax_interface (zeros (4, 4, 2, 2)));
    'redistance',         @() distrelax_redistance (g, 2, [0.5 1.5]);
  };
  for k = 1:rows (kinds)
    fn = kinds{k, 2};
    for n = 1:calls / 5
      fn ();
    end
    grown = zeros (1, rounds);
    for r = 1:rounds
      before = resident_kb ();
      for n = 1:calls
        fn ();
      end
      grown(r) = resident_kb () - before;
    end
    printf ('  %-16s %d rounds of %d calls: resident memory grew by%s kB\n', ...
            kinds{k, 1}, rounds, calls, sprintf (' %d', grown));
    check (min (grown) < bound_kb, sprintf ('%s: no memory kept across %d calls (grew at least %d kB a round)', ...
                                            kinds{k, 1}, calls, min (grown)));
  end

  [failed, passed] = tally (passed0, failed0, '');
end

function two_outputs (fn, x)
  [a, b] = fn (x);
end

function refused (fn)
  try
    fn ();
  catch
    return;
  end
  error ('test_memory:notRefused', 'the call was not refused');
end

function kb = resident_kb ()
  text = fileread ('/proc/self/status');
  kb = str2double (regexp (text, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end
