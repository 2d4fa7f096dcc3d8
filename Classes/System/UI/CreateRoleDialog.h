#pragma once
// The role-creation dialog ("scenes2/createRoleDialog"): a first-time player
// picks one of two heads and a nickname (the account's, or one the server
// proposes) and the server creates the role; on success the dialog removes
// itself and runs its completion. Replies that arrive after the dialog has
// gone are dropped.

#include <functional>
#include <string>

#include "Base/Element/UIElement.h"
#include "engine/base/WeakRef.h"

class TextInputElement;

class CreateRoleDialog : public UIElement {
public:
    using Completion = std::function<void()>;

    // Opens the dialog at the centre of the running world; nothing without one.
    static CreateRoleDialog* showDialog(const std::string& name, const Completion& completion);

    // Keeps the completion; an empty name or "null" asks the server for one,
    // any other is shown cut to 10 bytes.
    void setData(const std::string& name, const Completion& completion);
    void getRandomName();
    void showRoleList();
    void onRoleClicked(engine::Ref* sender, engine::ui::TouchEventType type);
    int getSelectedHead() const { return m_selectedHead; }

    void initElement(const ElementData* data) override;
    void updateUi() override;
    void onClicked(const std::string& widgetName) override;

    TextInputElement* getEditRole();
    engine::ui::Widget* getNameUnuse();
    engine::ui::ListView* getRoleList();

private:
    void confirm();

    int m_selectedHead = 1;
    Completion m_completion;
    engine::WeakRef<BaseElement> m_editRole;
    engine::WeakRef<engine::ui::Widget> m_nameUnuse;
    engine::WeakRef<engine::ui::Widget> m_roleList;
};
