#include "Quillmark.h"

#include <algorithm>
#include <array>
#include <memory>

#include "TextFile.h"

namespace qm {

namespace {

void TrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    const auto last = s.find_last_not_of(' ');
    s.erase(last + 1);
    s.erase(0, first);
}

void ReplaceChar(std::string& s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
}

// Every apostrophe becomes a CR LF pair.
std::string ApostrophesToLineBreaks(const std::string& s) {
    if (s.find('\'') == std::string::npos) {
        return s;
    }
    std::string out;
    out.reserve(s.size() + 16);
    for (char c : s) {
        if (c == '\'') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The cleaning of the downward walk: like RemoveSpecialChars, but double quotes stay.
std::string CleanBelow(std::string s) {
    TrimSpaces(s);
    ReplaceChar(s, '\n', ' ');
    ReplaceChar(s, '\t', ' ');
    TrimSpaces(s);
    return s;
}

std::string AsciiLower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

constexpr std::array<const char*, 4> kDeclarationPhrases = {
    "public function", "private function", "public sub", "private sub"};

}  // namespace

std::vector<std::string> Quillmark::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = text.find("\r\n", start);
        if (cr == std::string::npos) {
            break;
        }
        lines.emplace_back(text, start, cr - start);
        start = cr + 1;  // the next line begins with the LF of this pair
    }
    return lines;
}

void Quillmark::ReadFileIntoCollection(const std::string& cFileName) {
    ReadTextIntoCollection(ReadTextFile(cFileName, prompts_));
}

void Quillmark::ReadTextIntoCollection(const std::string& text) {
    colLines_ = SplitLines(text);
}

std::string Quillmark::RemoveSpecialChars(std::string& cString) {
    TrimSpaces(cString);
    ReplaceChar(cString, '\n', ' ');
    ReplaceChar(cString, '"', ' ');
    ReplaceChar(cString, '\t', ' ');
    TrimSpaces(cString);
    return cString;
}

std::string Quillmark::GetPrevComments(long iLineNo) {
    // Gathered bottom to top, emitted top to bottom.
    std::vector<std::string> gathered;
    for (long i = std::min(iLineNo - 1, Count()); i >= 1; --i) {
        std::string cleaned = Line(i);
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
    result.append(gathered.size() + 1, ' ');
    return result;
}

std::string Quillmark::GetNextComments(long iLineNo, bool bDeepSearch) {
    std::string result;
    bool found = false;
    const long count = Count();
    for (long i = std::max(iLineNo + 1, 1L); i <= count; ++i) {
        const std::string cleaned = CleanBelow(Line(i));
        if (!cleaned.empty() && cleaned.front() == '\'') {
            result += cleaned;
            result += ' ';
            found = true;
        } else if (!cleaned.empty()) {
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
    std::string description, example, returnValue, since, usage, author, version;
    std::shared_ptr<Parameters> parameters;

    // Entries run from one "'@" marker to the next; text before the first belongs to none.
    std::size_t start = cComments.find("'@");
    while (start != std::string::npos) {
        const std::size_t next = cComments.find("'@", start + 1);
        const std::size_t end = next == std::string::npos ? cComments.size() : next;
        const std::size_t space = cComments.find(' ', start);
        if (space != std::string::npos && space < end) {
            std::string tag = cComments.substr(start, space - start + 1);
            RemoveSpecialChars(tag);
            tag.erase(0, 1);
            std::string text = cComments.substr(space, end - space);
            TrimSpaces(text);

            if (tag == "@desc") {
                description = std::move(text);
            } else if (tag == "@example") {
                example = std::move(text);
            } else if (tag == "@return") {
                returnValue = std::move(text);
            } else if (tag == "@since") {
                since = std::move(text);
            } else if (tag == "@usage") {
                usage = std::move(text);
            } else if (tag == "@author") {
                author = std::move(text);
            } else if (tag == "@version") {
                version = std::move(text);
            } else if (tag == "@param") {
                std::string param = ApostrophesToLineBreaks(text);
                ReplaceChar(param, '\t', ' ');
                const std::size_t split = param.find(' ');
                std::string name = split == std::string::npos ? param : param.substr(0, split);
                std::string desc = split == std::string::npos ? std::string() : param.substr(split + 1);
                if (!parameters) {
                    parameters = std::make_shared<Parameters>();
                }
                parameters->Add(name, desc, {});
            }
        }
        start = next;
    }
    cComments.clear();

    cMethodName = ApostrophesToLineBreaks(cMethodName);
    if (!parameters) {
        parameters = std::make_shared<Parameters>();
    }
    oMethods.Add(cMethodName, ApostrophesToLineBreaks(description),
                 ApostrophesToLineBreaks(example), parameters, ApostrophesToLineBreaks(returnValue),
                 ApostrophesToLineBreaks(since), ApostrophesToLineBreaks(usage),
                 ApostrophesToLineBreaks(author), ApostrophesToLineBreaks(version), {});
}

void Quillmark::GetFunctions(Methods& oMethods) {
    const long count = Count();
    for (long i = 1; i <= count; ++i) {
        const std::string& line = Line(i);
        const std::string lower = AsciiLower(line);
        std::size_t pos = std::string::npos;
        for (const char* phrase : kDeclarationPhrases) {
            pos = lower.find(phrase);
            if (pos != std::string::npos) {
                break;
            }
        }
        if (pos == std::string::npos) {
            continue;
        }
        std::string declaration = line.substr(pos);
        // A declaration continued on the last stored line simply ends there.
        for (long last = i; last < count && !Line(last).empty() && Line(last).back() == '_';) {
            ++last;
            declaration += Line(last);
        }
        std::string comments = GetFunctionComments(i);
        ParseMethodComments(comments, declaration, oMethods);
    }
}

}  // namespace qm
