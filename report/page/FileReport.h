#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/Prompts.h"
#include "core/fs/FileStamp.h"
#include "core/fs/FileSystem.h"
#include "core/model/Methods.h"
#include "report/page/PageSettings.h"

namespace qm {

// The description of a file's file-level block as one read of the file gave it, with the
// stamp of the text it came from. A later read of the same file may use it instead while
// the file is provably unchanged; after a failed read the stamp proves nothing.
struct KnownDescription {
    FileStamp stamp;
    std::string description;
};

// What the main window and the report command say, before any read, when the path names no
// file; the wording, "exists" included, is the one users of the program have always seen.
inline std::string FileMissingMessage(const std::string& cFileName) {
    return "The file " + cFileName + " does not exists.";
}

// Told of every byte of room a page takes while it is built, before the room is taken and
// after it is given back, so that a caller building many pages at once can keep what they
// take within a bound. A page can be far larger than its source (hundreds of times, when one
// long comment block documents many declarations), so its size on disk tells too little.
// Take may hold the builder up until the room is there, and may throw to stop the build.
class PageRoom {
  public:
    virtual ~PageRoom() = default;
    virtual void Take(std::size_t bytes) = 0;
    virtual void Give(std::size_t bytes) = 0;
};

// The complete HTML page that documents one source file, from "<html>" to "</html>", with the
// stored header and footer (each read once). Throws FsError when the path names no file. With
// `known`, also the description of the file-level block that went into the page; with `room`,
// the page grows only as the room it is given.
std::string CreateFileReport(const std::string& cFileName, PageSettings& settings, Prompts& prompts,
                             KnownDescription* known = nullptr, PageRoom* room = nullptr);
// The same page for a file the caller has just looked up at that path (GetFile), or opened
// there (`opened`, then read from that open), which is not looked up again before it is
// read, nor for its name after.
std::string CreateFileReport(const std::string& cFileName, const File& file, PageSettings& settings,
                             Prompts& prompts, KnownDescription* known = nullptr,
                             OpenedFile* opened = nullptr, PageRoom* room = nullptr);

// For tests and benchmarks, which build the page from a model they hold (the programs build it
// as the declarations are found): the page for a file whose text and name are already known
// (no file access, no settings).
std::string BuildFileReport(const std::string& fileName, const Method& fileMethod,
                            const Methods& procedures, const std::string& header,
                            const std::string& footer);

// The eight texts of the style block shared by the pages and the index.
extern const std::string_view kStyleBlock;
// "<br>" and CR LF.
extern const std::string_view kBr;

}  // namespace qm
