// The demo sky's pictures as the dome lays them: each tiles (its wrap steps no more than its
// neighbouring texels do), and the ring's clouds, on quads twice the centre's size with the
// same texel coordinates, are the centre's clouds at every point of the layer they share:
// the two meet without a seam and the layer's wrap by one centre quad shows nowhere.
#include "content/palette.h"
#include "content/renderart.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The largest step between neighbouring texels, across the picture's wrap and inside it.
struct Steps {
    int inside = 0, wrap = 0;
};

Steps StepsOf(const kit::Picture& p)
{
    Steps s;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int& across = x + 1 == p.width ? s.wrap : s.inside;
            across = std::max(across, std::abs(p.At(x, y) - p.At((x + 1) % p.width, y)));
            int& down = y + 1 == p.height ? s.wrap : s.inside;
            down = std::max(down, std::abs(p.At(x, y) - p.At(x, (y + 1) % p.height)));
        }
    return s;
}

TEST(SkyPictureTest, BothDomePicturesTile)
{
    for (bool ring : {false, true}) {
        const kit::Picture p = kit::SkyDomePicture(ring);
        const Steps s = StepsOf(p);
        EXPECT_LE(s.wrap, s.inside) << ring;
        EXPECT_LE(s.inside, 2) << ring;   // soft clouds
    }
    // The band's skyline: its top row in the last column steps to the first's no more than
    // from one column to the next inside.
    const kit::Picture band = kit::SkyHorizonPicture();
    auto top = [&](int x) {
        int y = 0;
        while (y < band.height && band.At(x, y) == kit::kDemoTransparent)
            ++y;
        return y;
    };
    int inside = 0;
    for (int x = 0; x + 1 < band.width; ++x)
        inside = std::max(inside, std::abs(top(x) - top(x + 1)));
    EXPECT_LE(std::abs(top(band.width - 1) - top(0)), inside);
}

TEST(SkyPictureTest, TheRingsCloudsAreTheCentresAtEveryPointOfTheLayer)
{
    const kit::Picture centre = kit::SkyDomePicture(false), ring = kit::SkyDomePicture(true);
    ASSERT_EQ(centre.width, ring.width);
    ASSERT_EQ(centre.height, ring.height);
    // A point of the layer in centre quad units (a centre quad is 1, a ring quad 2): the
    // texel each picture shows there. Every quad takes the whole picture.
    auto centreAt = [&](double u, double v) {
        return centre.At(int(u * centre.width) % centre.width, int(v * centre.height) % centre.height);
    };
    auto ringAt = [&](double u, double v) {
        return ring.At(int(u / 2.0 * ring.width) % ring.width, int(v / 2.0 * ring.height) % ring.height);
    };
    // Half the detail: a ring texel stands for two by two of the centre's, and shows the
    // first of them. Sampled over a ring quad each way (two centre quads) at every centre texel the ring's
    // texels begin at.
    int differing = 0, compared = 0;
    for (int j = 0; j < 2 * centre.height; j += 2)
        for (int i = 0; i < 2 * centre.width; i += 2) {
            const double u = (i + 0.5) / centre.width, v = (j + 0.5) / centre.height;
            differing += centreAt(u, v) != ringAt(u, v);
            ++compared;
        }
    EXPECT_EQ(differing, 0) << compared;
}

}  // namespace
