// Element script texts: calls, spawn calls, tests and statements.

#include "FuzzSupport.h"

#include "Base/Data/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::text(data, size);
    Script script;
    script.parse(text);
    ConditionStatement statement;
    statement.parse(text);
    Exp call;
    call.parse(text);
    Condition test;
    test.parse(text);
    return 0;
}
