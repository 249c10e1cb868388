/*
 * Reads and writes whole files through FileSystemObject, turning each FsError caught here into a
 * prompt, so callers see only an empty string or false. Reading makes one attempt, while writing
 * runs its three steps through RunStep, which can repeat a failed one.
 */
#include "core/TextFile.h"

#include "core/FileSystem.h"

namespace qm {

std::string ReadTextFile(const std::string& path, Prompts& prompts, FileStamp* stamp) {
    if (path.empty()) {
        return {};
    }
    try {
        FileSystemObject fso;
        const File file = fso.GetFile(path);
        return fso.ReadAll(file, stamp);
    } catch (const FsError& e) {
        prompts.ShowMessage(path + "\r\n" + e.what(), MessageIcon::Exclamation);
    }
    return {};
}

namespace {

// Runs one step of a write until it succeeds or the user gives up.
template <typename Step>
bool RunStep(Prompts& prompts, Step step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const FsError& e) {
            if (!prompts.AskRetry(e.Description())) {
                return false;
            }
        }
    }
}

}  // namespace

bool WriteTextFile(const std::string& path, const std::string& text, Prompts& prompts) {
    FileSystemObject fso;
    TextStream stream;
    // The && chain keeps the order create, write, close: a step given up skips the later ones, and
    // a retried Write uses the stream already opened.
    return RunStep(prompts, [&] { stream = fso.CreateTextFile(path, true, false); }) &&
           RunStep(prompts, [&] { stream.Write(text); }) &&
           RunStep(prompts, [&] { stream.Close(); });
}

}  // namespace qm
