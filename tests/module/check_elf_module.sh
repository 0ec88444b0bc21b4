#!/bin/sh
# The Linux module exports mexFunction alone, under version node MEX, and
# needs nothing but the host's libraries and the C and math libraries.
set -u
module=$1
fail=0
say() { echo "$*"; }

# The linker marks each version node with an absolute symbol of the node's
# name; that marker is neither code nor data.
globals=$(readelf --dyn-syms --wide "$module" |
  awk '$5 == "GLOBAL" || $5 == "WEAK" { if ($7 != "UND" && !($7 == "ABS" && $8 == "MEX")) print $8 }')
if [ "$globals" != "mexFunction@@MEX" ]; then
  say "FAIL defined global symbols: $(echo $globals)"; fail=1
else
  say "ok   only global symbol: $globals"
fi

if ! readelf -V "$module" | grep -q 'Name: MEX'; then
  say "FAIL no version definition MEX"; fail=1
else
  say "ok   version node MEX defined"
fi

needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $needed; do
  case $lib in
    libmx.so|libmex.so|libc.so.6|libm.so.6) say "ok   needs $lib" ;;
    *) say "FAIL needs $lib"; fail=1 ;;
  esac
done
echo "$needed" | grep -q '^libmx.so$' || { say "FAIL does not need libmx.so"; fail=1; }

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
