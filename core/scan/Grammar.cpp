#include "core/scan/Grammar.h"

#include <algorithm>
#include <utility>

#include "core/base/Ascii.h"

namespace qm {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// The words of a declaration head, and the other words the grammar reads.
enum class Word : unsigned char {
    kOther,
    kPublic,
    kPrivate,
    kFriend,
    kDefault,
    kStatic,
    kDeclare,
    kPtrSafe,
    kFunction,
    kSub,
    kProperty,
    kGet,
    kLet,
    kSet,
    kEvent,
    kOptional,
    kByVal,
    kByRef,
    kParamArray,
};

constexpr std::pair<std::string_view, Word> kWords[] = {
    {"public", Word::kPublic},     {"private", Word::kPrivate},   {"friend", Word::kFriend},
    {"default", Word::kDefault},   {"static", Word::kStatic},     {"declare", Word::kDeclare},
    {"ptrsafe", Word::kPtrSafe},   {"function", Word::kFunction}, {"sub", Word::kSub},
    {"property", Word::kProperty}, {"get", Word::kGet},           {"let", Word::kLet},
    {"set", Word::kSet},           {"event", Word::kEvent},       {"optional", Word::kOptional},
    {"byval", Word::kByVal},       {"byref", Word::kByRef},       {"paramarray", Word::kParamArray},
};

Word WordOf(std::string_view w) {
    // No word of the table is shorter than three bytes or longer than ten; most words of code
    // are told apart from those of the table by their size and first letter.
    if (w.size() < 3 || w.size() > 10) {
        return Word::kOther;
    }
    const char first = ToLowerAscii(w[0]);
    for (const auto& [text, word] : kWords) {
        if (text.size() == w.size() && text[0] == first && EqualsIgnoringCase(w, text)) {
            return word;
        }
    }
    return Word::kOther;
}

bool IsScope(Word w) {
    return w == Word::kPublic || w == Word::kPrivate || w == Word::kFriend;
}

bool IsAccessor(Word w) {
    return w == Word::kGet || w == Word::kLet || w == Word::kSet;
}

// The words of a text one after the other: each a run of name bytes after the blanks before
// it, empty at a byte that is neither.
class WordReader {
  public:
    explicit WordReader(std::string_view text) : text_(text) {}

    Word Next() {
        const std::size_t from = at_;
        while (at_ < text_.size() && IsBlankByte(text_[at_])) {
            ++at_;
        }
        blanks_ = at_ > from;
        start_ = at_;
        while (at_ < text_.size() && IsNameByte(text_[at_])) {
            ++at_;
        }
        return WordOf(Text());
    }
    std::string_view Text() const { return text_.substr(start_, at_ - start_); }
    std::size_t Start() const { return start_; }
    // Whether blanks stood before the word last read.
    bool Blanks() const { return blanks_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t start_ = 0;
    bool blanks_ = false;
};

}  // namespace

std::string_view NameAt(std::string_view text) {
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        return close == npos ? text : text.substr(0, close + 1);
    }
    std::size_t n = 0;
    while (n < text.size() && IsNameByte(text[n])) {
        ++n;
    }
    return text.substr(0, n);
}

std::string_view BareName(std::string_view name) {
    if (name.empty() || name.front() != '[') {
        return name;
    }
    name.remove_prefix(1);
    if (!name.empty() && name.back() == ']') {
        name.remove_suffix(1);
    }
    return name;
}

LinePart ReadingText(std::string_view line) {
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    std::size_t e = line.size();
    if (line.size() - b >= 2 && line[b] == '<' && line[b + 1] == '%' &&
        (line.size() - b == 2 || (line[b + 2] != '@' && line[b + 2] != '='))) {
        b += 2;
        while (b < line.size() && IsBlankByte(line[b])) {
            ++b;
        }
        const std::size_t close = line.find("%>", b);
        if (close != npos) {
            e = close;
        }
    }
    return {b, e - b};
}

