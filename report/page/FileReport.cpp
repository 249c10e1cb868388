#include "report/page/FileReport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/FieldView.h"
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

// Which section of the page: the file's own writes "None" where it has no parameters, a
// procedure's always writes the table.
enum class Section { kFile, kProcedure };

constexpr std::span<const Field> FieldsOf(Section section) {
    if (section == Section::kFile) {
        return kFileFields;
    }
    return kProcedureFields;
}

// What opens each field in the page's template, made once from the fields' captions (a tag
// has the same caption in every section): "<h4>Parameters</h4>", the short fields' captions
// in bold with a blank after them, the example's in bold on a line of its own.
const std::string& LabelOf(const Field& field) {
    static const auto labels = [] {
        std::array<std::string, kSeeTag + 1> made;
        for (const std::span<const Field> fields :
             {FieldsOf(Section::kFile), FieldsOf(Section::kProcedure)}) {
            for (const Field& f : fields) {
                const std::string caption(f.caption);
                const auto at = static_cast<std::size_t>(f.tag);
                switch (f.tag) {
                    case kDescTag:
                        break;
                    case kParamTag:
                        made[at] = "<h4>" + caption + "</h4>";
                        break;
                    case kExampleTag:
                        made[at] = "<strong>" + caption + "</strong>" + std::string(kBr);
                        break;
                    default:
                        made[at] = "<strong>" + caption + "</strong>&nbsp;";
                        break;
                }
            }
        }
        return made;
    }();
    return labels[static_cast<std::size_t>(field.tag)];
}

void AppendParameters(std::string& page, const Field& field, const FieldView& texts,
                      Section section) {
    page += LabelOf(field);
    const std::size_t count = texts.ParameterCount();
    if (section == Section::kFile && count == 0) {
        page += " None"sv;
        page += kBr;
        return;
    }
    page += kBr;
    page += kParameterTableHead;
    for (std::size_t i = 0; i < count; ++i) {
        const ParameterRow row = texts.Parameter(i);
        page += "<tr><td>"sv;
        row.name.AppendTo(page);
        page += "</td><td>"sv;
        row.description.AppendTo(page);
        page += "</td></tr>"sv;
    }
    page += "</table>"sv;
    page += kBr;
}

// A section's fields in the page's fixed template: every field, also without text, but for
// those only the extended reading fills.
template <Section section>
void AppendFields(std::string& page, const FieldView& texts) {
    // Unrolled, the case of each field is settled where the page is compiled: the page of a
    // large project writes this loop hundreds of thousands of times.
#pragma GCC unroll 8
    for (const Field& field : FieldsOf(section)) {
        switch (field.tag) {
            case kDescTag:
                texts.Text(field.tag).AppendTo(page);
                page += kBr;
                break;
            case kParamTag:
                AppendParameters(page, field, texts, section);
                break;
            case kExampleTag:
                page += LabelOf(field);
                texts.Text(field.tag).AppendTo(page);
                page += kBr;
                page += kBr;
                page += kBr;
                break;
            default: {
                const FieldText text = texts.Text(field.tag);
                if (field.extendedOnly && text.Empty()) {
                    break;
                }
                page += LabelOf(field);
                text.AppendTo(page);
                page += kBr;
                break;
            }
        }
    }
}

// A Method's name as it keeps it; a declaration just found, as its Method would keep it.
FieldText NameOf(const Method& m) {
    return {m.MethodName(), FieldText::Form::kKept};
}
FieldText NameOf(std::string_view declaration) {
    return {declaration, FieldText::Form::kTagText};
}

// What a section adds to the page at most: its fixed pieces stay below 512 bytes and those of
// a parameter row below 32; its texts are bound by the view.
std::size_t SectionSizeBound(const FieldText& name, const FieldView& texts) {
    return 512 + name.SizeBound() + 32 * texts.ParameterCount() + texts.SizeBound();
}

// The fixed pieces of the head and the closing part stay below 1,024 bytes.
std::size_t HeadAndTailSizeBound(const std::string& fileName, const Method& fileMethod,
                                 const std::string& header, const std::string& footer) {
    return 1024 + 2 * fileName.size() + header.size() + footer.size() +
           SectionSizeBound(NameOf(fileMethod), FieldView(fileMethod));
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
    AppendFields<Section::kFile>(page, FieldView(fileMethod));
}

void AppendTail(std::string& page, const std::string& footer) {
    page += "<hr>"sv;
    page += footer;
    page += "</html>"sv;
}

// The section of one procedure, named `name`.
void AppendSection(std::string& page, const FieldText& name, const FieldView& texts) {
    page += "<h3>Method: "sv;
    name.AppendTo(page);
    page += "</h3>"sv;
    page += kBr;
    AppendFields<Section::kProcedure>(page, texts);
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
        const FieldText name = NameOf(declaration);
        const FieldView texts(values);
        if (page_.Counted()) {
            page_.MakeRoom(SectionSizeBound(name, texts));
        }
        AppendSection(page_.Text(), name, texts);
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
        bound += SectionSizeBound(NameOf(m), FieldView(m));
    }
    std::string page;
    page.reserve(bound);
    AppendHead(page, fileName, fileMethod, header);
    for (const Method& m : procedures) {
        AppendSection(page, NameOf(m), FieldView(m));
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
