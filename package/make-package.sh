#!/bin/sh
# Writes the Octave package OUTDIR/distrelax-VERSION.tar.gz: DESCRIPTION,
# COPYING, NEWS, INDEX; under inst/ the shipped tools and Contents.m as
# the build stamped them (from STAMPED) and the examples; under src/ the
# manifest, the Makefile that builds distrelax.mex from it, and the module
# files it names (FILE..., relative to ROOT). The build (package/
# CMakeLists.txt) passes all of it; this script reads no release file.
#   make-package.sh ROOT OUTDIR VERSION DATE STAMPED TOOLS FILES
# TOOLS and FILES are space-separated lists.
set -eu
root=$1
out=$(cd "$2" && pwd)
version=$3 date=$4 stamped=$5 tools=$6 files=$7

stage=$out/package-stage
name=distrelax-$version
rm -rf "$stage"
mkdir -p "$stage/$name/inst" "$stage/$name/src"
pkg=$stage/$name

sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" "$root/package/DESCRIPTION.in" > "$pkg/DESCRIPTION"
cp "$root/LICENSE" "$pkg/COPYING"
cp "$root/NEWS" "$root/package/INDEX" "$pkg/"
for tool in $tools Contents.m; do
  cp "$stamped/$tool" "$pkg/inst/"
done
cp "$root"/examples/*.m "$pkg/inst/"

cp "$root/module.manifest" "$root/package/Makefile" "$pkg/src/"
for file in $files; do
  mkdir -p "$pkg/src/$(dirname "$file")"
  cp "$root/$file" "$pkg/src/$file"
done

tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
rm -rf "$stage"
echo "wrote $out/$name.tar.gz"
