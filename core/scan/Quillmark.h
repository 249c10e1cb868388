#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <vector>
#include "core/base/Prompts.h"
#include "core/model/Methods.h"

#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/LineStore.h"
#include "core/scan/Reading.h"

namespace qm {

// The scanner of one source file: holds the file's numbered lines (see LineStore for their
// format) and extracts its documented procedures and its file-level comment block. The work
// is done by its pieces: the line store, the declaration finder, the comment walker and the
// tag parser.
//
// The reading (see Reading) is chosen once for the file; GetFunctions and getFileComments read
// in it. The other operations are those of the default reading whatever it is.
class Quillmark {
  public:
    explicit Quillmark(Prompts& prompts, Reading reading = Reading::kDefault)
        : prompts_(prompts), reading_(reading) {}

    Reading GetReading() const { return reading_; }
    // The declarations GetFunctions documents, in line order, as this scanner's reading finds
    // them.
    std::vector<Declaration> Declarations() const { return FindDeclarations(lines_, reading_); }

    // For tests and benchmarks, which look at the model (the programs take the sink): adds one
    // Method per declaration line, in line order (see CommentWalker).
    void GetFunctions(Methods& oMethods);
    // The same declarations handed to a sink as they are found (see CommentWalker::Sink).
    void GetFunctions(CommentWalker::Sink& sink);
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
    // The lines GetNextComments gathers from: the first comment line it takes (or the line
    // that ends the walk, when it takes none) and that line, Count + 1 when the walk reaches
    // the last line.
    std::pair<long, long> NextCommentsRegion(long iLineNo, bool bDeepSearch) const;
    // Parses the file's first comment block (from line 2 on) into one Method named cFileName.
    void getFileComments(std::string& cFileName, Methods& oFileMethods);
    // Replaces the stored lines with those of the file.
    void ReadFileIntoCollection(const std::string& cFileName);

    // Replaces the stored lines with those of a text already in memory.
    void ReadTextIntoCollection(SourceText text) { lines_.Fill(std::move(text)); }

    long Count() const { return lines_.Count(); }
    // Line i, 1-based; throws std::out_of_range for a line the store does not hold.
    std::string Line(long i) const { return std::string(LineView(i)); }
    // Line i without a copy; valid until the store is filled again.
    std::string_view LineView(long i) const { return lines_.LineView(i); }
    // The stored lines, for the pieces that walk them (see CommentWalker, WalkCache).
    const LineStore& Lines() const { return lines_; }

  private:
    Prompts& prompts_;
    Reading reading_;
    LineStore lines_;
};

}  // namespace qm
