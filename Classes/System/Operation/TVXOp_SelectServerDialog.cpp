/*
 * Fills two list views with server panels and turns a tap into one server id for the caller. The
 * records arrive through setServerList once the dialog exists; both lists then pass through
 * fillList, which puts each entry in half a row and tags its widgets with the server id. A tap
 * reads that tag back in onItemSelected and ends in handleResult, which removes the dialog before
 * it calls back. The record pointers are borrowed; nothing here deletes them.
 */
#include "System/Operation/TVXOp_SelectServerDialog.h"

#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

void TVXOp_SelectServerDialog::onExit()
{
    BaseElement::onExit();
}

void TVXOp_SelectServerDialog::initElement(const ElementData* data)
{
    m_servers.clear();
    m_latest.clear();
    TVXOp_Dialog::initElement(data);
    showServerList();
    showLatestServer();
}

TVXOp_SelectServerDialog* TVXOp_SelectServerDialog::showDialog(const std::vector<TVXOp_ServerEntry*>& servers,
                                                               const std::vector<TVXOp_UserServer*>& latest,
                                                               Callback callback)
{
    TVXOp_SelectServerDialog* dialog = createOnRunningWorld<TVXOp_SelectServerDialog>(kData);
    if (dialog) dialog->setServerList(servers, latest, std::move(callback));
    return dialog;
}

void TVXOp_SelectServerDialog::setServerList(const std::vector<TVXOp_ServerEntry*>& servers,
                                             const std::vector<TVXOp_UserServer*>& latest, Callback callback)
{
    m_callback = std::move(callback);
    m_servers = servers;
    m_latest = latest;
    showServerList();
    showLatestServer();
}

TVXOp_ServerEntry* TVXOp_SelectServerDialog::getServerById(int id) const
{
    return TVXOp_ServerEntry::findById(m_servers, id);
}

void TVXOp_SelectServerDialog::showServerList()
{
    fillList("listview_server", m_servers);
}

void TVXOp_SelectServerDialog::showLatestServer()
{
    std::vector<TVXOp_ServerEntry*> entries;
    // A latest record that is null or whose id is not in m_servers becomes a null entry. It keeps
    // its place as a blank panel, so the servers after it do not shift.
    for (const TVXOp_UserServer* latest : m_latest) entries.push_back(latest ? getServerById(latest->id) : nullptr);
    fillList("listview_login", entries);
}

// Two entries per row: row r shows entries 2r and 2r + 1.
void TVXOp_SelectServerDialog::fillList(const std::string& listName, const std::vector<TVXOp_ServerEntry*>& entries)
{
    auto* list = C<engine::ui::ListView>(listName);
    if (!list) return;
    setListItemModel(list, kListLayout);
    // Rounds up: 5 entries give (5 + 1) / 2 = 3 rows, and the last row shows entry 4 beside a
    // blank second panel.
    const int rows = static_cast<int>((entries.size() + 1) / 2);
    // The lambda refers to `entries`, which for the latest list is a local vector of
    // showLatestServer, so it must not run after fillList has returned.
    updateList(list, rows, [this, &entries](engine::ui::Widget* row, int r) {
        const std::size_t first = 2 * static_cast<std::size_t>(r);
        inflateItemToPanel(entries[first], row->findWidgetByName("panel_item_1"));
        inflateItemToPanel(first + 1 < entries.size() ? entries[first + 1] : nullptr,
                           row->findWidgetByName("panel_item_2"));
    });
}

void TVXOp_SelectServerDialog::inflateItemToPanel(TVXOp_ServerEntry* entry, engine::ui::Widget* panel)
{
    if (!panel) return;
    // Emptied even when the entry is null, so a panel used before neither keeps its old item nor
    // stacks a new one on it.
    panel->removeAllChildrenWithCleanup(true);
    engine::ui::Widget* item =
        entry ? engine::ui::LayoutReader::getInstance()->widgetFromJsonFile(kItemLayout) : nullptr;
    if (!item) {
        panel->setTouchEnabled(false);
        return;
    }
    if (auto* name = dynamic_cast<engine::ui::Text*>(item->findWidgetByName("text_server_name"))) {
        name->setText(entry->name);
    }
    if (auto* status = dynamic_cast<engine::ui::Text*>(item->findWidgetByName("text_server_status"))) {
        unsigned char rgb[3];
        colourForStatus(entry->status, rgb);
        status->setColor(engine::Color3B(rgb[0], rgb[1], rgb[2]));
        status->setText(entry->getStatus());
    }
    // The listeners hold the dialog weakly: a touch event that arrives after it is gone finds null
    // and does nothing.
    engine::WeakRef<TVXOp_SelectServerDialog> self(this);
    auto report = [self](engine::Ref* sender, engine::ui::TouchEventType event) {
        if (TVXOp_SelectServerDialog* dialog = self.get()) dialog->onItemSelected(sender, static_cast<int>(event));
    };
    panel->setTag(entry->id);
    panel->setTouchEnabled(true);
    panel->addTouchEventListener(report);
    if (engine::ui::Widget* button = item->findWidgetByName("btn_select_item")) {
        button->setTag(entry->id);
        button->addTouchEventListener(report);
    }
    panel->addChild(item);
}

void TVXOp_SelectServerDialog::onItemSelected(engine::Ref* sender, int event)
{
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    handleResult(static_cast<int>(widget->getTag()));
}

void TVXOp_SelectServerDialog::onClicked(const std::string& name)
{
    if (name == "panel_latest_login") {
        // With no latest server the dialog just closes and the callback does not run.
        if (m_latest.empty() || !m_latest.front()) {
            RemoveSelf();
            return;
        }
        handleResult(m_latest.front()->id);
    } else if (name == "panel_root") {
        // Dropped before the removal, so closing by the root panel reports no choice.
        m_callback = nullptr;
        RemoveSelf();
    }
}

void TVXOp_SelectServerDialog::handleResult(int serverId)
{
    // Taken out of the member and cleared, so a second event for the same dialog finds no callback
    // to run.
    Callback callback = std::move(m_callback);
    m_callback = nullptr;
    // RemoveSelf may drop the last other reference; this one keeps the object alive until the
    // release below.
    retain();
    RemoveSelf();
    if (callback) callback(serverId, nullptr);
    release();
}
