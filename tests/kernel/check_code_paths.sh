#!/bin/sh
# Every code path of kernel/code_paths.h has all its parts: its column file
# kernel/column_<name>.cpp, listed in module.manifest for the family the
# row names (ANY: a source of every build) and defining the path's two
# kernels; and its benchmark floor bench/floor_<name>.cpp, defining
# sqrtLoop<Id>, which the benchmark compiles with the column file's flags.
# A path that lacks one fails here, in every build, not first in the
# benchmark's, which is off by default.
#   check_code_paths.sh ROOT
set -u
root=$1
passed=0 failed=0
check() { # OK WHAT
  if [ "$1" = 0 ]; then passed=$((passed + 1)); else echo "FAIL $2"; failed=$((failed + 1)); fi
}
rows=$(sed -n 's/^ *P(\([A-Za-z0-9]*\), "\([a-z0-9]*\)", \([A-Z0-9]*\),.*/\1 \2 \3/p' "$root/kernel/code_paths.h")
while read -r id name family; do
  [ -n "$id" ] || continue
  column=kernel/column_$name.cpp
  floor=bench/floor_$name.cpp
  case $family in
    ANY) key=source ;;
    *) key=$(echo "$family" | tr 'A-Z' 'a-z')-source ;;
  esac
  grep -q "^$key: $column\( \|$\)" "$root/module.manifest"
  check $? "$id: module.manifest has no '$key: $column'"
  grep -q "DISTRELAX_DEFINE_COLUMN_KERNELS($id,\|relaxGridColumns$id(" "$root/$column" 2>/dev/null
  check $? "$id: $column does not define the path's column kernels"
  grep -q "void sqrtLoop$id(" "$root/$floor" 2>/dev/null
  check $? "$id: $floor does not define sqrtLoop$id"
done <<ROWS
$rows
ROWS
[ $passed -gt 0 ] || { echo "FAIL no rows read from kernel/code_paths.h"; failed=$((failed + 1)); }
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
