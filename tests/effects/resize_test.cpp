/*
 * Tests ResizeImage, which takes a method number from 0 to 14, and three resizers it can call
 * directly: ResizeNearest, ResizeBilinear and ResizeIntegration. The PixelGrid helpers build
 * images, either from a per-pixel function, as noise or as one colour, and read them back as Rgb
 * lists. The tests treat methods 0 to 3 and 4 to 14 differently when the size is unchanged or the
 * picture is indexed. Two oracles recompute bilinear and area-averaging output one pixel and
 * channel at a time, and the resizers must match them exactly.
 */
#include "effects/Interpolation.h"

#include "PixelGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Reads only the green channel. For GreyRow images it equals every channel, so one list of ints
// stands for the whole row.
std::vector<int> GreenRow(TFvDIB& Image, int y)
{
    std::vector<int> Row;
    for (int x = 0; x < Image.Width(); ++x)
        Row.push_back(PixelAt(Image, x, y).G);
    return Row;
}

// Pixel x gets Values[x] in all three channels, and the width is the vector's size.
std::unique_ptr<TFvDIB> GreyRow(const std::vector<int>& Values)
{
    return MakeImage(static_cast<int>(Values.size()), 1, [&](int x, int) { return Rgb{Values[x], Values[x], Values[x]}; });
}

} // namespace

// Methods outside 0 to 14 are not an error: the same object comes back with its size and pixels
// untouched.
TEST(ResizeImage, UnknownMethodsLeaveTheImage)
{
    for (int Method : {15, -1, 1000}) {
        auto Image = MakeNoise(6, 5);
        const std::vector<Rgb> Before = Pixels(*Image);
        EXPECT_EQ(&ResizeImage(*Image, 3, 3, Method), Image.get());
        EXPECT_EQ(Image->Width(), 6);
        EXPECT_EQ(Pixels(*Image), Before);
    }
}

// The sizes cover growing, shrinking, growing one axis while shrinking the other, and 1 x 1 at
// either end.
TEST(ResizeImage, EveryMethodGivesTheAskedSizeInTwentyFourBits)
{
    const int Sizes[][4] = {{1, 1, 5, 3}, {7, 3, 2, 1}, {5, 8, 5, 8}, {13, 2, 1, 9}, {4, 4, 9, 9}};
    for (int Method = 0; Method <= 14; ++Method)
        for (const auto& s : Sizes) {
            auto Image = MakeNoise(s[0], s[1]);
            EXPECT_EQ(&ResizeImage(*Image, s[2], s[3], Method), Image.get());
            EXPECT_EQ(Image->Width(), s[2]) << "method " << Method;
            EXPECT_EQ(Image->Height(), s[3]) << "method " << Method;
            EXPECT_EQ(Image->PixelFormat(), fvPf24Bit);
            // No method writes into the rows' padding.
            for (int y = 0; y < s[3]; ++y)
                for (int64_t b = 3 * s[2]; b < DIBStride(s[2], 24); ++b)
                    ASSERT_EQ(Image->ScanLine(y)[b], 0) << "method " << Method;
        }
}

TEST(ResizeImage, SizesBelowOneAreRefusedAndTheImageKept)
{
    for (int Method = 0; Method <= 14; ++Method)
        for (const auto& Size : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 4}, std::pair{4, -2}}) {
            auto Image = MakeNoise(6, 5);
            const std::vector<Rgb> Before = Pixels(*Image);
            // No size pair has both values below one. The expected message names the width when
            // the first value is below one, otherwise the height. The checks after the catch show
            // that the throw leaves size and pixels as they were.
            try {
                ResizeImage(*Image, Size.first, Size.second, Method);
                ADD_FAILURE() << "method " << Method;
            } catch (const EFvDIBError& e) {
                // Every method refuses with the picture's own message.
                EXPECT_EQ(e.Message(), Size.first < 1 ? "TFvDIB.SetWidth: Invalid Width" : "TFvDIB.SetHeight: Invalid Height")
                    << "method " << Method;
            }
            EXPECT_EQ(Image->Width(), 6);
            EXPECT_EQ(Image->Height(), 5);
            EXPECT_EQ(Pixels(*Image), Before);
        }
}

