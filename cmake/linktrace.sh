#!/bin/sh
# linktrace.sh FILE LINK-COMMAND...: links, with what the linker writes on
# standard output (its --trace) in FILE (cmake/bom.cmake).
out=$1
shift
exec "$@" >"$out"
