/*
 * Builds Visual Basic and ASP text line by line from word lists and random draws. A Writer
 * collects CR LF lines and counts them. SourceFile uses one Writer for a whole file, while
 * NormalSource joins the text of several and then trims and pads it to a size. The Writer holds
 * the caller's Rng by reference, so successive files and procedures continue one sequence, and a
 * draw added or removed anywhere changes all that is generated after it. PublicSubSource draws
 * nothing and depends on its count alone.
 */
#include "testkit/SourceGen.h"

#include <string>
#include <utility>
#include <vector>

namespace qm::bench {

namespace {

const char* const kNouns[] = {
    "Customer", "Order", "Invoice", "Account", "Report",  "Session", "Record",  "Table",
    "Field",    "Value", "Item",    "Price",   "Address", "Payment", "Product", "Stock",
    "Ledger",   "Entry", "Batch",   "Queue",   "Buffer",  "Cache",   "Config",  "Setting",
    "User",     "Role",  "Group",   "Folder",  "Path",    "Line",    "Text",    "Total"};
const char* const kVerbs[] = {"Get",   "Set",   "Load",   "Save",   "Find",    "Check",
                              "Build", "Parse", "Format", "Update", "Delete",  "Create",
                              "Read",  "Write", "Count",  "Merge",  "Compute", "Validate"};
// Sentence capitalises the first word by arithmetic on its first letter, so a word added here must
// begin with a lower-case ASCII letter. The words hold no double quote either, which lets
// Procedure put a sentence inside a string literal.
const char* const kWords[] = {
    "the",     "current", "record",   "value",  "returns", "when",   "is",      "not",
    "found",   "empty",   "string",   "list",   "of",      "all",    "items",   "in",
    "given",   "order",   "database", "table",  "field",   "user",   "session", "and",
    "with",    "for",     "each",     "row",    "number",  "total",  "amount",  "date",
    "updated", "checks",  "that",     "valid",  "from",    "to",     "an",      "error",
    "message", "shown",   "caller",   "handle", "default", "option", "page",    "request"};
const char* const kTypes[] = {"String", "Long", "Integer", "Boolean", "Variant", "Double", "Date"};
// Runs parallel to kTypes: entry 6 is "dt" for Date. Procedure draws one index below 7 for both
// tables, so they must keep the same length and order, and that 7 must follow when a type is
// added.
const char* const kPrefixOf[] = {"c", "i", "i", "b", "v", "d", "dt"};

// Draws the number of words first, both bounds included, then the words, and closes with a full
// stop. With two words drawn as "the" and "record" the result is "The record."
std::string Sentence(Rng& rng, int minWords, int maxWords) {
    std::string s;
    const int n = rng.Between(minWords, maxWords);
    for (int i = 0; i < n; ++i) {
        std::string w = rng.Pick(kWords);
        if (i == 0) {
            // For "the", 't' - 'a' + 'A' is 'T'. The sum is right for the letters a to z and
            // nothing else.
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        } else {
            s += ' ';
        }
        s += w;
    }
    s += '.';
    return s;
}

struct Param {
    std::string name;
    std::string type;
};

// Keeps a reference to the generator, which must therefore outlive the Writer. The caller reads
// text and lines directly once it has finished writing.
class Writer {
  public:
    explicit Writer(Rng& rng) : rng_(rng) {}

    // One call counts as one line, so the argument must hold no line break, or the total would
    // fall short of the breaks in the text.
    void Line(const std::string& s) {
        text += s;
        text += "\r\n";
        ++lines;
    }

    // The block that documents the file: description over a few lines, author, version.
    void FileBlock(const std::string& what) {
        Line("'@desc " + what + " " + Sentence(rng_, 5, 9));
        // The draw stands in the initialiser and the loop counts down, so the number of lines is
        // drawn once. In the condition it would be drawn again on every pass.
        for (int i = rng_.Between(1, 3); i > 0; --i) {
            Line("'      " + Sentence(rng_, 6, 12));
        }
        if (rng_.Chance(30)) {
            Line("'@param " + std::string(rng_.Pick(kNouns)) + "Id " + Sentence(rng_, 3, 7));
        }
        Line("'@author " + std::string(rng_.Pick(kNouns)) + " Team");
        Line("'@version " + std::to_string(rng_.Between(1, 4)) + "." +
             std::to_string(rng_.Between(0, 9)));
        if (rng_.Chance(50)) {
            Line("'@since " + std::to_string(rng_.Between(1998, 2004)));
        }
    }

