function [failed, passed] = test_tools (distdir, errors_header)
  % The files shipped beside the modules: the help texts name the syntax
  % and every identifier the gateways raise; the held-list helper follows
  % the sweep order rule, and takes 'interface' as a string scalar too;
  % the self-test passes. The tools run as MATLAB before R2016b would run
  % them, without implicit expansion (as_in_matlab).
  addpath (distdir);
  [passed0, failed0] = check ();

  text = evalc ('help distrelax');
  check (! isempty (strfind (text, 'PHI = DISTRELAX(PHI0, COUNT, [DT EPSILON])')), 'help prints the syntax line');
  helper_text = evalc ('help distrelax_interface');
  check (! isempty (strfind (helper_text, '[HELD, VALUES] = DISTRELAX_INTERFACE(PHI, BAND)')), ...
         'the helper''s help prints its band form');
  ids = regexp (fileread (errors_header), '"(distrelax:\w+)"', 'tokens');
  check (numel (ids) >= 8, 'identifiers found in the gateways'' table');
  for k = 1:numel (ids)
    check (! isempty (strfind ([text helper_text], ids{k}{1})), ['help names ' ids{k}{1}]);
  end
  for id = {'distrelax:badBand', 'distrelax:badGrid', 'distrelax:tooFewInputs'}
    check (! isempty (strfind (helper_text, id{1})), ['the helper''s help names ' id{1}]);
  end

  % The helper against a plain transcription of the sweep order rule.
  rand ('seed', 7);
  for trial = 1:20
    m = 1 + floor (rand * 9);
    n = 1 + floor (rand * 9);
    mask = rand (m, n) > 0.5;
    want = [];
    for i = 2:m-1
      for j = 2:n-1
        if (mask(i, j))
          want(end + 1) = i + (j - 1) * m;
        end
      end
    end
    got = as_in_matlab (@distrelax_held, mask);
    check (isequal (got, want) || (isempty (got) && isempty (want)), sprintf ('helper order, trial %d', trial));
  end
  % Every listed node is held: the list is in sweep order.
  [col, row] = meshgrid (1:40, 1:30);
  phi = sqrt ((row - 15).^2 + (col - 22).^2) - 9;
  [held, mask] = as_in_matlab (@distrelax_held, 3 * phi, 'interface');
  check (any (mask(:)) && numel (held) == nnz (mask(2:end-1, 2:end-1)), 'interface mask listed without boundary');
  r = distrelax (3 * phi, 5, [0.5 1.5], held);
  check (isequal (r(held), 3 * phi(held)), 'every interface node held');
  check (isequal (mask, sign_differs (phi)), 'interface mask: nodes whose sign differs from a neighbour''s');
  % MATLAB's "interface" (R2016b and later) is a string scalar.
  check (isequal (as_in_matlab (@distrelax_held, 3 * phi, matlab_string_scalar ('interface')), held), ...
         'interface given as a string scalar');
  % Exact zeros, NaNs (no sign: they differ from every neighbour, each
  % other included) and sign changes on the boundary, which is never held.
  grids = {[0 1 1 -1 0 2; 1 0 2 2 NaN 2; -1 -1 0 1 1 1; 2 2 NaN NaN 3 -3; 1 1 1 1 1 1], ...
           [0 0 0 0 0 0; 0 0 0 0 0 0; 0 0 NaN NaN 0 0; 0 0 0 0 0 0; 0 0 0 0 0 -1]};
  for k = 1:numel (grids)
    phi = grids{k};
    [held, mask] = as_in_matlab (@distrelax_held, phi, 'interface');
    inner = false (size (phi));
    inner(2:end-1, 2:end-1) = true;
    check (isequal (mask, sign_differs (phi) & inner), sprintf ('interface mask with zeros and NaNs, grid %d', k));
    [c, r] = find (mask.');
    check (isequal (held, reshape (sub2ind (size (phi), r, c), 1, [])), ...
           sprintf ('interface list in sweep order, grid %d', k));
  end

  % Volumes: the order against a transcription of the sweep order (page by
  % page, each page row by row), and the interface rule against a
  % node-by-node transcription with zeros and NaNs among the values.
  rand ('seed', 11);
  for trial = 1:12
    dims = [1 + floor(rand (1, 2) * 7), 2 + floor(rand * 6)];  % always 3-D
    mask = rand (dims) > 0.5;
    want = [];
    for k = 2:dims(3)-1
      for i = 2:dims(1)-1
        for j = 2:dims(2)-1
          if (mask(i, j, k))
            want(end + 1) = sub2ind (dims, i, j, k);
          end
        end
      end
    end
    got = as_in_matlab (@distrelax_held, mask);
    check (isequal (got, want) || (isempty (got) && isempty (want)), sprintf ('volume helper order, trial %d', trial));
    % A tilted plane through the volume, so that sign changes are few and
    % lie along every axis, with exact zeros and a few NaNs.
    [jj, ii, kk] = meshgrid (1:dims(2), 1:dims(1), 1:dims(3));
    phi = round (2 * ((rand - 0.5) * ii + (rand - 0.5) * jj + (rand - 0.5) * kk * 3 + rand * 2 - 1));
    phi(rand (dims) > 0.95) = NaN;
    [held, imask] = as_in_matlab (@distrelax_held, phi, 'interface');
    wantmask = false (dims);
    wantheld = [];
    for k = 2:dims(3)-1
      for i = 2:dims(1)-1
        for j = 2:dims(2)-1
          c = sign (phi(i, j, k));
          n = sign ([phi(i-1, j, k) phi(i+1, j, k) phi(i, j-1, k) phi(i, j+1, k) phi(i, j, k-1) phi(i, j, k+1)]);
          % NaN has no sign: it differs from everything, NaN included.
          if (isnan (c) || any (isnan (n)) || any (n != c))
            wantmask(i, j, k) = true;
            wantheld(end + 1) = sub2ind (dims, i, j, k);
          end
        end
      end
    end
    if (any (dims < 3))
      wantmask(:) = false;
      wantheld = [];
    end
    check (isequal (imask, wantmask), sprintf ('volume interface mask, trial %d', trial));
    check (isequal (held, wantheld) || (isempty (held) && isempty (wantheld)), ...
           sprintf ('volume interface list in sweep order, trial %d', trial));
  end

  % The release, from the one file that holds it, in what ver and help read.
  release = strtrim (fileread (fullfile (fileparts (fileparts (errors_header)), 'VERSION')));
  contents = strsplit (fileread (fullfile (distdir, 'Contents.m')), "\n");
  check (strncmp (contents{1}, '% distrelax: ', 13), 'Contents.m: the first line names the toolbox');
  check (! isempty (regexp (contents{2}, ['^% Version ' regexptranslate('escape', release) ' \d\d-[A-Z][a-z][a-z]-\d{4}$'], 'once')), ...
         ['Contents.m: the second line is the version, as ver reads it: ' contents{2}]);

  out = evalc ('ok = as_in_matlab (@distrelax_selftest);');
  check (ok && ! isempty (strfind (out, 'ok')), 'self-test passes');
  check (! isempty (strfind (out, distdir)), 'self-test names the module file');
  check (! isempty (strfind (out, ['distrelax ' release])), 'self-test names the release it checked');

  [failed, passed] = tally (passed0, failed0, '');
end

function near = sign_differs (phi)
  s = sign (phi);
  near = false (size (phi));
  near(1:end-1, :) |= s(1:end-1, :) != s(2:end, :);
  near(2:end, :) |= s(1:end-1, :) != s(2:end, :);
  near(:, 1:end-1) |= s(:, 1:end-1) != s(:, 2:end);
  near(:, 2:end) |= s(:, 1:end-1) != s(:, 2:end);
end
