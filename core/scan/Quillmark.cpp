/*
 * Gathers the comment lines around a declaration or near the start of a file into one text, which
 * the tag parser turns into a Method. Everything reads the stored lines, so a file or text has to
 * be loaded first. The upward and downward gatherers judge lines in place and copy only comment
 * lines, while GetFunctions and the extended file comments go through a CommentWalker over the
 * same lines.
 */
#include "core/scan/Quillmark.h"

#include <algorithm>

#include "core/fs/TextFile.h"
#include "core/scan/CommentLine.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/TagParser.h"

namespace qm {

namespace {

void TrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    const auto last = s.find_last_not_of(' ');
    // The tail is cut first because erasing the front would shift the position held in last.
    s.erase(last + 1);
    s.erase(0, first);
}

void ReplaceChar(std::string& s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
}

}  // namespace

void Quillmark::ReadFileIntoCollection(const std::string& cFileName) {
    ReadTextIntoCollection(ReadTextFile(cFileName, prompts_));
}

void Quillmark::GetFunctions(Methods& oMethods) {
    CommentWalker(lines_, reading_).GetFunctions(oMethods);
}

void Quillmark::GetFunctions(CommentWalker::Sink& sink) {
    CommentWalker(lines_, reading_).GetFunctions(sink);
}

std::string Quillmark::RemoveSpecialChars(std::string& cString) {
    TrimSpaces(cString);
    ReplaceChar(cString, '\n', ' ');
    ReplaceChar(cString, '"', ' ');
    ReplaceChar(cString, '\t', ' ');
    // Line feeds, quotes and tabs at the ends have become spaces by now, so they are trimmed here.
    TrimSpaces(cString);
    return cString;
}

std::string Quillmark::GetPrevComments(long iLineNo) {
    // Each line is judged where it lies; only the comment lines gathered are copied, once,
    // cleaned, top to bottom, after the walk up has found where the block starts.
    const long last = std::min(iLineNo - 1, Count());
    long top = last + 1;  // the first line of the walk's region
    std::size_t gathered = 0;
    std::size_t size = 1;
    for (long i = last; i >= 1; --i) {
        const LineKind kind = Classify(LineView(i), true);
        if (kind == LineKind::kCode) {
            break;
        }
        top = i;
        if (kind == LineKind::kComment) {
            ++gathered;
            size += LineView(i).size() + 2;
        }
    }
    if (gathered == 0) {
        return {};
    }
    std::string result;
    result.reserve(size);
    bool first = true;
    for (long i = top; i <= last; ++i) {
        const std::string_view line = LineView(i);
        if (Classify(line, true) == LineKind::kComment) {
            if (!first) {
                result += ' ';
            }
            first = false;
            AppendCleaned(result, line, true);
        }
    }
    // Two lines "'a" and "'b" give "'a 'b" and then three spaces, one more than the lines
    // gathered.
    result.append(gathered + 1, ' ');
    return result;
}

std::pair<long, long> Quillmark::NextCommentsRegion(long iLineNo, bool bDeepSearch) const {
    // Each line is judged where it lies, so the code lines a deep search passes over on its
    // way to the first comment line cost no copy.
    long first = 0;
    const long count = Count();
    long i = std::max(iLineNo + 1, 1L);
    for (; i <= count; ++i) {
        const LineKind kind = Classify(LineView(i), false);
        if (kind == LineKind::kComment) {
            if (first == 0) {
                first = i;
            }
        } else if (kind == LineKind::kCode) {
            // Without deep search the first code line ends the walk; with it, only code after a
            // comment line does.
            if (!bDeepSearch || first != 0) {
                break;
            }
        }
    }
    return {first == 0 ? i : first, i};
}

std::string Quillmark::GetNextComments(long iLineNo, bool bDeepSearch) {
    // Only comment lines are appended, cleaned.
    std::string result;
    const auto [first, end] = NextCommentsRegion(iLineNo, bDeepSearch);
    for (long i = first; i < end; ++i) {
        const std::string_view line = LineView(i);
        if (Classify(line, false) == LineKind::kComment) {
            AppendCleaned(result, line, false);
            result += ' ';
        }
    }
    return result;
}

std::string Quillmark::GetFunctionComments(long iLineNo) {
    std::string text = GetPrevComments(iLineNo);
    // The lower part comes second, so a single-valued tag below the declaration replaces the same
    // tag above it when parsed.
    text += GetNextComments(iLineNo, false);
    return text;
}

void Quillmark::getFileComments(std::string& cFileName, Methods& oFileMethods) {
    if (reading_ == Reading::kExtended) {
        CommentWalker(lines_, reading_).FileComments(cFileName, oFileMethods);
        return;
    }
    std::string cComments = GetNextComments(1, true);
    ParseMethodComments(cComments, cFileName, oFileMethods);
}

void Quillmark::ParseMethodComments(std::string& cComments, std::string& cMethodName,
                                    Methods& oMethods) {
    // The parser holds views into cComments until it has built the Method, so the text may be
    // cleared only afterwards. An empty text still adds a Method.
    ParseTags(cComments, cMethodName, oMethods);
    cComments.clear();
}

}  // namespace qm
