#pragma once
// The account login dialog: up to four outside-provider buttons and a guest
// button, one per offered login type (a button's tag is its type's index).

#include <string>
#include <vector>

#include "System/Operation/TVXOp_Dialog.h"
#include "System/Operation/TVXOperation.h"

class TVXOp_LoginDialog : public TVXOp_Dialog {
public:
    static constexpr const char* kData = "OperationUI/opLoginDialog";
    static constexpr int kProviderButtons = 4;

    void onExit() override;
    void initElement(const ElementData* data) override;
    void onClicked(const std::string& name) override;

    // Without a world or element the callback gets 1001 at once and the
    // result is none.
    static TVXOp_LoginDialog* showDialog(const std::vector<std::string>& types, bool autoLogin,
                                         TVXOperation::LoginCallback callback);
    void setLoginParam(const std::vector<std::string>& types, bool autoLogin, TVXOperation::LoginCallback callback);
    void showButtons();
    void login(int index);
    void login(const std::string& type);

    const std::vector<std::string>& getTypes() const { return m_types; }

private:
    void onLoginResult(int code, const std::string& type, const std::string& uid3rd, const std::string& nickname,
                       int gender, const std::string& iconUrl, const std::string& uid);

    std::vector<std::string> m_types;
    std::vector<engine::ui::Widget*> m_buttons;
    std::vector<engine::ui::Widget*> m_labels;
    std::vector<engine::ui::Widget*> m_images;
    TVXOperation::LoginCallback m_callback;
};
