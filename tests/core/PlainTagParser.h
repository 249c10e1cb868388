/*
 * Turns the gathered comment text of one declaration into one Method added to the caller's list.
 * The text is cut at each "'@", the values of known tags are held in local strings, and parameters
 * collect in a list of their own. Apostrophes left in the values become CR LF only after the
 * cutting that depends on them.
 */
#pragma once

// The tag parser written as plainly as it reads: every entry cut out as a copy, its tag name
// cleaned with RemoveSpecialChars, each field converted on its own. The scanner's parser avoids
// those copies; tests hold it to this one.

#include <memory>
#include <string>

#include "Methods.h"
#include "Quillmark.h"

namespace qm::test {

inline std::string PlainLineBreaks(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\'') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Tabs and apostrophes are not trimmed. A text ending in an apostrophe therefore keeps the space
// before it: "a '" stays whole and later becomes "a \r\n".
inline void PlainTrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, first);
}

inline void PlainParseMethodComments(std::string cComments, std::string cMethodName,
                                     Methods& oMethods) {
    std::string description, example, returnValue, since, usage, author, version;
    std::shared_ptr<Parameters> parameters;
    std::size_t start = cComments.find("'@");
    while (start != std::string::npos) {
        // The search starts one character further on, or it would find the same marker again and
        // the loop would not move.
        const std::size_t next = cComments.find("'@", start + 1);
        const std::size_t end = next == std::string::npos ? cComments.size() : next;
        const std::size_t space = cComments.find(' ', start);
        // An entry without a space before the next marker is dropped. In "'@desc'@param x y" the
        // first space lies beyond the second marker, so @param alone counts.
        if (space != std::string::npos && space < end) {
            std::string tag = cComments.substr(start, space - start + 1);
            Quillmark::RemoveSpecialChars(tag);
            tag.erase(0, 1);
            std::string text = cComments.substr(space, end - space);
            PlainTrimSpaces(text);
            if (tag == "@desc") {
                // A tag given twice keeps its last text, even an empty one, whereas each @param
                // adds to the list.
                description = text;
            } else if (tag == "@example") {
                example = text;
            } else if (tag == "@return") {
                returnValue = text;
            } else if (tag == "@since") {
                since = text;
            } else if (tag == "@usage") {
                usage = text;
            } else if (tag == "@author") {
                author = text;
            } else if (tag == "@version") {
                version = text;
            } else if (tag == "@param") {
                std::string param = PlainLineBreaks(text);
                for (char& c : param) {
                    if (c == '\t') {
                        c = ' ';
                    }
                }
                // Tabs are spaces by now, so "a\tThe a" splits into "a" and "The a". A line break
                // does not split, and further spaces stay in the description.
                const std::size_t split = param.find(' ');
                const std::string name =
                    split == std::string::npos ? param : param.substr(0, split);
                const std::string desc =
                    split == std::string::npos ? std::string() : param.substr(split + 1);
                if (!parameters) {
                    parameters = std::make_shared<Parameters>();
                }
                parameters->Add(name, desc, {});
            }
        }
        start = next;
    }
    // Without a @param entry the Method gets an empty list, not a null one.
    if (!parameters) {
        parameters = std::make_shared<Parameters>();
    }
    oMethods.Add(PlainLineBreaks(cMethodName), PlainLineBreaks(description),
                 PlainLineBreaks(example), parameters, PlainLineBreaks(returnValue),
                 PlainLineBreaks(since), PlainLineBreaks(usage), PlainLineBreaks(author),
                 PlainLineBreaks(version), {});
}

}  // namespace qm::test
