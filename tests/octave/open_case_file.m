function [fid, records] = open_case_file (file, magic, what)
  % [FID, RECORDS] = open_case_file (FILE, MAGIC, WHAT): FILE opened
  % little-endian past its header, the 8 bytes MAGIC and a uint32 count of
  % RECORDS (read_cases.m, read_interface_cases.m); an error naming WHAT if
  % the header is not there. The caller closes FID.
  fid = fopen (file, 'r', 'ieee-le');
  if (fid < 0)
    error ('cannot open %s', file);
  end
  if (! strcmp (fread (fid, [1 8], '*char'), magic))
    fclose (fid);
    error ('%s is not %s', file, what);
  end
  records = fread (fid, 1, 'uint32');
end
