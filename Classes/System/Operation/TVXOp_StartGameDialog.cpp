/*
 * Holds the player's choice of server as an id and starts the game on it. setServerList picks a
 * default, the server list dialog may replace it, and updateUi shows whichever id is current.
 * startGame checks the chosen record, asks the login API to select it, and runs the callback only
 * after a good reply, once the dialog has been removed. The record pointers are borrowed from the
 * caller.
 */
#include "System/Operation/TVXOp_StartGameDialog.h"

#include "System/Operation/TVXOp_Hooks.h"
#include "System/Operation/TVXOp_LoginApi.h"
#include "System/Operation/TVXOp_SelectServerDialog.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "engine/ui/Widget.h"

namespace {
void tip(const std::string& text)
{
    // Without a hook the text is dropped.
    const auto& hook = TVXOp_Hooks::get().tip;
    if (hook) hook(text);
}
} // namespace

void TVXOp_StartGameDialog::onExit()
{
    BaseElement::onExit();
}

void TVXOp_StartGameDialog::initElement(const ElementData* data)
{
    TVXOp_Dialog::initElement(data);
    m_servers.clear();
    m_latest.clear();
    setLabel("text_server_name", "");
    setLabel("text_server_status", "");
    setLabel("text_nickname", "");
    // Id 0 stands for no choice; startGame refuses it.
    m_selectedId = 0;
}

TVXOp_StartGameDialog* TVXOp_StartGameDialog::showDialog(const std::vector<TVXOp_ServerEntry*>& servers,
                                                         const std::vector<TVXOp_UserServer*>& latest,
                                                         Callback callback)
{
    TVXOp_StartGameDialog* dialog = createOnRunningWorld<TVXOp_StartGameDialog>(kData);
    if (dialog) dialog->setServerList(servers, latest, std::move(callback));
    return dialog;
}

void TVXOp_StartGameDialog::setServerList(const std::vector<TVXOp_ServerEntry*>& servers,
                                          const std::vector<TVXOp_UserServer*>& latest, Callback callback)
{
    m_callback = std::move(callback);
    m_servers = servers;
    m_latest = latest;
    // The first latest server is preferred, then the last of the server list. With servers 1, 2, 3
    // and a latest record of 2 the choice is 2; with no latest record it is 3; with both lists
    // empty it stays 0.
    m_selectedId = 0;
    if (!m_latest.empty() && m_latest.front()) {
        m_selectedId = m_latest.front()->id;
    } else if (!m_servers.empty() && m_servers.back()) {
        m_selectedId = m_servers.back()->id;
    }
    updateUi();
}

void TVXOp_StartGameDialog::setNickName(const std::string& text)
{
    setLabel("text_nickname", text);
}

TVXOp_ServerEntry* TVXOp_StartGameDialog::findServer(int id) const
{
    return TVXOp_ServerEntry::findById(m_servers, id);
}

void TVXOp_StartGameDialog::updateUi()
{
    const TVXOp_ServerEntry* server = m_selectedId != 0 ? findServer(m_selectedId) : nullptr;
    // An id without a record leaves the labels as they were.
    if (!server) return;
    setLabel("text_server_name", server->name);
    setLabel("text_server_status", server->getStatus());
    if (engine::ui::Widget* status = C("text_server_status")) {
        unsigned char rgb[3];
        colourForStatus(server->status, rgb);
        status->setColor(engine::Color3B(rgb[0], rgb[1], rgb[2]));
    }
}

void TVXOp_StartGameDialog::onClicked(const std::string& name)
{
    if (name == "btn_startgame") return startGame();
    if (name == "btn_logout") return logout();
    if (name != "panel_selected_server" && name != "text_select_server") return;
    // The server list may report after this dialog is gone, so its callback holds the dialog
    // weakly.
    engine::WeakRef<TVXOp_StartGameDialog> self(this);
    TVXOp_SelectServerDialog::showDialog(m_servers, m_latest, [self](int id, void*) {
        TVXOp_StartGameDialog* dialog = self.get();
        if (!dialog || id < 1) return;
        dialog->m_selectedId = id;
        dialog->updateUi();
    });
}

void TVXOp_StartGameDialog::startGame()
{
    if (m_selectedId == 0) return tip("请先选择服务器");
    // Status is tested before the address, so a server in maintenance or closed gets its own
    // message. Statuses 0 and 1 pass: a full server can still be started.
    const TVXOp_ServerEntry* server = findServer(m_selectedId);
    if (server && server->status == 2) return tip("服务器正在维护中");
    if (server && server->status == 3) return tip("服务器已关闭");
    if (!server || server->ip.empty() || server->port == 0) return tip("请先选择服务器");
    // Copied now, because the reply may come after the player has chosen another server or the
    // records have changed; the callback then still gets the server that was asked for.
    const int id = m_selectedId;
    const std::string ip = server->ip;
    const std::string serverName = server->name;
    const int port = server->port;
    engine::WeakRef<TVXOp_StartGameDialog> self(this);
    TVXOp_LoginApi::getInstance()->selectServer(id,
                                                [self, id, ip, serverName, port](bool ok, const std::string& error) {
                                                    TVXOp_StartGameDialog* dialog = self.get();
                                                    if (!dialog) return;
                                                    // A failed reply leaves the dialog and its callback
                                                    // in place, so the player can try again.
                                                    if (!ok) return tip(error);
                                                    // Two quick taps can bring two good replies; the
                                                    // first empties the callback and the second stops
                                                    // here.
                                                    if (!dialog->m_callback) return;
                                                    // Moved to a local first, since removing the dialog
                                                    // may destroy its members before the call.
                                                    Callback callback = std::move(dialog->m_callback);
                                                    dialog->m_callback = nullptr;
                                                    dialog->RemoveSelf();
                                                    callback(0, id, serverName, ip, port);
                                                });
}

void TVXOp_StartGameDialog::logout()
{
    // The dialog may be gone after this, so the next line uses no member. The start callback is
    // not run.
    RemoveSelf();
    TVXOp_LoginApi::getInstance()->logout();
}
