/*
 * Exposes one row of the source-stone table as bindable values. The constructor ties each value to
 * a getter that reads the row, and no text is copied into the model. The row is borrowed, so it
 * must be non-null and outlive the model.
 */
#include "System/Model/SourceStoneModel.h"

#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"

SourceStoneModel::SourceStoneModel(const SourceData* row) : m_row(row)
{
    // The getters capture this, so a copied or moved model would still read through the old
    // object.
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_name_color.setGetter([this] { return getDisplayNameColor(); });
    description.setGetter([this] { return getDescription(); });
    icon.setGetter([this] { return getIcon(); });
    restrain_desc.setGetter([this] { return getRestrainDesc(); });
    restrained_desc.setGetter([this] { return getRestrainedDesc(); });
}

std::string SourceStoneModel::getName() const
{
    return m_row->name;
}
std::string SourceStoneModel::getDisplayName() const
{
    return m_row->display_name;
}
std::string SourceStoneModel::getDescription() const
{
    return m_row->desc;
}
std::string SourceStoneModel::getIcon() const
{
    return m_row->icon;
}

engine::Color3B SourceStoneModel::getDisplayNameColor() const
{
    // The colour depends on the row's name, not on display_name, so changing the shown text does
    // not affect it.
    if (m_row->name == "a") return engine::Color3B(224, 51, 255);
    if (m_row->name == "b") return engine::Color3B(49, 179, 255);
    if (m_row->name == "c") return engine::Color3B(235, 188, 74);
    return engine::Color3B(255, 255, 255);
}

std::string SourceStoneModel::getRestrainDesc() const
{
    // "%%" prints one percent sign: a restrain of 20 gives "伤害+20%".
    return Util::createString("伤害+%d%%", m_row->restrain);
}
std::string SourceStoneModel::getRestrainedDesc() const
{
    return Util::createString("伤害-%d%%", m_row->restrained);
}