    // One documented procedure with its body. Indent is the ASP pages' script indentation.
    void Procedure(int index, const std::string& indent) {
        // The index ends the name, and the words hold no digit, so procedures with different
        // indexes never share a name: Get, Order and 3 give GetOrder3.
        const bool isFunction = rng_.Chance(60);
        const bool isPublic = rng_.Chance(65);
        const std::string name =
            std::string(rng_.Pick(kVerbs)) + rng_.Pick(kNouns) + std::to_string(index);
        std::vector<Param> params;
        for (int i = rng_.Between(0, 4); i > 0; --i) {
            const int t = rng_.Below(7);
            params.push_back({std::string(kPrefixOf[t]) + rng_.Pick(kNouns), kTypes[t]});
        }
        // Drawn for a Sub as well, although it is written for a Function alone, so both kinds take
        // the same number of draws here.
        const std::string retType = rng_.Pick(kTypes);

        // The comment block above the declaration.
        const std::string c = indent + "'";
        Line(c + "@desc " + Sentence(rng_, 3, 7));
        for (int i = rng_.Between(0, 2); i > 0; --i) {
            Line(c + "      " + Sentence(rng_, 3, 8));
        }
        if (rng_.Chance(15)) {
            Line(c);  // an empty comment line inside the block
        }
        for (const Param& p : params) {
            std::string line = c + "@param " + p.name + " " + Sentence(rng_, 2, 6);
            if (rng_.Chance(10)) {
                line += " Use \"" + std::string(rng_.Pick(kWords)) + "\" for none.";
            }
            Line(line);
        }
        if (isFunction) {
            Line(c + "@return " + Sentence(rng_, 2, 6));
        }
        if (rng_.Chance(30)) {
            Line(c + "@since " + std::to_string(rng_.Between(1, 3)) + "." +
                 std::to_string(rng_.Between(0, 9)));
        }
        if (rng_.Chance(25)) {
            Line(c + "@example x = " + name + "(" + std::to_string(rng_.Between(1, 99)) + ")");
        }
        if (rng_.Chance(10)) {
            Line("");  // a blank line between the block and its declaration
        }

        // The declaration, continued over several lines when it has many parameters.
        std::string decl = indent + (isPublic ? "Public " : "Private ") +
                           (isFunction ? "Function " : "Sub ") + name + "(";
        // Three or four parameters give one continued declaration. With three, i = 1 is the odd
        // index that still has a successor: the line ends in ", _" and the third parameter starts
        // the next line. With four, i = 3 is odd too but is the last, so no second break follows.
        const bool continued = params.size() >= 3;
        for (std::size_t i = 0; i < params.size(); ++i) {
            decl += (rng_.Chance(50) ? "ByVal " : "") + params[i].name + " As " + params[i].type;
            if (i + 1 < params.size()) {
                decl += ",";
                if (continued && i % 2 == 1) {
                    Line(decl + " _");
                    decl = indent + "    ";
                } else {
                    decl += " ";
                }
            }
        }
        decl += ")";
        if (isFunction) {
            decl += " As " + retType;
        }
        if (rng_.Chance(10)) {
            decl += " ' " + Sentence(rng_, 2, 4);
        }
        Line(decl);
        if (rng_.Chance(10)) {
            Line(indent + "    '@usage Call " + name + " once per request.");
        }

        // The body: declarations, a loop, assignments, with trailing comments.
        const std::string b = indent + "    ";
        Line(b + "Dim lIndex As Long ' counter");
        Line(b + "Dim cWork As String");
        for (int i = rng_.Between(0, 2); i > 0; --i) {
            // The countdown value ends the name, so two such variables differ even when the same
            // noun is drawn twice, as in Order2 and Order1.
            Line(b + "Dim " + std::string(rng_.Pick(kNouns)) + std::to_string(i) + " As " +
                 rng_.Pick(kTypes));
        }
        Line(b + "cWork = \"" + Sentence(rng_, 2, 5) + "\"");
        Line(b + "For lIndex = 1 To " + std::to_string(rng_.Between(2, 50)));
        Line(b + "    If Len(cWork) > lIndex Then ' " + Sentence(rng_, 2, 4));
        Line(b + "        cWork = cWork & \"-\"");
        Line(b + "    End If");
        Line(b + "Next lIndex");
        if (rng_.Chance(60)) {
            Line(b + "Select Case lIndex");
            for (int i = rng_.Between(1, 3); i > 0; --i) {
                Line(b + "Case " + std::to_string(i));
                Line(b + "    lIndex = " + std::to_string(i * 2));
            }
            Line(b + "Case Else");
            Line(b + "    lIndex = 0");
            Line(b + "End Select");
        }
        for (int i = rng_.Between(0, 2); i > 0; --i) {
            Line(b + "' " + Sentence(rng_, 2, 5));
            Line(b + "Call " + std::string(rng_.Pick(kVerbs)) + rng_.Pick(kNouns) + "(cWork)");
        }
        if (isFunction) {
            // Visual Basic returns what is assigned to the function's own name, so a Sub gets no
            // such line.
            Line(b + name + " = cWork ' result");
        }
        Line(indent + (isFunction ? "End Function" : "End Sub"));
        // Separates the procedures. In an ASP page it holds the two spaces of the indentation, in
        // a module it is empty.
        Line(indent);
    }

