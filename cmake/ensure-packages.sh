#!/bin/sh
# Installs the Debian packages a make target needs, when they are missing.
# As root it runs apt-get itself; otherwise it prints the exact command and
# fails.    ensure-packages.sh GROUP...   (core octave pictures windows arm64 bench compare check systems)
set -eu

packages_for() {
  case $1 in
    core) echo "cmake make g++ libgtest-dev" ;;
    octave) echo "octave liboctave-dev" ;;
    # The demo's pictures: Octave draws through gnuplot without a display.
    pictures) command -v gnuplot >/dev/null 2>&1 || echo "gnuplot-nox" ;;
    windows) echo "g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386" ;;
    # GoogleTest is built for the target from Debian's source package.
    arm64) echo "g++-aarch64-linux-gnu qemu-user clang lld googletest" ;;
    bench) echo "libbenchmark-dev" ;;
    # What make compare runs distrelax against (called, never read).
    compare) echo "octave-level-set octave-image python3-scikit-fmm" ;;
    check) echo "clang libclang-rt-14-dev valgrind" ;;
    # Minimal Debian systems with other Octave releases.
    systems) echo "debootstrap" ;;
    *) echo "ensure-packages.sh: unknown group $1" >&2; exit 2 ;;
  esac
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=""
needs_i386=no
for group in "$@"; do
  for pkg in $(packages_for "$group"); do
    if ! installed "$pkg"; then
      missing="$missing $pkg"
      case $pkg in *:i386) needs_i386=yes ;; esac
    fi
  done
done
[ -z "$missing" ] && exit 0

add_arch=""
if [ $needs_i386 = yes ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  add_arch="dpkg --add-architecture i386 && "
fi
command="${add_arch}apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y$missing"

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them as root with:" >&2
  echo "  sudo sh -c '$command'" >&2
  exit 1
fi
echo "Installing:$missing"
sh -c "$command"
