#!/usr/bin/env bash
# The header filter of .clang-tidy, which decides whose findings scripts/tidy shows: clang-tidy
# reports a finding in a header only when the header's path matches it, and says nothing of
# those it leaves out, so a filter that misses a folder hides that folder's findings.
#  1. every header in git matches, by the absolute path the compiler names it with, and none
#     of the build's generated headers or the system's does;
#  2. clang-tidy itself, with the project's .clang-tidy, reports a finding planted in a header
#     of a stage folder of a small tree, and none planted in a generated header of its build
#     folder.
#
# usage: tidy_headers.sh SOURCE_ROOT
set -euo pipefail

source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

filter=$(sed -n "s/^HeaderFilterRegex: '\(.*\)'\$/\1/p" "$source_root/.clang-tidy")
if [ -z "$filter" ]; then
  echo "FAIL: no HeaderFilterRegex in $source_root/.clang-tidy" >&2
  exit 1
fi
matches() { grep -q -E -e "$filter" <<<"$1"; }

# 1. The headers in git, and what is not the project's.
headers=$(git -C "$source_root" ls-files '*.h' '*.hpp')
[ -n "$headers" ] || fail "git lists no header in $source_root"
while IFS= read -r header; do
  matches "$source_root/$header" || fail "HeaderFilterRegex misses $header"
done <<<"$headers"
for other in \
  "$source_root/build/ui/Quillmark_autogen/include/ui_frmAbout.h" \
  "$source_root/build/ui/ui_autogen/moc_predefs.h" \
  "$source_root/build/tests/ui/ui_Exit_autogen/moc_predefs.h" \
  /usr/include/x86_64-linux-gnu/qt6/QtCore/qstring.h \
  /usr/include/benchmark/benchmark.h \
  /usr/include/gtest/internal/gtest-port.h; do
  if matches "$other"; then
    fail "HeaderFilterRegex takes $other, which is not a header of the project"
  fi
done

# 2. The filter as clang-tidy reads it: the same widening in a header of core/base and in one
# that the build generates, both included by a clean source.
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is not installed (scripts/install-deps test installs it)" >&2
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi
tree=$work/tree
generated=$tree/build/ui/ui_autogen/include
mkdir -p "$tree/core/base" "$generated"
widening='inline unsigned long Widened(int n) { return n * 1024; }'
printf '#pragma once\n// planted\n%s\n' "$widening" >"$tree/core/base/Planted.h"
printf '#pragma once\nnamespace gen {\n%s\n}\n' "$widening" >"$generated/ui_planted.h"
printf '#include "core/base/Planted.h"\n#include "ui_planted.h"\n' >"$tree/core/base/Planted.cpp"
status=0
out=$(clang-tidy --quiet --config-file="$source_root/.clang-tidy" "$tree/core/base/Planted.cpp" \
  -- -std=c++20 -I"$tree" -I"$generated" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "clang-tidy passes a finding planted in core/base/Planted.h: $out"
grep -q "core/base/Planted.h:3:.*bugprone-implicit-widening-of-multiplication-result" <<<"$out" ||
  fail "clang-tidy does not report the finding planted in core/base/Planted.h at line 3: $out"
if grep -q "ui_planted.h:" <<<"$out"; then
  fail "clang-tidy reports a finding in a header the build generates: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "tidy_headers: the filter takes every header of the project and no other"
