#pragma once
// The start-game dialog: the chosen server, its status and the nickname;
// starts the game on the chosen server, opens the server list, or logs out.
// The records belong to the caller and must outlive the dialog.

#include <functional>
#include <string>
#include <vector>

#include "System/Operation/TVXOp_Dialog.h"

class TVXOp_ServerEntry;
class TVXOp_UserServer;

class TVXOp_StartGameDialog : public TVXOp_Dialog {
public:
    static constexpr const char* kData = "OperationUI/opStartGameDialog";
    // code, server id, server name, server address, port.
    using Callback =
        std::function<void(int code, int serverId, const std::string& name, const std::string& ip, int port)>;

    void onExit() override;
    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& name) override;

    static TVXOp_StartGameDialog* showDialog(const std::vector<TVXOp_ServerEntry*>& servers,
                                             const std::vector<TVXOp_UserServer*>& latest, Callback callback);
    void setServerList(const std::vector<TVXOp_ServerEntry*>& servers, const std::vector<TVXOp_UserServer*>& latest,
                       Callback callback);
    void setNickName(const std::string& text);
    void startGame();
    void logout();
    int getSelectedId() const { return m_selectedId; }

private:
    TVXOp_ServerEntry* findServer(int id) const;

    Callback m_callback;
    std::vector<TVXOp_ServerEntry*> m_servers;
    std::vector<TVXOp_UserServer*> m_latest;
    int m_selectedId = 0;
};
