#pragma once

#include <functional>
#include <string>

#include "core/fs/FileStamp.h"

namespace qm {

// Rewrites a user's own source file in place of itself, as a careful editor saves it: the new
// text goes to a temporary beside it, which takes its name only once it is complete, synced,
// and given the file's owner, group, mode and extended attributes (ACLs among them), and only
// while the file still holds exactly the text that was read. A file whose attributes cannot be
// kept, that the user may not write by its mode, or that has other names (hard links, which
// would keep the old text) is refused, with the reason. A write to the file in the moment of
// the swap is seen after it, and the old file, with that write, is put back in its place.
class SourceRewrite {
  public:
    enum class Outcome {
        Rewritten,  // the file holds `text`
        Changed,    // the file was not the one read, or changed during the rewrite
        Refused,    // the file was left as it was, for the reason given
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        std::string why;  // for Changed and Refused: what to tell the user, after the path
    };

    // Replaces the file at `path`, which was read as `read` with the stamp `stamp`, by `text`.
    // `stop` (when given) is asked just before the swap: true leaves the file as it was. The
    // temporaries are gone when this returns, whatever happened.
    static Result Rewrite(const std::string& path, const std::string& read, const FileStamp& stamp,
                          const std::string& text, const std::function<bool()>& stop = {});
};

}  // namespace qm
