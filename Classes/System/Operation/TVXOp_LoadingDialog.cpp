/*
 * Shows loading progress as a label and a bar that climb by one percent per tick. setProgress
 * fixes the target and starts the scheduled tick, showProgress advances until the target is
 * reached and then stops it, and m_ticking records whether it runs. The global handle names the
 * newest dialog, and a dialog that leaves clears it only if it is still the one named.
 */
#include "System/Operation/TVXOp_LoadingDialog.h"

#include <cstdio>

#include "engine/ui/LoadingBar.h"

TVXOp_LoadingDialog* gpLoadingDialog = nullptr;

namespace {
const char* const kTickKey = "TVXOp_LoadingDialog::showProgress";
} // namespace

TVXOp_LoadingDialog::~TVXOp_LoadingDialog()
{
    // A newer dialog may already hold the handle and must keep it.
    if (gpLoadingDialog == this) gpLoadingDialog = nullptr;
}

void TVXOp_LoadingDialog::onExit()
{
    if (gpLoadingDialog == this) gpLoadingDialog = nullptr;
    BaseElement::onExit();
}

void TVXOp_LoadingDialog::initElement(const ElementData* data)
{
    m_target = m_shown = m_step = 0;
    TVXOp_Dialog::initElement(data);
    setProgress(0);
}

void TVXOp_LoadingDialog::onClicked(const std::string&) {}

TVXOp_LoadingDialog* TVXOp_LoadingDialog::showDialog(const std::string& message, int)
{
    TVXOp_LoadingDialog* dialog = createOnRunningWorld<TVXOp_LoadingDialog>(kData);
    if (!dialog) return nullptr;
    gpLoadingDialog = dialog;
    dialog->setMessage(message);
    return dialog;
}

void TVXOp_LoadingDialog::closeDialog()
{
    if (TVXOp_LoadingDialog* dialog = gpLoadingDialog) {
        gpLoadingDialog = nullptr;
        dialog->RemoveSelf();
    }
}

void TVXOp_LoadingDialog::close()
{
    if (gpLoadingDialog == this) gpLoadingDialog = nullptr;
    RemoveSelf();
}

void TVXOp_LoadingDialog::setMessage(const std::string& text)
{
    if (text.empty()) return;
    setLabel("text_loading", text);
    updateUi();
}

void TVXOp_LoadingDialog::showValue(int percent)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    setLabel("loading_percent", text);
    if (auto* bar = C<engine::ui::LoadingBar>("ProgressBar_loading")) bar->setPercent(percent);
}

void TVXOp_LoadingDialog::setProgress(int percent)
{
    if (percent > 100) percent = 100;
    if (percent <= 0) {
        if (m_ticking) unschedule(kTickKey);
        m_ticking = false;
        m_target = m_shown = m_step = 0;
        showValue(0);
        return;
    }
    // Restarts from the old target even if the display lags behind: at 25 on the way to 40, a call
    // with 70 goes to 40 and the next tick shows 41.
    m_shown = m_target;
    m_target = percent;
    m_step = 1;
    if (!m_ticking) {
        m_ticking = true;
        schedule([this](float dt) { showProgress(dt); }, kTick, kTickKey);
    }
}

void TVXOp_LoadingDialog::showProgress(float)
{
    m_shown += m_step;
    // The clamp also settles a lower target: going from 70 to 30, the first tick computes 71 and
    // lands on 30.
    if (m_shown > m_target) m_shown = m_target;
    showValue(m_shown);
    if (m_shown == m_target) {
        m_ticking = false;
        unschedule(kTickKey);
    }
}
