function [failed, passed] = test_matlab_syntax (root)
  % Every .m file shipped for MATLAB as well as Octave (the tools the
  % manifest lists, the build script users run at the prompt, the package's
  % Contents.m, the examples) is free of Octave-only syntax and functions,
  % which MATLAB refuses to parse or to run: for syntax the whole file
  % would not load there, not only the line. What the bundle ships beside
  % the modules also uses nothing newer than the oldest release it serves:
  % R2006b for the tools (the modules' imports are MATLAB 7.3's), R2014a
  % for build_distrelax.m, which refuses older releases before anything
  % else. Comments (%! tests among them) and quoted strings are left out.
  % The checks themselves are first run on lines that must and must not be
  % flagged.
  [passed0, failed0] = check ();

  flagged = {
    'a != b', 'if (!ok)', 'x += 1;', 'x -= 1;', 'x *= 2;', 'x /= 2;', 'm &= k > 1;', ...
    'm |= k;', 'k++;', 'k--;', 'y = x ** 2;', 's = "text";', 'x = 1; # note', ...
    'endif', 'endfor', 'endwhile', 'endfunction', 'end_try_catch', 'endswitch', ...
    'unwind_protect', 'printf (''%d\n'', 3);', 'puts (s);', 'y = f (x)(2);', 'y = c{1}(2);', ...
    'do', '  until (k > 3)', 'print_usage ();', 'n = columns (x);', 'n = rows (x);', ...
    'fflush (stdout);', 'fprintf (stderr, ''x'');'};
  for k = 1:numel (flagged)
    check (! isempty (octave_only (flagged{k}, {})), sprintf ('the check flags: %s', flagged{k}));
  end
  clean = {
    'a ~= b', 'x = y'';', 'z = [x'' y''];', 's = ''it''''s != "x" #'';', ...
    'fprintf (''%d\n'', k);  % k += 1, endif, "quoted"', 'b = {a}'';', ...
    'c = x.''', 'e = 2 - -1;', 'if (x <= y && y >= z || w == v), end', ...
    '%! assert (x != y)', 'm = mask(:, [1 end]);', 'error (''a:b'', ''%s'', ''x#y'');', ...
    'v = [a(1) (2)];', 'done = true;', 'n = rows (2);', 'q = s.rows(1);'};
  for k = 1:numel (clean)
    found = octave_only (clean{k}, {'rows'});
    check (isempty (found), sprintf ('the check passes: %s (flagged %s)', clean{k}, strjoin (found, ', ')));
  end
  check (! isempty (newer_than ('d = bsxfun (@times, a, b);', 'R2006b')), 'the check flags bsxfun before R2007a');
  check (! isempty (newer_than ('[~, i] = max (x);', 'R2006b')), 'the check flags ~ outputs before R2009b');
  check (! isempty (newer_than ('catch err', 'R2006b')), 'the check flags catch err before R2007b');
  check (isempty (newer_than ('catch err', 'R2014a')) && isempty (newer_than ('[~, i] = max (x);', 'R2014a')), ...
         'the check passes them from R2014a');
  check (isempty (newer_than ('x = onCleanupHelper (1); y = ~ a; s.strsplit = 1;', 'R2006b')), ...
         'the check passes names that only begin alike, and fields');

  manifest = fileread (fullfile (root, 'module.manifest'));
  tools = regexp (manifest, '(?m)^tool:\s*(\S+)', 'tokens');
  tools = cellfun (@(t) t{1}, tools, 'UniformOutput', false);
  listing = dir (fullfile (root, 'examples', '*.m'));
  examples = cellfun (@(f) ['examples/' f], {listing.name}, 'UniformOutput', false);
  check (numel (examples) >= 2, 'the examples are found');
  % Each file with the oldest MATLAB release it must run in ('' for none:
  % the examples draw with whatever the release has).
  files = [tools, {'package/Contents.m.in', 'build_distrelax.m'}, examples];
  floors = [repmat({'R2006b'}, 1, numel (tools) + 1), {'R2014a'}, repmat({''}, 1, numel (examples))];
  for f = 1:numel (files)
    lines = strsplit (fileread (fullfile (root, files{f})), "\n", 'CollapseDelimiters', false);
    variables = assigned_names (lines);
    bad = {};
    old = {};
    in_block = false;
    for n = 1:numel (lines)
      line = lines{n};
      % Block comments: %{ and %} alone on their lines.
      if (regexp (line, '^\s*%\{\s*$'))
        in_block = true;
      elseif (in_block && regexp (line, '^\s*%\}\s*$'))
        in_block = false;
        continue;
      end
      if (in_block)
        continue;
      end
      found = octave_only (line, variables);
      if (! isempty (found))
        bad{end + 1} = sprintf ('%d (%s)', n, strjoin (found, ', '));
      end
      if (! isempty (floors{f}))
        found = newer_than (line, floors{f});
        if (! isempty (found))
          old{end + 1} = sprintf ('%d (%s)', n, strjoin (found, ', '));
        end
      end
    end
    check (isempty (bad), sprintf ('%s: Octave-only syntax at lines %s', files{f}, strjoin (bad, '; ')));
    check (isempty (old), sprintf ('%s: newer than MATLAB %s at lines %s', files{f}, floors{f}, strjoin (old, '; ')));
  end

  [failed, passed] = tally (passed0, failed0, 'MATLAB syntax: ');
end

