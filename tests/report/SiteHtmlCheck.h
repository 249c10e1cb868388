#pragma once

#include <string>
#include <string_view>

namespace qm::test {

// The first fault of a site document as an HTML5 parser would meet it, or the empty text when
// there is none. It reads the markup the site writes, strictly:
// - a "<" starts "<!DOCTYPE html>", a start tag or an end tag; an "&" a reference ("&amp;",
//   "&#233;", "&#xE9;", a name of letters and digits); no control character but tab, line
//   feed, form feed and carriage return; attribute values in double quotes;
// - every element but the void ones is closed, by its own end tag, in order;
// - no element stands where the parser would close or move it: no block in a paragraph,
//   heading or pre; no link in a link; only items in a list, terms in terms, rows in a table
//   (or its row groups) and cells in a row; no text directly in a list, terms, a table or a
//   row;
// - no id twice;
// - comments closed; inside an <svg>, its own elements, self-closed ("/>") or closed, with
//   attributes such as xmlns:xlink, and none of the placing rules above.
std::string HtmlFault(std::string_view html);

}  // namespace qm::test
