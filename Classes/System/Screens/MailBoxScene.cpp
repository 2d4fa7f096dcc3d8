/*
 * Lists mails and opens one in a dialog where its items can be taken. A mail's state drives the
 * list: 0 is unread, 1 is read, and 2 leaves it out of the rows. The scene changes the state in
 * its own record and rebuilds the rows from that, without loading the list again. The dialog works
 * on the same record through a pointer and reports back by callback once the reward has been
 * shown.
 */
#include "System/Screens/MailBoxScene.h"

#include <algorithm>

#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/OpenInWorld.h"
#include "System/UI/RedDotElement.h"
#include "System/Screens/ScreenRecords.h"
#include "engine/base/WeakRef.h"

namespace {

std::string expiryText(const MailBoxItem& mail)
{
    return Util::createString("%s后失效", Util::getRemainTime(mail.deadline).c_str());
}

} // namespace

const char* const MailBoxScene::kRowLayout = "ui/mailbox_item.ExportJson";
const char* const MailBoxDetail::kDataName = "scenes2/MailBoxDetail";
const char* const MailBoxDetail::kRowLayout = "ui/mailbox_props_item.ExportJson";

MailBoxScene::~MailBoxScene()
{
    // cleanup may have cleared the same list before, so this relies on clear leaving it empty.
    MailBoxModel::getInstance()->clear(m_mails);
}

void MailBoxScene::initElement(const ElementData* data)
{
    UIElement::initElement(data);
    getData();
}

void MailBoxScene::cleanup()
{
    MailBoxModel::getInstance()->clear(m_mails);
    UIElement::cleanup();
}

void MailBoxScene::getData()
{
    MailBoxModel::getInstance()->getMailList(keepRecords<MailBoxScene>(
        this, &MailBoxScene::m_mails, [](ServiceList<MailBoxItem>& list) { MailBoxModel::getInstance()->clear(list); },
        [](MailBoxScene& screen) { screen.updateUi(); }));
}

void MailBoxScene::updateUi()
{
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    list->removeAllItems();
    setListItemModel(list, kRowLayout);
    for (size_t i = 0; i < m_mails.size(); ++i) {
        const MailBoxItem* mail = m_mails[i];
        // Skipped mails stay in m_mails, so a row's position and its index can differ: with three
        // mails and the second taken, the two rows carry the indices 0 and 2.
        if (!mail || mail->state == 2) continue;
        addListItem(list, [this, mail, i](engine::ui::Widget* row, int) { fillRow(row, *mail, static_cast<int>(i)); });
    }
}

void MailBoxScene::fillRow(engine::ui::Widget* row, const MailBoxItem& mail, int index)
{
    // Marks are only switched on, never off, so this expects a fresh row; updateUi removes all
    // rows before filling.
    if (!row) return;
    if (mail.state == 1) {
        if (engine::ui::Widget* w = row->findWidgetByName("image_status_read")) w->setVisible(true);
    } else if (mail.state == 0) {
        if (engine::ui::Widget* w = row->findWidgetByName("image_status_unread")) w->setVisible(true);
    }
    setWidgetText(row->findWidgetByName("text_mail_sender"), mail.sender);
    setWidgetText(row->findWidgetByName("text_mail_title"), mail.content);
    setWidgetText(row->findWidgetByName("text_mail_time"), expiryText(mail));
    engine::ui::Widget* button = row->findWidgetByName("btn_mailbox");
    if (!button) return;
    // The handler gets only the button, so the tag is its way back to the record in m_mails.
    button->setTag(index);
    engine::WeakRef<BaseElement> self(this);
    button->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType event) {
        if (auto* screen = static_cast<MailBoxScene*>(self.get())) screen->onListSelected(sender, event);
    });
    if (!mail.props.empty()) RedDotElement::show(this, button);
}

