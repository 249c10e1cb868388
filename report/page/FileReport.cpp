#include "report/page/FileReport.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/Quillmark.h"
#include "core/scan/TagParser.h"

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

long ParameterCount(const Method& m) {
    return m.Parameters() ? m.Parameters()->Count() : 0;
}

// The fixed pieces of a section stay below 512 bytes, those of a parameter row below 32,
// those of the head and the closing part below 1,024.
std::size_t SectionSizeBound(const Method& m) {
    std::size_t n = 512 + m.MethodName().size() + m.Description().size() + m.Example().size() +
                    m.ReturnValue().size() + m.Since().size() + m.Usage().size() +
                    m.Author().size() + m.Version().size() + m.SeeAlso().size();
    if (m.Parameters()) {
        for (const Parameter& p : *m.Parameters()) {
            n += 32 + p.ParameterName().size() + p.ParameterDescription().size();
        }
    }
    return n;
}

std::size_t HeadAndTailSizeBound(const std::string& fileName, const Method& fileMethod,
                                 const std::string& header, const std::string& footer) {
    return 1024 + 2 * fileName.size() + header.size() + footer.size() +
           SectionSizeBound(fileMethod);
}

// The See Also line, only where there is a text: the default reading has none.
void AppendSeeAlso(std::string& page, std::string_view seeAlso) {
    if (!seeAlso.empty()) {
        page += "<strong>See Also</strong>&nbsp;"sv;
        page += seeAlso;
        page += kBr;
    }
}

// The page up to its first procedure: head, header and the file's own block.
void AppendHead(std::string& page, const std::string& fileName, const Method& fileMethod,
                const std::string& header) {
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
    AppendSeeAlso(page, fileMethod.SeeAlso());
    page += "<strong>Example</strong>"sv;
    page += kBr;
    page += fileMethod.Example();
    page += kBr;
    page += kBr;
    page += kBr;
}

void AppendTail(std::string& page, const std::string& footer) {
    page += "<hr>"sv;
    page += footer;
    page += "</html>"sv;
}

// The section of one procedure. `texts` appends what the page shows: Name(page),
// Field(page, tag) and Rows(page), the rows of the parameter table.
template <class Texts>
void AppendSection(std::string& page, const Texts& texts) {
    page += "<h3>Method: "sv;
    texts.Name(page);
    page += "</h3>"sv;
    page += kBr;
    texts.Field(page, kDescTag);
    page += kBr;
    page += "<h4>Parameters</h4>"sv;
    page += kBr;
    page += kParameterTableHead;
    texts.Rows(page);
    page += "</table>"sv;
    page += kBr;
    page += "<strong>Return Value</strong>&nbsp;"sv;
    texts.Field(page, kReturnTag);
    page += kBr;
    page += "<strong>Since</strong>&nbsp;"sv;
    texts.Field(page, kSinceTag);
    page += kBr;
    page += "<strong>Usage</strong>&nbsp;"sv;
    texts.Field(page, kUsageTag);
    page += kBr;
    AppendSeeAlso(page, texts.SeeAlso());
    page += "<strong>Example</strong>"sv;
    page += kBr;
    texts.Field(page, kExampleTag);
    page += kBr;
    page += kBr;
    page += kBr;
}

// The texts of a Method, as it keeps them.
struct MethodTexts {
    const Method& m;

    void Name(std::string& page) const { page += m.MethodName(); }
    std::string_view SeeAlso() const { return m.SeeAlso(); }
    void Field(std::string& page, Tag tag) const {
        switch (tag) {
            case kDescTag:
                page += m.Description();
                break;
            case kReturnTag:
                page += m.ReturnValue();
                break;
            case kSinceTag:
                page += m.Since();
                break;
            case kUsageTag:
                page += m.Usage();
                break;
            case kExampleTag:
                page += m.Example();
                break;
            default:
                break;
        }
    }
    void Rows(std::string& page) const { AppendParameterRows(page, m.Parameters().get()); }
};

