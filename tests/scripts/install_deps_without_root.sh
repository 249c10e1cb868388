#!/usr/bin/env bash
# scripts/install-deps run by an ordinary user on a machine without sudo: it names the missing
# packages and the command that installs them, tries nothing, and exits 1. The user and the
# machine are stand-ins on the PATH: `id` says uid 1000, dpkg-query knows no package, and
# there is neither sudo nor apt-get.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
printf '#!/bin/sh\necho 1000\n' >"$tmp/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
chmod +x "$tmp/bin/id" "$tmp/bin/dpkg-query"
for tool in grep; do
  ln -s "$(command -v "$tool")" "$tmp/bin/$tool"
done

fail=0
for set in run test; do
  status=0
  env -i PATH="$tmp/bin" HOME="$tmp" /bin/bash "$script" "$set" >"$tmp/out" 2>"$tmp/err" || status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: install-deps $set exited $status, not 1"
    fail=1
  fi
  for want in "these packages are missing: g++ cmake" "not root and no sudo" \
    "apt-get install --no-install-recommends g++ cmake"; do
    if ! grep -qF -- "$want" "$tmp/err"; then
      echo "FAIL: install-deps $set does not say: $want"
      fail=1
    fi
  done
  if [ "$set" = test ] && ! grep -qF "chromium" "$tmp/err"; then
    echo "FAIL: install-deps test does not name the test packages"
    fail=1
  fi
  if [ -s "$tmp/out" ]; then
    echo "FAIL: install-deps $set printed on standard output"
    fail=1
  fi
done
cat "$tmp/err"
exit "$fail"
