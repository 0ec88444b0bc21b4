#!/bin/sh
# The gateways compiled with a MATLAB-style mex.h included first
# (matlab_style_mex.h, from MATLAB's documented macro scheme): with the
# default API it compiles and its objects import the sized functions as
# name_730; with the 32-bit API or the interleaved-complex one it must
# fail to compile, naming the function, rather than import another symbol.
#   check_matlab_header_order.sh CXX ROOT
set -u
cxx=$1 root=$2
header=$root/tests/host/matlab_style_mex.h
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() { # OUTPUT DEFINES...: every gateway source, the header first
  out=$1; shift
  for src in distrelax distrelax_interface arguments; do
    "$cxx" -std=c++11 -c -include "$header" "$@" "-I$root/kernel" "-I$root/interface" "-I$root/host" \
      "$root/host/$src.cpp" -o "$work/$out-$src.o" || return 1
  done
}
passed=0 failed=0
ok() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

if compile default 2> "$work/default.log"; then
  imports=$(nm -u "$work"/default-*.o | awk '{print $2}' | grep '^mx' | sort -u | tr '\n' ' ')
  case $imports in
    *mxCreateDoubleMatrix_730*mxGetDimensions_730*mxGetNumberOfDimensions_730*) ok "after the default API's header: imports $imports" ;;
    *) fail "after the default API's header the imports are: $imports" ;;
  esac
else
  cat "$work/default.log"; fail "the gateway does not compile after a MATLAB-style mex.h"
fi
for api in MX_COMPAT_32 MATLAB_DEFAULT_RELEASE_IS_R2018A; do
  if compile "$api" "-D$api" 2> "$work/$api.log"; then
    fail "after the $api header the gateway compiles"
  elif grep -q "must stand for\|redefined\|conflicting declaration" "$work/$api.log"; then
    ok "after the $api header the compile stops: $(grep -m 1 'error:' "$work/$api.log" | sed 's/.*error: //')"
  else
    cat "$work/$api.log"; fail "after the $api header the compile fails for another reason"
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
