// TVXOp_Utils: the operations that forward to CDevInfo (device facts and the
// directory helpers).

#include "System/Operation/TVXOp_Utils.h"

#include "System/Operation/CDevInfo.h"

// Gives the same value as getDeviceId, since both forward to CDevInfo::getDeviceId; a caller must
// not treat the two as independent ids.
std::string TVXOp_Utils::getIMEI()
{
    return CDevInfo::getDeviceId();
}
std::string TVXOp_Utils::getDeviceId()
{
    return CDevInfo::getDeviceId();
}
std::string TVXOp_Utils::getApplicationName()
{
    return CDevInfo::getAppName();
}
std::string TVXOp_Utils::getPackageName()
{
    return CDevInfo::getPackageName();
}
std::string TVXOp_Utils::getAppVer()
{
    return CDevInfo::getAppVerName();
}
int TVXOp_Utils::getAppVerCode()
{
    return CDevInfo::getAppVerCode();
}
std::string TVXOp_Utils::getOS()
{
    return CDevInfo::getOS();
}
bool TVXOp_Utils::isNetworkConnected()
{
    return CDevInfo::isNetworkConnected();
}

int TVXOp_Utils::deleteFile(const std::string& path)
{
    return CDevInfo::deleteFile(path);
}
int TVXOp_Utils::removeDiectory(const std::string& path)
{
    return CDevInfo::removeDiectory(path);
}
bool TVXOp_Utils::dirIsExist(const std::string& path)
{
    return CDevInfo::dirIsExist(path);
}

bool TVXOp_Utils::createDirectory(const std::string& path)
{
    // An existing directory counts as success and spares the call into CDevInfo.
    if (dirIsExist(path)) return true;
    // Whatever this call answers is dropped: the second dirIsExist decides the result, so a
    // directory that something else made in the meantime also counts as success.
    CDevInfo::createDirectory(path);
    return dirIsExist(path);
}
