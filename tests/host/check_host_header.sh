#!/bin/sh
# The gateway's declarations of the host functions against a host's mex.h
# (host_header_check.cpp): they must compile, and the check must refuse a
# declaration known to differ, by name.
#   check_host_header.sh CXX HOST_DIR CHECK_SOURCE [FLAGS...]
# HOST_DIR holds host_functions.h; FLAGS are the host's include flags.
set -u
cxx=$1 hostdir=$2 source=$3
shift 3
compile() { "$cxx" -std=c++17 -fsyntax-only "-I$hostdir" "$@" "$source" 2>&1; }
fail=0
if out=$(compile "$@"); then
  echo "ok   the host declarations match this host's mex.h"
else
  echo "$out"; echo "FAIL the host declarations differ from this host's mex.h"; fail=1
fi
if compile "$@" -DDISTRELAX_CHECK_A_WRONG_DECLARATION |
   grep -q "mxGetM: host/host_functions.h differs from the host's declaration"; then
  echo "ok   a declaration known to differ is refused"
else
  echo "FAIL a declaration known to differ is not refused"; fail=1
fi
if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
