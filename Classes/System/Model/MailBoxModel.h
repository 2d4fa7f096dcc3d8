#pragma once
// Request service of the mailbox: the mail list, reading a mail and claiming
// its attached items. Stateless; game thread only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

struct MailBoxPropsItem {
    std::string propid;
    int propNum = 0;
};

struct MailBoxItem {
    int mailid = 0;
    int state = 0; // 0 unread, 1 read
    std::string sender;
    std::string content;
    int deadline = 0;
    ServiceList<MailBoxPropsItem> props;
};

class MailBoxModel {
public:
    using ListFn = std::function<void(ServiceList<MailBoxItem>&)>;
    using DoneFn = std::function<void()>;

    static MailBoxModel* getInstance();

    void getMailList(ListFn fn);                  // 60020
    void readMail(int mailid, DoneFn fn);         // 60021
    void acceptMailReward(int mailid, DoneFn fn); // 60022

    // Frees each mail's attachments, then the mails, and empties the list.
    void clear(ServiceList<MailBoxItem>& list);

private:
    MailBoxModel() = default;
};
