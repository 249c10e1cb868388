#include "ui/rtf/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace qm {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined read as the replacement
// character. Every other byte has the code point of its own value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar FromWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return QChar(kWindows1252High[byte - 0x80]);
    }
    return QChar(byte);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Qt measures tab stops in pixels of a 96-DPI screen: 15 twips each.
constexpr double kTabPixelsPerTwip = 1.0 / 15.0;

// Bounds that keep absurd values of a damaged file from reaching the layout.
constexpr int kMaxTwips = 31680;  // 22 inches
constexpr int kMaxHalfPoints = 1000;
constexpr int kMaxTabStops = 64;
constexpr std::size_t kMaxDepth = 512;

// Destinations whose content is never shown.
bool IsSkippedDestination(const QByteArray& word) {
    static const char* const kSkipped[] = {"stylesheet",   "info",
                                           "pict",         "object",
                                           "header",       "headerl",
                                           "headerr",      "headerf",
                                           "footer",       "footerl",
                                           "footerr",      "footerf",
                                           "footnote",     "fldinst",
                                           "listtable",    "listoverridetable",
                                           "revtbl",       "rsidtbl",
                                           "xmlnstbl",     "filetbl",
                                           "themedata",    "colorschememapping",
                                           "latentstyles", "datastore",
                                           "generator",    "annotation",
                                           "atnid",        "nonshppict",
                                           "xe",           "tc",
                                           "txe",          "bkmkstart",
                                           "bkmkend",      "private"};
    for (const char* name : kSkipped) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

// The character format that the text words set.
struct CharState {
    int font = -1;  // the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0;
};

// The paragraph format that the text words set.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<int> tabs;
};

// A control word and what it does to the state it sets, given its parameter (hasParam tells
// a written 0 from none).
template <typename Target>
struct WordRule {
    const char* word;
    void (*apply)(Target& target, bool hasParam, int param);
};

// Applies the rule of `word`, if the table has one.
template <typename Target, std::size_t N>
bool ApplyRule(const WordRule<Target> (&rules)[N], const QByteArray& word, Target& target,
               bool hasParam, int param) {
    for (const WordRule<Target>& rule : rules) {
        if (word == rule.word) {
            rule.apply(target, hasParam, param);
            return true;
        }
    }
    return false;
}

// A toggle such as \b is switched on by itself or by a parameter other than 0.
bool IsOn(bool hasParam, int param) {
    return !hasParam || param != 0;
}

// The words of the character format.
const WordRule<CharState> kCharacterWords[] = {
    {"plain", [](CharState& c, bool, int) { c = CharState{}; }},
    {"b", [](CharState& c, bool hasParam, int param) { c.bold = IsOn(hasParam, param); }},
    {"i", [](CharState& c, bool hasParam, int param) { c.italic = IsOn(hasParam, param); }},
    {"ul", [](CharState& c, bool hasParam, int param) { c.underline = IsOn(hasParam, param); }},
    {"ulnone", [](CharState& c, bool, int) { c.underline = false; }},
    {"fs",
     [](CharState& c, bool hasParam, int param) {
         if (!hasParam) {
             c.halfPoints = 24;
         } else if (param > 0) {
             c.halfPoints = std::min(param, kMaxHalfPoints);
         }
     }},
    {"f", [](CharState& c, bool, int param) { c.font = param; }},
    {"cf", [](CharState& c, bool, int param) { c.color = std::max(param, 0); }},
};

void AddTabStop(ParaState& p, int stop) {
    if (stop > 0 && stop <= kMaxTwips && p.tabs.size() < kMaxTabStops && !p.tabs.contains(stop)) {
        p.tabs.append(stop);
        std::sort(p.tabs.begin(), p.tabs.end());
    }
}

