// The failures of the file-system layer in words on the command line, where the windows show
// their numbers.
#include "cli/ErrorWords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "core/fs/FsError.h"

namespace qm::cli {
namespace {

// A failure reaches the user as words by two routes: a finished message has the error numbers
// taken out of its lines, and an exception gives its description. A number goes only where it
// starts a line and the words after it are the description that belongs to it. Anything else
// passes through unchanged.
TEST(ErrorWords, AMessageLosesTheNumbersOfItsErrorsOnly) {
    struct Case {
        const char* name;
        std::string message;
        std::string words;
    };
    // Number and description must match as a pair: "76 : Path not found" loses its number, while
    // 76 before "File not found" and 12 before "Path not found" keep theirs. Lines are parted by
    // CR LF, so text after a lone LF does not start a line.
    const Case cases[] = {
        {"read warning", "/src/a.bas\r\n76 : Path not found", "/src/a.bas\r\nPath not found"},
        {"each number", "53 : File not found\r\n70 : Permission denied",
         "File not found\r\nPermission denied"},
        {"disk full", "a\r\n61 : Disk full\r\nb", "a\r\nDisk full\r\nb"},
        {"a number with another description", "a\r\n76 : File not found",
         "a\r\n76 : File not found"},
        {"a number of no error", "a\r\n12 : Path not found", "a\r\n12 : Path not found"},
        {"words of the message itself", "3 : apples", "3 : apples"},
        {"the number inside a line", "see 76 : Path not found", "see 76 : Path not found"},
        {"no number", "/out/x.htm\r\nThis is a folder, not a regular file; it is not written.",
         "/out/x.htm\r\nThis is a folder, not a regular file; it is not written."},
        {"a lone LF is no line break", "a\n76 : Path not found", "a\n76 : Path not found"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageInWords(c.message), c.words) << c.name;
    }
}

TEST(ErrorWords, AnErrorIsItsDescription) {
    EXPECT_EQ(ErrorWords(FsError(fserr::kPathNotFound, "Path not found")), "Path not found");
    // The system's error code ends in the same words that number 70 carries in the messages above.
    EXPECT_EQ(ErrorWords(FsError::FromErrno(EACCES)), "Permission denied");
    EXPECT_EQ(ErrorWords(std::runtime_error("out of memory")), "out of memory");
}

}  // namespace
}  // namespace qm::cli
