/*
 * Turns one source file into a complete HTML page. Both CreateFileReport overloads obtain the text
 * and its stamp, then pass them to PageOfText, which scans the text for procedures and file
 * comments and fetches the header and footer. BuildFileReport joins these into markup without
 * touching a file. A caller that passes a KnownDescription also gets the stamp and the description
 * found by the same scan.
 */
#include "report/FileReport.h"

#include <functional>
#include <string_view>
#include <utility>

#include "core/FileSystem.h"
#include "core/Quillmark.h"
#include "core/TextFile.h"

namespace qm {

using namespace std::string_view_literals;

const std::string_view kBr = "<br>\r\n";
const std::string_view kStyleBlock =
    "<style type=\"text/css\">"
    "<!--"
    "h2 {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 14pt}"
    "p {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "tr {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "body {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "-->"
    "</style>";

namespace {

const std::string_view kParameterTableHead =
    "<table border= 1 width=100%>"
    "<tr><td bgcolor=\"#CCCCCC\"><strong>Parameter</strong></td>"
    "<td bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr>";

// Adds one row per parameter. Null adds none, so a method without a collection still gets a
// complete table from the head and closing tag its caller writes.
void AppendParameterRows(std::string& page, const Parameters* params) {
    if (params == nullptr) {
        return;
    }
    for (const Parameter& p : *params) {
        page += "<tr><td>"sv;
        page += p.ParameterName();
        page += "</td><td>"sv;
        page += p.ParameterDescription();
        page += "</td></tr>"sv;
    }
}

// Counts a missing collection as 0, the same as an empty one.
long ParameterCount(const Method& m) {
    return m.Parameters() ? m.Parameters()->Count() : 0;
}

// At least the bytes of the page, so that it is built without growing: the fixed pieces of a
// section stay below 512 bytes, those of a parameter row below 32, those of the head and the
// closing part below 1,024.
std::size_t PageSizeBound(const std::string& fileName, const Method& fileMethod,
                          const Methods& procedures, const std::string& header,
                          const std::string& footer) {
    // The bytes one section may take. Two parameters with names of 3 and 5 bytes and descriptions
    // of 10 and 20 add 64 + 38 = 102 to the 512 and the method's own texts; the 32 per row covers
    // 27 bytes of tags.
    const auto fields = [](const Method& m) {
        std::size_t n = 512 + m.MethodName().size() + m.Description().size() + m.Example().size() +
                        m.ReturnValue().size() + m.Since().size() + m.Usage().size() +
                        m.Author().size() + m.Version().size();
        if (m.Parameters()) {
            for (const Parameter& p : *m.Parameters()) {
                n += 32 + p.ParameterName().size() + p.ParameterDescription().size();
            }
        }
        return n;
    };
    // The file name counts twice, for the title and for the heading. The file's section does not
    // print all the texts that fields counts, which just makes the bound larger.
    std::size_t n = 1024 + 2 * fileName.size() + header.size() + footer.size() + fields(fileMethod);
    for (const Method& m : procedures) {
        n += fields(m);
    }
    return n;
}

}  // namespace

// The file's own section comes first, then one per procedure in collection order. The name, Since
// and Usage of fileMethod are not printed.
std::string BuildFileReport(const std::string& fileName, const Method& fileMethod,
                            const Methods& procedures, const std::string& header,
                            const std::string& footer) {
    std::string page;
    page.reserve(PageSizeBound(fileName, fileMethod, procedures, header, footer));
    page += "<html><head><title>"sv;
    page += fileName;
    page += "</title>"sv;
    page += kStyleBlock;
    page += "</head>"sv;
    page += kBr;
    page += header;

    page += "<h2>"sv;
    page += fileName;
    page += "</h2>"sv;
    page += kBr;
    page += fileMethod.Description();
    page += kBr;
    // Here "None" takes the place of an empty table, while the procedure sections below write the
    // table head even when no rows follow.
    if (ParameterCount(fileMethod) > 0) {
        page += "<h4>Parameters</h4>"sv;
        page += kBr;
        page += kParameterTableHead;
        AppendParameterRows(page, fileMethod.Parameters().get());
        page += "</table>"sv;
    } else {
        page += "<h4>Parameters</h4> None"sv;
    }
    page += kBr;
    page += "<strong>Return Value</strong>&nbsp;"sv;
    page += fileMethod.ReturnValue();
    page += kBr;
    page += "<strong>Author</strong>&nbsp;"sv;
    page += fileMethod.Author();
    page += kBr;
    page += "<strong>Version</strong>&nbsp;"sv;
    page += fileMethod.Version();
    page += kBr;
    page += "<strong>Example</strong>"sv;
    page += kBr;
    page += fileMethod.Example();
    page += kBr;
    page += kBr;
    page += kBr;

    for (const Method& m : procedures) {
        page += "<h3>Method: "sv;
        page += m.MethodName();
        page += "</h3>"sv;
        page += kBr;
        page += m.Description();
        page += kBr;
        page += "<h4>Parameters</h4>"sv;
        page += kBr;
        page += kParameterTableHead;
        AppendParameterRows(page, m.Parameters().get());
        page += "</table>"sv;
        page += kBr;
        page += "<strong>Return Value</strong>&nbsp;"sv;
        page += m.ReturnValue();
        page += kBr;
        page += "<strong>Since</strong>&nbsp;"sv;
        page += m.Since();
        page += kBr;
        page += "<strong>Usage</strong>&nbsp;"sv;
        page += m.Usage();
        page += kBr;
        page += "<strong>Example</strong>"sv;
        page += kBr;
        page += m.Example();
        page += kBr;
        page += kBr;
        page += kBr;
    }

    page += "<hr>"sv;
    page += footer;
    page += "</html>"sv;
    return page;
}

namespace {

// The name comes from a callback so that it is looked up after the scan. If the lookup throws,
// known is already filled and the settings have not been read.
std::string PageOfText(std::string text, const FileStamp& stamp, std::string cFileName,
                       const std::function<std::string()>& fileName, PageSettings& settings,
                       Prompts& prompts, KnownDescription* known) {
    Quillmark scanner(prompts);
    scanner.ReadTextIntoCollection(std::move(text));
    Methods procedures;
    scanner.GetFunctions(procedures);
    Methods fileMethods;
    scanner.getFileComments(cFileName, fileMethods);
    if (known != nullptr) {
        known->stamp = stamp;
        known->description.clear();
        // Joins the descriptions of all file comments, as FileDescription does, whereas the page
        // shows that of Item(1) alone. The clear above keeps text from an earlier use out of the
        // result.
        for (const Method& m : fileMethods) {
            known->description += m.Description();
        }
    }

    const std::string name = fileName();
    const PageSettings::Frame frame = settings.HeaderAndFooter();
    return BuildFileReport(name, fileMethods.Item(1), procedures, frame.header, frame.footer);
}

}  // namespace

std::string CreateFileReport(const std::string& cFileName, PageSettings& settings, Prompts& prompts,
                             KnownDescription* known) {
    FileStamp stamp;
    std::string text = ReadTextFile(cFileName, prompts, &stamp);
    // PageOfText calls the lambda before it returns, so capturing the path by reference is enough.
    return PageOfText(
        std::move(text), stamp, cFileName,
        [&] { return FileSystemObject().GetFile(cFileName).Name(); }, settings, prompts, known);
}

// Reads through opened if it is given and open, otherwise through file, and takes the page's name
// from file without a lookup by path.
std::string CreateFileReport(const std::string& cFileName, const File& file, PageSettings& settings,
                             Prompts& prompts, KnownDescription* known, OpenedFile* opened) {
    FileStamp stamp;
    std::string text;
    // The try covers just the read, so an FsError while the page is built goes to the caller
    // instead of starting over. The fallback begins with known unchanged, since PageOfText is what
    // fills it.
    try {
        if (opened != nullptr && opened->IsOpen()) {
            stamp = opened->Stamp();
            text = opened->ReadAll();
        } else {
            text = FileSystemObject().ReadAll(file, &stamp);
        }
    } catch (const FsError&) {
        // Whatever went wrong is found and told as a page made from the path alone tells it.
        return CreateFileReport(cFileName, settings, prompts, known);
    }
    return PageOfText(
        std::move(text), stamp, cFileName, [&] { return file.Name(); }, settings, prompts, known);
}

}  // namespace qm
