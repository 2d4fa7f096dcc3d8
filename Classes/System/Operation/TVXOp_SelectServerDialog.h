#pragma once
// The server list: two servers per row, the latest-login servers apart. A
// choice removes the dialog and reports the server id. The records belong
// to the caller and must outlive the dialog.

#include <functional>
#include <string>
#include <vector>

#include "System/Operation/TVXOp_Dialog.h"

class TVXOp_ServerEntry;
class TVXOp_UserServer;

class TVXOp_SelectServerDialog : public TVXOp_Dialog {
public:
    static constexpr const char* kData = "OperationUI/opSelectServerDialog";
    static constexpr const char* kListLayout = "ui/opServerList.ExportJson";
    static constexpr const char* kItemLayout = "ui/opServerItem.ExportJson";
    // Server id and a pointer that is always null.
    using Callback = std::function<void(int serverId, void* unused)>;

    void onExit() override;
    void initElement(const ElementData* data) override;
    void onClicked(const std::string& name) override;

    static TVXOp_SelectServerDialog* showDialog(const std::vector<TVXOp_ServerEntry*>& servers,
                                                const std::vector<TVXOp_UserServer*>& latest, Callback callback);
    void setServerList(const std::vector<TVXOp_ServerEntry*>& servers, const std::vector<TVXOp_UserServer*>& latest,
                       Callback callback);
    void onItemSelected(engine::Ref* sender, int event);
    void handleResult(int serverId);
    TVXOp_ServerEntry* getServerById(int id) const;

private:
    void showServerList();
    void showLatestServer();
    void fillList(const std::string& listName, const std::vector<TVXOp_ServerEntry*>& entries);
    void inflateItemToPanel(TVXOp_ServerEntry* entry, engine::ui::Widget* panel);

    Callback m_callback;
    std::vector<TVXOp_ServerEntry*> m_servers;
    std::vector<TVXOp_UserServer*> m_latest;
};
