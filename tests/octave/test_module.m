function [failed, passed] = test_module (distdir, casefile)
  % The Octave module inside Octave: the shared case table byte for byte
  % against the native kernel, the gateway's edge cases, and the error
  % identifiers of every call outside the contract; and the tools' helper
  % beside it, on its case file (interface_cases.bin beside CASEFILE).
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

  % Calls outside the contract: the table the module runner reads too.
  table = fullfile (fileparts (fileparts (mfilename ('fullpath'))), 'cases', 'refused_calls.txt');
  calls = 0;
  for line = strsplit (fileread (table), "\n")
    text = strtrim (line{1});
    if (isempty (text) || text(1) == '#')
      continue;
    end
    fields = strtrim (strsplit (text, '|'));
    if (numel (fields) != 4)
      check (false, ['refused calls: cannot read the line: ' text]);
      continue;
    end
    [name, id, words, hosts] = fields{:};
    if (! any (strcmp (hosts, {'both', 'octave'})))
      continue;
    end
    words = strsplit (words);
    args = cellfun (@(w) input_of (w, g), words(! cellfun (@isempty, words)), 'UniformOutput', false);
    got = error_of (@distrelax, args{:});
    check (strcmp (got, id), sprintf ('%s raises %s (got ''%s'')', name, id, got));
    calls += 1;
  end
  check (calls > 30, sprintf ('refused calls: the table has the calls (%d)', calls));
  check (same_bits (g, g0), 'input 1 untouched after the errors');
  check (same_bits (distrelax (g, 3, [0.5 1.5]), three), 'module keeps working after errors');

  % The tools' helper: the native build's interface nodes and values,
  % with one output and two, and its refused calls.
  helper = which ('distrelax_interface');
  check (strcmp (helper, fullfile (fileparts (which_module), ['distrelax_interface.' mexext()])), ...
         ['the helper beside the module: ' helper]);
  for c = read_interface_cases (fullfile (fileparts (casefile), 'interface_cases.bin'))
    before = c.grid;
    [held, values] = distrelax_interface (c.grid);
    check (same_bits (held, c.held) && same_bits (values, c.values), ...
           ['helper case ''' c.name ''': same bits as the native interface code']);
    check (same_bits (distrelax_interface (c.grid), c.held), ['helper case ''' c.name ''': one output']);
    [held, values] = distrelax_interface (c.grid, 3);
    check (same_bits (held, c.band_held) && same_bits (values, c.band_values), ...
           ['helper case ''' c.name ''': the closest-point form''s bits']);
    check (same_bits (c.grid, before), ['helper case ''' c.name ''': input unchanged']);
  end
  refused = {'distrelax:tooFewInputs', {};
             'distrelax:badGrid', {single(g)};
             'distrelax:badGrid', {int32(g)};
             'distrelax:badGrid', {g > 0};
             'distrelax:badGrid', {complex(g, 1)};
             'distrelax:badGrid', {sparse(g)};
             'distrelax:badGrid', {zeros(3, 3, 2, 2)};
             'distrelax:badGrid', {{1}};
             'distrelax:badGrid', {'text'};
             'distrelax:badGrid', {struct('a', 1)};
             'distrelax:badBand', {g, 0.5};
             'distrelax:badBand', {g, 65};
             'distrelax:badBand', {g, NaN};
             'distrelax:badBand', {g, [3 3]};
             'distrelax:badBand', {g, single(3)};
             'distrelax:badBand', {g, '3'}};
  for k = 1:rows (refused)
    got = error_of (@distrelax_interface, refused{k, 2}{:});
    check (strcmp (got, refused{k, 1}), sprintf ('helper refused call %d raises %s (got ''%s'')', k, refused{k, 1}, got));
  end

  [failed, passed] = tally (passed0, failed0, '');
end

% One input of the table of refused calls (refused_calls.txt says what
% each word means); G is the sample grid.
function a = input_of (word, g)
  switch (word)
    case 'grid'
      a = g;
    case 'count'
      a = 2;
    case 'band'
      a = [0.5 1.5];
    otherwise
      [kind, rest] = strtok (word, ':');
      if (strcmp (kind, 'scalar'))
        a = str2double (rest(2:end));
        return;
      end
      dims = str2double (strsplit (rest(2:end), 'x'));
      switch (kind)
        case {'double', 'single', 'int32'}
          a = zeros (dims, kind);
        case 'logical'
          a = false (dims);
        case 'char'
          a = repmat ('a', dims);
        case 'cell'
          a = cell (dims);
        case 'complex'
          a = complex (zeros (dims), 1);
        case 'sparse'
          a = sparse (zeros (dims));
        case 'struct'
          a = repmat (struct ('a', 1), dims);
        otherwise
          error ('test_module:badTable', 'refused_calls.txt: unknown input %s', word);
      end
  end
end

function s = same_bits (a, b)
  s = isequal (size (a), size (b)) && strcmp (class (a), class (b)) ...
      && isequal (typecast (a(:), 'uint64'), typecast (b(:), 'uint64'));
end

function g = sample_grid (rows, cols)
  [j, i] = meshgrid (0:cols-1, 0:rows-1);
  g = (mod (i * 7 + j * 3 + i .* j, 11) - 5) * 0.375;
end
