#!/bin/sh
# Writes the Octave package OUTDIR/distrelax-<version>.tar.gz from the
# source tree ROOT: DESCRIPTION, COPYING, NEWS, INDEX, the tools and
# examples under inst/, and under src/ the manifest, every source and
# header it names, and the Makefile that builds distrelax.mex from them.
#   make-package.sh ROOT OUTDIR
set -eu
root=$1
out=$(cd "$2" && pwd)
version=$(head -n 1 "$root/VERSION")
# The release date is the one NEWS gives for this version.
date=$(sed -n "s/^Summary of .* distrelax $version (\([0-9-]*\)):\$/\1/p" "$root/NEWS" | head -n 1)
if [ -z "$date" ]; then
  echo "make-package.sh: NEWS has no entry for distrelax $version" >&2
  exit 1
fi

stage=$out/package-stage
name=distrelax-$version
rm -rf "$stage"
mkdir -p "$stage/$name/inst" "$stage/$name/src"
pkg=$stage/$name

sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" "$root/package/DESCRIPTION.in" > "$pkg/DESCRIPTION"
cp "$root/LICENSE" "$pkg/COPYING"
cp "$root/NEWS" "$root/package/INDEX" "$pkg/"
# The manifest's tools and the examples, with the release filled in.
to_inst() { sed "s/@DISTRELAX_VERSION@/$version/g" "$1" > "$pkg/inst/$(basename "$1")"; }
for tool in $(sed -n 's/^tool:[[:space:]]*//p' "$root/module.manifest"); do
  to_inst "$root/$tool"
done
for example in "$root"/examples/*.m; do
  to_inst "$example"
done
# What ver and help read of the installed folder; the date as ver writes
# it, 23-Dec-2026.
day=$(echo "$date" | awk -F- '{ split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", m, " "); printf "%s-%s-%s", $3, m[$2 + 0], $1 }')
sed -e "s/@DISTRELAX_VERSION@/$version/" -e "s/@DISTRELAX_RELEASE_DAY@/$day/" \
  "$root/package/Contents.m.in" > "$pkg/inst/Contents.m"

cp "$root/module.manifest" "$root/package/Makefile" "$pkg/src/"
for file in $(sed -n 's/^[a-z0-9-]*\(source\|header\|linker-map\):[[:space:]]*\([^[:space:]]*\).*/\2/p' "$root/module.manifest"); do
  mkdir -p "$pkg/src/$(dirname "$file")"
  cp "$root/$file" "$pkg/src/$file"
done

tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
rm -rf "$stage"
echo "wrote $out/$name.tar.gz"
