/*
 * Turns a PackPlan into the bytes of an update pack. The plan's entries become the index JSON,
 * their contents are joined in the same order, and both parts are gzipped and put behind the magic
 * and the length bytes. Offsets in the index count bytes of the joined contents before
 * compression, so index and blob must come from the same plan. The broken packs start from one
 * small valid plan and either damage the assembled bytes or change the plan before it is built.
 */
#include "OpsPack.h"

#include "OpsServer.h"
#include "System/Operation/TVXOp_Gzip.h"

namespace peers {

namespace {

std::string quoted(const std::string& text)
{
    // StringRef does not copy, so `text` has to outlive `v`. Going through the JSON writer escapes
    // quotes and backslashes in names.
    rapidjson::Value v(rapidjson::StringRef(text.c_str(), text.size()));
    return opsJsonText(v);
}

std::string gz(const std::string& bytes)
{
    std::string out;
    TVXOp_Gzip::gzip(bytes.data(), bytes.size(), out);
    return out;
}

std::string assemble(const char magic[2], const std::string& index, const std::string& blob)
{
    unsigned char length[4];
    packLengthBytes(index.size(), length);
    std::string pack(magic, 2);
    // The count is explicit because length bytes are often zero and would end a C string early.
    pack.append(reinterpret_cast<const char*>(length), 4);
    return pack + index + blob;
}

std::string blobOf(const PackPlan& plan)
{
    std::string blob;
    for (const PackFile& f : plan.files) blob += f.data;
    return blob;
}

PackPlan validPlan()
{
    PackPlan plan;
    plan.files.push_back({"data/data_item.json", "[{\"name\":\"gold\"}]"});
    plan.files.push_back({"newData/readme.txt", "hello"});
    return plan;
}

} // namespace

bool packLengthBytes(size_t length, unsigned char out[4])
{
    // Below 65,536 the bytes read as a plain big-endian number as well.
    if (length < 65536) {
        out[0] = out[1] = 0;
        out[2] = static_cast<unsigned char>(length >> 8);
        out[3] = static_cast<unsigned char>(length & 0xff);
        return true;
    }
    // Fills the largest weight first, and byte 3 takes only what the others cannot hold. For
    // 70000: 17 * 4096 leaves 368, 1 * 256 leaves 112, so the bytes are 17, 0, 1, 112. The highest
    // length that fits is 1,110,270, with all four bytes at 255.
    size_t b2 = std::min<size_t>(255, length / 4096);
    size_t rest = length - b2 * 4096;
    size_t b4 = std::min<size_t>(255, rest / 256);
    rest -= b4 * 256;
    size_t b5 = std::min<size_t>(255, rest);
    size_t b3 = rest - b5;
    if (b3 > 255) return false;
    out[0] = static_cast<unsigned char>(b2);
    out[1] = static_cast<unsigned char>(b3);
    out[2] = static_cast<unsigned char>(b4);
    out[3] = static_cast<unsigned char>(b5);
    return true;
}

size_t packLengthOf(const unsigned char bytes[4])
{
    return static_cast<size_t>(bytes[0]) * 4096 + bytes[1] + static_cast<size_t>(bytes[2]) * 256 + bytes[3];
}

std::string packIndexJson(const PackPlan& plan)
{
    std::string json = "{\"aver\":" + std::to_string(plan.aver) + ",\"rver\":" + std::to_string(plan.rver);
    if (!plan.hasFileList) return json + "}";
    json += ",\"filelist\":";
    if (!plan.fileListJson.empty()) return json + plan.fileListJson + "}";
    json += "[";
    long long offset = 0;
    for (size_t i = 0; i < plan.files.size(); ++i) {
        const PackFile& f = plan.files[i];
        // Setting either start or size makes both explicit, which is how a start of -5 with size 3
        // reaches the index unchanged.
        long long start = f.start >= 0 || f.size >= 0 ? f.start : offset;
        long long size = f.size >= 0 || f.start >= 0 ? f.size : static_cast<long long>(f.data.size());
        // The offset moves by the real data size even for explicit entries, so later entries still
        // point at their own bytes. In validPlan the first file has 17 bytes, so the second gets
        // start 17 and size 5.
        offset += static_cast<long long>(f.data.size());
        if (i) json += ",";
        json += "{\"fileurl\":" + quoted(f.name) + ",\"start\":" + std::to_string(start) +
                ",\"size\":" + std::to_string(size) + "}";
    }
    return json + "]}";
}

std::string buildPack(const PackPlan& plan)
{
    return assemble("DR", gz(packIndexJson(plan)), gz(blobOf(plan)));
}

std::string buildBrokenPack(BrokenPack kind)
{
    // Index and blob are made from the untouched plan. Cases that return reuse them; cases that
    // break change the plan and have it built anew below.
    PackPlan plan = validPlan();
    std::string index = gz(packIndexJson(plan));
    std::string blob = gz(blobOf(plan));
    switch (kind) {
    case BrokenPack::BadMagic: return assemble("XR", index, blob);
    case BrokenPack::Short: return std::string("DR\0\0", 4);
    // Cuts the last index byte but keeps the length bytes, so the stated length runs one byte past
    // the end.
    case BrokenPack::LengthPastEnd: return assemble("DR", index, blob).substr(0, 6 + index.size() - 1);
    // The filler has the real index's size, so the length bytes stay right and only the gzip
    // content is wrong.
    case BrokenPack::BadIndexGzip: return assemble("DR", std::string(index.size(), 'x'), blob);
    case BrokenPack::BadBlobGzip: return assemble("DR", index, "not gzip at all");
    case BrokenPack::EmptyBlob: return assemble("DR", index, "");
    case BrokenPack::IndexNotObject: return assemble("DR", gz("[1,2,3]"), blob);
    case BrokenPack::BadFileList: plan.fileListJson = "\"data/data_item.json\""; break;
    // The valid blob inflates to 22 bytes, while this entry claims 10 to 1010. Its empty data adds
    // nothing to the blob.
    case BrokenPack::OutOfRange: plan.files.push_back({"data/far.json", "", 10, 1000}); break;
    case BrokenPack::NegativeRange: plan.files.push_back({"data/neg.json", "", -5, 3}); break;
    case BrokenPack::ParentName: plan.files.push_back({"../outside.txt", "escape"}); break;
    case BrokenPack::AbsoluteName: plan.files.push_back({"/tmp/outside.txt", "escape"}); break;
    case BrokenPack::TildeName: plan.files.push_back({"data/a~b.json", "tilde"}); break;
    case BrokenPack::DeepFolders: plan.files.push_back({"a/b/c/d/e/deep.txt", "deep"}); break;
    }
    return buildPack(plan);
}

} // namespace peers
