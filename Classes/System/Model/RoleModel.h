#pragma once
// Request service of the player's role: a random nickname, creating the role
// (nickname and head icon) and redeeming a gift code. Stateless; game thread
// only.

#include <functional>
#include <string>

class RoleModel {
public:
    using NameFn = std::function<void(const std::string&)>;
    using DoneFn = std::function<void()>;

    static RoleModel* getInstance();

    void getRandomNickName(NameFn fn); // 10018
    // 10001. The callback gets "ok" when the server accepted the role (the
    // nickname and head icon sent are then written to the player cache),
    // otherwise the server's error text.
    void createRole(int headerIcon, const std::string& nickName, NameFn fn);
    void exchange(const std::string& cdkey, DoneFn fn); // 60050

private:
    RoleModel() = default;
};
