#pragma once

#include <string>
#include <string_view>

namespace qm {

// The href of a page that lies beside the index, relative to it: the page's file name with
// what a URL cannot hold as it stands percent-encoded (blank, double quote, "#", "%", "?",
// every byte outside printable ASCII, and the colon and backslash that a browser would read as
// a scheme or a separator), so the index keeps working when its folder is moved, zipped or
// served. As the value of an href attribute: an "&" is written "&amp;".
std::string RelativeHref(std::string_view pageName);
// The same URL as it is, for a script to follow.
std::string RelativeUrl(std::string_view pageName);

// The href of a page by its absolute path, encoded as RelativeHref encodes a name; the
// separators stay. A "#", "%" or "?" in a raw path reads as a fragment, an escape or a query,
// and a browser decodes the other bytes of a raw path with the page's charset, which need not
// be the one the file names are in: encoded, the href names the page's bytes whatever the
// index's charset. A path that needs no encoding is its own href.
std::string AbsoluteHref(std::string_view pagePath);

}  // namespace qm
