/*
 * Collects a head and a nickname and hands both to RoleModel, whose answers come back through
 * callbacks. showDialog opens the element and setData fills the name box; a click on an icon
 * changes m_selectedHead and rebuilds the list, so the highlight moves with it. confirm checks the
 * name before asking for the role, and one text line serves both the empty-name notice and a
 * refusal from the reply. The request callbacks hold a weak handle to the dialog instead of a
 * plain pointer.
 */
#include "System/UI/CreateRoleDialog.h"

#include "Base/App/Util.h"
#include "Base/Element/Kinds/TextInputElement.h"
#include "System/Model/RoleModel.h"
#include "System/UI/OpenInWorld.h"
#include "System/UI/RoleIcon.h"
#include "System/UI/TextCut.h"
#include "engine/ui/ScrollView.h"

namespace {
const char* const kNameEmpty = "角色名不能为空";
// Counted in bytes, not characters: a Chinese character takes three bytes in UTF-8, so ten bytes
// have room for three whole ones.
constexpr size_t kNameBytes = 10;
} // namespace

CreateRoleDialog* CreateRoleDialog::showDialog(const std::string& name, const Completion& completion)
{
    auto* dialog = openInRunningWorld<CreateRoleDialog>("scenes2/createRoleDialog", "this", "CreateRoleDialog");
    if (dialog) dialog->setData(name, completion);
    return dialog;
}

void CreateRoleDialog::initElement(const ElementData* data)
{
    UIElement::initElement(data);
}

void CreateRoleDialog::setData(const std::string& name, const Completion& completion)
{
    m_completion = completion;
    if (name.empty() || name == "null") {
        getRandomName();
        return;
    }
    // Only this prefilled name is cut here; a proposed nickname goes into the box as received, and
    // typed text is sent trimmed but not cut.
    if (TextInputElement* edit = getEditRole()) edit->setText(textcut::utf8Prefix(name, kNameBytes));
}

void CreateRoleDialog::getRandomName()
{
    engine::WeakRef<BaseElement> handle(this);
    RoleModel::getInstance()->getRandomNickName([handle](const std::string& nickName) {
        auto* dialog = static_cast<CreateRoleDialog*>(handle.get());
        if (!dialog) return;
        // An error shown earlier spoke of the name that is now being replaced, so its text is
        // blanked.
        setWidgetText(dialog->getNameUnuse(), "");
        if (TextInputElement* edit = dialog->getEditRole()) edit->setText(nickName);
    });
}

void CreateRoleDialog::updateUi()
{
    showRoleList();
}

void CreateRoleDialog::showRoleList()
{
    engine::ui::ListView* list = getRoleList();
    if (!list) return;
    setListItemModel(list, "ui/createRoleItem.ExportJson");
    engine::WeakRef<BaseElement> handle(this);
    updateList(list, 2, [this, handle](engine::ui::Widget* item, int index) {
        // Rows count from 0 and heads from 1: rows 0 and 1 give heads 1 and 2, which fits the
        // initial m_selectedHead of 1.
        const int head = index + 1;
        engine::ui::Widget* panel = item ? engine::ui::Widget::seekWidgetByName(item, "panel_role_icon") : nullptr;
        if (!panel) return;
        if (RoleIcon* icon = RoleIcon::create(this, panel)) {
            icon->setRole(head, 0);
            icon->setBackgroundEnabled(true);
            icon->setGradeFrame(true);
            icon->setHightlight(head == m_selectedHead);
        }
        // The tag carries the head number to onRoleClicked, which gets nothing but the touched
        // widget.
        panel->setTag(head);
        panel->setTouchEnabled(true);
        panel->addTouchEventListener([handle](engine::Ref* sender, engine::ui::TouchEventType type) {
            if (auto* dialog = static_cast<CreateRoleDialog*>(handle.get())) dialog->onRoleClicked(sender, type);
        });
    });
}

void CreateRoleDialog::onRoleClicked(engine::Ref* sender, engine::ui::TouchEventType type)
{
    if (type != engine::ui::TouchEventType::Ended) return;
    auto* panel = dynamic_cast<engine::ui::Widget*>(sender);
    // A tap on the head already chosen stops here, which spares a rebuild of the list.
    if (!panel || panel->getTag() == m_selectedHead) return;
    m_selectedHead = panel->getTag();
    showRoleList();
}

void CreateRoleDialog::onClicked(const std::string& widgetName)
{
    if (widgetName == "btn_get_name")
        getRandomName();
    else if (widgetName == "btn_confirm")
        confirm();
}

void CreateRoleDialog::confirm()
{
    const std::string name = textcut::trimmedText(getEditRole());
    if (name.empty()) {
        engine::ui::Widget* line = getNameUnuse();
        setWidgetText(line, kNameEmpty);
        if (line) line->setVisible(true);
        return;
    }
    engine::WeakRef<BaseElement> handle(this);
    RoleModel::getInstance()->createRole(m_selectedHead, name, [handle](const std::string& result) {
        auto* dialog = static_cast<CreateRoleDialog*>(handle.get());
        if (!dialog) return;
        if (result == "ok") {
            // The dialog leaves before its caller goes on.
            const Completion completion = dialog->m_completion;
            // The completion was copied out first because removing the dialog may destroy it
            // together with its members.
            dialog->RemoveSelf();
            if (completion) completion();
            return;
        }
        engine::ui::Widget* line = dialog->getNameUnuse();
        // Any result other than "ok" is shown to the player as it stands, and the dialog stays
        // open for another try.
        setWidgetText(line, result);
        if (line) line->setVisible(true);
    });
}

TextInputElement* CreateRoleDialog::getEditRole()
{
    // The weak reference empties when the element goes, so the search is repeated then; a missing
    // element or one of another type gives null, which callers must check.
    if (!m_editRole.get()) m_editRole = findElementByIName("edit_role");
    return dynamic_cast<TextInputElement*>(m_editRole.get());
}

engine::ui::Widget* CreateRoleDialog::getNameUnuse()
{
    if (!m_nameUnuse.get() && m_widget) m_nameUnuse = findWidgetByName("text_name_unuse");
    return m_nameUnuse.get();
}

engine::ui::ListView* CreateRoleDialog::getRoleList()
{
    if (!m_roleList.get() && m_widget) m_roleList = findWidgetByName("listview_role");
    return dynamic_cast<engine::ui::ListView*>(m_roleList.get());
}
