/*
 * Tests the promo kit from its addresses to its list: store links and address checks, a cache
 * holding one descriptor and numbered images, sprites loaded from those images, and a list whose
 * rows run callbacks. The cache tests write through CrossPromoCache into a temporary folder, then
 * read back through it or look at the folder directly. Caches share one folder and are told apart
 * only by their prefix. The list test uses the engine fixture, since its rows are real objects and
 * a frame has to run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "kit/promo/CrossPromoCache.h"
#include "kit/promo/ScrollListView.h"
#include "kit/promo/StoreLink.h"
#include "support/EngineFixture.h"

#include "support/TestImages.h"

namespace sky::kit {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> png(int w, int h) {
    return skytest::testPng(w, h);
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Bytes that could end or split the query value are percent-encoded one by one. The percent sign
// itself becomes %25, so the id "%41" turns into "%2541" and is not read back as the letter A.
// Text outside ASCII is encoded per byte: C3 A9 becomes %C3%A9.
TEST(PromoStoreLinkTest, IdsAreEncodedAsOneQueryValue) {
    struct Case {
        const char* id;
        const char* url;
    } cases[] = {
        {"com.example.game_2-b~", "https://play.google.com/store/apps/details?id=com.example.game_2-b~"},
        {"a&b=c", "https://play.google.com/store/apps/details?id=a%26b%3Dc"},
        {"x y/z?#", "https://play.google.com/store/apps/details?id=x%20y%2Fz%3F%23"},
        {"%41", "https://play.google.com/store/apps/details?id=%2541"},
        {"\xC3\xA9\n", "https://play.google.com/store/apps/details?id=%C3%A9%0A"},
        {"", "https://play.google.com/store/apps/details?id="},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreLink::detailsUrl(c.id), c.url) << c.id;
}

TEST(PromoStoreLinkTest, OnlyWebAddressesAreFetched) {
    for (const char* ok : {"http://a/b.png", "https://a/b.png", "HTTPS://A/B.PNG"})
        EXPECT_TRUE(StoreLink::isWebAddress(ok)) << ok;
    for (const char* bad : {"", "file:///etc/passwd", "ftp://a/b", "javascript:alert(1)", "/icons/a.png",
                            "https:/x", " https://a"})
        EXPECT_FALSE(StoreLink::isWebAddress(bad)) << bad;
}

class PromoCacheTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so every test gets its own folder and
    // no cache file carries over.
    skytest::TempDir dir_;
};

TEST_F(PromoCacheTest, EachPrefixHasItsOwnFilesInsideTheDataFolder) {
    // The third prefix contains dots and slashes; the loop below requires its files to lie
    // directly in the crosspromo folder like those of a plain prefix.
    CrossPromoCache a(dir_.path(), "selfpromo"), b(dir_.path(), "nativeads"), evil(dir_.path(), "../../x/y");
    EXPECT_NE(a.descriptorPath(), b.descriptorPath());
    EXPECT_NE(a.imagePath(0), b.imagePath(0));
    EXPECT_NE(a.imagePath(0), a.imagePath(1));
    // A negative index has no file: its path is empty and it never counts as existing.
    EXPECT_TRUE(a.imagePath(-1).empty());
    EXPECT_FALSE(a.imageExists(-1));
    for (const fs::path& p : {a.descriptorPath(), a.imagePath(3), evil.descriptorPath(), evil.imagePath(0)})
        EXPECT_EQ(p.parent_path(), dir_.path() / "crosspromo") << p;
}

TEST_F(PromoCacheTest, WritesReplaceWholeFilesAndLeaveNoTempFiles) {
    CrossPromoCache c(dir_.path(), "selfpromo");
    EXPECT_FALSE(c.descriptorExists());
    EXPECT_FALSE(c.readDescriptor());
    ASSERT_TRUE(c.writeDescriptor("first, longer text"));
    // The second text is shorter on purpose: overwriting in place without truncating would leave
    // the tail of the first text behind it.
    ASSERT_TRUE(c.writeDescriptor("second"));
    EXPECT_TRUE(c.descriptorExists());
    EXPECT_EQ(c.readDescriptor().value_or(""), "second");
    ASSERT_TRUE(c.writeImage(0, bytesOf("icon")));
    EXPECT_EQ(c.readImage(0).value_or(std::vector<uint8_t>{}), bytesOf("icon"));
    size_t files = 0;
    for (auto& e : fs::directory_iterator(c.folder())) {
        ++files;
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
    // One descriptor and one image; the descriptor written twice is still a single file.
    EXPECT_EQ(files, 2u);

    // An oversized cache file is not read at all.
    std::ofstream(c.descriptorPath(), std::ios::binary)
        << std::string(CrossPromoCache::kMaxDescriptorBytes + 1, ' ');
    std::string why;
    EXPECT_FALSE(c.readDescriptor(&why));
    EXPECT_NE(why.find("too large"), std::string::npos);

    // A write that cannot happen says why and changes nothing.
    fs::path blocked = dir_.path() / "file-not-folder";
    std::ofstream(blocked) << "x";
    // The parent of this path is a regular file, so nothing can be created below it and the write
    // has to fail.
    EXPECT_FALSE(CrossPromoCache::writeFileAtomic(blocked / "d.json", bytesOf("x"), &why));
    EXPECT_FALSE(why.empty());
}

TEST_F(PromoCacheTest, RemovesOnlyItsOwnImagesFromAnIndexOn) {
    CrossPromoCache c(dir_.path(), "moreapps"), other(dir_.path(), "moreapps2");
    for (int i : {0, 1, 2, 5, 12}) ASSERT_TRUE(c.writeImage(i, bytesOf("x")));
    ASSERT_TRUE(other.writeImage(3, bytesOf("x")));
    ASSERT_TRUE(c.writeDescriptor("{}"));
    std::ofstream(c.folder() / "moreapps-icon-3.img.tmp-1-2") << "half";  // left by a crash
    // Images 2, 5 and 12 and the unfinished temp file of image 3 make four. The index is compared
    // as a number: as text, "12" would sort before "2" and stay.
    EXPECT_EQ(c.removeImagesFrom(2), 4);
    EXPECT_TRUE(c.imageExists(0));
    EXPECT_TRUE(c.imageExists(1));
    EXPECT_FALSE(c.imageExists(2));
    EXPECT_FALSE(c.imageExists(12));
    // The prefix moreapps2 begins with moreapps, so matching by the bare prefix would also delete
    // this image.
    EXPECT_TRUE(other.imageExists(3));
    EXPECT_TRUE(c.descriptorExists());
    EXPECT_TRUE(c.removeImage(1));
    EXPECT_FALSE(c.removeImage(1));
}

TEST_F(PromoCacheTest, SpritesComeOnlyFromImagesWithinTheLimits) {
    CrossPromoCache c(dir_.path(), "selfpromo");
    ASSERT_TRUE(c.writeImage(0, png(6, 4)));
    ASSERT_TRUE(c.writeImage(1, bytesOf("not an image")));
    ASSERT_TRUE(c.writeImage(2, png(CrossPromoCache::kMaxIconSourceDimension + 1, 2)));
    std::string why;
    SpriteRef s = c.loadSprite(0, &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->height, 4);
    // Four bytes per pixel: 6 * 4 * 4 = 96.
    EXPECT_EQ(s->rgba.size(), 6u * 4 * 4);
    EXPECT_EQ(s->name, "selfpromo-icon-0");
    // The common 1024 px store icon is shown, scaled to the icon limit; its file stays.
    ASSERT_TRUE(c.writeImage(4, png(1024, 512)));
    SpriteRef big = c.loadSprite(4, &why);
    ASSERT_TRUE(big) << why;
    EXPECT_EQ(big->width, CrossPromoCache::kMaxIconDimension);
    // The source is 1024 by 512, so when the width is brought down to the limit the height must
    // come to half of it.
    EXPECT_EQ(big->height, CrossPromoCache::kMaxIconDimension / 2);
    EXPECT_EQ(big->rgba.size(), size_t(big->width) * big->height * 4);
    EXPECT_TRUE(c.imageExists(4));
    // Image 1 is not an image, 2 is one pixel wider than the source limit, and 3 was never
    // written. The reason is cleared on each turn so that an old one cannot pass for a new one.
    for (int bad : {1, 2, 3}) {
        why.clear();
        EXPECT_FALSE(c.loadSprite(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

class PromoListViewTest : public skytest::EngineFixture {};

TEST_F(PromoListViewTest, ItemsCarryTheirActionsUntilCleared) {
    Object& o = make("List");
    auto& list = o.add<ScrollListView>();
    // The rows are created as children of content, so it is set before the first item is added.
    list.content = &make("Content", &o);
    int clicks[2] = {0, 0};
    list.addItem(nullptr, "One", [&] { ++clicks[0]; });
    list.addItem(nullptr, "Two", [&] { ++clicks[1]; });
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.item(1).name, "Two");
    EXPECT_TRUE(list.ClickItem(1));
    EXPECT_FALSE(list.ClickItem(2));
    EXPECT_FALSE(list.ClickItem(-1));
    ASSERT_NE(list.content->find("Item0"), nullptr);
    // A row can be clicked by index through ClickItem or through the Button on its object, named
    // "Item" plus the index; both ways run the callback given to addItem.
    EXPECT_TRUE(list.content->find("Item0")->get<Button>()->click());
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);

    list.clear();
    // The children are counted only after a frame, which leaves room for rows that are removed at
    // the end of it.
    frames(1);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.content->childCount(), 0u);
    EXPECT_FALSE(list.ClickItem(0));
    EXPECT_EQ(clicks[0] + clicks[1], 2);
}

}  // namespace
}  // namespace sky::kit

namespace sky::kit {
namespace {

// A cache file is read only when it is a regular file of ours: a link someone put in the
// cache folder is not followed.
TEST(PromoCacheFiles, ALinkInPlaceOfACacheFileIsNotFollowed) {
    skytest::TempDir dir;
    CrossPromoCache cache(dir.path(), "selfpromo");
    ASSERT_TRUE(cache.writeDescriptor("{\"Version\": 1}", nullptr));
    auto outside = dir.path() / "outside.json";
    std::ofstream(outside) << "{\"secret\": true}";
    // create_symlink fails if the path already exists, so the real descriptor is removed first.
    std::filesystem::remove(cache.descriptorPath());
    std::filesystem::create_symlink(outside, cache.descriptorPath());
    // The link's target exists and can be read, so an empty result comes from refusing the link
    // and not from a missing file.
    EXPECT_FALSE(cache.readDescriptor().has_value());
}

}  // namespace
}  // namespace sky::kit
