#include "report/FileReport.h"

#include <functional>

#include "core/FileSystem.h"
#include "core/Quillmark.h"
#include "core/TextFile.h"

namespace qm {

const char* const kBr = "<br>\r\n";
const char* const kStyleBlock =
    "<style type=\"text/css\">"
    "<!--"
    "h2 {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 14pt}"
    "p {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "tr {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "body {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "-->"
    "</style>";

namespace {

const char* const kParameterTableHead =
    "<table border= 1 width=100%>"
    "<tr><td bgcolor=\"#CCCCCC\"><strong>Parameter</strong></td>"
    "<td bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr>";

void AppendParameterRows(std::string& page, const Parameters* params) {
    if (params == nullptr) {
        return;
    }
    for (const Parameter& p : *params) {
        page += "<tr><td>";
        page += p.ParameterName();
        page += "</td><td>";
        page += p.ParameterDescription();
        page += "</td></tr>";
    }
}

long ParameterCount(const Method& m) {
    return m.Parameters() ? m.Parameters()->Count() : 0;
}

// At least the bytes of the page, so that it is built without growing: the fixed pieces of a
// section stay below 512 bytes, those of a parameter row below 32, those of the head and the
// closing part below 1,024.
std::size_t PageSizeBound(const std::string& fileName, const Method& fileMethod,
                          const Methods& procedures, const std::string& header,
                          const std::string& footer) {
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
    std::size_t n = 1024 + 2 * fileName.size() + header.size() + footer.size() + fields(fileMethod);
    for (const Method& m : procedures) {
        n += fields(m);
    }
    return n;
}

}  // namespace

std::string BuildFileReport(const std::string& fileName, const Method& fileMethod,
                            const Methods& procedures, const std::string& header,
                            const std::string& footer) {
    std::string page;
    page.reserve(PageSizeBound(fileName, fileMethod, procedures, header, footer));
    page += "<html><head><title>";
    page += fileName;
    page += "</title>";
    page += kStyleBlock;
    page += "</head>";
    page += kBr;
    page += header;

    page += "<h2>";
    page += fileName;
    page += "</h2>";
    page += kBr;
    page += fileMethod.Description();
    page += kBr;
    if (ParameterCount(fileMethod) > 0) {
        page += "<h4>Parameters</h4>";
        page += kBr;
        page += kParameterTableHead;
        AppendParameterRows(page, fileMethod.Parameters().get());
        page += "</table>";
    } else {
        page += "<h4>Parameters</h4> None";
    }
    page += kBr;
    page += "<strong>Return Value</strong>&nbsp;";
    page += fileMethod.ReturnValue();
    page += kBr;
    page += "<strong>Author</strong>&nbsp;";
    page += fileMethod.Author();
    page += kBr;
    page += "<strong>Version</strong>&nbsp;";
    page += fileMethod.Version();
    page += kBr;
    page += "<strong>Example</strong>";
    page += kBr;
    page += fileMethod.Example();
    page += kBr;
    page += kBr;
    page += kBr;

    for (const Method& m : procedures) {
        page += "<h3>Method: ";
        page += m.MethodName();
        page += "</h3>";
        page += kBr;
        page += m.Description();
        page += kBr;
        page += "<h4>Parameters</h4>";
        page += kBr;
        page += kParameterTableHead;
        AppendParameterRows(page, m.Parameters().get());
        page += "</table>";
        page += kBr;
        page += "<strong>Return Value</strong>&nbsp;";
        page += m.ReturnValue();
        page += kBr;
        page += "<strong>Since</strong>&nbsp;";
        page += m.Since();
        page += kBr;
        page += "<strong>Usage</strong>&nbsp;";
        page += m.Usage();
        page += kBr;
        page += "<strong>Example</strong>";
        page += kBr;
        page += m.Example();
        page += kBr;
        page += kBr;
        page += kBr;
    }

    page += "<hr>";
    page += footer;
    page += "</html>";
    return page;
}

namespace {

std::string PageOfText(const std::string& text, const FileStamp& stamp, std::string cFileName,
                       const std::function<std::string()>& fileName, PageSettings& settings,
                       Prompts& prompts, KnownDescription* known) {
    Quillmark scanner(prompts);
    scanner.ReadTextIntoCollection(text);
    Methods procedures;
    scanner.GetFunctions(procedures);
    Methods fileMethods;
    scanner.getFileComments(cFileName, fileMethods);
    if (known != nullptr) {
        known->stamp = stamp;
        known->description.clear();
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
    const std::string text = ReadTextFile(cFileName, prompts, &stamp);
    return PageOfText(
        text, stamp, cFileName, [&] { return FileSystemObject().GetFile(cFileName).Name(); },
        settings, prompts, known);
}

std::string CreateFileReport(const std::string& cFileName, const File& file, PageSettings& settings,
                             Prompts& prompts, KnownDescription* known, OpenedFile* opened) {
    FileStamp stamp;
    std::string text;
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
        text, stamp, cFileName, [&] { return file.Name(); }, settings, prompts, known);
}

}  // namespace qm