% The Octave-only constructs in one line of code, its comments and quoted
% strings left out. VARIABLES are the names the file assigns, which are
% not calls of the Octave functions of those names (rows, columns).
function found = octave_only (line, variables)
  [code, double_quoted] = code_of (line);
  found = {};
  if (double_quoted)
    found{end + 1} = 'a double-quoted string';
  end
  patterns = {
    '!', '! (use ~)';
    '[-+*/^|&]=', 'an assignment operator';
    '\+\+|--', 'an increment';
    '\*\*', '** (use ^)';
    '#', '# (use %)';
    '\<(endif|endfor|endwhile|endfunction|endswitch|end_try_catch|unwind_protect|end_unwind_protect)\>', ...
    'an Octave end keyword';
    '^\s*(do|until\>.*)\s*$', 'do ... until (use while)';
    '\)\(|\}\(', 'indexing a call''s or an element''s result';
    '\<(printf|puts|fputs|fdisp|print_usage|fflush)\s*\(', 'an Octave-only function';
    '\<(stdout|stderr)\>', 'Octave''s stdout or stderr (use 1 or 2)';
  };
  for k = 1:rows (patterns)
    if (! isempty (regexp (code, patterns{k, 1}, 'once')))
      found{end + 1} = patterns{k, 2};
    end
  end
  % rows (x) and columns (x) are Octave's, unless the file has a variable
  % of that name (or it is a field).
  calls = regexp (code, '(?<![\w.])(rows|columns)\s*\(', 'tokens');
  for c = calls
    if (! any (strcmp (c{1}{1}, variables)))
      found{end + 1} = [c{1}{1} ' (an Octave-only function)'];
    end
  end
end

% What in one line of code came after MATLAB release FLOOR ('R2006b'):
% functions, and the syntax of ~ outputs and of catch with a name.
function found = newer_than (line, floor)
  introduced = {
    'bsxfun', 'R2007a'; 'verLessThan', 'R2007a'; 'inputParser', 'R2007a';
    'validateattributes', 'R2007b'; 'onCleanup', 'R2008a'; 'randi', 'R2008b';
    'containers', 'R2008b'; 'isrow', 'R2010b'; 'iscolumn', 'R2010b'; 'ismatrix', 'R2010b';
    'rng', 'R2011a'; 'narginchk', 'R2011b'; 'strsplit', 'R2013a'; 'strjoin', 'R2013a';
    'histcounts', 'R2014b'; 'repelem', 'R2015a'; 'isstring', 'R2016b'; 'string', 'R2016b';
    'contains', 'R2016b'; 'startsWith', 'R2016b'; 'endsWith', 'R2016b'; 'newline', 'R2016b';
    'strip', 'R2016b'; 'isfolder', 'R2017b'; 'isfile', 'R2017b'};
  code = code_of (line);
  found = {};
  for k = 1:rows (introduced)
    if (lexically_before (floor, introduced{k, 2}) ...
        && ! isempty (regexp (code, ['(?<![\w.])' introduced{k, 1} '\>'], 'once')))
      found{end + 1} = sprintf ('%s (%s)', introduced{k, 1}, introduced{k, 2});
    end
  end
  syntax = {'\[\s*~\s*,|,\s*~\s*[,\]]', '~ outputs (R2009b)', 'R2009b';
            '^\s*catch\s+\w', 'catch with a name (R2007b)', 'R2007b'};
  for k = 1:rows (syntax)
    if (lexically_before (floor, syntax{k, 3}) && ! isempty (regexp (code, syntax{k, 1}, 'once')))
      found{end + 1} = syntax{k, 2};
    end
  end
end

% Release names compare as text: R2006b before R2007a before R2007b.
function yes = lexically_before (a, b)
  sorted = sort ({a, b});
  yes = ! strcmp (a, b) && strcmp (sorted{1}, a);
end

% The names a file assigns or takes as arguments: what it calls a
% variable, which no Octave function of that name can be in it.
function names = assigned_names (lines)
  names = {};
  for n = 1:numel (lines)
    code = code_of (lines{n});
    single = regexp (code, '^\s*(\w+)\s*(?:\([^=]*\))?\s*=[^=]', 'tokens', 'once');
    outputs = regexp (code, '^\s*(?:function\s+)?\[([^\]]*)\]\s*=', 'tokens', 'once');
    parameters = regexp (code, '^\s*function\s+[^(]*\(([^)]*)\)', 'tokens', 'once');
    loop = regexp (code, '^\s*for\s+(\w+)\s*=', 'tokens', 'once');
    for list = [single, outputs, parameters, loop]
      names = [names, regexp(list{1}, '\w+', 'match')];
    end
  end
end

% The line with its comment and the insides of its single-quoted strings
% taken out, and whether a double-quote starts a string in its code. A
% quote after a name, a number, a closing bracket, a dot or another
% quote is a transpose; anywhere else it opens a string, in which two
% quotes stand for one.
function [code, double_quoted] = code_of (line)
  code = '';
  double_quoted = false;
  k = 1;
  while (k <= numel (line))
    c = line(k);
    if (c == '%')
      break;
    elseif (c == '"')
      double_quoted = true;
      break;
    elseif (c == '''' && ! transposes (code))
      % The string: up to the closing quote, '' standing for one.
      k += 1;
      while (k <= numel (line))
        if (line(k) == '''' && k < numel (line) && line(k + 1) == '''')
          k += 2;
        elseif (line(k) == '''')
          break;
        else
          k += 1;
        end
      end
      code = [code 'S'];
    else
      code = [code c];
    end
    k += 1;
  end
end

function yes = transposes (code)
  before = regexprep (code, '\s+$', '');
  yes = ! isempty (before) && ! isempty (regexp (before(end), '[A-Za-z0-9_)\]}.''S]', 'once')) ...
        && numel (code) == numel (before);
end
