// The walk cache hands every declaration of a block the regions walked for the one before,
// extended: what it hands out must be what walking afresh from that declaration gathers.

#include "core/scan/WalkCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/scan/DeclarationFinder.h"
#include "core/scan/Quillmark.h"
#include "tests/support/RecordingPrompts.h"

namespace qm {
namespace {

// Checks the parts the cache gives each declaration, asked in line order, against the
// gatherers' texts for that declaration and against the markers of those texts.
void ExpectPartsOfTheGatherers(const std::string& source) {
    test::RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadTextIntoCollection(source);
    LineStore lines;
    lines.Fill(source);
    WalkCache cache(lines);
    for (const Declaration& d : FindDeclarations(lines)) {
        SCOPED_TRACE("declaration on line " + std::to_string(d.line));
        const UpwardPart& up = cache.Up(d.line);
        const std::string upText = up.text.Text();
        EXPECT_EQ(upText + std::string(static_cast<std::size_t>(up.comments), ' '),
                  q.GetPrevComments(d.line));
        const DownwardPart down = cache.Down(d.line);
        const std::string& downText = down.text->Text();
        ASSERT_LE(down.offset, downText.size());
        EXPECT_EQ(downText.substr(down.offset), q.GetNextComments(d.line, false));

        // Every marker of each text, in order, and the first below the declaration.
        for (const JoinedComments* part : {&up.text, down.text}) {
            std::size_t at = part->Text().find("'@");
            for (const JoinedComments::Marker& m : part->Markers()) {
                EXPECT_EQ(m.pos, at);
                at = part->Text().find("'@", at + 1);
            }
            EXPECT_EQ(at, std::string::npos);
        }
        const auto& markers = down.text->Markers();
        EXPECT_TRUE(down.firstMarker == markers.size() ||
                    markers[down.firstMarker].pos >= down.offset);
        EXPECT_TRUE(down.firstMarker == 0 || markers[down.firstMarker - 1].pos < down.offset);
    }
}

TEST(WalkCache, PartsOfABlockAreThoseOfFreshWalks) {
    const std::string cases[] = {
        // Consecutive declarations in one block, the walk reaching the one before each time.
        "x\r\n'@desc a public sub A\r\n' public sub B\r\n\r\n'@param p public sub C\r\ny\r\n",
        // A declaration that is a code line ends the reuse: the next walk stops at it.
        "'@desc top\r\nPublic Sub A()\r\n'@desc mid\r\n' public sub B\r\nPublic Sub C()\r\n",
        // Blank and quote-only lines (blank above, code below) between declarations.
        "x\r\n' public sub A\r\n\"\"\r\n\r\n' public sub B '@desc b\r\n\"'@x\r\n' public sub C\r\n",
        // A block that begins at line 1, and a declaration below the downward region.
        "' public sub A '@zz\r\n' '@desc d\r\nDim a\r\n' public sub B\r\n'@return r\r\n",
        // Continued declarations: their continuation lines end the downward part.
        "x\r\n'@desc d\r\nPublic Sub A(a, _\r\n b)\r\n' public sub B _\r\n'@desc e\r\n",
        // LF breaks and no final break.
        "'@desc a\n' public sub A\n' public sub B '@param q\n' tail public sub C",
    };
    for (const std::string& source : cases) {
        SCOPED_TRACE(source);
        ExpectPartsOfTheGatherers(source);
    }
}

TEST(WalkCache, PartsOfRandomBlocksAreThoseOfFreshWalks) {
    static const char* const kLines[] = {
        "' public sub A '@desc a",
        "'@zz private sub B",
        "'@param p x public sub C",
        "",
        "\t",
        "\"\"",
        "Dim x",
        "' plain",
        "'@desc'@param public function D",
        "Public Sub E(a, _",
        "\"'@desc q\" public sub F",
    };
    std::uint64_t state = 1;
    for (int source = 0; source < 500; ++source) {
        std::string text;
        for (int i = 0; i < 30; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            text += kLines[(state >> 33) % (sizeof kLines / sizeof kLines[0])];
            text += "\r\n";
        }
        SCOPED_TRACE(text);
        ExpectPartsOfTheGatherers(text);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

}  // namespace
}  // namespace qm
