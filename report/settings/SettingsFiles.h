#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/fs/FileStamp.h"

namespace qm {

// The values of the settings store as its INI files hold them, each file parsed only when it
// may have changed. A value is read once and then given again for as long as every file that
// decides it is provably unchanged: the user's own file when that holds the key (one stat),
// else every file the store falls back on. Writing through the store must be followed by
// Forget, so that the writer sees its own value even within one clock tick.
class SettingsFiles {
  public:
    // The stored text, or nothing when the application, section or key is absent.
    std::optional<std::string> Read(const std::string& application, const std::string& section,
                                    const std::string& key);
    // Drops what is known of the application's values.
    void Forget(const std::string& application);
    // While held, a file or folder found unchanged since the values were read is not looked at
    // again until the hold ends: the reads meanwhile give the values of one moment.
    void Hold(bool held);

  private:
    struct Value {
        std::optional<std::string> text;
        std::size_t deciding = 0;  // the files [0, deciding] decide the value
    };
    struct Application {
        std::vector<std::string> files;  // in the order the store looks into them
        std::vector<FileStamp> stamps;   // of each file, when the values below were read
        // What proves each file unchanged since: the file itself, or, for a file that was
        // absent, the nearest folder above it that existed, whose entries would have changed
        // with the file's coming. Files absent from one folder share its proof.
        std::vector<std::string> proofPaths;
        std::vector<FileStamp> proofStamps;
        std::vector<std::size_t> proofOf;  // for each file, its proof
        std::vector<char> proven;          // for each proof: found unchanged during the hold
        std::map<std::string, Value> values;
    };

    Application& Files(const std::string& application);
    // Whether files [0, deciding] all have the stamps the values were read with.
    bool Unchanged(Application& app, std::size_t deciding) const;
    // Takes the stamps of the files and of their proofs anew.
    static void Stamp(Application& app);

    std::map<std::string, Application> applications_;
    bool held_ = false;
};

}  // namespace qm
