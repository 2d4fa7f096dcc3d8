/*
 * Turns armature file text into shared, read-only data kept by name. Text is parsed to a value
 * tree, and Reader checks it and fills local objects, which reach the maps only once the whole
 * file has passed. Each Reader step returns false on a fault and leaves one message, logged once
 * by the caller. Loaded file names are remembered so that a file is not read again.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonData.h"
#include "engine/platform/ResourceLog.h"

namespace engine {

// The first bone of that name wins. The pointer leads into this object's vector, so the caller
// must keep the data alive while using it.
const BoneData* ArmatureData::getBoneData(const std::string& n) const
{
    for (const auto& b : bones)
        if (b.name == n) return &b;
    return nullptr;
}

const MovementBoneData* MovementData::getMovementBoneData(const std::string& bone) const
{
    for (const auto& b : bones)
        if (b.name == bone) return &b;
    return nullptr;
}

const MovementData* AnimationData::getMovement(const std::string& n) const
{
    for (const auto& m : movements)
        if (m.name == n) return &m;
    return nullptr;
}

std::vector<std::string> AnimationData::getMovementNames() const
{
    std::vector<std::string> names;
    for (const auto& m : movements) names.push_back(m.name);
    return names;
}

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // Lives for the whole process: it holds engine objects whose release must
    // not run during static destruction.
    static ArmatureDataManager* instance = new ArmatureDataManager();
    return instance;
}

// Empties the instance but does not delete it, so pointers from getInstance() stay valid.
void ArmatureDataManager::destroyInstance()
{
    getInstance()->purge();
}

namespace {

// Checks one file's tree and copies it into the data structs. An object it was filling when a
// check failed is incomplete and must be dropped.
struct Reader {
    std::string file;
    std::string error;

    // Keeps the first message, so the innermost and most exact cause survives when outer steps
    // fail too. Returns false so that callers can report and leave in one statement.
    bool fail(const std::string& what)
    {
        if (error.empty()) error = what;
        return false;
    }

    bool name(const DataValue& v, const std::string& where, std::string& out)
    {
        const DataValue& n = v["name"];
        if (!n.isText() || n.asString().empty()) return fail(where + ": missing \"name\"");
        out = n.asString();
        return true;
    }

    bool display(const DataValue& v, const std::string& where, DisplayData& d)
    {
        if (!v.isMap()) return fail(where + ": display is not an object");
        if (!name(v, where, d.name)) return false;
        int type = v["displayType"].asInt(0);
        // Checked before the cast, since only 0 to 2 name a DisplayType.
        if (type < 0 || type > 2) return fail(where + ": bad \"displayType\"");
        d.displayType = static_cast<DisplayType>(type);
        d.plist = v["plist"].asString();
        // A particle display without its own plist uses its name as the definition file.
        if (d.displayType == DisplayType::Particle && d.plist.empty()) d.plist = d.name;
        for (const auto& contour : v["contours"].asList()) {
            ContourData c;
            for (const auto& pt : contour.asList()) {
                const auto& xy = pt.asList();
                // A vertex such as [3, 4] becomes Vec2(3, 4), while [3] or [3, "4"] rejects the
                // whole file.
                if (xy.size() != 2 || !xy[0].isNumber() || !xy[1].isNumber())
                    return fail(where + ": contour vertex is not [x, y]");
                c.vertices.push_back(Vec2(xy[0].asFloat(), xy[1].asFloat()));
            }
            d.contours.push_back(std::move(c));
        }
        return true;
    }

    // Bones keep their file order. Parent names are stored as written, without a check that such a
    // bone exists.
    bool armature(const DataValue& v, ArmatureData& a)
    {
        if (!v.isMap()) return fail("armature entry is not an object");
        if (!name(v, "armature", a.name)) return false;
        if (!v["bones"].isList()) return fail("armature \"" + a.name + "\": missing \"bones\" list");
        for (const auto& bv : v["bones"].asList()) {
            BoneData b;
            if (!bv.isMap()) return fail("armature \"" + a.name + "\": bone is not an object");
            if (!name(bv, "armature \"" + a.name + "\" bone", b.name)) return false;
            b.parentName = bv["parent"].asString();
            b.zOrder = bv["z"].asInt(0);
            std::string where = "bone \"" + b.name + "\"";
            for (const auto& dv : bv["displays"].asList()) {
                DisplayData d;
                if (!display(dv, where, d)) return false;
                b.displays.push_back(std::move(d));
            }
            a.bones.push_back(std::move(b));
        }
        return true;
    }

    bool animation(const DataValue& v, AnimationData& an)
    {
        if (!v.isMap()) return fail("animation entry is not an object");
        if (!name(v, "animation", an.name)) return false;
        if (!v["movements"].isList()) return fail("animation \"" + an.name + "\": missing \"movements\" list");
        for (const auto& mv : v["movements"].asList()) {
            MovementData m;
            if (!mv.isMap()) return fail("animation \"" + an.name + "\": movement is not an object");
            if (!name(mv, "movement", m.name)) return false;
            const DataValue& frames = mv["frames"];
            // A value of 0 or one not typed as an integer is refused. ArmatureAnimation subtracts
            // this duration until a pass fits, so it has to be at least 1.
            if (frames.getType() != DataValue::Type::Integer || frames.asInt() < 1)
                return fail("movement \"" + m.name + "\": \"frames\" must be an integer >= 1");
            m.durationFrames = frames.asInt();
            // Movements loop unless the file says otherwise.
            m.loop = mv.has("loop") ? mv["loop"].asBool(true) : true;
            for (const auto& bv : mv["bones"].asList()) {
                MovementBoneData mb;
                // When name() fails it has already stored its message, so "bad bone entry" is
                // reported only for an entry that is not an object.
                if (!bv.isMap() || !name(bv, "movement \"" + m.name + "\" bone", mb.name))
                    return fail("movement \"" + m.name + "\": bad bone entry");
                mb.displayIndex = bv["display"].asInt(0);
                m.bones.push_back(std::move(mb));
            }
            an.movements.push_back(std::move(m));
        }
        return true;
    }
};

} // namespace

// Works in three stages: parse the text, build every armature and animation in local lists, then
// store them. Any failure before the last stage leaves the maps as they were.
bool ArmatureDataManager::addArmatureFromText(const std::string& text, const std::string& file)
{
    DataValue root;
    std::string err;
    if (text.empty()) {
        ResourceLog::error("armature: \"" + file + "\": empty file");
        return false;
    }
    if (!JsonData::parse(text, root, &err)) {
        ResourceLog::error("armature: \"" + file + "\": " + err);
        return false;
    }
    Reader r{file, {}};
    std::vector<std::shared_ptr<ArmatureData>> armatures;
    std::vector<std::shared_ptr<AnimationData>> animations;
    bool ok = root.isMap();
    if (!ok) r.fail("top level is not an object");
    // A UI layout saved with the same extension is not an armature file, and not an error.
    if (ok && !root.has("armatures") && root.has("widgetTree")) return false;
    if (ok && !root["armatures"].isList()) ok = r.fail("missing \"armatures\" list");
    if (ok) {
        for (const auto& av : root["armatures"].asList()) {
            auto a = std::make_shared<ArmatureData>();
            // The assignment inside the condition carries the failure out of the loop, which skips
            // the animations and leads to the error log below.
            if (!(ok = r.armature(av, *a))) break;
            armatures.push_back(a);
        }
    }
    if (ok) {
        for (const auto& av : root["animations"].asList()) {
            auto an = std::make_shared<AnimationData>();
            if (!(ok = r.animation(av, *an))) break;
            animations.push_back(an);
        }
    }
    if (!ok) {
        ResourceLog::error("armature: \"" + file + "\": " + r.error);
        return false;
    }
    // A name already present is replaced, also within one file, where the last entry wins.
    // Armatures still holding the old data keep it through their shared pointer.
    for (auto& a : armatures) m_armatures[a->name] = a;
    for (auto& an : animations) m_animations[an->name] = an;
    std::vector<std::string> textures;
    for (const auto& t : root["textures"].asList())
        if (t.isText()) textures.push_back(t.asString());
    m_fileTextures[file] = textures;
    m_files.insert(file);
    return true;
}

// The name as passed is the key, not the resolved path, so two spellings of one file load it
// twice. A failed file is not remembered, and the next call tries it again.
bool ArmatureDataManager::addArmatureFileInfo(const std::string& file)
{
    if (m_files.count(file)) return true;
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(file);
    if (path.empty()) {
        ResourceLog::error("armature: cannot find \"" + file + "\"");
        return false;
    }
    return addArmatureFromText(fu->getStringFromFile(path), file);
}

// An unknown name gives a null pointer and logs nothing, so callers must test the result.
ArmatureDataPtr ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : it->second;
}

AnimationDataPtr ArmatureDataManager::getAnimationData(const std::string& name) const
{
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

std::vector<std::string> ArmatureDataManager::getTextures(const std::string& file) const
{
    auto it = m_fileTextures.find(file);
    return it == m_fileTextures.end() ? std::vector<std::string>{} : it->second;
}

// Replaces data of the same name and leaves the set of loaded files alone.
void ArmatureDataManager::addArmatureData(const std::string& name, ArmatureDataPtr data)
{
    m_armatures[name] = std::move(data);
}
void ArmatureDataManager::addAnimationData(const std::string& name, AnimationDataPtr data)
{
    m_animations[name] = std::move(data);
}
// The file that supplied the data still counts as loaded, so addArmatureFileInfo returns early for
// it and does not bring the entry back. Use purge() before reading it again.
void ArmatureDataManager::removeArmatureData(const std::string& name)
{
    m_armatures.erase(name);
}
void ArmatureDataManager::removeAnimationData(const std::string& name)
{
    m_animations.erase(name);
}

void ArmatureDataManager::purge()
{
    m_armatures.clear();
    m_animations.clear();
    m_fileTextures.clear();
    // Must be cleared together with the maps, or later adds would report success with no data
    // behind them.
    m_files.clear();
}

} // namespace engine
