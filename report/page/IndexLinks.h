#pragma once

#include <string>
#include <string_view>

namespace qm {

// The href of a page that lies beside the index, relative to it: the page's file name with
// what a URL cannot hold as it stands percent-encoded (blank, double quote, "#", "%", "?",
// every byte outside printable ASCII, and the colon and backslash that a browser would read as
// a scheme or a separator), so the index keeps working when its folder is moved, zipped or
// served.
std::string RelativeHref(std::string_view pageName);

}  // namespace qm
