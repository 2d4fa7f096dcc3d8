// Operations replies as the actions read them: the envelope ("header",
// "contents", "content" as an object or a list) and every field the login,
// device check, server choice, update and notice actions take from it.
// The first byte says whether a list is expected.

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_JsonObject.h"
#include "System/Operation/TVXOp_OnlineApi.h"

namespace {

const char* const kTexts[] = {"uid",      "logintype", "upgradeurl", "uid_3rd", "nickname", "headerurl",
                              "myserver", "error",     "url",        "result",  "action"};
const char* const kNumbers[] = {"upgrade", "lastappver", "gender", "status", "id"};

void readFields(const TVXOp_JsonObject& object)
{
    for (const char* key : kTexts) object.getString(key, "");
    for (const char* key : kNumbers) object.getInt(key, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    TVXOp_OnlineApi* api = TVXOp_OnlineApi::getInstance();
    if (api->parseJsonString(fuzz::text(data + 1, size - 1), (data[0] & 1) != 0)) {
        api->resultIsError();
        readFields(api->getHeader());
        readFields(api->getContents());
        readFields(api->getContent());
        if (const TVXOp_JsonArray* list = api->getContentArray()) {
            for (int i = 0; i < list->length(); ++i) {
                if (const TVXOp_JsonObject* element = list->getJSONObject(i)) readFields(*element);
            }
        }
    }
    fuzz::endOfInput();
    return 0;
}
