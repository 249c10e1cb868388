#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Methods.h"
#include "core/Prompts.h"

namespace qm {

// The scanner of one source file: holds the file's numbered lines and extracts its documented
// procedures and its file-level comment block.
//
// Line format: the text is cut at every line break, a CR LF pair or an LF alone, so a file with
// LF line breaks reads exactly as the same file with CR LF ones. Line 1 is the text before the
// first break; every later line starts with the LF of the break before it (the CR of a pair is
// dropped). Text after the last break is not stored, and a lone CR stays inside its line.
class Quillmark {
  public:
    explicit Quillmark(Prompts& prompts) : prompts_(prompts) {}

    // Adds one Method per declaration line, in line order. Each line is classified and cleaned
    // once, and a declaration whose comment lines hold no "'@" gets its empty Method without
    // its comment text being gathered, so a file costs time in proportion to its size and its
    // Methods even when every line of a long comment block is a declaration.
    void GetFunctions(Methods& oMethods);
    // The same Methods, gathered declaration by declaration with GetFunctionComments and
    // ParseMethodComments: the plain reading of the scan, kept to check GetFunctions against.
    void GetFunctionsByDeclaration(Methods& oMethods);
    // Turns one gathered comment text into a Method appended to oMethods. Consumes cComments
    // and replaces the apostrophes of cMethodName in place.
    void ParseMethodComments(std::string& cComments, std::string& cMethodName, Methods& oMethods);
    // The comment text around the declaration on line iLineNo: upward part, then downward part.
    std::string GetFunctionComments(long iLineNo);
    // The comment lines directly above line iLineNo (blank lines passed over).
    std::string GetPrevComments(long iLineNo);
    // LF, double quote and tab become spaces, spaces trimmed at both ends; stored back too.
    static std::string RemoveSpecialChars(std::string& cString);
    // The comment lines directly below line iLineNo; with deep search, code lines before the
    // first comment line are passed over.
    std::string GetNextComments(long iLineNo, bool bDeepSearch);
    // Parses the file's first comment block (from line 2 on) into one Method named cFileName.
    void getFileComments(std::string& cFileName, Methods& oFileMethods);
    // Replaces the stored lines with those of the file.
    void ReadFileIntoCollection(const std::string& cFileName);

    // Replaces the stored lines with those of a text already in memory.
    void ReadTextIntoCollection(std::string text);
    // The lines of a text, exactly as the store keeps them.
    static std::vector<std::string> SplitLines(const std::string& text);

    long Count() const { return static_cast<long>(breaks_.size()); }
    // Line i, 1-based; throws std::out_of_range for a line the store does not hold.
    std::string Line(long i) const { return std::string(LineView(i)); }
    // Line i without a copy; valid until the store is filled again.
    std::string_view LineView(long i) const;

  private:
    // The position in the line where its declaration phrase starts, or npos.
    static std::size_t DeclarationPosition(std::string_view line);
    // Every declaration line with that position, in line order, from one pass over the text.
    std::vector<std::pair<long, std::size_t>> FindDeclarations() const;

    Prompts& prompts_;
    // Where line k + 1 (0-based k) starts and ends in text_.
    std::size_t LineStart(std::size_t k) const;
    std::size_t LineEnd(std::size_t k) const;

    // The file's text, kept whole; line k + 1 runs from the LF of break k (from the start for
    // line 1) up to break k + 1, whose LF is at breaks_[k], less the CR before that LF if any.
    std::string text_;
    std::vector<std::size_t> breaks_;
};

}  // namespace qm