TEST(ResizeImage, UniformImagesStayUniformUnderTheDirectMethods)
{
    // The colour includes the extremes 255 and 13, so any rounding drift in methods 0 to 3 would
    // show as a changed channel.
    for (int Method = 0; Method <= 3; ++Method) {
        auto Image = MakeUniform(7, 5, Rgb{200, 13, 255});
        ResizeImage(*Image, 17, 3, Method);
        for (const Rgb& c : Pixels(*Image))
            ASSERT_EQ(c, (Rgb{200, 13, 255})) << "method " << Method;
    }
}

TEST(ResizeNearest, MapsIndexToIndexAndStopsAtTheLastColumn)
{
    auto Image = MakeImage(10, 1, [](int x, int) { return Rgb{x * 20, x, 0}; });
    ResizeNearest(*Image, 20, 1);
    // The source index is Trunc(x * 10/20 + 0.5), capped at 9. For x = 1 that is 1.0, index 1, R
    // 20; for x = 19 it is 10.0, capped to 9, R 180. So the last two target pixels both repeat the
    // last column.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(PixelAt(*Image, x, 0).R, std::min((x + 1) / 2, 9) * 20) << x;
    EXPECT_EQ(PixelAt(*Image, 19, 0).R, 180);
    EXPECT_EQ(PixelAt(*Image, 18, 0).R, 180);
}

TEST(ResizeNearest, TheCurrentSizeCopiesEveryPixel)
{
    auto Image = MakeNoise(9, 7);
    const std::vector<Rgb> Before = Pixels(*Image);
    // A ratio of 1 gives Trunc(x + 0.5) = x, so every pixel maps to itself.
    ResizeNearest(*Image, 9, 7);
    EXPECT_EQ(Pixels(*Image), Before);
}

TEST(ResizeNearest, ShrinksByRoundingTheScaledIndex)
{
    auto Image = GreyRow({0, 10, 20, 30, 40, 50, 60});
    ResizeNearest(*Image, 3, 1);
    // Ratio 7/3: indexes Trunc(0.5), Trunc(2.83), Trunc(5.17).
    EXPECT_EQ(GreenRow(*Image, 0), (std::vector<int>{0, 20, 50}));

    // Ratio 7/4, indexes 0, 2, 4, 5, into rows without padding: the last
    // pixel of a row must not spill into the row after it in memory.
    auto Noise = MakeNoise(7, 3);
    const std::vector<Rgb> Source = Pixels(*Noise);
    // The source rows are 21 bytes, so they are padded; the output rows are 12 bytes, with no
    // padding.
    ResizeNearest(*Noise, 4, 3);
    std::vector<Rgb> Expected;
    // Trunc(x * 1.75 + 0.5) for x = 0 to 3 is Trunc of 0.5, 2.25, 4.0 and 5.75.
    for (int y = 0; y < 3; ++y)
        for (const int x : {0, 2, 4, 5})
            Expected.push_back(Source[static_cast<size_t>(y) * 7 + x]);
    EXPECT_EQ(Pixels(*Noise), Expected);
}

TEST(ResizeBilinear, MapsPixelCentres)
{
    auto Image = GreyRow({0, 101});
    // With a ratio of 0.5, the source position is (x + 0.5) * 0.5 - 0.5. The inner two give 0.25 *
    // 101 = 25.25, which rounds to 25, and 75.75, which rounds to 76. Positions outside 0 to 1
    // clamp to the edge pixel.
    ResizeBilinear(*Image, 4, 1);
    // Source positions -0.25, 0.25, 0.75, 1.25; the ends hold the edge pixels.
    EXPECT_EQ(GreenRow(*Image, 0), (std::vector<int>{0, 25, 76, 101}));
}

TEST(ResizeBilinear, BlendsBothAxes)
{
    auto Image = MakeImage(2, 2, [](int x, int y) {
        const int v[2][2] = {{0, 100}, {200, 40}};
        return Rgb{v[y][x], 0, 0};
    });
    ResizeBilinear(*Image, 4, 4);
    std::vector<int> Red;
    // Row 1 takes 0.75 of the top row (0, 25, 75, 100) and 0.25 of the bottom row (200, 160, 80,
    // 40); at x = 1 that is 18.75 + 40 = 58.75, which rounds to 59.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Red.push_back(PixelAt(*Image, x, y).R);
    // Row 1 sits a quarter of the way down, row 2 three quarters.
    EXPECT_EQ(Red, (std::vector<int>{0, 25, 75, 100, 50, 59, 76, 85, 150, 126, 79, 55, 200, 160, 80, 40}));
}

