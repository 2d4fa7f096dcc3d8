#pragma once
// The loading dialog: a message, a percentage and a loading bar. Progress
// animates from the previous target to the new one, one percent per tick of
// 1/24 s. gpLoadingDialog is the dialog shown last (cleared when it leaves).

#include <string>

#include "System/Operation/TVXOp_Dialog.h"

class TVXOp_LoadingDialog : public TVXOp_Dialog {
public:
    static constexpr const char* kData = "OperationUI/opLoadingDialog";
    static constexpr float kTick = 1.0f / 24.0f;

    ~TVXOp_LoadingDialog() override;
    void onExit() override;
    void initElement(const ElementData* data) override;
    void onClicked(const std::string& name) override;

    // The new dialog (also in gpLoadingDialog); none without a world or
    // element. The flag is not used.
    static TVXOp_LoadingDialog* showDialog(const std::string& message, int flag = 0);
    // Removes the dialog of gpLoadingDialog, if any, and clears the handle.
    static void closeDialog();

    // An empty text changes nothing.
    void setMessage(const std::string& text);
    // Above 100 counts as 100; 0 resets at once, any other value animates.
    void setProgress(int percent);
    void showProgress(float dt);
    void close();

    int getTarget() const { return m_target; }
    int getShown() const { return m_shown; }

private:
    int m_target = 0;
    int m_shown = 0;
    int m_step = 0;
    bool m_ticking = false;
    void showValue(int percent);
};

extern TVXOp_LoadingDialog* gpLoadingDialog;
