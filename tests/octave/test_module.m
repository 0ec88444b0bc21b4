function [failed, passed] = test_module (distdir, casefile)
  % The Octave module inside Octave: the shared case table byte for byte
  % against the native kernel, the gateway's edge cases, and the error
  % identifiers of every call outside the contract.
  addpath (distdir);
  which_module = which ('distrelax');
  printf ('module: %s\n', which_module);
  [passed0, failed0] = check ();

  % The shared case table.
  cases = read_cases (casefile);
  for k = 1:numel (cases)
    c = cases(k);
    before = c.grid;
    if (c.hasHeld)
      r = distrelax (c.grid, c.count, c.band, c.held);
    else
      r = distrelax (c.grid, c.count, c.band);
    end
    check (same_bits (r, c.expected), ['case ''' c.name ''': same bits as the kernel']);
    check (same_bits (c.grid, before), ['case ''' c.name ''': input unchanged']);
  end

  % Edge cases of the gateway.
  g = sample_grid (9, 7);
  g0 = g;
  held = [11 20 12 31];
  three = distrelax (g, 3, [0.5 1.5]);
  check (! same_bits (three, g), 'three inputs: interior relaxed');
  check (same_bits (g, g0), 'input 1 untouched');
  check (same_bits (distrelax (g, 3, [0.5 1.5], []), three), 'empty fourth: nothing held');
  check (same_bits (distrelax (g, 3, [0.5 1.5], zeros (1, 0)), three), 'empty 1x0 fourth: nothing held');
  four = distrelax (g, 3, [0.5 1.5], held);
  check (! same_bits (four, three), 'held row: nodes held');
  check (same_bits (distrelax (g, 3, [0.5 1.5], held'), four), 'held column: same as row');
  check (same_bits (distrelax (g, 3, [0.5 1.5], reshape (held, 2, 2)), four), 'held matrix: same as row');
  check (same_bits (distrelax (g, 3, [0.5 1.5], held, {1}), four), 'five inputs: fifth ignored');
  check (same_bits (distrelax (g, 3, [0.5 1.5], held, 'x', int8 (3)), four), 'six inputs: ignored');
  for count = {0, -1, 0.5, -0.5, NaN, 3e9, -3e9, Inf}
    check (same_bits (distrelax (g, count{1}, [0.5 1.5]), g), ...
           sprintf ('count %g: result equals input', count{1}));
  end
  two = distrelax (g, 2, [0.5 1.5]);
  check (same_bits (distrelax (g, 2.9, [0.5 1.5]), two), 'count 2.9: two iterations');
  check (same_bits (distrelax (g, int32 (2), [0.5 1.5]), two), 'count int32');
  check (same_bits (distrelax (g, true, [0.5 1.5]), distrelax (g, 1, [0.5 1.5])), 'count logical');
  check (same_bits (distrelax (g, [2 7 9], [0.5 1.5]), two), 'count vector: first element');
  check (same_bits (distrelax (g, 3, [0.5; 1.5]), three), '[DT; EPSILON] as a column');
  check (same_bits (distrelax (g, 3, [0.5 1.5 9]), three), '[DT EPSILON x]: extra ignored');
  distrelax (g, 3, [0.5 1.5]);
  check (exist ('ans', 'var') && same_bits (ans, three), 'no output asked for: result in ans');
  check (same_bits (distrelax (zeros (0, 0), 3, [0.5 1.5]), zeros (0, 0)), 'empty grid');
  check (same_bits (distrelax (g(1:2, :), 3, [0.5 1.5]), g(1:2, :)), 'two rows: unchanged');

  % Calls outside the contract.
  bad = {
    'distrelax:tooFewInputs', {};
    'distrelax:tooFewInputs', {g};
    'distrelax:tooFewInputs', {g, 1};
    'distrelax:badGrid', {single(g), 1, [0.5 1.5]};
    'distrelax:badGrid', {int32(g), 1, [0.5 1.5]};
    'distrelax:badGrid', {g > 0, 1, [0.5 1.5]};
    'distrelax:badGrid', {'abc', 1, [0.5 1.5]};
    'distrelax:badGrid', {{g}, 1, [0.5 1.5]};
    'distrelax:badGrid', {complex(g, 1), 1, [0.5 1.5]};
    'distrelax:badGrid', {sparse(g), 1, [0.5 1.5]};
    'distrelax:badGrid', {zeros(3, 3, 2), 1, [0.5 1.5]};
    'distrelax:badGrid', {struct('a', 1), 1, [0.5 1.5]};
    'distrelax:badCount', {g, [], [0.5 1.5]};
    'distrelax:badCount', {g, 'a', [0.5 1.5]};
    'distrelax:badCount', {g, {2}, [0.5 1.5]};
    'distrelax:badCount', {g, true(0, 1), [0.5 1.5]};
    'distrelax:badStepBand', {g, 1, 0.5};
    'distrelax:badStepBand', {g, 1, []};
    'distrelax:badStepBand', {g, 1, single([0.5 1.5])};
    'distrelax:badStepBand', {g, 1, int32([1 2])};
    'distrelax:badStepBand', {g, 1, complex([0.5 1.5], 1)};
    'distrelax:badStepBand', {g, 1, sparse([0.5 1.5])};
    'distrelax:badStepBand', {g, 1, 'ab'};
    'distrelax:badStepBand', {g, 1, {0.5, 1.5}};
    'distrelax:badHeld', {g, 1, [0.5 1.5], int32([11 12])};
    'distrelax:badHeld', {g, 1, [0.5 1.5], g > 0};
    'distrelax:badHeld', {g, 1, [0.5 1.5], single(11)};
    'distrelax:badHeld', {g, 1, [0.5 1.5], complex(11, 1)};
    'distrelax:badHeld', {g, 1, [0.5 1.5], sparse([11 12])};
    'distrelax:badHeld', {g, 1, [0.5 1.5], 'ab'};
    'distrelax:badHeld', {g, 1, [0.5 1.5], {11}};
  };
  for k = 1:rows (bad)
    id = bad{k, 1};
    args = bad{k, 2};
    got = '';
    try
      distrelax (args{:});
    catch err
      got = err.identifier;
    end
    check (strcmp (got, id), sprintf ('bad call %d raises %s (got ''%s'')', k, id, got));
  end
  check (same_bits (g, g0), 'input 1 untouched after the errors');
  check (same_bits (distrelax (g, 3, [0.5 1.5]), three), 'module keeps working after errors');

  [failed, passed] = tally (passed0, failed0, '');
end

function s = same_bits (a, b)
  s = isequal (size (a), size (b)) && strcmp (class (a), class (b)) ...
      && isequal (typecast (a(:), 'uint64'), typecast (b(:), 'uint64'));
end

function g = sample_grid (rows, cols)
  [j, i] = meshgrid (0:cols-1, 0:rows-1);
  g = (mod (i * 7 + j * 3 + i .* j, 11) - 5) * 0.375;
end
