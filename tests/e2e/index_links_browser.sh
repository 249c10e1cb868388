#!/usr/bin/env bash
# The links of a written index, followed in a real browser: headless Chromium (Debian's, from
# scripts/install-deps test) driven by puppeteer-core (scripts/install-browser-driver) opens the
# index that quillmark-cli project wrote over sources with awkward names and clicks every link;
# each must open its own page. Run for the default index (absolute hrefs) in a plain folder and
# in one whose name needs encoding itself, for the same index
# declared GBK by its header (a browser then reads raw non-ASCII bytes of an href as GBK), and
# for --relative-links. Skipped (77) when the browser or the driver is not installed.
# usage: index_links_browser.sh QUILLMARK_CLI FOLLOW_LINKS_SCRIPT
set -euo pipefail
cli=$1
follow=$2
version=24.9.0
driver=${QM_BROWSER_DRIVER_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark/puppeteer-core-$version}
if [ ! -x /usr/bin/chromium ] || ! command -v node >/dev/null 2>&1 ||
  [ ! -f "$driver/node_modules/puppeteer-core/package.json" ]; then
  echo "skipped: needs /usr/bin/chromium, node and puppeteer-core (scripts/install-browser-driver)"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
src="$tmp/src #1 100% é"
names=(
  "plain.bas" "my module.bas" "a#1.bas" "100%.bas" "%41%00.bas" "what?.bas" "c:old.bas"
  'back\slash.bas' 'quote"d.bas' "it's;a=b&c+d.bas" $'caf\xe9.bas' $'\xc3\xa9t\xc3\xa9.cls'
  $'\xe4\xb8\xad\xe6\x96\x87.frm' $'tab\there.bas' "x/default.bas" "y/default.bas"
)
n=0
for name in "${names[@]}"; do
  n=$((n + 1))
  mkdir -p "$(dirname "$src/$name")"
  # Each page says which row it belongs to; the row's description cell says the same.
  printf "Attribute VB_Name = \"M\"\r\n'@desc Row %d of the table\r\nOption Explicit\r\n\r\n'@desc A.\r\nPublic Sub A()\r\nEnd Sub\r\n" \
    "$n" >"$src/$name"
done
printf '<meta charset="gbk">' >"$tmp/gbk-header.htm"
: >"$tmp/empty.htm"

indexes=()
run() {
  local out=$1
  shift
  mkdir -p "$out"
  "$cli" project --header-file "${header:-$tmp/empty.htm}" --footer-file "$tmp/empty.htm" \
    "$@" --root "$src" --output "$out" "$src"
  indexes+=("$out/index.htm")
}
export XDG_CONFIG_HOME=$tmp/config
header='' run "$tmp/docs"
header='' run "$tmp/docs absolute #1 ü"
header=$tmp/gbk-header.htm run "$tmp/docs gbk"
header='' run "$tmp/docs relative %" --relative-links
node "$follow" "$driver" "${indexes[@]}"