// The words of the paragraph format; n is the parameter, 0 when none is written.
const WordRule<ParaState> kParagraphWords[] = {
    {"pard", [](ParaState& p, bool, int) { p = ParaState{}; }},
    {"ql", [](ParaState& p, bool, int) { p.align = Qt::AlignLeft; }},
    {"qc", [](ParaState& p, bool, int) { p.align = Qt::AlignHCenter; }},
    {"qr", [](ParaState& p, bool, int) { p.align = Qt::AlignRight; }},
    {"qj", [](ParaState& p, bool, int) { p.align = Qt::AlignJustify; }},
    {"li", [](ParaState& p, bool, int n) { p.leftIndent = std::clamp(n, 0, kMaxTwips); }},
    {"ri", [](ParaState& p, bool, int n) { p.rightIndent = std::clamp(n, 0, kMaxTwips); }},
    {"fi", [](ParaState& p, bool, int n) { p.firstIndent = std::clamp(n, -kMaxTwips, kMaxTwips); }},
    {"sb", [](ParaState& p, bool, int n) { p.spaceBefore = std::clamp(n, 0, kMaxTwips); }},
    {"sa", [](ParaState& p, bool, int n) { p.spaceAfter = std::clamp(n, 0, kMaxTwips); }},
    {"tx", [](ParaState& p, bool, int n) { AddTabStop(p, n); }},
};

// Words that only add a character, and the character.
constexpr std::pair<const char*, char16_t> kCharacterOfWord[] = {
    {"tab", u'\t'},        {"line", 0x2028},    {"emdash", 0x2014},  {"endash", 0x2013},
    {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}};

// Control symbols (a backslash and one character that is not a letter) that stand for a
// character.
constexpr std::pair<char, char16_t> kCharacterOfSymbol[] = {
    {'\\', u'\\'}, {'{', u'{'},   {'}', u'}'},  {'~', 0x00A0},
    {'-', 0x00AD}, {'_', 0x2011}, {'\t', u'\t'}};

class Parser {
  public:
    Parser(const QByteArray& rtf, QTextDocument& document, double pixelsPerTwip)
        : rtf_(rtf), document_(document), pixelsPerTwip_(pixelsPerTwip), cursor_(&document) {}

    void Run();

  private:
    struct Font {
        QString name;
        QFont::StyleHint hint = QFont::AnyStyle;
        bool nameDone = false;
    };
    enum class Destination { Text, Skip, FontTable, ColorTable };
    struct State {
        CharState chars;
        ParaState para;
        Destination destination = Destination::Text;
        int unicodeSkip = 1;
    };

    void ReadControl();
    void ReadSymbol();
    void ReadHexCharacter();
    void ReadWord();
    std::optional<int> ReadParameter();
    void ControlWord(const QByteArray& word, bool hasParam, int param);
    void TextWord(const QByteArray& word, bool hasParam, int param);
    bool CharacterWord(const QByteArray& word);
    void UnicodeWord(bool hasParam, int param);
    bool DocumentWord(const QByteArray& word, bool hasParam, int param);
    void FontTableWord(const QByteArray& word, int param);
    void Character(QChar c);
    void OpenGroup();
    void CloseGroup();
    void Flush();
    void EnsureBlock();
    void EndParagraph();
    QTextCharFormat CharFormat() const;
    QTextBlockFormat BlockFormat() const;

    const QByteArray& rtf_;
    QTextDocument& document_;
    const double pixelsPerTwip_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;

    std::vector<State> groups_;
    std::size_t overflowDepth_ = 0;  // groups opened beyond kMaxDepth, read as skipped
    State state_;
    bool nextIsIgnorable_ = false;
    int fallbackToSkip_ = 0;
    int defaultFont_ = 0;
    int defaultTab_ = 720;

    std::map<int, Font> fonts_;
    int fontEntry_ = -1;
    QList<QColor> colors_;  // an invalid colour is the automatic one
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool colorGiven_ = false;

    QString pending_;
    bool blockOpen_ = true;  // the document's first block is there to be filled
    bool blockEmpty_ = true;
};

