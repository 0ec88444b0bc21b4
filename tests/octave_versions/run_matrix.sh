#!/bin/sh
# The modules and the package in current releases of Octave: for each
# Debian release below, a minimal system with that release's Octave (made
# once by make_system.sh and kept in SYSTEMS), in which the gateway's host
# declarations are compiled against that Octave's mex.h and, as its users
# would:
#   root:      pkg install of the package archive (global), then its tests
#   a user:    pkg install -local of the archive, then its tests
#   a user:    the bundle's prebuilt distrelax.mex from addpath, through the
#              whole module test and the tools' test
# (tests/octave/test_installed.m, test_module.m, test_tools.m, and the
# module check tests/module/check_elf_module.sh). Fails when
# any of them fails, or when a system cannot be made.
#   run_matrix.sh ROOT ARCHIVE BUNDLE CASES SYSTEMS
# ROOT the source tree, ARCHIVE the package, BUNDLE the release bundle
# (.tar.gz), CASES the case file of the native build.
set -eu
root=$(cd "$1" && pwd)
archive=$2 bundle=$3 cases=$4 systems=$5
# Debian 13 (Octave 9.x) and Debian forky (Octave 11.x).
suites=${DISTRELAX_OCTAVE_SUITES:-trixie forky}

if [ "$(id -u)" -ne 0 ]; then
  echo "run_matrix.sh: the Octave versions need root (debootstrap and chroot); run as root:" >&2
  echo "  sudo make test" >&2
  exit 1
fi

octave="octave-cli --norc --no-history --no-window-system"
run_in() { # SYSTEM USER COMMAND: a command inside a system, with /proc mounted
  system=$1 user=$2; shift 2
  mount -t proc proc "$system/proc"
  status=0
  if [ "$user" = root ]; then
    chroot "$system" env HOME=/root LC_ALL=C.UTF-8 sh -c "$*" || status=$?
  else
    chroot --userspec="$user:$user" "$system" env HOME="/home/$user" LC_ALL=C.UTF-8 sh -c "$*" || status=$?
  fi
  umount "$system/proc"
  return $status
}

test_in() { # SUITE: everything above in one system; its output goes to a log
  suite=$1
  system=$systems/$suite
  sh "$root/tests/octave_versions/make_system.sh" "$suite" "$system" || return 1
  work=/tmp/distrelax-matrix
  rm -rf "$system$work"
  mkdir -p "$system$work/source/host" "$system$work/bundle" &&
  cp "$root/VERSION" "$system$work/source/" &&
  cp "$root/host/errors.h" "$root/host/host_functions.h" "$system$work/source/host/" &&
  cp "$root/tests/host/host_header_check.cpp" "$root/tests/host/check_host_header.sh" "$system$work/source/" &&
  mkdir -p "$system$work/tests/module" "$system$work/tests/cases" &&
  cp -r "$root/tests/octave" "$system$work/tests/" &&
  cp "$root/tests/module/check_elf_module.sh" "$system$work/tests/module/" &&
  cp "$root/tests/cases/refused_calls.txt" "$system$work/tests/cases/" &&
  cp "$archive" "$system$work/" &&
  cp "$cases" "$system$work/cases.bin" &&
  cp "$(dirname "$cases")/interface_cases.bin" "$system$work/interface_cases.bin" &&
  tar -C "$system$work/bundle" -xzf "$bundle" &&
  chroot "$system" chown -R octuser:octuser "$work" || return 1
  pkg_archive=$work/$(basename "$archive")
  common="addpath('$work/tests/octave'); casefile = '$work/cases.bin'; source = '$work/source';"
  status=0
  echo "== $suite: $(chroot "$system" $octave --version 2>/dev/null | head -n 1)"
  # The gateway's declarations against this Octave's mex.h.
  run_in "$system" root "sh $work/source/check_host_header.sh g++ $work/source/host $work/source/host_header_check.cpp \$(mkoctfile -p INCFLAGS)" || status=1
  run_in "$system" root "cd $work && $octave --eval \"$common [f, p] = test_installed ('$pkg_archive', 'global', casefile, source); exit (f > 0 || p == 0)\"" || status=1
  run_in "$system" octuser "cd $work && $octave --eval \"$common [f, p] = test_installed ('$pkg_archive', 'local', casefile, source); exit (f > 0 || p == 0)\"" || status=1
  run_in "$system" octuser "cd $work && $octave --eval \"$common [f1, p1] = test_module ('$work/bundle/distrelax', casefile); [f2, p2] = test_tools ('$work/bundle/distrelax', [source '/host/errors.h']); exit (f1 + f2 > 0 || p1 == 0 || p2 == 0)\"" || status=1
  rm -rf "$system$work"
  return $status
}

logs=$(mktemp -d)
for suite in $suites; do
  (if test_in "$suite" > "$logs/$suite.log" 2>&1; then echo 0; else echo 1; fi > "$logs/$suite.status") &
done
wait
failed=0
for suite in $suites; do
  cat "$logs/$suite.log"
  if [ "$(cat "$logs/$suite.status")" = 0 ]; then
    echo "octave versions: $suite passed"
  else
    echo "octave versions: $suite FAILED"; failed=$((failed + 1))
  fi
done
rm -rf "$logs"
count=$(echo $suites | wc -w)
echo "octave versions: $((count - failed)) passed, $failed failed"
[ $failed -eq 0 ]
