#pragma once

#include <string>
#include <vector>

#include "Methods.h"
#include "Prompts.h"

namespace qm {

// The scanner of one source file: holds the file's numbered lines and extracts its documented
// procedures and its file-level comment block.
//
// Line format: the text is cut at every CR LF pair. Line 1 is the text before the first pair;
// every later line starts with the LF of the pair before it. Text after the last pair is not
// stored, and a lone CR or LF stays inside its line.
class Quillmark {
public:
    explicit Quillmark(Prompts& prompts) : prompts_(prompts) {}

    // Adds one Method per declaration line, in line order.
    void GetFunctions(Methods& oMethods);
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
    void ReadTextIntoCollection(const std::string& text);
    // The lines of a text, exactly as the store keeps them.
    static std::vector<std::string> SplitLines(const std::string& text);

    long Count() const { return static_cast<long>(colLines_.size()); }
    // Line i, 1-based.
    const std::string& Line(long i) const { return colLines_.at(static_cast<size_t>(i - 1)); }

private:
    Prompts& prompts_;
    std::vector<std::string> colLines_;
};

}  // namespace qm
