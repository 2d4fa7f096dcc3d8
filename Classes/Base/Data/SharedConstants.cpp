#include "Base/Data/SharedConstants.h"

#include <cstdio>

namespace SharedConstants {

namespace {
// Together these use every one of a-z, A-Z, 0-9 and '.' once, except 'Q',
// which is the image of a full stop.
const char kLower[] = "qwertyuiopasdfghjklzxcvbnm";
const char kUpper[] = "MNBVCXZLKJHGFDSAPOIUYTREW.";
const char kDigits[] = "3904817625";
const char kFullStop = 'Q';

const int kOperationsKeyNumber = 7391;
} // namespace

const std::string& lowerTable()
{
    static const std::string table(kLower);
    return table;
}

const std::string& upperTable()
{
    static const std::string table(kUpper);
    return table;
}

const std::string& digitTable()
{
    static const std::string table(kDigits);
    return table;
}

char fullStopChar(std::size_t /*position*/)
{
    return kFullStop;
}

char substitute(char c, std::size_t position)
{
    if (c >= 'a' && c <= 'z') return kLower[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kUpper[c - 'A'];
    if (c == '.') return fullStopChar(position);
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    return c;
}

const std::string& gameFrameKey()
{
    // Never destroyed: the network thread may still frame a request while the
    // process exits.
    static const std::string* key = new std::string("sKy8fr4m");
    return *key;
}

const std::string& settingsStoreKey()
{
    static const std::string key("Vireth.ud");
    return key;
}

int operationsKeyNumber()
{
    return kOperationsKeyNumber;
}

const std::string& operationsKey()
{
    static const std::string key = [] {
        char text[16];
        std::snprintf(text, sizeof text, "%d", kOperationsKeyNumber);
        return std::string(text);
    }();
    return key;
}

} // namespace SharedConstants
