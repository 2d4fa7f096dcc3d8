/*
 * Sends the mailbox requests and copies the mail list reply into plain records, so callers work
 * without protobuf objects. Reading or claiming a mail sends just its id and changes no record:
 * the state that getMailList copied stays as it was until the caller updates it or fetches the
 * list again.
 */
#include "System/Model/MailBoxModel.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/MailBoxMessage.pb.h"

namespace {

constexpr const char* kClass = "MailBoxModel";

} // namespace

MailBoxModel* MailBoxModel::getInstance()
{
    static MailBoxModel instance;
    return &instance;
}

void MailBoxModel::getMailList(ListFn fn)
{
    using Resp = userdata::GetMailListResponse;
    NetworkManager::getInstance()->postRequst<Resp>(
        60020,
        service::listReply<Resp>(kClass, "getMailList", fn, [](ServiceList<MailBoxItem>& list, const Resp& resp) {
            service::appendFrom(list, resp.mail(), resp.mail_size(),
                                [](MailBoxItem& mail, const userdata::MailBoxItem& msg) {
                                    mail.mailid = msg.mailid();
                                    mail.state = msg.state();
                                    mail.sender = msg.sender();
                                    mail.content = msg.content();
                                    mail.deadline = msg.deadline();
                                    // The attachments go into the mail's own nested list, one
                                    // record per attachment, which is why clear has two levels to
                                    // free.
                                    service::appendFrom(mail.props, msg.prop(), msg.prop_size(),
                                                        [](MailBoxPropsItem& prop, const userdata::MailProps& p) {
                                                            prop.propid = p.propid();
                                                            prop.propNum = p.propnum();
                                                        });
                                });
        }));
}

void MailBoxModel::readMail(int mailid, DoneFn fn)
{
    userdata::MailReadRequest req;
    req.set_mailid(mailid);
    NetworkManager::getInstance()->postRequst(60021, req, service::doneReply(kClass, "readMail", fn));
}

void MailBoxModel::acceptMailReward(int mailid, DoneFn fn)
{
    userdata::MailGetPropsRequest req;
    req.set_mailid(mailid);
    NetworkManager::getInstance()->postRequst(60022, req, service::doneReply(kClass, "acceptMailReward", fn));
}

void MailBoxModel::clear(ServiceList<MailBoxItem>& list)
{
    // The attachments are reached through their mail, so they have to be freed while the mail
    // still exists; the other order would read a deleted record.
    service::freeAll(list, &MailBoxItem::props, [](auto& l) { service::freeAll(l); });
}
