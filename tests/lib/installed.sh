# Sourced by the install tests: the build installed into a prefix of its own,
# in a folder removed when the test ends.
#   $build $source: the test's arguments; $work: the folder; $prefix: in it.
set -eu
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
