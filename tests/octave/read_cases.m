function cases = read_cases (file)
  % Reads the shared case table written by the native build (see
  % tests/cases/case_file.h): inputs and expected outputs, bits preserved;
  % a case with pages other than 1 is an M x N x P volume.
  [fid, n] = open_case_file (file, 'DRCASES2', 'a case file');
  cleanup = onCleanup (@() fclose (fid));
  cases = struct ('name', {}, 'grid', {}, 'count', {}, 'band', {}, ...
                  'hasHeld', {}, 'held', {}, 'expected', {});
  for k = 1:n
    len = fread (fid, 1, 'uint32');
    c.name = fread (fid, [1 len], '*char');
    rows = double (fread (fid, 1, 'int32'));
    cols = double (fread (fid, 1, 'int32'));
    pages = double (fread (fid, 1, 'int32'));
    c.count = bits_as_doubles (fread (fid, 1, '*uint64'), [1 1]);
    c.band = bits_as_doubles (fread (fid, 2, '*uint64'), [1 2]);
    c.hasHeld = fread (fid, 1, 'int32');
    heldRows = double (fread (fid, 1, 'int32'));
    heldCols = double (fread (fid, 1, 'int32'));
    c.held = bits_as_doubles (fread (fid, heldRows * heldCols, '*uint64'), [heldRows heldCols]);
    c.grid = bits_as_doubles (fread (fid, rows * cols * pages, '*uint64'), [rows cols pages]);
    c.expected = bits_as_doubles (fread (fid, rows * cols * pages, '*uint64'), [rows cols pages]);
    cases(end + 1) = c;
  end
end
