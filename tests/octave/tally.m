function [failed, passed] = tally (passed0, failed0, label)
  % [FAILED, PASSED] = tally (PASSED0, FAILED0, LABEL): the checks counted
  % since check () returned PASSED0 and FAILED0, with the closing line
  % "LABEL N passed, N failed" printed.
  [passed, failed] = check ();
  passed -= passed0;
  failed -= failed0;
  printf ('%s%d passed, %d failed\n', label, passed, failed);
end