void MailBoxScene::onListSelected(engine::Ref* sender, engine::ui::TouchEventType event)
{
    if (event != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    const auto tag = button->getTag();
    // The tag is checked against the list as it is at the tap, and a null record is passed over.
    if (tag < 0 || static_cast<size_t>(tag) >= m_mails.size() || !m_mails[static_cast<size_t>(tag)]) return;
    MailBoxItem* mail = m_mails[static_cast<size_t>(tag)];
    // The refill below replaces the row (and its button): keep this screen
    // alive through the handler.
    retain();
    if (mail->state == 0) {
        // Set before the request and with no callback, so the row turns read without waiting for
        // the server. updateUi may destroy the tapped button, so the tag and record are fetched
        // earlier; the record itself survives, because only rows are rebuilt.
        mail->state = 1;
        updateUi();
        MailBoxModel::getInstance()->readMail(mail->mailid, MailBoxModel::DoneFn());
    }
    engine::WeakRef<BaseElement> self(this);
    MailBoxDetail::showDialog(mail, [self, mail] {
        // The list may have been replaced while the dialog was open, which would leave `mail`
        // dangling. The search compares addresses only, so the pointer is not followed until it is
        // found.
        auto* screen = static_cast<MailBoxScene*>(self.get());
        // Only a record the screen still holds is touched.
        if (!screen || std::find(screen->m_mails.begin(), screen->m_mails.end(), mail) == screen->m_mails.end()) return;
        // The record is kept rather than erased, which leaves the indices of the other mails
        // unchanged.
        mail->state = 2;
        screen->updateUi();
    });
    release();
}

MailBoxDetail* MailBoxDetail::showDialog(MailBoxItem* mail, const Callback& callback)
{
    MailBoxDetail* dialog = openInRunningWorld<MailBoxDetail>(kDataName, "this", "MailBoxDetail");
    // Without a dialog the callback is dropped and the mail keeps its state.
    if (dialog) dialog->setMail(mail, callback);
    return dialog;
}

void MailBoxDetail::initElement(const ElementData* data)
{
    m_mail = nullptr;
    UIElement::initElement(data);
}

void MailBoxDetail::setMail(MailBoxItem* mail, const Callback& callback)
{
    m_mail = mail;
    m_callback = callback;
    updateUi();
}

void MailBoxDetail::updateUi()
{
    // Nothing is filled in until setMail has supplied a record.
    if (!m_mail) return;
    setWidgetText(findWidgetByName("text_mail_sender"), m_mail->sender);
    setWidgetText(findWidgetByName("text_mail_invalid_time"), expiryText(*m_mail));
    setWidgetText(findWidgetByName("text_mail_content"), m_mail->content);
    if (m_mail->props.empty()) {
        m_panelReward.setEnabled(false);
        return;
    }
    engine::ui::ListView* list = m_rewards.get();
    if (!list) return;
    m_itemWidth = 100;
    setListItemModel(list, kRowLayout);
    const int count = static_cast<int>(m_mail->props.size());
    updateList(list, count, [this](engine::ui::Widget* row, int i) {
        const MailBoxPropsItem* prop = m_mail->props[static_cast<size_t>(i)];
        if (!row || !prop) return;
        setWidgetText(row->findWidgetByName("text_props_name"), ItemsModel::getDisplayName(prop->propid));
        if (MaterialIcon* icon = MaterialIcon::create(this, row->findWidgetByName("panel_props_icon"))) {
            icon->setItemName(prop->propid, prop->propNum);
            icon->setCountEnabled(true);
            icon->setBackgroundEnabled(true);
            icon->setDetailsEnabled(true);
        }
        // Takes the width from the row's own root for the size computed below; 100 stands if no
        // row has one.
        if (engine::ui::Widget* root = row->findWidgetByName("panel_root"))
            m_itemWidth = static_cast<int>(root->getSize().width);
    });
    // A short list shrinks to its content, with a margin between items but none after the last: 3
    // items of width 100 with margin 10 give 110 * 3 - 10 = 320. From five items on, the size is
    // left as it is.
    if (count < kScrollingItems) {
        const int margin = static_cast<int>(list->getItemsMargin());
        list->setSize(
            engine::Size(static_cast<float>((margin + m_itemWidth) * count - margin), list->getSize().height));
    }
}

void MailBoxDetail::onClicked(const std::string& widgetName)
{
    if (widgetName != "btn_accept" || !m_mail) return;
    engine::WeakRef<BaseElement> self(this);
    // The steps run in order: the server's answer, the reward display, removal of the dialog, then
    // the mailbox's callback. The dialog may disappear during either wait, so each stage checks it
    // again; once it is gone, the callback is not run.
    MailBoxModel::getInstance()->acceptMailReward(m_mail->mailid, [self] {
        if (!self.get()) return;
        UIElement::reward([self] {
            auto* dialog = static_cast<MailBoxDetail*>(self.get());
            if (!dialog) return;
            // Copied first, because RemoveSelf may destroy the dialog together with m_callback.
            const Callback callback = dialog->m_callback;
            dialog->RemoveSelf();
            if (callback) callback();
        });
    });
}
