#pragma once
// Holds the armature and animation data of every armature file added.
//
// A file is read whole and added only when it is valid; a missing or malformed
// file logs an error naming it and adds nothing. Adding a file twice reads it
// once. purge() forgets everything (data in use by live armatures stays alive
// through shared ownership).

#include "engine/armature/ArmatureData.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance(); // same as purge() on the one instance

    // Reads an armature file; true when the file is (now) loaded.
    bool addArmatureFileInfo(const std::string& file);
    // Parses armature file text; `file` names it in error lines. Adds nothing on failure.
    bool addArmatureFromText(const std::string& text, const std::string& file);
    bool isFileLoaded(const std::string& file) const { return m_files.count(file) > 0; }

    ArmatureDataPtr getArmatureData(const std::string& name) const;
    AnimationDataPtr getAnimationData(const std::string& name) const;
    // Texture files listed by a loaded armature file (as written there).
    std::vector<std::string> getTextures(const std::string& file) const;

    void addArmatureData(const std::string& name, ArmatureDataPtr data);
    void addAnimationData(const std::string& name, AnimationDataPtr data);
    void removeArmatureData(const std::string& name);
    void removeAnimationData(const std::string& name);

    void purge();

private:
    ArmatureDataManager() = default;
    std::map<std::string, ArmatureDataPtr> m_armatures;
    std::map<std::string, AnimationDataPtr> m_animations;
    std::map<std::string, std::vector<std::string>> m_fileTextures;
    std::set<std::string> m_files;
};

} // namespace engine
