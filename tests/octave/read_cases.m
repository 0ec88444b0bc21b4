function cases = read_cases (file)
  % Reads the shared case table written by the native build (see
  % tests/cases/case_file.h): inputs and expected outputs, bits preserved.
  fid = fopen (file, 'r', 'ieee-le');
  if (fid < 0)
    error ('cannot open %s', file);
  end
  cleanup = onCleanup (@() fclose (fid));
  magic = fread (fid, [1 8], '*char');
  if (! strcmp (magic, 'DRCASES1'))
    error ('%s is not a case file', file);
  end
  n = fread (fid, 1, 'uint32');
  cases = struct ('name', {}, 'grid', {}, 'count', {}, 'band', {}, ...
                  'hasHeld', {}, 'held', {}, 'expected', {});
  for k = 1:n
    len = fread (fid, 1, 'uint32');
    c.name = fread (fid, [1 len], '*char');
    rows = double (fread (fid, 1, 'int32'));
    cols = double (fread (fid, 1, 'int32'));
    c.count = bits (fread (fid, 1, '*uint64'), 1, 1);
    c.band = bits (fread (fid, 2, '*uint64'), 1, 2);
    c.hasHeld = fread (fid, 1, 'int32');
    heldRows = double (fread (fid, 1, 'int32'));
    heldCols = double (fread (fid, 1, 'int32'));
    c.held = bits (fread (fid, heldRows * heldCols, '*uint64'), heldRows, heldCols);
    c.grid = bits (fread (fid, rows * cols, '*uint64'), rows, cols);
    c.expected = bits (fread (fid, rows * cols, '*uint64'), rows, cols);
    cases(end + 1) = c;
  end
end

function x = bits (u, rows, cols)
  if (isempty (u))
    x = zeros (rows, cols);
  else
    x = reshape (typecast (u(:), 'double'), rows, cols);
  end
end
