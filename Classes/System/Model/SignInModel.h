#pragma once
// Request service of the daily sign-in calendar. Stateless; game thread only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

struct SignInItem {
    int date = 0;
    int state = 0; // 1 the day that can be signed now, 0 a later day
    std::string propid;
    int propNum = 0;
    bool vipDouble = false;
    int vipLevel = 0;
};

class SignInModel {
public:
    using ListFn = std::function<void(ServiceList<SignInItem>&)>;
    using DoneFn = std::function<void()>;

    static SignInModel* getInstance();

    void getSignInList(ListFn fn);    // 60010
    void signIn(int date, DoneFn fn); // 60011

    void clear(ServiceList<SignInItem>& list);

private:
    SignInModel() = default;
};
