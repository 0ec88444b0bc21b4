function ok = octave_module_exports (module)
  % True when the Linux Octave module MODULE defines exactly the global
  % symbols every Octave loads it by: mexFunction and the MEX version
  % marker Octave 10 and later require. Prints what it found otherwise.
  [status, text] = system (sprintf ('readelf --dyn-syms --wide "%s"', module));
  found = {};
  for line = strsplit (text, "\n")
    f = strsplit (strtrim (line{1}));
    % Num: Value Size Type Bind Vis Ndx Name; the version node's own
    % absolute symbol is no export.
    if (numel (f) >= 8 && any (strcmp (f{5}, {'GLOBAL', 'WEAK'})) && ! strcmp (f{7}, 'UND') ...
        && ! (strcmp (f{7}, 'ABS') && strcmp (f{8}, 'MEX')))
      found{end+1} = regexprep (f{8}, '@.*', '');
    end
  end
  found = sort (found);
  ok = status == 0 && isequal (found, {'__octave_mex_soversion__', 'mexFunction'});
  if (! ok)
    printf ('%s exports: %s\n', module, strjoin (found, ' '));
  end
end
