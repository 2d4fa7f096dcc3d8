// UI layout files (".ExportJson"), read into a widget tree.

#include "FuzzSupport.h"

#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::ui::LayoutReader::getInstance()->widgetFromJsonText(fuzz::text(data, size), "fuzz/layout.ExportJson");
    fuzz::endOfInput();
    return 0;
}
