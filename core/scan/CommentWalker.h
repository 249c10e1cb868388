#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/Methods.h"
#include "core/scan/CommentLine.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/LeadText.h"
#include "core/scan/LineStore.h"
#include "core/scan/Reading.h"
#include "core/scan/TagParser.h"
#include "core/scan/WalkCache.h"

namespace qm {

// The procedure scan: one Method per declaration line, in line order, each with the values
// the tag parser takes from the comment text gathered around its declaration.
//
// That text is never built. It is the upward part (the joined lines above, then spaces) and
// the downward part (the joined lines below), which the declarations of one comment block
// share (see WalkCache). The parser keeps only the last entry of each single-valued tag and
// every @param entry, and an entry's text runs to the next marker, so only those entries'
// texts are taken, from where they lie. A file thus costs time in proportion to its size and
// to the texts its Methods keep, even when every line of a long comment block is a
// declaration with a tag.
//
// The extended reading walks each declaration's lines afresh: its declarations are code lines,
// so no walk reaches past the declaration before or after it, and every line is walked at most
// once in each direction.
class CommentWalker {
  public:
    explicit CommentWalker(const LineStore& lines, Reading reading = Reading::kDefault)
        : lines_(lines), reading_(reading), cache_(lines) {}

    // Where a declaration lies and where its comment text was gathered: the comment lines of
    // [top, line - 1] as the upward walk cleans them, then those of [below + 1, end - 1] as the
    // downward walk does (below is the declaration's line, or in the extended reading its last
    // continuation line).
    struct Site {
        Declaration declaration;
        long top = 0;
        long below = 0;
        long end = 0;
    };

    // What is made of each declaration, in line order: its text and the values taken for it,
    // which are cleared after the call. Both may be used up by the call. In the extended
    // reading the values carry the description and See Also made (TagValues::Made).
    class Sink {
      public:
        virtual ~Sink() = default;
        // Where the declaration handed to the next Procedure lies, for a sink that reads its
        // lines too.
        virtual void Found(const Site& /*site*/) {}
        virtual void Procedure(std::string& declaration, TagValues& values) = 0;
    };

    // For tests and benchmarks: one Method per declaration, in line order.
    void GetFunctions(Methods& oMethods);
    // The same walk, each declaration handed to the sink instead of made into a Method.
    void GetFunctions(Sink& sink);
    // The file-level block parsed into one Method named cFileName (apostrophes replaced in
    // place), in this walker's reading.
    void FileComments(std::string& cFileName, Methods& oFileMethods);

    // A comment line an extended walk gathered: its line, its text as a part of that line, and
    // whether a line that passes as blank lies between it and the gathered line above it.
    struct Gathered {
        long line;
        std::size_t pos;
        std::size_t size;
        bool gapBefore;
    };
    // The extended walks: the comment lines above line k up to the first code line, top to
    // bottom; those below line k up to the first code line (with deep search, code lines
    // before the first comment line are passed over, and a declaration line ends the walk
    // wherever it is). `stop` receives the line that ended the walk below (Count + 1 for none).
    void WalkUp(long k, std::vector<Gathered>& out) const;
    void WalkDown(long k, bool deep, std::vector<Gathered>& out, long& stop) const;
    // The extended reading's file-level block: the deep walk from line 1, which a declaration
    // on line 1 leaves empty. `stop` receives the line that ended it (0 when there is none).
    void FileBlock(std::vector<Gathered>& block, long& stop) const;
    // How the extended walks see line j: as ClassifyExtended does, but as code inside
    // JavaScript.
    ExtendedLine See(long j, bool up) const;
    // Whether line j lies in JavaScript: the whole of a page in JScript, or a <script> block
    // in another language than VBScript.
    bool InScript(long j) const;

  private:
    struct Work;
    struct Declared;
    // What the declaration text declares, as the extended reading compares declarations.
    static Declared DeclaredBy(std::string_view text);
    void GetFunctionsExtended(Sink& sink);
    // The declarations the extended reading lists: those of the finder, less the ones inside
    // JavaScript, those that read as JavaScript and those an #Else branch repeats.
    std::vector<Declaration> ListedDeclarations() const;
    // The values of one declaration, its site and text in `work`.
    void Describe(const Declaration& d, Work& work, TagValues& values) const;
    // The lead of the gathered lines (see ReadLead), up to the first that holds a marker,
    // above the declaration of that text (empty for the file).
    Lead LeadOf(const std::vector<Gathered>& gathered, std::string_view declaration) const;
    // The file's block read for its description: the block, where it stopped, and its lead.
    void FileLead(std::vector<Gathered>& block, long& stop, Lead& lead) const;
    // The module's name, from its Attribute VB_Name line (the interfaces it implements are
    // found with it).
    std::string_view ModuleName() const;
    // The lines' texts joined as the gatherers join them (upward: by one space, then as many
    // spaces as lines and one more; downward: each followed by a space), appended to `text`.
    void Join(const std::vector<Gathered>& gathered, bool up, std::string& text) const;
    // The text of the last annotation line (word: "@description(" or "@moduledescription(")
    // among the gathered lines, or nothing.
    std::optional<std::string> Annotation(const std::vector<Gathered>& gathered,
                                          std::string_view word) const;
    // TEXT of the first Attribute NAME.VB_Description = "TEXT" line among the Attribute lines
    // directly below line `last`.
    std::string VbDescription(long last) const;

    // The tag text of marker i of the upward part. The last marker's entry runs on through the
    // spaces after the upward part into the downward part, up to its first marker; that text
    // is built in `built`.
    static std::string_view UpwardEntry(const UpwardPart& up, const DownwardPart& down,
                                        std::size_t i, std::string& built);
    // The values of the comment text up + down, taken into `values`.
    static void TakeValues(const UpwardPart& up, const DownwardPart& down, TagValues& values,
                           std::string& built);

    const LineStore& lines_;
    Reading reading_;
    WalkCache cache_;
    // Found when first asked for: a page's JavaScript lines (1 each; empty for none) and the
    // module's name.
    mutable std::optional<std::vector<unsigned char>> scripts_;
    mutable std::optional<std::string> module_;
    mutable std::optional<std::string> interfaces_;
};

}  // namespace qm
