#!/bin/sh
# Makes (once) a minimal Debian system SUITE in DIR with Octave, its
# development files, g++ and make, as a new user of that release installs
# them, plus a user "octuser" without root rights. Kept between runs: a
# finished system is marked by DIR/.distrelax-ready and reused as it is.
#   make_system.sh SUITE DIR        (needs root: debootstrap and chroot)
set -eu
suite=$1
dir=$2
mirror=${DISTRELAX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ -f "$dir/.distrelax-ready" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "make_system.sh: making the $suite system needs root (debootstrap, chroot)" >&2
  exit 1
fi
command -v debootstrap >/dev/null 2>&1 || { echo "make_system.sh: debootstrap is not installed" >&2; exit 1; }

# A release without a script of its own (forky) is made with sid's.
script=
[ -e "/usr/share/debootstrap/scripts/$suite" ] || script=/usr/share/debootstrap/scripts/sid

partial=$dir.partial
rm -rf "$partial"
mkdir -p "$(dirname "$dir")"
echo "Making a Debian $suite system in $dir (debootstrap from $mirror)"
if ! debootstrap --variant=minbase "$suite" "$partial" "$mirror" $script > "$partial.log" 2>&1; then
  tail -n 20 "$partial.log" >&2
  echo "make_system.sh: debootstrap could not make $suite from $mirror (log: $partial.log)" >&2
  exit 1
fi
# A testing release's Release file may already count as expired.
echo 'Acquire::Check-Valid-Until "false";' > "$partial/etc/apt/apt.conf.d/99distrelax"

mount -t proc proc "$partial/proc"
trap 'umount "$partial/proc" 2>/dev/null || true' EXIT
if ! chroot "$partial" sh -c '
    export DEBIAN_FRONTEND=noninteractive LC_ALL=C
    apt-get update &&
    apt-get install -y --no-install-recommends octave octave-dev g++ make &&
    useradd --create-home octuser' >> "$partial.log" 2>&1; then
  tail -n 20 "$partial.log" >&2
  echo "make_system.sh: installing Octave in the $suite system failed (log: $partial.log)" >&2
  exit 1
fi
chroot "$partial" octave-cli --version | head -n 1
umount "$partial/proc"
trap - EXIT

rm -rf "$dir"
mv "$partial" "$dir"
rm -f "$partial.log"
touch "$dir/.distrelax-ready"
