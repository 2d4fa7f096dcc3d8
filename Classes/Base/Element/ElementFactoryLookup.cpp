// The factory's look-ups by CName go to the game data store, which loads each
// group on first use.
#include "ElementFactory.h"

#if __has_include("GameData.h")
#include "GameData.h"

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
#else
// Without the data store nothing is registered, so nothing is found.
ElementData* ElementFactory::getElementDataByCName(const std::string&)
{
    return nullptr;
}

ElementData* ElementFactory::getElementDataByCName(const std::string&, const std::string&)
{
    return nullptr;
}

WatcherData* ElementFactory::getWatcherDataByCName(const std::string&)
{
    return nullptr;
}
#endif