namespace {

// Reads the head off the front of the text; with kKeep also its words and the name after
// them into `form`. Without, only what tells the head is looked at: the scanner asks for it
// on many lines.
template <bool kKeep>
Head Read(std::string_view text, DeclarationForm& form) {
    WordReader words(text);
    Word w = words.Next();
    // Every word of the head stands at its place and has blanks after it.
    bool spaced = !words.Blanks();
    const auto take = [&] {
        if constexpr (kKeep) {
            form.words[form.count++] = words.Text();
        }
        w = words.Next();
        spaced = spaced && words.Blanks();
    };
    bool scoped = false;
    bool modified = false;  // Default or Static
    bool declared = false;  // Declare
    if (IsScope(w)) {
        scoped = true;
        take();
    }
    if (w == Word::kDefault) {
        modified = true;
        take();
    }
    if (w == Word::kStatic) {
        modified = true;
        take();
    }
    if (w == Word::kDeclare) {
        declared = true;
        take();
        if (w == Word::kPtrSafe) {
            take();
        }
    }
    Word kind = Word::kOther;
    if (w == Word::kProperty) {
        take();
        if (IsAccessor(w)) {
            kind = Word::kProperty;
            take();
        }
    } else if (w == Word::kFunction || w == Word::kSub || w == Word::kEvent) {
        kind = w;
        take();
    }
    const std::size_t nameAt = words.Start();
    if constexpr (kKeep) {
        form.scoped = scoped;
        form.nameAt = nameAt;
        form.name = NameAt(text.substr(nameAt));
    }
    const bool procedure = kind == Word::kFunction || kind == Word::kSub;
    const bool head = kind != Word::kOther && (!declared || (procedure && !modified)) &&
                      (kind != Word::kEvent || (!declared && !modified));
    if (!head || !spaced || nameAt == text.size() || !BeginsName(text[nameAt])) {
        return Head::kNone;
    }
    return declared || kind == Word::kEvent ? Head::kBodyless : Head::kProcedure;
}

}  // namespace

DeclarationForm ReadDeclaration(std::string_view text) {
    DeclarationForm form;
    form.head = Read<true>(text, form);
    return form;
}

Head HeadOf(std::string_view text) {
    // Told by the first two letters: pu, pr, fr, de, ev, st, fu, su, in either case.
    if (text.size() < 4) {
        return Head::kNone;
    }
    const char a = static_cast<char>(text[0] | 0x20);
    const char b = static_cast<char>(text[1] | 0x20);
    const bool maybe = (a == 'p' && (b == 'u' || b == 'r')) ||
                       (a == 'f' && (b == 'r' || b == 'u')) || (a == 'd' && b == 'e') ||
                       (a == 'e' && b == 'v') || (a == 's' && (b == 't' || b == 'u'));
    if (!maybe) {
        return Head::kNone;
    }
    DeclarationForm unused;
    return Read<false>(text, unused);
}

LineHead HeadOfLine(std::string_view line) {
    const LinePart t = ReadingText(line);
    return {HeadOf(line.substr(t.pos, t.size)), t};
}

std::string DeclarationOnOneLine(std::string_view declaration) {
    std::string s;
    s.reserve(declaration.size());
    for (std::size_t i = 0; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '_' && i + 1 < declaration.size() && declaration[i + 1] == '\n') {
            s += ' ';
        } else {
            s += c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    return s;
}

namespace {

bool IsSeparator(char c) {
    return IsBlankByte(c) || c == '\n' || c == '\r';
}

// The name of one parameter of a parameter list, without its keywords, type and default.
std::string_view ParameterNameOf(std::string_view item) {
    std::size_t p = 0;
    for (;;) {
        while (p < item.size() && IsSeparator(item[p])) {
            ++p;
        }
        std::size_t e = p;
        while (e < item.size() && IsNameByte(item[e])) {
            ++e;
        }
        const Word w = WordOf(item.substr(p, e - p));
        const bool keyword = w == Word::kOptional || w == Word::kByVal || w == Word::kByRef ||
                             w == Word::kParamArray;
        if (!keyword || (e < item.size() && !IsSeparator(item[e]))) {
            return NameAt(item.substr(p));
        }
        p = e;
    }
}

}  // namespace

std::vector<std::string> DeclaredParameters(std::string_view declaration) {
    const std::string text = DeclarationOnOneLine(declaration);
    std::vector<std::string> names;
    // The list starts at the first parenthesis; a comment or a string before it means none.
    const std::size_t open = text.find_first_of("('\"");
    if (open == npos || text[open] != '(') {
        return names;
    }
    int depth = 1;
    bool inString = false;
    std::size_t itemStart = open + 1;
    for (std::size_t i = open + 1; i < text.size() && depth > 0; ++i) {
        const char c = text[i];
        if (inString || c == '"') {
            inString = c == '"' ? !inString : inString;
            continue;
        }
        if (c == '\'') {
            break;  // a comment: the list was not closed on the declaration
        }
        if (c == '(') {
            ++depth;
        } else if ((c == ')' && --depth == 0) || (c == ',' && depth == 1)) {
            const std::string_view name =
                ParameterNameOf(std::string_view(text).substr(itemStart, i - itemStart));
            if (!name.empty()) {
                names.emplace_back(name);
            }
            itemStart = i + 1;
        }
    }
    return names;
}

std::string Unquoted(std::string_view inside) {
    std::string out;
    out.reserve(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        out += inside[i];
        if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"') {
            ++i;
        }
    }
    return out;
}

}  // namespace qm