TEST(ResizeIntegration, AveragesTheCoveredBlock)
{
    auto Image = MakeImage(4, 4, [](int x, int y) {
        if (x < 2 && y < 2)
            return Rgb{77, 77, 77};
        if (x >= 2 && y < 2)
            return x == 3 && y == 1 ? Rgb{100, 100, 100} : Rgb{0, 0, 0};
        if (x < 2)
            return Rgb{255, 0, 9};
        return Rgb{(x + y) % 2 ? 10 : 20, 0, 0};
    });
    // A ratio of 2 on both axes averages 2 x 2 blocks. The top-right block 0, 0, 0, 100 gives 25,
    // and the bottom-right block 10, 20, 20, 10 gives 15.
    ResizeIntegration(*Image, 2, 2);
    EXPECT_EQ(PixelAt(*Image, 0, 0), (Rgb{77, 77, 77}));
    EXPECT_EQ(PixelAt(*Image, 1, 0), (Rgb{25, 25, 25}));
    EXPECT_EQ(PixelAt(*Image, 0, 1), (Rgb{255, 0, 9}));
    EXPECT_EQ(PixelAt(*Image, 1, 1), (Rgb{15, 0, 0}));

    // Only each block's first pixel lit, so every average is exactly a half: worked out
    // again the defined way, and rounded up. Rows without padding show a byte written past one.
    auto Halves = MakeImage(8, 4, [](int x, int y) {
        return x % 2 || y % 2 ? Rgb{0, 0, 0} : Rgb{2 + 8 * (x / 2), 6, 10 + 4 * (y / 2)};
    });
    // The lit R of block bx is 2 + 8 * bx, and a quarter of it is 0.5 + 2 * bx, rounded up to 1,
    // 3, 5, 7. G is 6 / 4 = 1.5, which gives 2. B is (10 + 4 * by) / 4, that is 2.5 or 3.5, which
    // gives 3 or 4.
    ResizeIntegration(*Halves, 4, 2);
    EXPECT_EQ(Pixels(*Halves), (std::vector<Rgb>{{1, 2, 3}, {3, 2, 3}, {5, 2, 3}, {7, 2, 3},
                                                 {1, 2, 4}, {3, 2, 4}, {5, 2, 4}, {7, 2, 4}}));
    // An area of 3/4: the one lit pixel's last eighth is exactly a half in the sixth pixel,
    // where it was worked out again; a third or more added before the rounding shows.
    auto Column = MakeImage(2, 3, [](int x, int y) { return x == 0 && y == 1 ? Rgb{3, 3, 3} : Rgb{0, 0, 0}; });
    // Each target row is 0.375 source rows tall, over an area of 0.75. Row 5 spans [1.875, 2.25)
    // and takes 0.125 of the lit value 3, that is 0.375 / 0.75 = 0.5, which rounds to 1. Row 2
    // spans [0.75, 1.125), but 0.000001 is taken off its end, so it falls just under a half and
    // gives 0.
    ResizeIntegration(*Column, 1, 8);
    EXPECT_EQ(Pixels(*Column), (std::vector<Rgb>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                                 {0, 0, 0}, {0, 0, 0}}));
}

TEST(ResizeIntegration, WeighsPartlyCoveredPixels)
{
    auto Image = GreyRow({0, 90, 180});
    // The weighted sums are divided by the area 1.5: 45 / 1.5 = 30 and (45 + 180) / 1.5 = 150.
    ResizeIntegration(*Image, 2, 1);
    // Ratio 1.5: [0, 1.5) covers 0 and half of 90; [1.5, 3) half of 90 and 180.
    EXPECT_EQ(GreenRow(*Image, 0), (std::vector<int>{30, 150}));
}

namespace {

// A 6 x 5 picture with a 16-entry palette, every entry used.
std::unique_ptr<TFvDIB> IndexedImage()
{
    auto Image = std::make_unique<TFvDIB>();
    Image->SetWidth(6);
    Image->SetHeight(5);
    for (int i = 0; i < 16; ++i)
        Image->SetColors(i, static_cast<TColor>((i * 17) | ((255 - i * 13) << 8) | ((i * i) << 16)));
    // With index (5x + 3y) mod 16, neighbouring pixels differ, so blending palette indexes instead
    // of colours would not match the true-colour copy.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            Image->SetPixels(x, y, static_cast<uint32_t>((x * 5 + y * 3) % 16));
    return Image;
}

} // namespace

