function [passed, failed] = check (ok, what)
  % check (OK, WHAT) counts one test check and prints WHAT when OK is
  % false. [PASSED, FAILED] = check () returns the counts so far; a test
  % reports the difference from the counts it started with, so tests may
  % call each other.
  global check_passed check_failed
  if (isempty (check_passed))
    check_passed = 0;
    check_failed = 0;
  end
  if (nargin == 0)
    passed = check_passed;
    failed = check_failed;
  elseif (ok)
    check_passed += 1;
  else
    check_failed += 1;
    printf ('FAIL %s\n', what);
  end
end
