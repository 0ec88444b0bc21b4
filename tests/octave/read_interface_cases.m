function cases = read_interface_cases (file)
  % Reads the helper's case file written by the native build (see
  % tests/cases/interface_case_file.h): each grid with its interface nodes
  % and their values, and its held nodes and values in the closest-point
  % form of band 3, bits preserved.
  [fid, n] = open_case_file (file, 'DRIFACE2', 'an interface case file');
  cleanup = onCleanup (@() fclose (fid));
  cases = struct ('name', {}, 'grid', {}, 'held', {}, 'values', {}, 'band_held', {}, 'band_values', {});
  for k = 1:n
    len = fread (fid, 1, 'uint32');
    c.name = fread (fid, [1 len], '*char');
    dims = double (fread (fid, [1 3], 'int32'));
    c.grid = bits_as_doubles (fread (fid, prod (dims), '*uint64'), dims);
    count = double (fread (fid, 1, 'uint32'));
    c.held = bits_as_doubles (fread (fid, count, '*uint64'), [1 count]);
    c.values = bits_as_doubles (fread (fid, count, '*uint64'), [1 count]);
    count = double (fread (fid, 1, 'uint32'));
    c.band_held = bits_as_doubles (fread (fid, count, '*uint64'), [1 count]);
    c.band_values = bits_as_doubles (fread (fid, count, '*uint64'), [1 count]);
    cases(end + 1) = c;
  end
end
