#pragma once

#include <string>
#include <string_view>

namespace qm::site {

// Where a comment text goes on a page: a block that holds paragraphs, lists and tables (a
// description, a table cell), or a line of text only (a parameter's name in its code element).
enum class HtmlContext : unsigned char { kFlow, kPhrasing };

// Appends a comment text (the author's HTML, UTF-8) contained in its field, so that nothing an
// author wrote, or left half written, reaches past it into the rest of the page:
// - the tags that authors write for text are kept, their names in lower case and without their
//   attributes, but for an "a" with an http, https, mailto or relative href (b, i, em, strong,
//   code, tt, u, sub, sup, small, s, strike, del, ins, kbd, var, samp, span, a, br, p, div,
//   pre, blockquote, h1 to h6 made h4 to h6, ul, ol, li, dl, dt, dd, table, thead, tbody,
//   tfoot, tr, td, th, hr);
// - an element that the HTML it is put in would not hold is closed first (a paragraph at a
//   list, a bold at a table), one left open is closed at the text's end, and an end tag that
//   closes nothing open is dropped;
// - style, script and the like go with their content, comments and the other known tags go
//   (their text stays);
// - a "<" that starts no tag ("List<String>", "a<b holds", "<https://...>") and a "&" that
//   starts no known character reference show as written;
// - NUL and the other control characters that a page may not hold show as U+FFFD.
void AppendContainedHtml(std::string& out, std::string_view html,
                         HtmlContext context = HtmlContext::kFlow);
std::string ContainedHtml(std::string_view html, HtmlContext context = HtmlContext::kFlow);

}  // namespace qm::site