void Parser::Run() {
    document_.clear();
    cursor_ = QTextCursor(&document_);
    const qsizetype size = rtf_.size();
    while (pos_ < size) {
        const char c = rtf_[pos_];
        if (overflowDepth_ > 0) {
            // Too deeply nested to be real text: count the braces, read nothing else.
            if (c == '{') {
                ++overflowDepth_;
            } else if (c == '}') {
                --overflowDepth_;
            } else if (c == '\\' && pos_ + 1 < size) {
                ++pos_;  // an escaped brace must not count
            }
            ++pos_;
            continue;
        }
        switch (c) {
            case '{':
                ++pos_;
                OpenGroup();
                break;
            case '}':
                ++pos_;
                CloseGroup();
                break;
            case '\\':
                ReadControl();
                break;
            case '\r':
            case '\n':
                ++pos_;
                break;
            case '\t':
                ++pos_;
                Character(QChar('\t'));
                break;
            default:
                ++pos_;
                if (static_cast<unsigned char>(c) >= 0x20) {
                    Character(FromWindows1252(static_cast<unsigned char>(c)));
                }
                break;
        }
    }
    Flush();
    if (blockOpen_) {
        cursor_.setBlockFormat(BlockFormat());
        if (blockEmpty_) {
            cursor_.setBlockCharFormat(CharFormat());
        }
    }
    QTextOption option = document_.defaultTextOption();
    option.setTabStopDistance(defaultTab_ * kTabPixelsPerTwip);
    document_.setDefaultTextOption(option);
}

void Parser::ReadControl() {
    ++pos_;  // the backslash
    if (pos_ >= rtf_.size()) {
        return;
    }
    if (IsLetter(rtf_[pos_])) {
        ReadWord();
    } else {
        ReadSymbol();
    }
}

void Parser::ReadSymbol() {
    const char c = rtf_[pos_];
    ++pos_;
    for (const auto& [symbol, ch] : kCharacterOfSymbol) {
        if (c == symbol) {
            Character(QChar(ch));
            return;
        }
    }
    switch (c) {
        case '\'':
            ReadHexCharacter();
            return;
        case '*':
            nextIsIgnorable_ = true;
            return;
        case '\r':
        case '\n':
            ControlWord("par", false, 0);
            return;
        default:
            return;  // a symbol this document never needs
    }
}

void Parser::ReadHexCharacter() {
    const qsizetype size = rtf_.size();
    const int high = pos_ < size ? HexValue(rtf_[pos_]) : -1;
    const int low = pos_ + 1 < size ? HexValue(rtf_[pos_ + 1]) : -1;
    if (high < 0 || low < 0) {
        pos_ += high < 0 ? 0 : 1;  // drop the broken escape, keep what follows
        return;
    }
    pos_ += 2;
    Character(FromWindows1252(static_cast<unsigned char>(high * 16 + low)));
}

void Parser::ReadWord() {
    const qsizetype size = rtf_.size();
    const qsizetype start = pos_;
    while (pos_ < size && IsLetter(rtf_[pos_])) {
        ++pos_;
    }
    const QByteArray word = rtf_.mid(start, std::min<qsizetype>(pos_ - start, 32));
    const std::optional<int> param = ReadParameter();
    if (pos_ < size && rtf_[pos_] == ' ') {
        ++pos_;  // the delimiter belongs to the word
    }
    ControlWord(word, param.has_value(), param.value_or(0));
}

