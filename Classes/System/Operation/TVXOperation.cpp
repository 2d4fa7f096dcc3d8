/*
 * Turns each operation into one JNI call on a static Java method, named together with a descriptor
 * that must match the C++ arguments in order and type. Operations with no answer or an immediate
 * one end there; login, payment and the exit dialog also leave their callback in a global holder,
 * from which the natives take it later. The callback must be in its holder before the Java call
 * starts, because the answer may arrive on another thread before that call returns.
 */
#include "System/Operation/TVXOperation.h"

#include "System/Operation/TVXOperationHolders.h"

namespace {
const char* const kOpSdkClass = "com/tvx/operation/OpSDK";
} // namespace

// External linkage lets the natives reach these same holders through TVXOperationHolders.h; inside
// the unnamed namespace above they would no longer link.
jnicall::Holder<TVXOperation::LoginCallback> gLoginCallback;
jnicall::Holder<TVXOperation::PayCallback> gOnPayCallback;
jnicall::Holder<TVXOperation::ExitCallback> gOnExitCallback;

void TVXOperation::startPush(int id, const std::string& title, const std::string& text, int time)
{
    jnicall::callVoid(kOpSdkClass, "startPush", "(ILjava/lang/String;Ljava/lang/String;I)V", id, title, text, time);
}

void TVXOperation::clearAllPush()
{
    jnicall::callVoid(kOpSdkClass, "clearAllPush", "()V");
}

void TVXOperation::cancelPush(int id)
{
    jnicall::callVoid(kOpSdkClass, "cancelPush", "(I)V", id);
}

void TVXOperation::showUpgradeDialog(const std::string& url, const std::string& vercode)
{
    jnicall::callVoid(kOpSdkClass, "showUpgradeDialog", "(Ljava/lang/String;Ljava/lang/String;)V", url, vercode);
}

std::string TVXOperation::getSupport3RD()
{
    return jnicall::callString(kOpSdkClass, "getSupport3RD", "()Ljava/lang/String;");
}

std::string TVXOperation::getLoginName(const std::string& type)
{
    return jnicall::callString(kOpSdkClass, "getLoginName", "(Ljava/lang/String;)Ljava/lang/String;", type);
}

bool TVXOperation::isLoginValid(const std::string& type)
{
    return jnicall::callInt(kOpSdkClass, "isLoginValid", "(Ljava/lang/String;)I", type) == 1;
}

void TVXOperation::showFloatButton(bool)
{
    jnicall::callVoid(kOpSdkClass, "showFloatButton", "()V");
}

int TVXOperation::bShowExitDialog()
{
    return jnicall::callInt(kOpSdkClass, "bShowExitDialog", "()I");
}

void TVXOperation::uploadGameRole(const std::string& accountId, const std::string& name, const std::string& grade,
                                  int serverId, const std::string& serverName)
{
    jnicall::callVoid(kOpSdkClass, "uploadGameRole",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V", accountId, name,
                      grade, serverId, serverName);
}

void TVXOperation::loginBy3RD(const std::string& type, LoginCallback callback)
{
    gLoginCallback.store(std::move(callback));
    jnicall::callVoid(kOpSdkClass, "loginBy3RD", "(Ljava/lang/String;)V", type);
}

// Shares gLoginCallback with loginBy3RD, so starting either login while the other still waits
// replaces the waiting callback.
void TVXOperation::loginFast(const std::string& type, LoginCallback callback)
{
    gLoginCallback.store(std::move(callback));
    jnicall::callVoid(kOpSdkClass, "loginFast", "(Ljava/lang/String;)V", type);
}

void TVXOperation::showExitDialog(ExitCallback callback)
{
    gOnExitCallback.store(std::move(callback));
    jnicall::callVoid(kOpSdkClass, "showExitDialog", "()V");
}

void TVXOperation::pay(const std::string& chargeId, const std::string& productText, int price,
                       const std::string& orderId, const std::string& accountId, const std::string& name,
                       const std::string& grade, PayCallback callback)
{
    gOnPayCallback.store(std::move(callback));
    // The Java method is payBy3RD, not pay. Its descriptor takes two strings, the int price and
    // four more strings, in the order of the arguments below it.
    jnicall::callVoid(kOpSdkClass, "payBy3RD",
                      "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;"
                      "Ljava/lang/String;Ljava/lang/String;)V",
                      chargeId, productText, price, orderId, accountId, name, grade);
}
