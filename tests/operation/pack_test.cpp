/*
 * Builds resource packs, sound and deliberately broken, and takes them apart with a small reader
 * written for these tests. A pack is a six-byte head, a gzip index in JSON and a gzip blob that
 * holds the files end to end. The reader notes how far it got, so a test can show that a broken
 * pack fails at the intended stage and that other stages still work.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "OpsClient.h"
#include "OpsPack.h"

namespace {

// Each flag stands for one stage of reading. All start false, so a stage that was never reached
// looks the same as one that failed.
struct ReadPack {
    bool magic = false;
    bool lengthFits = false;
    bool indexInflates = false;
    bool indexIsObject = false;
    bool blobInflates = false;
    bool fileListIsArray = false;
    std::string blob;
    rapidjson::Document index;
};

// Reads a pack step by step, independently of the builder.
ReadPack readPack(const std::string& pack)
{
    ReadPack r;
    // The head is two magic bytes and four length bytes; with fewer than six, the reads below
    // would run past the end.
    if (pack.size() < 6) return r;
    r.magic = pack[0] == 'D' && pack[1] == 'R';
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pack.data());
    // The first length byte counts 4096 each, the second 1, the third 256 and the fourth 1. For 0,
    // 0, 1, 44 this gives 256 + 44 = 300.
    size_t length = size_t(b[2]) * 4096 + b[3] + size_t(b[4]) * 256 + b[5];
    // An index that ends exactly at the end of the pack still fits; the blob part is then empty.
    r.lengthFits = 6 + length <= pack.size();
    if (!r.lengthFits) return r;
    std::string indexText;
    r.indexInflates = opstest::gunzipBytes(pack.substr(6, length), indexText);
    r.index.Parse(indexText.c_str());
    // The parse above runs even after a failed unpack, so this flag asks for both, and leftover
    // text cannot pass as an index.
    r.indexIsObject = r.indexInflates && !r.index.HasParseError() && r.index.IsObject();
    // The blob is unpacked whether or not the index was good, so the two faults can be told apart.
    r.blobInflates = opstest::gunzipBytes(pack.substr(6 + length), r.blob);
    r.fileListIsArray = r.indexIsObject && r.index.HasMember("filelist") && r.index["filelist"].IsArray();
    return r;
}

TEST(PackBuilder, LengthBytesFollowTheReadersFormula)
{
    const unsigned char three[4] = {0, 0, 1, 44};
    const unsigned char one[4] = {0, 1, 0, 0};
    EXPECT_EQ(peers::packLengthOf(three), 300u);
    EXPECT_EQ(peers::packLengthOf(one), 1u);
    // The sizes lie on both sides of 65536, where the last two bytes, at most 255 * 256 + 255 =
    // 65535, no longer suffice and the first two must help.
    for (size_t length : {size_t(0), size_t(300), size_t(65535), size_t(65536), size_t(200000), size_t(1110000)}) {
        unsigned char bytes[4];
        ASSERT_TRUE(peers::packLengthBytes(length, bytes)) << length;
        EXPECT_EQ(peers::packLengthOf(bytes), length);
        if (length < 65536) {
            EXPECT_EQ(size_t(bytes[2]) * 256 + bytes[3], length); // plain big-endian agrees
        }
    }
    unsigned char bytes[4];
    // With all four bytes at 255 the formula gives 1110270. This asks for one more, which must be
    // refused.
    EXPECT_FALSE(peers::packLengthBytes(255 * 4096 + 255 * 256 + 255 + 255 + 1, bytes));
}

TEST(PackBuilder, APackCarriesItsVersionsAndFiles)
{
    peers::PackPlan plan;
    plan.aver = 12;
    plan.rver = 5;
    plan.files = {{"data/data_item.json", "[1]"}, {"newData/x.txt", "xyz"}, {"img/a.png", std::string(5000, 'p')}};
    ReadPack r = readPack(peers::buildPack(plan));
    // Stops here if any stage failed, because the lookups below assume an index object with a file
    // list.
    ASSERT_TRUE(r.magic && r.lengthFits && r.indexIsObject && r.blobInflates && r.fileListIsArray);
    EXPECT_EQ(r.index["aver"].GetInt(), 12);
    EXPECT_EQ(r.index["rver"].GetInt(), 5);
    const rapidjson::Value& list = r.index["filelist"];
    ASSERT_EQ(list.Size(), 3u);
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        std::string name = list[i]["fileurl"].GetString();
        EXPECT_EQ(name, plan.files[i].name);
        // Start and size count bytes in the unpacked blob, not in the pack itself.
        EXPECT_EQ(r.blob.substr(list[i]["start"].GetInt(), list[i]["size"].GetInt()), plan.files[i].data) << name;
    }
}

// Each kind of broken pack is checked for its own fault, and in several cases also for the parts
// that must stay sound, so that a reader under test fails for the intended reason.
TEST(PackBuilder, BrokenPacksShowTheirFault)
{
    using peers::BrokenPack;
    // Returns a pointer into the pack's own index, so the ReadPack must outlive it; that is why
    // the packs searched below are held in named variables.
    auto entryNamed = [](const ReadPack& r, const std::string& name) -> const rapidjson::Value* {
        if (!r.fileListIsArray) return nullptr;
        for (const auto& e : r.index["filelist"].GetArray())
            if (e["fileurl"].GetString() == name) return &e;
        return nullptr;
    };
    EXPECT_FALSE(readPack(peers::buildBrokenPack(BrokenPack::BadMagic)).magic);
    EXPECT_LT(peers::buildBrokenPack(BrokenPack::Short).size(), 6u);
    EXPECT_FALSE(readPack(peers::buildBrokenPack(BrokenPack::LengthPastEnd)).lengthFits);
    EXPECT_FALSE(readPack(peers::buildBrokenPack(BrokenPack::BadIndexGzip)).indexInflates);
    ReadPack badBlob = readPack(peers::buildBrokenPack(BrokenPack::BadBlobGzip));
    EXPECT_TRUE(badBlob.indexIsObject);
    EXPECT_FALSE(badBlob.blobInflates);
    ReadPack emptyBlob = readPack(peers::buildBrokenPack(BrokenPack::EmptyBlob));
    EXPECT_TRUE(emptyBlob.indexIsObject);
    // Zero bytes are not a gzip stream, so an empty blob counts as one that does not unpack.
    EXPECT_FALSE(emptyBlob.blobInflates);
    ReadPack notObject = readPack(peers::buildBrokenPack(BrokenPack::IndexNotObject));
    EXPECT_TRUE(notObject.indexInflates);
    EXPECT_FALSE(notObject.indexIsObject);
    ReadPack badList = readPack(peers::buildBrokenPack(BrokenPack::BadFileList));
    EXPECT_TRUE(badList.indexIsObject && badList.blobInflates);
    EXPECT_FALSE(badList.fileListIsArray);

    ReadPack far = readPack(peers::buildBrokenPack(BrokenPack::OutOfRange));
    const rapidjson::Value* e = entryNamed(far, "data/far.json");
    ASSERT_NE(e, nullptr);
    // The entry's end lies beyond the unpacked blob, although the blob itself is sound.
    EXPECT_GT(size_t((*e)["start"].GetInt() + (*e)["size"].GetInt()), far.blob.size());
    ReadPack negative = readPack(peers::buildBrokenPack(BrokenPack::NegativeRange));
    e = entryNamed(negative, "data/neg.json");
    ASSERT_NE(e, nullptr);
    EXPECT_LT((*e)["start"].GetInt(), 0);
    struct Named {
        BrokenPack kind;
        const char* name;
    } named[] = {{BrokenPack::ParentName, "../outside.txt"},
                 {BrokenPack::AbsoluteName, "/tmp/outside.txt"},
                 {BrokenPack::TildeName, "data/a~b.json"},
                 {BrokenPack::DeepFolders, "a/b/c/d/e/deep.txt"}};
    // In these packs the fault is in an entry's name, so the blob must unpack and the ordinary
    // entry must be there beside the bad one.
    for (const Named& n : named) {
        ReadPack r = readPack(peers::buildBrokenPack(n.kind));
        EXPECT_TRUE(r.blobInflates) << n.name;
        EXPECT_NE(entryNamed(r, n.name), nullptr) << n.name;
        EXPECT_NE(entryNamed(r, "data/data_item.json"), nullptr) << "the valid entries stay";
    }
}

} // namespace