// The digits after a word, with a minus sign when a digit follows it; nothing when there are
// none. A value beyond the range of int is cut to it.
std::optional<int> Parser::ReadParameter() {
    const qsizetype size = rtf_.size();
    bool negative = false;
    if (pos_ < size && rtf_[pos_] == '-' && pos_ + 1 < size && IsDigit(rtf_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ >= size || !IsDigit(rtf_[pos_])) {
        return std::nullopt;
    }
    long long value = 0;
    while (pos_ < size && IsDigit(rtf_[pos_])) {
        if (value < 10'000'000'000LL) {
            value = value * 10 + (rtf_[pos_] - '0');
        }
        ++pos_;
    }
    value = std::clamp<long long>(negative ? -value : value, -2'147'483'647LL, 2'147'483'647LL);
    return static_cast<int>(value);
}

void Parser::ControlWord(const QByteArray& word, bool hasParam, int param) {
    const bool ignorable = nextIsIgnorable_;
    nextIsIgnorable_ = false;

    if (word == "bin") {
        // Raw bytes follow; they are never text.
        const qsizetype count = hasParam && param > 0 ? param : 0;
        pos_ = std::min(rtf_.size(), pos_ + count);
        return;
    }
    if (state_.destination == Destination::Skip) {
        return;
    }
    if (ignorable || IsSkippedDestination(word)) {
        Flush();
        state_.destination = Destination::Skip;
        return;
    }
    if (fallbackToSkip_ > 0 && state_.destination == Destination::Text) {
        --fallbackToSkip_;  // part of the stand-in for the character of a \uN
        return;
    }
    switch (state_.destination) {
        case Destination::FontTable:
            FontTableWord(word, param);
            return;
        case Destination::ColorTable:
            if (word == "red") {
                red_ = std::clamp(param, 0, 255);
                colorGiven_ = true;
            } else if (word == "green") {
                green_ = std::clamp(param, 0, 255);
                colorGiven_ = true;
            } else if (word == "blue") {
                blue_ = std::clamp(param, 0, 255);
                colorGiven_ = true;
            }
            return;
        case Destination::Text:
            TextWord(word, hasParam, param);
            return;
        case Destination::Skip:
            return;
    }
}

void Parser::TextWord(const QByteArray& word, bool hasParam, int param) {
    // Words that only add characters keep the run of text going.
    if (CharacterWord(word)) {
        return;
    }
    if (word == "u") {
        UnicodeWord(hasParam, param);
        return;
    }
    Flush();
    if (!ApplyRule(kCharacterWords, word, state_.chars, hasParam, param) &&
        !ApplyRule(kParagraphWords, word, state_.para, hasParam, param)) {
        DocumentWord(word, hasParam, param);
    }
    // Any other word is one this reader does not need: passed over.
}

bool Parser::CharacterWord(const QByteArray& word) {
    for (const auto& [name, ch] : kCharacterOfWord) {
        if (word == name) {
            Character(QChar(ch));
            return true;
        }
    }
    return false;
}

void Parser::UnicodeWord(bool hasParam, int param) {
    if (!hasParam) {
        return;
    }
    const int code = param < 0 ? param + 65536 : param;
    if (code >= 0 && code <= 0xFFFF) {
        Character(QChar(static_cast<char16_t>(code)));
    }
    fallbackToSkip_ = state_.unicodeSkip;
}

// Words that change what is read next or the document as a whole, not the format of the text.
bool Parser::DocumentWord(const QByteArray& word, bool hasParam, int param) {
    static const WordRule<Parser> kDocumentWords[] = {
        {"fonttbl", [](Parser& p, bool, int) { p.state_.destination = Destination::FontTable; }},
        {"colortbl",
         [](Parser& p, bool, int) {
             p.state_.destination = Destination::ColorTable;
             p.colors_.clear();
         }},
        {"deff", [](Parser& p, bool, int value) { p.defaultFont_ = value; }},
        {"deftab",
         [](Parser& p, bool, int value) {
             if (value > 0) {
                 p.defaultTab_ = std::min(value, kMaxTwips);
             }
         }},
        {"uc", [](Parser& p, bool, int value) { p.state_.unicodeSkip = std::clamp(value, 0, 16); }},
        {"par", [](Parser& p, bool, int) { p.EndParagraph(); }},
        {"sect", [](Parser& p, bool, int) { p.EndParagraph(); }},
        {"page", [](Parser& p, bool, int) { p.EndParagraph(); }},
    };
    return ApplyRule(kDocumentWords, word, *this, hasParam, param);
}

void Parser::FontTableWord(const QByteArray& word, int param) {
    if (word == "f") {
        fontEntry_ = param;
        fonts_[fontEntry_] = Font{};
        return;
    }
    const auto entry = fonts_.find(fontEntry_);
    if (entry == fonts_.end()) {
        return;
    }
    static const std::pair<const char*, QFont::StyleHint> kFamilies[] = {
        {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},  {"fmodern", QFont::TypeWriter},
        {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative}, {"fnil", QFont::AnyStyle},
        {"ftech", QFont::AnyStyle},  {"fbidi", QFont::AnyStyle}};
    for (const auto& [name, hint] : kFamilies) {
        if (word == name) {
            entry->second.hint = hint;
        }
    }
}

void Parser::Character(QChar c) {
    if (fallbackToSkip_ > 0) {
        --fallbackToSkip_;
        return;
    }
    switch (state_.destination) {
        case Destination::Text:
            pending_.append(c);
            return;
        case Destination::FontTable: {
            const auto entry = fonts_.find(fontEntry_);
            if (entry == fonts_.end() || entry->second.nameDone) {
                return;
            }
            if (c == u';') {
                entry->second.name = entry->second.name.trimmed();
                entry->second.nameDone = true;
            } else if (entry->second.name.size() < 256) {
                entry->second.name.append(c);
            }
            return;
        }
        case Destination::ColorTable:
            if (c == u';') {
                colors_.append(colorGiven_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorGiven_ = false;
            }
            return;
        case Destination::Skip:
            return;
    }
}

void Parser::OpenGroup() {
    Flush();
    fallbackToSkip_ = 0;
    nextIsIgnorable_ = false;
    if (groups_.size() >= kMaxDepth) {
        overflowDepth_ = 1;
        return;
    }
    groups_.push_back(state_);
}

void Parser::CloseGroup() {
    Flush();
    fallbackToSkip_ = 0;
    nextIsIgnorable_ = false;
    if (groups_.empty()) {
        return;  // a closing brace too many: nothing to restore
    }
    if (state_.destination == Destination::FontTable) {
        const auto entry = fonts_.find(fontEntry_);
        if (entry != fonts_.end() && !entry->second.nameDone) {
            entry->second.name = entry->second.name.trimmed();
        }
    }
    state_ = groups_.back();
    groups_.pop_back();
}

void Parser::EnsureBlock() {
    if (!blockOpen_) {
        cursor_.insertBlock();
        blockOpen_ = true;
        blockEmpty_ = true;
    }
}

void Parser::Flush() {
    if (pending_.isEmpty()) {
        return;
    }
    // A surrogate without its partner cannot be shown; mark it rather than pass it on.
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_[i];
        if (c.isHighSurrogate() && i + 1 < pending_.size() && pending_[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            pending_[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    EnsureBlock();
    cursor_.insertText(pending_, CharFormat());
    blockEmpty_ = false;
    pending_.clear();
}

void Parser::EndParagraph() {
    Flush();
    EnsureBlock();
    cursor_.setBlockFormat(BlockFormat());
    if (blockEmpty_) {
        // An empty paragraph is as high as the font it was set in.
        cursor_.setBlockCharFormat(CharFormat());
    }
    blockOpen_ = false;
}

QTextCharFormat Parser::CharFormat() const {
    QTextCharFormat format;
    const CharState& chars = state_.chars;
    const auto font = fonts_.find(chars.font < 0 ? defaultFont_ : chars.font);
    if (font != fonts_.end() && !font->second.name.isEmpty()) {
        format.setFontFamilies(QStringList{font->second.name});
        format.setFontStyleHint(font->second.hint);
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    if (chars.color < colors_.size() && colors_[chars.color].isValid()) {
        format.setForeground(colors_[chars.color]);
    }
    return format;
}

QTextBlockFormat Parser::BlockFormat() const {
    const ParaState& para = state_.para;
    const double k = pixelsPerTwip_;
    // The first line may hang out to the left edge, no further.
    const int firstIndent = std::max(para.firstIndent, -para.leftIndent);
    QTextBlockFormat format;
    format.setAlignment(para.align);
    format.setLeftMargin(para.leftIndent * k);
    format.setRightMargin(para.rightIndent * k);
    format.setTextIndent(firstIndent * k);
    format.setTopMargin(para.spaceBefore * k);
    format.setBottomMargin(para.spaceAfter * k);

    QList<int> stops = para.tabs;
    if (firstIndent < 0 && !stops.contains(para.leftIndent)) {
        // A hanging first line tabs to the paragraph's indent, as word processors do.
        stops.append(para.leftIndent);
        std::sort(stops.begin(), stops.end());
    }
    // Stops are set from the left edge of the paragraph; Qt counts them from the start of the
    // line, which for the first line (where tabs go) is the indent plus the first-line indent.
    const int lineStart = para.leftIndent + firstIndent;
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops) {
        if (stop > lineStart) {
            tabs.append(
                QTextOption::Tab((stop - lineStart) * kTabPixelsPerTwip, QTextOption::LeftTab));
        }
    }
    format.setTabPositions(tabs);
    return format;
}

}  // namespace

void RtfReader::Read(const QByteArray& rtf, QTextDocument& document, double pixelsPerTwip) {
    Parser parser(rtf, document, pixelsPerTwip);
    parser.Run();
}

}  // namespace qm