// The texts of a declaration the walk has just found, turned on their way into the page as
// its Method would keep them, so that the page is written without making the Method.
struct FoundTexts {
    std::string_view declaration;
    const TagValues& values;

    void Name(std::string& page) const { AppendWithLineBreaks(page, declaration); }
    std::string_view SeeAlso() const { return values.SeeAlso(); }
    void Field(std::string& page, Tag tag) const {
        if (tag == kDescTag && values.Made()) {
            page += values.MadeDescription();
            return;
        }
        AppendWithLineBreaks(page, values.Field(tag));
    }
    void Rows(std::string& page) const {
        for (std::string_view text : values.ParameterTexts()) {
            const auto [name, description] = SplitParameter(text);
            page += "<tr><td>"sv;
            AppendParameterText(page, name);
            page += "</td><td>"sv;
            AppendParameterText(page, description);
            page += "</td></tr>"sv;
        }
    }
};

// What the section of a declaration found adds to the page at most: its fixed pieces stay
// below 512 bytes and those of a parameter row below 32, a tag's text at most doubles, each
// apostrophe becoming a CR LF pair, and a description or See Also made in the extended
// reading goes in as it is.
std::size_t SectionSizeBound(std::string_view declaration, const TagValues& values) {
    std::size_t n =
        512 + 2 * declaration.size() + values.MadeDescription().size() + values.SeeAlso().size();
    for (const Tag tag : {kDescTag, kReturnTag, kSinceTag, kUsageTag, kExampleTag}) {
        n += 2 * values.Field(tag).size();
    }
    for (const std::string_view text : values.ParameterTexts()) {
        n += 32 + 2 * text.size();
    }
    return n;
}

// The page's text and, when there is one, the PageRoom told of its room. With a room the text
// never grows by itself: room is made ahead of every piece, at least twice the room before
// (as a string grows by itself), and taken before it is allocated, with the old room still
// held while the text moves over.
class GrowingPage {
  public:
    GrowingPage(std::string& page, PageRoom* room) : page_(page), room_(room) {}
    GrowingPage(const GrowingPage&) = delete;
    GrowingPage& operator=(const GrowingPage&) = delete;

    std::string& Text() { return page_; }
    bool Counted() const { return room_ != nullptr; }

    // Room for `bytes` in all.
    void Reserve(std::size_t bytes) {
        if (bytes <= page_.capacity()) {
            return;
        }
        if (room_ == nullptr) {
            page_.reserve(bytes);
            return;
        }
        const std::size_t room = std::max(bytes, 2 * page_.capacity());
        Change(room + 1, [&] { page_.reserve(room); });
    }
    // Room for `bytes` more than the text holds; only a counted page makes it ahead.
    void MakeRoom(std::size_t bytes) {
        if (room_ != nullptr) {
            Reserve(page_.size() + bytes);
        }
    }
    // Gives back the room a page far smaller than it keeps, so that a page held until its
    // turn takes about its size.
    void Fit() {
        if (page_.capacity() <= 2 * page_.size() + 4096) {
            return;
        }
        if (room_ == nullptr) {
            page_.shrink_to_fit();
            return;
        }
        Change(page_.size() + 1, [&] { page_.shrink_to_fit(); });
    }

  private:
    // The bytes the text's room takes on the heap (none while it fits in the string itself).
    static std::size_t HeapRoom(const std::string& s) {
        static const std::size_t local = std::string().capacity();
        return s.capacity() > local ? s.capacity() + 1 : 0;
    }

    // Runs `resize`, which allocates at most `bytes` before it lets go of the old room.
    template <class Resize>
    void Change(std::size_t bytes, Resize resize) {
        room_->Take(bytes);
        told_ += bytes;
        resize();
        const std::size_t now = HeapRoom(page_);
        if (told_ > now) {
            room_->Give(told_ - now);
        } else if (now > told_) {
            room_->Take(now - told_);
        }
        told_ = now;
    }

