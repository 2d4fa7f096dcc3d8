// Element and watcher data from JSON: the first byte picks a registered
// element class; the rest is parsed and the document (or each of the first
// entries of an array, as group files hold them) is loaded into a record of
// that class and into a watcher, then the record is cloned.

#include "FuzzSupport.h"

#include "Base/App/Util.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/WatcherData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

static void loadEverywhere(const std::string& type, const rapidjson::Value& doc)
{
    if (ElementData* record = ElementFactory::newElementData(type)) {
        record->Load(doc);
        ElementData* copy = record->clone();
        if (copy) copy->release();
        record->release();
    }
    auto* watcher = new WatcherData();
    watcher->Load(doc);
    watcher->release();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string>& types = ElementFactory::classTypes();
    if (size == 0 || types.empty()) return 0;
    const std::string& type = types[data[0] % types.size()];
    rapidjson::Document doc;
    if (!Util::readJson(fuzz::text(data + 1, size - 1), doc)) return 0;
    if (doc.IsArray()) {
        for (rapidjson::SizeType i = 0; i < doc.Size() && i < 4; ++i) loadEverywhere(type, doc[i]);
    } else {
        loadEverywhere(type, doc);
    }
    fuzz::endOfInput();
    return 0;
}