TEST(ResizeImage, IndexedImagesAreResizedAsTheirTrueColourPicture)
{
    // Each method gets two copies of the same picture, one of them turned to 24 bits first. The
    // indexed one must come back 24-bit with the same pixels.
    for (int Method = 0; Method <= 14; ++Method) {
        auto Indexed = IndexedImage();
        auto TrueColour = IndexedImage();
        TrueColour->SetPixelFormat(fvPf24Bit);
        ResizeImage(*Indexed, 9, 4, Method);
        ResizeImage(*TrueColour, 9, 4, Method);
        EXPECT_EQ(Indexed->PixelFormat(), fvPf24Bit);
        EXPECT_EQ(Pixels(*Indexed), Pixels(*TrueColour)) << "method " << Method;
    }
}

TEST(ResizeImage, TheCurrentSizeKeepsAnIndexedImageOnlyForTheKernels)
{
    // At an unchanged size, methods 4 to 14 leave an 8-bit image as it is, while 1 to 3 still turn
    // it into 24 bits with its palette's colours. Method 0 is not checked here.
    for (int Method = 4; Method <= 14; ++Method) {
        auto Image = IndexedImage();
        ResizeImage(*Image, 6, 5, Method);
        EXPECT_EQ(Image->PixelFormat(), fvPf8Bit) << "method " << Method;
    }
    for (int Method = 1; Method <= 3; ++Method) {
        auto Image = IndexedImage();
        auto TrueColour = IndexedImage();
        TrueColour->SetPixelFormat(fvPf24Bit);
        ResizeImage(*Image, 6, 5, Method);
        EXPECT_EQ(Image->PixelFormat(), fvPf24Bit) << "method " << Method;
        EXPECT_EQ(Pixels(*Image), Pixels(*TrueColour)) << "method " << Method;
    }
}

