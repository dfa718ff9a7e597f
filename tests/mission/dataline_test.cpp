// The data-line reader: comments and blank lines skipped, carriage returns dropped, long
// lines split, and the read attempts counted to the end of the file.
#include "mission/dataline.h"

#include "render/terrainfixture.h"

#include <string>

namespace {

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(DataLine, CommentsAndBlankLinesAreSkipped)
{
    MemoryFile file(Text("# comment\n\n   \n\t  # indented comment\n\r\nfirst 1\r\n  second # not a comment\nlast"));
    char line[512] = "";
    int counter = 0;
    ASSERT_EQ(ReadDataLine(line, sizeof line, file, &counter), 1);
    EXPECT_STREQ(line, "first 1\n");
    EXPECT_EQ(counter, 6);
    ASSERT_EQ(ReadDataLine(line, sizeof line, file, &counter), 1);
    EXPECT_STREQ(line, "  second # not a comment\n");
    ASSERT_EQ(ReadDataLine(line, sizeof line, file, &counter), 1);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(counter, 8);
    // The end of the file: the buffer keeps the last line, the attempt is counted.
    EXPECT_EQ(ReadDataLine(line, sizeof line, file, &counter), 0);
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(ReadDataLine(line, sizeof line, file), 0);
}

TEST(DataLine, LongLinesAreReadInPiecesOfTheBuffersSize)
{
    MemoryFile file(Text(std::string(20, 'a') + "\nb\n"));
    char line[8];
    std::vector<std::string> pieces;
    while (ReadDataLine(line, sizeof line, file))
        pieces.push_back(line);
    EXPECT_EQ(pieces, (std::vector<std::string>{"aaaaaaa", "aaaaaaa", "aaaaaa\n", "b\n"}));
    char tiny[1];
    EXPECT_EQ(ReadDataLine(tiny, sizeof tiny, file), 0);
}

}  // namespace
