#pragma once

#include <string_view>

namespace qm::site {

// The files every site holds beside its pages, the same for every site: the stylesheet (light
// and dark, readable on a phone) and the script of the search box, which loads the search
// data (search.js) when the box is first used.
inline constexpr std::string_view kStylesheetName = "quillmark.css";
inline constexpr std::string_view kScriptName = "quillmark.js";
inline constexpr std::string_view kSearchDataName = "search.js";

extern const std::string_view kStylesheet;
extern const std::string_view kScript;

}  // namespace qm::site
