#pragma once
// The announcement dialog: a title and a rich-text message; "btn_close"
// removes it and calls its close callback.

#include <functional>
#include <string>

#include "System/Operation/TVXOp_Dialog.h"

class TVXOp_NoticeDialog : public TVXOp_Dialog {
public:
    static constexpr const char* kData = "OperationUI/opNoticeDialog";

    void onExit() override;
    void initElement(const ElementData* data) override;
    void onClicked(const std::string& name) override;

    static void showDialog(int type, const std::string& title, const std::string& message,
                           std::function<void()> onClose);
    void show(int type, const std::string& title, const std::string& message, std::function<void()> onClose);

private:
    std::function<void()> m_onClose;
};
