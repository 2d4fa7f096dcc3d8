#pragma once
// The pop-up of what the player has just received: one row per item the last
// server reply raised ("list_props", rows "ui/rewardItem.ExportJson"), an
// optional title ("text_title") and message ("message"), the middle frame
// ("middle_frame") revealed 0.7 s after it opens. Its element data ends with
// the command "do(trigger)", which calls the screen's completion; the data
// also removes the dialog.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"

class RewardDialog : public UIElement {
public:
    using Func = std::function<void()>;

    // In the running world's "world" layer at its centre; nothing (and no
    // completion) without a world.
    static RewardDialog* showDialog(const Func& completion, const std::string& title, const std::string& message);

    // An empty text leaves the layout's text.
    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    void trigger();
    void setCompletion(const Func& completion) { m_completion = completion; }
    int getRowWidth() const { return m_rowWidth; }

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    void onDo(const std::string& name) override;

private:
    using UIElement::showDialog;
    // Reveals the middle frame.
    void showDialog(float dt);

    int m_rowWidth = 80;
    Func m_completion;
};
