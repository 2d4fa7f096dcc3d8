#include "ElementFactory.h"

#include "ElementData.h"

ElementData* ElementFactory::newElementData(const std::string& /*classType*/)
{
    return new ElementData();
}
