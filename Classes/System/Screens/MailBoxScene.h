#pragma once
// The mailbox: one row of "ui/mailbox_item.ExportJson" in "listview_mail" per
// mail whose items were not taken, with sender, title, the time left before
// it expires, its read mark and a red dot on mail that carries items. A tap
// marks an unread mail read (at once, then 60021) and opens MailBoxDetail;
// taking the items there drops the mail from the list.
//
// MailBoxDetail ("scenes2/MailBoxDetail") shows one mail of the mailbox's
// list (not owned) with its attached items and takes them (60022); after the
// reward dialog it removes itself and calls the mailbox back. The mailbox
// owns its mail records until it leaves for good; a row's tag is its mail's
// index, checked before use. Game thread only.

#include <functional>

#include "Base/Element/UIElement.h"
#include "System/Model/MailBoxModel.h"
#include "System/UI/UIWrapper.h"
#include "engine/ui/ScrollView.h"

class MailBoxScene : public UIElement {
public:
    static const char* const kRowLayout; // "ui/mailbox_item.ExportJson"

    ~MailBoxScene() override;

    void initElement(const ElementData* data) override;
    void cleanup() override;
    void updateUi() override;
    void onClicked(const std::string&) override {}

    void getData();
    void onListSelected(engine::Ref* sender, engine::ui::TouchEventType event);

    const ServiceList<MailBoxItem>& getMails() const { return m_mails; }

private:
    void fillRow(engine::ui::Widget* row, const MailBoxItem& mail, int index);

    ServiceList<MailBoxItem> m_mails;
    UIWrapper<engine::ui::ListView> m_list{this, "listview_mail"};
};

class MailBoxDetail : public UIElement {
public:
    using Callback = std::function<void()>;
    static const char* const kDataName;  // "scenes2/MailBoxDetail"
    static const char* const kRowLayout; // "ui/mailbox_props_item.ExportJson"
    static constexpr int kScrollingItems = 5;

    // Opens the mail at the running world's centre; none without a world.
    static MailBoxDetail* showDialog(MailBoxItem* mail, const Callback& callback);

    void initElement(const ElementData* data) override;
    void setMail(MailBoxItem* mail, const Callback& callback);
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    const MailBoxItem* getMail() const { return m_mail; }

private:
    MailBoxItem* m_mail = nullptr; // the mailbox's record
    Callback m_callback;
    int m_itemWidth = 100;
    UIWrapper<> m_panelReward{this, "panel_reward"};
    UIWrapper<engine::ui::ListView> m_rewards{this, "listview_reward"};
};
