/*
 * Gathers the comment text around a line and hands it to ParseTags, which adds to the caller's
 * Methods. The stored lines must be filled first, by ReadFileIntoCollection for a file.
 * GetFunctions leaves the scan to CommentWalker, while GetFunctionComments joins the upward and
 * downward walks for a single line. getFileComments uses the downward walk alone, in its deep
 * form.
 */
#include "core/Quillmark.h"

#include <algorithm>
#include <vector>

#include "core/CommentWalker.h"
#include "core/TagParser.h"
#include "core/TextFile.h"

namespace qm {

namespace {

void TrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    const auto last = s.find_last_not_of(' ');
    // The tail goes first, as erasing the front would shift the position held in last.
    s.erase(last + 1);
    s.erase(0, first);
}

void ReplaceChar(std::string& s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
}

// The cleaning of the downward walk: like RemoveSpecialChars, but double quotes stay.
std::string CleanBelow(std::string s) {
    TrimSpaces(s);
    ReplaceChar(s, '\n', ' ');
    ReplaceChar(s, '\t', ' ');
    TrimSpaces(s);
    return s;
}

}  // namespace

void Quillmark::ReadFileIntoCollection(const std::string& cFileName) {
    // The text is read before the store is touched, so the former lines stay if reading throws.
    ReadTextIntoCollection(ReadTextFile(cFileName, prompts_));
}

void Quillmark::GetFunctions(Methods& oMethods) {
    CommentWalker(lines_).GetFunctions(oMethods);
}

std::string Quillmark::RemoveSpecialChars(std::string& cString) {
    TrimSpaces(cString);
    ReplaceChar(cString, '\n', ' ');
    // This makes the upward walk differ from CleanBelow: a line starting with "' after its blanks
    // counts as a comment above a declaration but as code below it.
    ReplaceChar(cString, '"', ' ');
    ReplaceChar(cString, '\t', ' ');
    TrimSpaces(cString);
    return cString;
}

std::string Quillmark::GetPrevComments(long iLineNo) {
    // Gathered bottom to top, emitted top to bottom.
    std::vector<std::string> gathered;
    // The clamp to Count() keeps LineView from throwing for a line number past the end.
    for (long i = std::min(iLineNo - 1, Count()); i >= 1; --i) {
        std::string cleaned(LineView(i));
        RemoveSpecialChars(cleaned);
        if (!cleaned.empty() && cleaned.front() == '\'') {
            gathered.push_back(std::move(cleaned));
        } else if (!cleaned.empty()) {
            break;
        }
    }
    if (gathered.empty()) {
        return {};
    }
    // For n lines there are n - 1 joining spaces and n + 1 closing ones, 2n in all, so the
    // reserved size always suffices.
    std::size_t size = gathered.size() * 2 + 1;
    for (const auto& g : gathered) {
        size += g.size();
    }
    std::string result;
    result.reserve(size);
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        if (it != gathered.rbegin()) {
            result += ' ';
        }
        result += *it;
    }
    // Two lines 'a and 'b give "'a 'b" followed by three spaces.
    result.append(gathered.size() + 1, ' ');
    return result;
}

std::string Quillmark::GetNextComments(long iLineNo, bool bDeepSearch) {
    std::string result;
    bool found = false;
    const long count = Count();
    for (long i = std::max(iLineNo + 1, 1L); i <= count; ++i) {
        const std::string cleaned = CleanBelow(std::string(LineView(i)));
        if (!cleaned.empty() && cleaned.front() == '\'') {
            result += cleaned;
            result += ' ';
            found = true;
        } else if (!cleaned.empty()) {
            // Code ends the block once a comment was found; before that, only a deep search reads
            // on. Blank lines never end it.
            if (!bDeepSearch || found) {
                break;
            }
        }
    }
    return result;
}

std::string Quillmark::GetFunctionComments(long iLineNo) {
    std::string text = GetPrevComments(iLineNo);
    text += GetNextComments(iLineNo, false);
    return text;
}

void Quillmark::getFileComments(std::string& cFileName, Methods& oFileMethods) {
    std::string cComments = GetNextComments(1, true);
    ParseMethodComments(cComments, cFileName, oFileMethods);
}

void Quillmark::ParseMethodComments(std::string& cComments, std::string& cMethodName,
                                    Methods& oMethods) {
    ParseTags(cComments, cMethodName, oMethods);
    // The caller's text is emptied, so a string reused for the next gathering starts clear.
    cComments.clear();
}

}  // namespace qm
