#!/bin/sh
# A Windows module exports mexFunction alone, by name, imports only from
# the host's DLLs, the C runtime and KERNEL32, and from the host's DLLs
# exactly the functions of host/host_functions.h under MATLAB's names.
#   check_pe_module.sh OBJDUMP MODULE FORMAT IMPORTS
# FORMAT: pei-x86-64 or pei-i386; IMPORTS: the expected host imports,
# "library symbol" a line.
set -u
objdump=$1 module=$2 format=$3 imports=$4
fail=0
say() { echo "$*"; }
# Disassembly lines (stdin) that move a ymm or zmm register to or from a
# stack address with an instruction that requires alignment.
stack_aligned_wide_moves() {
  grep -E 'vmov(apd|aps|dqa|dqa32|dqa64|ntpd|ntps|ntdq)[[:space:]]' |
    grep -E '%[yz]mm' | grep -E '\(%r(sp|bp)'
}

"$objdump" -f "$module" | grep -q "file format $format" ||
  { say "FAIL not $format: $("$objdump" -f "$module" | grep 'file format')"; fail=1; }

dump=$("$objdump" -p "$module")
exports=$(echo "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^\t\[/ {print $NF; next} on && !/^\t/ {on=0}')
if [ "$exports" != "mexFunction" ]; then
  say "FAIL exports: $(echo $exports)"; fail=1
else
  say "ok   only export: mexFunction"
fi

dlls=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $dlls; do
  case $(echo "$dll" | tr 'A-Z' 'a-z') in
    libmx.dll|libmex.dll|msvcrt.dll|kernel32.dll) say "ok   imports $dll" ;;
    *) say "FAIL imports $dll"; fail=1 ;;
  esac
done
echo "$dlls" | grep -qx 'libmx.dll' || { say "FAIL does not import libmx.dll"; fail=1; }

# Each host DLL's imports, by name, against the list.
for library in libmx libmex; do
  got=$(echo "$dump" | awk -v want="$library.dll" '
    /DLL Name:/ { dll = tolower($NF); next }
    /^$/ { dll = "" }
    dll == want && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print $3 }' | sort -u)
  want=$(awk -v lib="$library" '$1 == lib { print $2 }' "$imports" | sort -u)
  if [ "$(echo $got)" != "$(echo $want)" ]; then
    say "FAIL imports from $library.dll: $(echo $got)"
    say "     want:                 $(echo $want)"; fail=1
  else
    say "ok   imports from $library.dll: $(echo $got)"
  fi
done

# 32-bit: arithmetic in SSE2, never x87 (loads and stores of a double
# return value in st(0) are the calling convention, not arithmetic).
if [ "$format" = pei-i386 ]; then
  x87=$("$objdump" -d --no-show-raw-insn "$module" | awk -F'\t' '{print $2}' |
    awk '{print $1}' | grep -E '^f(i?(add|sub|subr|mul|div|divr)p?|sqrt|prem1?|scale|rndint)$' | sort -u)
  if [ -n "$x87" ]; then
    say "FAIL x87 arithmetic: $(echo $x87)"; fail=1
  else
    say "ok   no x87 arithmetic"
  fi
fi

# 64-bit: the stack is only 16-byte aligned there and GCC cannot realign
# it, so an aligned 32- or 64-byte move to or from it (a spilled ymm or zmm
# register) would fault. The 32-bit module realigns its stack on entry.
if [ "$format" = pei-x86-64 ]; then
  aligned=$("$objdump" -d --no-show-raw-insn "$module" | stack_aligned_wide_moves)
  if [ -n "$aligned" ]; then
    say "FAIL aligned 32- or 64-byte moves on the stack:"; echo "$aligned" | head -n 5; fail=1
  else
    say "ok   no aligned 32- or 64-byte moves on the stack"
  fi
fi

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
