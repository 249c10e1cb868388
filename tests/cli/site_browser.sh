#!/usr/bin/env bash
# quillmark-cli project --site, opened from disk in headless Chromium (site_browser.cjs): the
# sample project of examples/ and a few sources that real code bases have (GBK text under a
# UTF-8 name and under a GBK one, a name with "#" and a blank, two procedures of one name, a
# declaration too long for a phone, comment HTML that would break its page, a name with "&"),
# then the search of a project large enough for its search data to come in parts. Every
# cross-reference (See Also, declared types, calls and callers, the neighbours and their
# pictures) is a link that is followed. Skipped
# (status 77) when Chromium is not installed; puppeteer-core, which drives it, comes from
# scripts/install-browser-driver.
# usage: site_browser.sh QUILLMARK_CLI EXAMPLES_DIR
set -euo pipefail
cli=$1
examples=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ ! -x /usr/bin/chromium ]; then
  echo "skipped: /usr/bin/chromium is not installed (scripts/install-deps test installs it)"
  exit 77
fi
driver=${QM_BROWSER_DRIVER_DIR:-$("$root/scripts/install-browser-driver")}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
cp -r "$examples" "$work/src"
# GBK: "计算发票的总金额" (works out the invoice's total); the name "发票" (invoice) in UTF-8,
# then in GBK.
gbk_text=$'\xbc\xc6\xcb\xe3\xb7\xa2\xc6\xb1\xb5\xc4\xd7\xdc\xbd\xf0\xb6\xee'
gbk_module="<%"$'\r\n'"'@desc $gbk_text"$'\r\n'"Option Explicit"$'\r\n'"'@desc $gbk_text"$'\r\n'"Public Function Total(amount)"$'\r\n'"End Function"$'\r\n'
printf '%s' "$gbk_module" > "$work/src/web/"$'\xe5\x8f\x91\xe7\xa5\xa8'".inc"
printf '%s' "$gbk_module" > "$work/src/web/"$'\xb7\xa2\xc6\xb1'".asp"
printf '%s' "Attribute VB_Name = \"modOdd\""$'\r\n'"'@desc Odd names."$'\r\n'"Option Explicit"$'\r\n'\
"'@desc Sends the report by mail."$'\r\n'"Public Sub Same()"$'\r\n'"End Sub"$'\r\n'\
"'@desc Sends the report by fax."$'\r\n'"Private Sub Same()"$'\r\n'"End Sub"$'\r\n'\
"'@desc Checks the whole ledger."$'\r\n'"'@param TheFirstParameterNameThatIsMuchTooLongToFitOnThePhoneScreenAtAll x"$'\r\n'\
"Public Function AVeryLongFunctionNameThatGoesOnAndOnWithoutAnyBreak_ForTheNarrowScreen(ByVal TheFirstParameterNameThatIsMuchTooLongToFitOnThePhoneScreenAtAll As String) As Boolean"$'\r\n'\
"End Function"$'\r\n' > "$work/src/my odd#1.bas"
# Comment texts of real code that broke their page and the index, under a name with "&".
printf '%s' "Attribute VB_Name = \"modHostile\""$'\r\n'"'@desc Old code <!-- disabled"$'\r\n'\
"'@author <STYLE>body { display: none }</STYLE>Ann"$'\r\n'"Option Explicit"$'\r\n'\
"'@desc Returns a List<String> of names; true when a<b holds. See <https://www.gnu.org/licenses/>."$'\r\n'\
"'@param a an <a href=\"https://example.org/\">unclosed link"$'\r\n'"Public Function Names(a) As String"$'\r\n'\
"End Function"$'\r\n'"'@desc <script>document.body.remove()</script>Next <b>one"$'\r\n'"Public Sub Names()"$'\r\n'\
"End Sub"$'\r\n' > "$work/src/a&copy.bas"
printf '%s' '<p><strong>Tally</strong> sample documentation</p>' > "$work/header.htm"
printf '%s' '<p>Made with Quillmark</p>' > "$work/footer.htm"

mkdir "$work/site"
"$cli" project --site --root "$work/src" --output "$work/site" \
  --header-file "$work/header.htm" --footer-file "$work/footer.htm" \
  --filter vb "$work/src" --filter asp "$work/src"

# The words are of each procedure's description only; the hits are the encoded hrefs.
node "$here/site_browser.cjs" "$driver" "$work/site" \
  "pocket=modMoney.bas.htm#RoundCents" \
  "fax=my%20odd%231.bas.htm#Same-2" \
  $'\xe6\x80\xbb\xe9\x87\x91\xe9\xa2\x9d'"=web/%B7%A2%C6%B1.asp.htm#Total" \
  "a&copy.bas.htm~Old code <!-- disabled" "a&copy.bas.htm~a List<String> of names" \
  "a&copy.bas.htm~true when a<b holds" "a&copy.bas.htm~<https://www.gnu.org/licenses/>" \
  "index.htm~Old code <!-- disabled" \
  "^modMoney RoundCents=modMoney.bas.htm#RoundCents" "^modmoney.roundcents=modMoney.bas.htm#RoundCents" \
  "^asp total=web/%B7%A2%C6%B1.asp.htm#Total" \
  "^cents=modMoney.bas.htm#qm-decl-CENTS" \
  "my odd#1.bas.htm~Functions and Subs" $'my odd#1.bas.htm~Private\tSame\tSends the report by fax.' \
  --cross-links=30

# A project whose search data fills more than one part: 600 modules of 80 documented
# procedures, a word found only in the first module (in search-1.js) and one only in the last
# (in search.js).
mkdir "$work/large" "$work/large-site"
awk -v dir="$work/large" 'BEGIN {
  for (f = 1; f <= 600; f++) {
    file = sprintf("%s/mod%03d.bas", dir, f)
    printf "Attribute VB_Name = \"mod%03d\"\r\n'"'"'@desc Module %d.\r\nOption Explicit\r\n", f, f > file
    for (p = 1; p <= 80; p++) {
      word = (f == 1 && p == 7) ? "zebrafish" : (f == 600 && p == 80) ? "quokka" : "ledger"
      printf "'"'"'@desc Posts entry %d of the %s to the journal, rounding each amount to cents.\r\n", p, word > file
      printf "Public Sub Post%d()\r\nEnd Sub\r\n", p > file
    }
    close(file)
  }
}'
"$cli" project --site --root "$work/large" --output "$work/large-site" "$work/large"
if [ ! -f "$work/large-site/search-1.js" ]; then
  echo "FAULT: the large project's search data is not in parts" >&2
  exit 1
fi
node "$here/site_browser.cjs" "$driver" --search-only "$work/large-site" \
  "zebrafish=mod001.bas.htm#Post7" "quokka=mod600.bas.htm#Post80"
