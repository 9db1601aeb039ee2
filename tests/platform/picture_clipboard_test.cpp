/*
 * Tests the picture class's registry, which maps file extensions and clipboard formats to graphic
 * classes, along with how a picture loads, copies and saves the single graphic it holds. It also
 * tests how the clipboard owns the memory blocks it is given and the ones it hands out. The
 * registry is shared by all tests, so the registry test unregisters its extra class before it
 * ends. A recording backend installed through SetClipboardBackend keeps every block it receives,
 * so a test can check the byte size written per format and read the data back through a picture.
 */
#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Clipboard.h"
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <unistd.h>

namespace {

// A subclass with its own class info, so its registry entries can be told apart from TBitmap's and
// removed all together.
class TOtherBitmap : public TBitmap {
    FV_GRAPHIC_CLASS
};
FV_DEFINE_GRAPHIC_CLASS(TOtherBitmap, TBitmap);

TEST(TPictureRegistry, LaterRegistrationsWinAndUnregisteringRemovesAll)
{
    EXPECT_EQ(TPicture::FileFormatClass("BMP"), &TBitmap::ClassInfo);
    EXPECT_EQ(TPicture::FileFormatClass("xyz"), nullptr);
    // The extension differs from "bmp" only in case; the lookup below ignores case and returns the
    // newest registration.
    TPicture::RegisterFileFormat("Bmp", "Other bitmaps", &TOtherBitmap::ClassInfo);
    TPicture::RegisterFileFormat("obm", "Other bitmaps", &TOtherBitmap::ClassInfo);
    TPicture::RegisterClipboardFormat(CF_DIB, &TOtherBitmap::ClassInfo);
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), &TOtherBitmap::ClassInfo);
    // The most recent registration sits at the front of the list.
    EXPECT_EQ(TPicture::FileFormats().front().Extension, "obm");

    // Every entry for the class goes, so the earlier BMP mapping shows again and CF_DIB stays
    // supported through TBitmap's own registration.
    TPicture::UnregisterGraphicClass(&TOtherBitmap::ClassInfo);
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), &TBitmap::ClassInfo);
    EXPECT_EQ(TPicture::FileFormatClass("obm"), nullptr);
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_DIB));
    for (const TFileFormat& f : TPicture::FileFormats())
        EXPECT_NE(f.GraphicClass, &TOtherBitmap::ClassInfo);
}

TEST(TPictureClass, LoadsByExtensionAndHoldsOneGraphic)
{
    // The process id keeps parallel runs apart, and the upper-case extension checks that loading
    // ignores its case.
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_picture_test.BMP";
    {
        TBitmap bitmap;
        bitmap.SetSize(3, 2);
        bitmap.SaveToFile(path);
    }
    TPicture picture;
    int changes = 0;
    // Counts change notifications: one for the load, one more for an edit made through Bitmap().
    picture.OnChange = [&](TPersistent*) { ++changes; };
    picture.LoadFromFile(path);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    EXPECT_EQ(changes, 1);
    picture.Bitmap().SetWidth(7);
    EXPECT_EQ(changes, 2);

    try {
        // The unknown extension is quoted in the message with its case as given.
        picture.LoadFromFile("/tmp/none.TgA");
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.TgA)");
    }
    // A dot in a folder's name is no extension.
    for (const char* name : {"/tmp/none", "/tmp/a.b/none"}) {
        try {
            picture.LoadFromFile(name);
            FAIL() << name;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Unknown picture file extension (.)") << name;
        }
    }
    // The failed loads left the earlier graphic in place, still at the width set above.
    EXPECT_EQ(picture.Width(), 7);

    TPicture copy;
    copy.Assign(&picture);
    // Assign makes a separate graphic rather than sharing the source's.
    EXPECT_NE(copy.Graphic(), picture.Graphic());
    EXPECT_EQ(copy.Width(), 7);
    TBitmap target;
    // A bitmap can take its content from a picture that holds a bitmap.
    target.Assign(&copy);
    EXPECT_EQ(target.Width(), 7);
    // A graphic given to a picture is copied; saving writes the graphic's own file.
    TPicture fromGraphic;
    fromGraphic.Assign(&target);
    EXPECT_NE(fromGraphic.Graphic(), &target);
    fromGraphic.SaveToFile(path);
    TBitmap saved;
    saved.LoadFromFile(path);
    ::unlink(path.c_str());
    EXPECT_TRUE(saved.Equals(&target));
    // Assigning null empties the picture, and saving an empty picture writes no file.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);
    copy.SaveToFile(path + ".none");
    EXPECT_EQ(::access((path + ".none").c_str(), F_OK), -1);
    // An empty picture has nothing to give, and a canvas is no picture.
    EXPECT_THROW(target.Assign(&copy), EConvertError);
    EXPECT_THROW(copy.Assign(&target.Canvas()), EConvertError);
    // Bitmap() replaces whatever else the picture holds.
    EXPECT_TRUE(copy.Bitmap().Empty());
    // An unregistered clipboard format throws before the null handle is looked at.
    EXPECT_THROW(copy.LoadFromClipboardFormat(12345, nullptr, nullptr), EInvalidGraphic);
}