namespace {

// Methods 2 and 3 written the obvious way, one pixel and channel at a time,
// for comparison with the optimised resizers.
std::vector<Rgb> OracleBilinear(TFvDIB& Image, int w, int h)
{
    const int W = Image.Width();
    const int H = Image.Height();
    const std::vector<Rgb> In = Pixels(Image);
    // Each ratio is divided in long double and then rounded to double, so its rounding is part of
    // the expected output.
    const double rx = static_cast<double>(static_cast<long double>(W) / w);
    const double ry = static_cast<double>(static_cast<long double>(H) / h);
    std::vector<Rgb> Out;
    for (int y = 0; y < h; ++y) {
        // A centre maps to (y + 0.5) * ry - 0.5. The floor gives the upper neighbour and fy the
        // fraction, and neighbours are clamped to the edges, so a position below zero repeats the
        // first row.
        const double sy = static_cast<double>((y + 0.5L) * ry - 0.5L);
        const int iy = static_cast<int>(std::floor(sy));
        const double fy = sy - iy;
        const int r0 = iy < 0 ? 0 : iy;
        const int r1 = iy + 1 > H - 1 ? H - 1 : iy + 1;
        for (int x = 0; x < w; ++x) {
            const double sx = static_cast<double>((x + 0.5L) * rx - 0.5L);
            const int ix = static_cast<int>(std::floor(sx));
            const double fx = sx - ix;
            const int c0 = ix < 0 ? 0 : ix;
            const int c1 = ix + 1 > W - 1 ? W - 1 : ix + 1;
            int v[3];
            for (int k = 0; k < 3; ++k) {
                auto P = [&](int r, int c) {
                    const Rgb& p = In[r * W + c];
                    return k == 0 ? p.R : k == 1 ? p.G : p.B;
                };
                // Double arithmetic throughout: extended precision differs in about one pixel in 7,000.
                const double Blend = P(r0, c0) + fx * (P(r0, c1) - P(r0, c0)) + fy * (P(r1, c0) - P(r0, c0)) +
                                     fx * fy * (P(r0, c0) + P(r1, c1) - P(r0, c1) - P(r1, c0));
                // Blend is a weighted mix of values from 0 to 255 with weights from 0 to 1, so it
                // is never negative, and truncating Blend + 0.5 rounds halves up.
                v[k] = static_cast<int>(Blend + 0.5);
            }
            Out.push_back(Rgb{v[0], v[1], v[2]});
        }
    }
    return Out;
}

std::vector<Rgb> OracleIntegration(TFvDIB& Image, int w, int h)
{
    const int W = Image.Width();
    const int H = Image.Height();
    const std::vector<Rgb> In = Pixels(Image);
    const double rx = static_cast<double>(static_cast<long double>(W) / w);
    const double ry = static_cast<double>(static_cast<long double>(H) / h);
    // The area is source pixels per target pixel, W * H / w / h, held as a float, and the final
    // division uses this rounded value.
    const float Area = static_cast<float>(static_cast<long double>(W * H) / w / h);
    // Part gives the share of pixel j covered by [Low, High]. It is 1 when the pixel lies inside,
    // j + 1 - Low at the left end, High - j at the right end, and High - Low when both ends fall
    // in pixel j.
    auto Part = [](int j, double Low, double High) -> double {
        if (j > Low && j + 1 < High)
            return 1;
        if (j <= Low && j + 1 < High)
            return static_cast<double>(j + 1 - static_cast<long double>(Low));
        if (j > Low)
            return static_cast<double>(High - static_cast<long double>(j));
        return static_cast<double>(static_cast<long double>(High) - Low);
    };
    std::vector<Rgb> Out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double x0 = static_cast<double>(x * static_cast<long double>(rx));
            // Taking 0.000001 off the end keeps an end that lands on a boundary out of the next
            // pixel. For example, with a ratio of 2, x = 0 ends at 1.999999, whose floor is 1.
            const double x1 = static_cast<double>((x + 1) * static_cast<long double>(rx) - 0.000001L);
            const double y0 = static_cast<double>(y * static_cast<long double>(ry));
            const double y1 = static_cast<double>((y + 1) * static_cast<long double>(ry) - 0.000001L);
            double Sum[3] = {0, 0, 0};
            for (int i = static_cast<int>(std::floor(y0)); i <= static_cast<int>(std::floor(y1)); ++i)
                for (int j = static_cast<int>(std::floor(x0)); j <= static_cast<int>(std::floor(x1)); ++j) {
                    const double Weight = static_cast<double>(static_cast<long double>(Part(j, x0, x1)) * Part(i, y0, y1));
                    const Rgb& p = In[i * W + j];
                    const int c[3] = {p.R, p.G, p.B};
                    for (int k = 0; k < 3; ++k)
                        Sum[k] = static_cast<double>(Sum[k] + static_cast<long double>(Weight) * c[k]);
                }
            int v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = static_cast<int>(Sum[k] / static_cast<long double>(Area) + 0.5L);
            Out.push_back(Rgb{v[0], v[1], v[2]});
        }
    return Out;
}

} // namespace

TEST(ResizeBilinear, MatchesTheOracle)
{
    const int Sizes[][4] = {{17, 13, 34, 26}, {17, 13, 68, 52}, {16, 16, 8, 8}, {31, 7, 13, 19}, {3, 2, 200, 3},
                            {50, 40, 49, 41}, {9, 9, 36, 36}, {2, 3, 12, 14}, {2, 4, 6, 15}};
    // The sizes cover integer and non-integer ratios, growing and shrinking, and one axis growing
    // while the other shrinks.
    for (const auto& s : Sizes) {
        auto Image = MakeNoise(s[0], s[1], 11);
        const std::vector<Rgb> Expected = OracleBilinear(*Image, s[2], s[3]);
        ResizeBilinear(*Image, s[2], s[3]);
        EXPECT_EQ(Pixels(*Image), Expected) << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
    }
}

TEST(ResizeIntegration, MatchesTheOracle)
{
    // The sizes include integer ratios, non-integer ratios, growing past the source size, and a 90
    // x 60 source averaged down to 4 x 3.
    const int Sizes[][4] = {{16, 12, 8, 6}, {17, 13, 5, 4}, {17, 13, 34, 26}, {31, 7, 13, 19},
                            {3, 2, 7, 3},   {50, 40, 49, 41}, {90, 60, 4, 3}};
    for (const auto& s : Sizes) {
        auto Image = MakeNoise(s[0], s[1], 12);
        const std::vector<Rgb> Expected = OracleIntegration(*Image, s[2], s[3]);
        ResizeIntegration(*Image, s[2], s[3]);
        EXPECT_EQ(Pixels(*Image), Expected) << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3];
    }
}
