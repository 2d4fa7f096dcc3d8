#pragma once
// The view model of one source stone of the source-stone table: names, the
// display colour of its kind, description, icon and restraint texts. Game
// thread only.

#include <string>

#include "System/Model/BaseModel.h"
#include "engine/math/Color.h"

class SourceData;

class SourceStoneModel : public BaseModel {
public:
    explicit SourceStoneModel(const SourceData* row);

    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<engine::Color3B> display_name_color;
    ModelValue<std::string> description;
    ModelValue<std::string> icon;
    ModelValue<std::string> restrain_desc;
    ModelValue<std::string> restrained_desc;

    std::string getName() const;
    std::string getDisplayName() const;
    // "a", "b" and "c" have their colours; any other stone is white.
    engine::Color3B getDisplayNameColor() const;
    std::string getDescription() const;
    std::string getIcon() const;
    // "伤害+%d%%" of "restrain" and "伤害-%d%%" of "restrained".
    std::string getRestrainDesc() const;
    std::string getRestrainedDesc() const;

private:
    const SourceData* m_row;
};
