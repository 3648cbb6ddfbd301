/*
 * Checks the parser of the iTunSMPB comment, then the effect of that comment on decoding. The
 * first test feeds the parser text directly, good and malformed. The second encodes one source
 * twice, with an MP4 edit list and with only the comment, and compares the two decodes sample by
 * sample.
 */
#include "platform/audio/ITunesGapless.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

namespace quavera::test {
namespace {

TEST(ITunesGapless, ReadsPrimingPaddingAndLength) {
    // The second to fourth words are hexadecimal priming, padding and length: 2112, 458 and
    // 4141558. They add up to 4144128, which is exactly 4047 AAC packets of 1024 frames.
    const auto gap = parseITunesGapless(" 00000000 00000840 000001CA 00000000003F31F6 00000000 "
                                        "00000000 00000000 00000000 00000000 00000000 00000000");
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->priming, 0x840);
    EXPECT_EQ(gap->padding, 0x1CA);
    EXPECT_EQ(gap->frames, 0x3F31F6);
    // Refused in turn: empty text, a missing length, a length of zero, a word that is not
    // hexadecimal and a priming of 0xFFFFFFFF.
    EXPECT_FALSE(parseITunesGapless(""));
    EXPECT_FALSE(parseITunesGapless(" 00000000 00000840 000001CA"));
    EXPECT_FALSE(parseITunesGapless(" 00000000 00000840 000001CA 0000000000000000"));
    EXPECT_FALSE(parseITunesGapless(" 00000000 0000zz40 000001CA 00000000003F31F6"));
    EXPECT_FALSE(parseITunesGapless(" 00000000 FFFFFFFF 000001CA 00000000003F31F6"));
}

// A file with only the comment (no MP4 edit list) plays exactly like the same encoding with
// the edit list: priming gone, length the source's.
TEST(ITunesGapless, AacWithOnlyTheCommentIsTrimmedLikeWithAnEditList) {
    const std::string withEditList = AudioFixtures::shared().file("aac.m4a");
    ASSERT_FALSE(withEditList.empty());
    const std::string commentOnly = AudioFixtures::shared().dir() + "/smpb-only.m4a";
    char smpb[200];
    // Priming 1024 and padding 888 complete the last packet: with 88200 source frames the sum is
    // 90112, or 88 packets of 1024.
    std::snprintf(smpb, sizeof smpb,
                  "iTunSMPB= 00000000 00000400 00000378 %016X 00000000 00000000 00000000 "
                  "00000000 00000000 00000000 00000000 00000000",
                  unsigned(AudioFixtures::kSourceFrames));
    ASSERT_EQ(runTool({"ffmpeg", "-v", "error", "-y", "-i", AudioFixtures::shared().source(),
                       "-c:a", "aac", "-aac_pns", "0", "-b:a", "160k", "-use_editlist", "0",
                       "-movflags", "use_metadata_tags", "-metadata", smpb, commentOnly}),
              0);
    const Samples expected = decodeAll(withEditList);
    const Samples heard = decodeAll(commentOnly);
    ASSERT_EQ(expected.frames(), AudioFixtures::kSourceFrames);
    ASSERT_EQ(heard.frames(), expected.frames());
    EXPECT_EQ(maxDifference(heard, 0, expected, 0, expected.frames()), 0.0f);
}

} // namespace
} // namespace quavera::test