// A backend that records what passes through it.
class RecordingBackend : public ClipboardBackend {
public:
    // FSizes refers to the test's map, so the recorded sizes stay readable after ownership of the
    // backend passes to SetClipboardBackend.
    explicit RecordingBackend(std::map<unsigned, size_t>& sizes) : FSizes(sizes) {}
    // Blocks kept by the backend are freed when it is destroyed.
    ~RecordingBackend() override { Clear(); }
    bool HasFormat(unsigned format) override { return FBlocks.count(format) != 0; }
    HGLOBAL GetData(unsigned format) override
    {
        const auto it = FBlocks.find(format);
        if (it == FBlocks.end())
            return nullptr;
        // Hands out a fresh copy, so the caller can free it while the backend keeps its own block.
        HGLOBAL copy = GlobalAllocCopy(GlobalLock(it->second), GlobalSize(it->second));
        GlobalUnlock(it->second);
        return copy;
    }
    void SetData(unsigned format, HGLOBAL data) override
    {
        // The backend takes the block it is given and records its size for the test.
        FSizes[format] = GlobalSize(data);
        FBlocks[format] = data;
    }
    void Clear() override
    {
        for (auto& b : FBlocks)
            GlobalFree(b.second);
        FBlocks.clear();
        FSizes.clear();
    }

private:
    std::map<unsigned, size_t>& FSizes;
    std::map<unsigned, HGLOBAL> FBlocks;
};

TEST(TClipboardClass, OwnsWhatItIsGivenAndWhatItHandsOut)
{
    TClipboard clipboard;
    // Starts from an empty clipboard whatever earlier tests left.
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(CF_DIB));
    const char text[] = "abc";
    // Outside an Open/Close session each SetAsHandle clears first, so only format 101 survives the
    // second call.
    clipboard.SetAsHandle(100, GlobalAllocCopy(text, sizeof text));
    clipboard.SetAsHandle(101, GlobalAllocCopy(text, 2));
    // Each write outside a session starts afresh.
    EXPECT_FALSE(clipboard.HasFormat(100));
    EXPECT_TRUE(clipboard.HasFormat(101));

    // Within a session, writes add up and both formats stay.
    clipboard.Open();
    clipboard.SetAsHandle(100, GlobalAllocCopy(text, sizeof text));
    clipboard.SetAsHandle(101, GlobalAllocCopy(text, 2));
    clipboard.Close();
    EXPECT_TRUE(clipboard.HasFormat(100));
    EXPECT_TRUE(clipboard.HasFormat(101));

    clipboard.Open();
    HGLOBAL block = clipboard.GetAsHandle(100);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "abc");
    GlobalUnlock(block);
    // A format that was never set gives a null handle.
    EXPECT_EQ(clipboard.GetAsHandle(7), nullptr);
    clipboard.Close(); // frees the block handed out; ASan would see a leak otherwise
    clipboard.Clear();
}

TEST(TClipboardClass, GraphicsPutThemselvesOnTheInstalledBackend)
{
    std::map<unsigned, size_t> sizes;
    // From here on every TClipboard goes through the recording backend.
    SetClipboardBackend(std::make_unique<RecordingBackend>(sizes));
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(2, 2);
    bitmap.ScanLine(0)[1] = 19;
    TClipboard clipboard;
    clipboard.Assign(&bitmap);
    // A 40-byte header, 236 four-byte colour entries, and two rows of two 8-bit pixels, each row
    // padded to 4 bytes.
    EXPECT_EQ(sizes[CF_DIB], 40u + 236 * 4 + 2 * 4);

    TPicture picture;
    clipboard.Open();
    // The handle is read inside a session, and Close frees the copy handed out.
    picture.LoadFromClipboardFormat(CF_DIB, clipboard.GetAsHandle(CF_DIB), nullptr);
    clipboard.Close();
    EXPECT_EQ(picture.Bitmap().ScanLine(0)[1], 19);
    EXPECT_THROW(clipboard.Assign(nullptr), EConvertError);
    SetClipboardBackend(nullptr);
    // With the backend removed, no format is reported.
    EXPECT_FALSE(clipboard.HasFormat(CF_DIB));
}

} // namespace
