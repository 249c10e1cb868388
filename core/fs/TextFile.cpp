#include "core/fs/TextFile.h"

#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"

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

std::string NotRegularFileMessage(const std::string& path, TargetKind kind) {
    return path + "\r\nThis is " + AtomicWrite::KindText(kind) +
           ", not a regular file; it is not written.";
}

bool WriteTextFile(const std::string& path, const std::string& text, Prompts& prompts) {
    for (;;) {
        // A pipe or a device in the file's place would block the open or swallow the text,
        // and a folder cannot be replaced: none of them is a file that can hold a page.
        const AtomicWrite::Target target = AtomicWrite::Look(path);
        if (target.kind != TargetKind::Absent && target.kind != TargetKind::RegularFile) {
            prompts.ShowMessage(NotRegularFileMessage(path, target.kind), MessageIcon::Exclamation);
            return false;
        }
        try {
            AtomicWrite::Replace(path, text, target);
            return true;
        } catch (const FsError& e) {
            if (!prompts.AskRetry(e.Description())) {
                return false;
            }
        }
    }
}

bool WriteTextOutput(const std::string& path, const std::string& text, Prompts& prompts) {
    if (!AtomicWrite::GoesStraight(path)) {
        AtomicWrite::RemoveStraysOf(path);
        return WriteTextFile(path, text, prompts);
    }
    for (;;) {
        try {
            AtomicWrite::Send(path, text);
            return true;
        } catch (const FsError& e) {
            if (!prompts.AskRetry(e.Description())) {
                return false;
            }
        }
    }
}

}  // namespace qm
