/*
 * Fetches the sign-in calendar and signs a day, each with one request and a callback on
 * completion. The calendar arrives as a list of heap records that the receiver frees with clear.
 * The two calls share no state, so signing a day does not alter a calendar fetched before.
 */
#include "System/Model/SignInModel.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/SignInMessage.pb.h"

namespace {
constexpr const char* kClass = "SignInModel";
} // namespace

SignInModel* SignInModel::getInstance()
{
    static SignInModel instance;
    return &instance;
}

void SignInModel::getSignInList(ListFn fn)
{
    using Resp = userdata::SigninListResponse;
    NetworkManager::getInstance()->postRequst<Resp>(
        60010,
        service::listReply<Resp>(kClass, "getSignInList", fn, [](ServiceList<SignInItem>& list, const Resp& resp) {
            service::appendFrom(list, resp.signin(), resp.signin_size(),
                                [](SignInItem& day, const userdata::SigninItem& msg) {
                                    day.date = msg.date();
                                    day.state = msg.state();
                                    day.propid = msg.propid();
                                    day.propNum = msg.propnum();
                                    // The message holds a number here; any non-zero value counts
                                    // as true.
                                    day.vipDouble = msg.vipdouble() != 0;
                                    day.vipLevel = msg.viplevel();
                                });
        }));
}

void SignInModel::signIn(int date, DoneFn fn)
{
    userdata::SigninDailyRequest req;
    req.set_date(date);
    // To show the new state of the day, the caller has to fetch the list again after fn has run.
    NetworkManager::getInstance()->postRequst(60011, req, service::doneReply(kClass, "signIn", fn));
}

void SignInModel::clear(ServiceList<SignInItem>& list)
{
    service::freeAll(list);
}