    std::string& page_;
    PageRoom* const room_;
    std::size_t told_ = 0;  // the room the PageRoom was told the text holds
};

class SectionWriter : public CommentWalker::Sink {
  public:
    explicit SectionWriter(GrowingPage& page) : page_(page) {}
    void Procedure(std::string& declaration, TagValues& values) override {
        if (page_.Counted()) {
            page_.MakeRoom(SectionSizeBound(declaration, values));
        }
        AppendSection(page_.Text(), FoundTexts{declaration, values});
    }

  private:
    GrowingPage& page_;
};

}  // namespace

std::string BuildFileReport(const std::string& fileName, const Method& fileMethod,
                            const Methods& procedures, const std::string& header,
                            const std::string& footer) {
    // Built without growing.
    std::size_t bound = HeadAndTailSizeBound(fileName, fileMethod, header, footer);
    for (const Method& m : procedures) {
        bound += SectionSizeBound(m);
    }
    std::string page;
    page.reserve(bound);
    AppendHead(page, fileName, fileMethod, header);
    for (const Method& m : procedures) {
        AppendSection(page, MethodTexts{m});
    }
    AppendTail(page, footer);
    return page;
}

namespace {

// The page of a text, written as its declarations are found: the same page as BuildFileReport
// makes of the file's Methods, without the Methods of its procedures.
std::string PageOfText(SourceText text, const FileStamp& stamp, std::string cFileName,
                       const std::function<std::string()>& fileName, PageSettings& settings,
                       Prompts& prompts, KnownDescription* known, PageRoom* room) {
    const Reading reading = settings.ReadingMode();
    const std::size_t textSize = text.size();
    Quillmark scanner(prompts, reading);
    scanner.ReadTextIntoCollection(std::move(text));
    Methods fileMethods;
    scanner.getFileComments(cFileName, fileMethods);
    const Method& fileMethod = fileMethods.Item(1);
    if (known != nullptr) {
        known->stamp = stamp;
        known->description = fileMethod.Description();
    }

    const std::string name = fileName();
    const PageSettings::Frame frame = settings.HeaderAndFooter();
    // Most pages are smaller than their source; a larger one grows as it is written.
    std::string page;
    GrowingPage growing(page, room);
    growing.Reserve(HeadAndTailSizeBound(name, fileMethod, frame.header, frame.footer) + textSize);
    AppendHead(page, name, fileMethod, frame.header);
    SectionWriter sections(growing);
    scanner.GetFunctions(sections);
    growing.MakeRoom(frame.footer.size() + 16);
    AppendTail(page, frame.footer);
    // A source of plain code gives a page far smaller than the room made for it.
    growing.Fit();
    return page;
}

}  // namespace

std::string CreateFileReport(const std::string& cFileName, PageSettings& settings, Prompts& prompts,
                             KnownDescription* known, PageRoom* room) {
    FileStamp stamp;
    std::string text = ReadTextFile(cFileName, prompts, &stamp);
    return PageOfText(
        std::move(text), stamp, cFileName,
        [&] { return FileSystemObject().GetFile(cFileName).Name(); }, settings, prompts, known,
        room);
}

std::string CreateFileReport(const std::string& cFileName, const File& file, PageSettings& settings,
                             Prompts& prompts, KnownDescription* known, OpenedFile* opened,
                             PageRoom* room) {
    FileStamp stamp;
    SourceText text;
    try {
        if (opened != nullptr && opened->IsOpen()) {
            stamp = opened->Stamp();
            text = opened->ReadSource();
        } else {
            text = FileSystemObject().ReadSource(file, &stamp);
        }
    } catch (const FsError&) {
        // Whatever went wrong is found and told as a page made from the path alone tells it.
        return CreateFileReport(cFileName, settings, prompts, known, room);
    }
    return PageOfText(
        std::move(text), stamp, cFileName, [&] { return file.Name(); }, settings, prompts, known,
        room);
}

}  // namespace qm
