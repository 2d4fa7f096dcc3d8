/*
 * Creates the single shared instance on the first getInstance call.
 */
#include "Base/App/UserData.h"

UserData* UserData::getInstance()
{
    static UserData* instance = new UserData();
    return instance;
}
