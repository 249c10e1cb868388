#!/usr/bin/env bash
# The arrow guard (scripts/check-layers), which scripts/tidy runs first:
#  1. the project's own tree passes;
#  2. an include planted in a copy of that tree fails, naming the file and the line;
#  3. a table of includes, each planted at line 3 of a small tree of its own: every one that
#     points up or sideways (or reaches a layer by a relative path, or brings Qt into core, or
#     joins tests/ and bench/ other than through testkit/) fails with "file:3:", and every one
#     that points down passes;
#  4. two faults in one tree are both named.
#
# usage: check_layers.sh SOURCE_ROOT
set -euo pipefail

source_root=$1
guard=$source_root/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the guard on ROOT; sets `out` (its output, both streams) and `status`.
guard_on() {
  status=0
  out=$("$guard" "$1" 2>&1) || status=$?
}

# A tree with one source per layer, and FILE holding a comment, a system header and LINE.
small_tree() {
  local root=$1 file=$2 line=$3
  rm -rf "$root"
  mkdir -p "$root"/core/scan "$root"/report/page "$root"/cli "$root"/ui/windows
  for f in core/scan/Seed.h report/page/Seed.h cli/Seed.h ui/windows/Seed.h; do
    printf '#pragma once\n#include <string>\n' >"$root/$f"
  done
  mkdir -p "$root/$(dirname "$file")"
  printf '// planted\n#include <vector>\n%s\n' "$line" >"$root/$file"
}

# 1. The real tree.
guard_on "$source_root"
[ "$status" -eq 0 ] || fail "the project's tree fails the guard: $out"

# 2. A copy of the real tree with an include of the windows at line 2 of a core source.
copy=$work/copy
mkdir -p "$copy"
cp -r "$source_root"/core "$source_root"/report "$source_root"/cli "$source_root"/ui "$copy"/
victim=$(cd "$copy" && find core -name '*.cpp' | sort | head -n 1)
sed -i '2i #include "ui/windows/frmQuillmark.h"' "$copy/$victim"
guard_on "$copy"
[ "$status" -eq 1 ] || fail "an include of ui in $victim: status $status, not 1"
grep -q "^$victim:2: " <<<"$out" || fail "an include of ui in $victim is not named at line 2: $out"

# 3. The table: FILE | the line planted at 3 | fails or passes.
cases=(
  'core/scan/Up.cpp|#include "report/page/FileReport.h"|fails'
  'core/scan/Up.cpp|#include "cli/Console.h"|fails'
  'core/scan/Up.h|#include "ui/windows/frmQuillmark.h"|fails'
  'report/page/Up.cpp|#include "ui/windows/frmQuillmark.h"|fails'
  'report/page/Up.cpp|#include "cli/Console.h"|fails'
  'report/page/Up.cpp|  #  include <ui/windows/frmQuillmark.h>|fails'
  'cli/Aside.cpp|#include "ui/windows/frmQuillmark.h"|fails'
  'ui/windows/Aside.cpp|#include "cli/Console.h"|fails'
  'core/scan/Up.cpp|#include "../../ui/windows/frmQuillmark.h"|fails'
  'report/page/Up.cpp|#include "core/../ui/windows/frmQuillmark.h"|fails'
  'core/scan/Up.cpp|#include "Seed.h"|fails'
  'core/scan/Qt.cpp|#include <QString>|fails'
  'core/scan/Qt.cpp|#include <QtCore/QString>|fails'
  'core/scan/Down.cpp|#include "core/scan/Seed.h"|passes'
  'core/scan/Down.cpp|#include <queue>|passes'
  'report/page/Down.cpp|#include "core/scan/Seed.h"|passes'
  'report/page/Qt.cpp|#include <QSettings>|passes'
  'cli/Down.cpp|#include "report/page/Seed.h"|passes'
  'cli/Down.cpp|#include "core/scan/Seed.h"|passes'
  'ui/windows/Down.cpp|#include "report/page/Seed.h"|passes'
  'ui/windows/Down.cpp|#include "ui/windows/Seed.h"|passes'
  'ui/windows/Qt.cpp|#include <QWidget>|passes'
  'core/scan/Note.cpp|// #include is how ui/ reaches core|passes'
  'bench/Up.cpp|#include "tests/support/TempFolder.h"|fails'
  'tests/cli/Up.cpp|#include "bench/BenchSupport.h"|fails'
  'testkit/Up.h|#include "tests/support/CaseName.h"|fails'
  'tests/cli/Down.cpp|#include "testkit/SourceGen.h"|passes'
  'bench/Down.cpp|#include "testkit/PlainScan.h"|passes'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line expect <<<"$c"
  small_tree "$work/small" "$file" "$line"
  guard_on "$work/small"
  if [ "$expect" = fails ]; then
    [ "$status" -eq 1 ] || fail "$file with '$line': status $status, not 1 ($out)"
    grep -q "^$file:3: " <<<"$out" || fail "$file with '$line' is not named at line 3: $out"
  else
    [ "$status" -eq 0 ] || fail "$file with '$line' fails the guard: $out"
  fi
done

# 4. Every fault is named, not only the first.
small_tree "$work/small" core/scan/One.cpp '#include "report/page/Seed.h"'
printf '#include "cli/Seed.h"\n' >"$work/small/ui/windows/Two.cpp"
guard_on "$work/small"
grep -q '^core/scan/One.cpp:3: ' <<<"$out" || fail "the first of two faults is not named: $out"
grep -q '^ui/windows/Two.cpp:1: ' <<<"$out" || fail "the second of two faults is not named: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of scripts/check-layers failed" >&2
  exit 1
fi
echo "scripts/check-layers: the project's tree passes, every planted include as expected"
