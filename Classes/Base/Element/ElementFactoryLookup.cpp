// The factory's look-ups by CName go to the game data store, which loads each
// group on first use.
#include "Base/Element/ElementFactory.h"

#include "Base/Data/Tables/GameData.h"

ElementData* ElementFactory::getElementDataByCName(const std::string& cname)
{
    return GameData::getInstance()->getElementDataByCName(cname);
}

ElementData* ElementFactory::getElementDataByCName(const std::string& name, const std::string& group)
{
    return GameData::getInstance()->getElementDataByCName(name, group);
}

WatcherData* ElementFactory::getWatcherDataByCName(const std::string& cname)
{
    return GameData::getInstance()->getWatcherDataByCName(cname);
}