    std::string text;
    long lines = 0;

  private:
    Rng& rng_;
};

}  // namespace

const char* Noun(Rng& rng) {
    return rng.Pick(kNouns);
}

// The extension picks the opening lines and whether the script is indented. The procedures are
// numbered from 1, which keeps their names apart within the file.
std::string SourceFile(const std::string& module, const std::string& ext, Rng& rng, int procs,
                       long* lineCount) {
    Writer w(rng);
    const bool asp = ext == "asp" || ext == "inc";
    if (ext == "frm") {
        w.Line("VERSION 5.00");
        w.Line("Begin VB.Form " + module);
        w.Line("   Caption         =   \"" + module + "\"");
        w.Line("   ClientHeight    =   " + std::to_string(rng.Between(3000, 9000)));
        w.Line("   ClientWidth     =   " + std::to_string(rng.Between(4000, 12000)));
        w.Line("   StartUpPosition =   3  'Windows Default");
        w.Line("End");
        w.Line("Attribute VB_Name = \"" + module + "\"");
    } else if (ext == "cls") {
        w.Line("VERSION 1.0 CLASS");
        w.Line("BEGIN");
        w.Line("  MultiUse = -1  'True");
        w.Line("END");
        w.Line("Attribute VB_Name = \"" + module + "\"");
    } else if (ext == "bas") {
        w.Line("Attribute VB_Name = \"" + module + "\"");
    } else if (ext == "asp") {
        w.Line("<%@ Language=VBScript %>");
        w.Line("<%");
    } else {
        w.Line("<%");
    }
    // Option Explicit comes straight after the file's block as a line of code, which keeps the
    // block apart from that of the first procedure.
    w.FileBlock(asp ? "Page " + module + "." : "Module " + module + ".");
    w.Line(asp ? "Option Explicit" : "Option Explicit");
    w.Line("");
    const std::string indent = asp ? "  " : "";
    for (int i = 1; i <= procs; ++i) {
        w.Procedure(i, indent);
    }
    if (asp) {
        w.Line("%>");
        if (ext == "asp") {
            w.Line("<html><head><title>" + module + "</title></head>");
            w.Line("<body><h1><%= Get" + module + "() %></h1></body></html>");
        }
    }
    // Adds to the caller's number instead of setting it, so one variable can total the lines of
    // many files; the caller must give it a starting value.
    if (lineCount != nullptr) {
        *lineCount += w.lines;
    }
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // text would be copied. The Writer ends here and is not read again.
    return std::move(w.text);
}

// Writes procedures until the size is reached or passed, removes whole lines from the end until at
// least 4 bytes are free, and fills the gap with one comment line.
std::string NormalSource(long size, std::uint64_t seed) {
    Rng rng(seed);
    std::string text;
    int block = 0;
    while (static_cast<long>(text.size()) < size) {
        Writer w(rng);
        if (text.empty()) {
            w.Line("Attribute VB_Name = \"modLarge\"");
            w.FileBlock("Module modLarge.");
            w.Line("Option Explicit");
        }
        // The number goes on from one Writer to the next, so names stay distinct across the whole
        // text.
        w.Procedure(++block, "");
        text += w.text;
    }
    // Cut back to the last whole line that fits, then pad a comment line up to the size.
    while (!text.empty() && static_cast<long>(text.size()) > size - 4) {
        // The search starts one byte before the final LF and so finds the end of the line before
        // it. Cutting just after that LF removes exactly the last line; when there is none, the
        // text becomes empty.
        const std::size_t cut = text.rfind('\n', text.size() - 2);
        text.resize(cut == std::string::npos ? 0 : cut + 1);
    }
    // The 2 is for the closing CR LF. With size 1000 and 980 bytes kept, pad is 18: an apostrophe,
    // 17 dashes and the line break make the missing 20 bytes.
    const long pad = size - static_cast<long>(text.size()) - 2;
    if (pad >= 1) {
        text += '\'';
        text.append(static_cast<std::size_t>(pad - 1), '-');
        text += "\r\n";
    }
    return text;
}

// The phrase is in lower case behind an apostrophe, so finding it takes a scan that ignores case
// and also looks inside comments. A count of 0 gives an empty text.
std::string PublicSubSource(long count) {
    std::string text;
    for (long i = 1; i <= count; ++i) {
        text += "' public sub Step";
        text += std::to_string(i);
        text += " is kept for old callers\r\n";
    }
    return text;
}

}  // namespace qm::bench
