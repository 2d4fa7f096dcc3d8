#include "System/Model/SignInModel.h"

#include "Base/Network/NetworkManager.h"
#include "System/Network/protobuf/SignInMessage.pb.h"

namespace {
constexpr const char* kClass = "SignInModel";
}

SignInModel* SignInModel::getInstance() {
    static SignInModel instance;
    return &instance;
}

void SignInModel::getSignInList(ListFn fn) {
    NetworkManager::getInstance()->postRequst<userdata::SigninListResponse>(
        60010, [fn](const userdata::SigninListResponse& resp) {
            service::logDone(kClass, "getSignInList");
            if (!fn) return;
            ServiceList<SignInItem> list;
            service::appendFrom(list, resp.signin(), resp.signin_size(),
                                [](SignInItem& day, const userdata::SigninItem& msg) {
                                    day.date = msg.date();
                                    day.state = msg.state();
                                    day.propid = msg.propid();
                                    day.propNum = msg.propnum();
                                    day.vipDouble = msg.vipdouble() != 0;
                                    day.vipLevel = msg.viplevel();
                                });
            fn(list);
        });
}

void SignInModel::signIn(int date, DoneFn fn) {
    userdata::SigninDailyRequest req;
    req.set_date(date);
    NetworkManager::getInstance()->postRequst(60011, req, service::doneReply(kClass, "signIn", fn));
}

void SignInModel::clear(ServiceList<SignInItem>& list) { service::freeAll(list); }
