#!/bin/sh
# A Linux module exports only what its host loads, under version node MEX,
# imports from the host exactly the functions of host/host_functions.h
# under that host's names, and needs no library but the host's and the
# system's.
#   check_elf_module.sh MODULE HOST [IMPORTS]
# HOST: matlab (exports mexFunction; needs only libmx.so, libmex.so, libc
# and libm) or octave (exports mexFunction and __octave_mex_soversion__);
# IMPORTS: the expected host imports, "library symbol" a line (without it,
# the imports are not checked).
set -u
module=$1 host=$2 imports=${3:-}
fail=0
say() { echo "$*"; }
words() { echo $*; }

case $host in
  matlab) want_globals="mexFunction@@MEX" ;;
  octave) want_globals="__octave_mex_soversion__@@MEX mexFunction@@MEX" ;;
  *) echo "check_elf_module.sh: unknown host $host" >&2; exit 2 ;;
esac

symbols=$(readelf --dyn-syms --wide "$module")
# The linker marks each version node with an absolute symbol of the node's
# name; that marker is neither code nor data.
globals=$(echo "$symbols" |
  awk '$5 == "GLOBAL" || $5 == "WEAK" { if ($7 != "UND" && !($7 == "ABS" && $8 == "MEX")) print $8 }' | sort)
if [ "$(words $globals)" != "$want_globals" ]; then
  say "FAIL defined global symbols: $(words $globals) (want $want_globals)"; fail=1
else
  say "ok   global symbols: $(words $globals)"
fi

if ! readelf -V "$module" | grep -q 'Name: MEX'; then
  say "FAIL no version definition MEX"; fail=1
else
  say "ok   version node MEX defined"
fi

# What it takes from the host: mx and mex functions, by symbol.
if [ -n "$imports" ]; then
  got_imports=$(echo "$symbols" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' |
    grep -E '^mexF|^mex[A-Z]|^mx[A-Z]' | sort -u)
  want_imports=$(awk '{ print $2 }' "$imports" | sort -u)
  if [ "$(words $got_imports)" != "$(words $want_imports)" ]; then
    say "FAIL host imports: $(words $got_imports)"
    say "     want:         $(words $want_imports)"; fail=1
  else
    say "ok   host imports: $(words $got_imports)"
  fi
fi

needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ "$host" = matlab ]; then
  for lib in $needed; do
    case $lib in
      libmx.so|libmex.so|libc.so.6|libm.so.6) say "ok   needs $lib" ;;
      *) say "FAIL needs $lib"; fail=1 ;;
    esac
  done
  echo "$needed" | grep -q '^libmx.so$' || { say "FAIL does not need libmx.so"; fail=1; }
else
  # Octave's own libraries, whatever their versions; never MATLAB's.
  case " $(words $needed) " in
    *" libmx.so "*|*" libmex.so "*) say "FAIL needs MATLAB's libmx or libmex: $(words $needed)"; fail=1 ;;
    *) say "ok   needs $(words $needed)" ;;
  esac
fi

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
