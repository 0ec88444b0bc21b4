function [failed, passed] = test_matlab_syntax (root)
  % Every .m file shipped for MATLAB as well as Octave (the tools the
  % manifest lists, the build script users run at the prompt, the package's
  % Contents.m) is free of Octave-only syntax, which MATLAB refuses to
  % parse: the whole file would not load there, not only the line. Comments
  % (%! tests among them) and quoted strings are left out. The check itself
  % is first run on lines that must and must not be flagged.
  [passed0, failed0] = check ();

  flagged = {
    'a != b', 'if (!ok)', 'x += 1;', 'x -= 1;', 'x *= 2;', 'x /= 2;', 'm &= k > 1;', ...
    'm |= k;', 'k++;', 'k--;', 'y = x ** 2;', 's = "text";', 'x = 1; # note', ...
    'endif', 'endfor', 'endwhile', 'endfunction', 'end_try_catch', 'endswitch', ...
    'unwind_protect', 'printf (''%d\n'', 3);', 'puts (s);'};
  for k = 1:numel (flagged)
    check (! isempty (octave_only (flagged{k})), sprintf ('the check flags: %s', flagged{k}));
  end
  clean = {
    'a ~= b', 'x = y'';', 'z = [x'' y''];', 's = ''it''''s != "x" #'';', ...
    'fprintf (''%d\n'', k);  % k += 1, endif, "quoted"', 'b = {a}'';', ...
    'c = x.''', 'e = 2 - -1;', 'if (x <= y && y >= z || w == v), end', ...
    '%! assert (x != y)', 'm = mask(:, [1 end]);', 'error (''a:b'', ''%s'', ''x#y'');'};
  for k = 1:numel (clean)
    found = octave_only (clean{k});
    check (isempty (found), sprintf ('the check passes: %s (flagged %s)', clean{k}, strjoin (found, ', ')));
  end

  manifest = fileread (fullfile (root, 'module.manifest'));
  tools = regexp (manifest, '(?m)^tool:\s*(\S+)', 'tokens');
  files = [cellfun(@(t) t{1}, tools, 'UniformOutput', false), ...
           {'build_distrelax.m', 'package/Contents.m.in'}];
  for f = files
    lines = strsplit (fileread (fullfile (root, f{1})), "\n", 'CollapseDelimiters', false);
    bad = {};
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
      found = octave_only (line);
      if (! isempty (found))
        bad{end + 1} = sprintf ('%d (%s)', n, strjoin (found, ', '));
      end
    end
    check (isempty (bad), sprintf ('%s: Octave-only syntax at lines %s', f{1}, strjoin (bad, '; ')));
  end

  [failed, passed] = tally (passed0, failed0, 'MATLAB syntax: ');
end

% The Octave-only constructs in one line of code, its comments and quoted
% strings left out.
function found = octave_only (line)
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
    '\<(printf|puts|fputs|fdisp)\s*\(', 'an Octave-only function';
  };
  for k = 1:rows (patterns)
    if (! isempty (regexp (code, patterns{k, 1}, 'once')))
      found{end + 1} = patterns{k, 2};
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
