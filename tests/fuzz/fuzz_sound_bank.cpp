// Sound-bank text of the sound system stand-in.

#include "FuzzSupport.h"

#include "platform/fmod/FmodBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fmodstub::BankData bank;
    std::string error;
    fmodstub::parseBank(fuzz::text(data, size), &bank, &error);
    return 0;
}
