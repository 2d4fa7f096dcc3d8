/*
 * Shows a button for the offered login types and reports the login that succeeds. showDialog
 * creates the element and hands the types over; showButtons writes a type's index in m_types into
 * its button's tag, and a click reads the tag back to find the type. The login itself runs in
 * TVXOp_LoginApi::loginByType, whose answer returns to onLoginResult. A failure leaves the dialog
 * open for another try, while a success removes it and runs the callback.
 */
#include "System/Operation/TVXOp_LoginDialog.h"

#include "System/Battle/World.h"
#include "System/Operation/TVXOp_Hooks.h"
#include "System/Operation/TVXOp_LoginApi.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

struct ProviderLook {
    bool (*test)(const std::string&);
    const char* normal;
    const char* pressed;
    const char* icon; // null: the icon is hidden
    float labelX;
};

// lookOf tries these in order and the first match wins. kOtherLook stands outside the table
// because its test is null and must not be called.
const ProviderLook kLooks[] = {
    {&TVXOp_LoginApi::isQQLogin, "AnNiu_DengLu_LanSe_n.png", "AnNiu_DengLu_LanSe_d.png", "DengLuJieMian_QQ.png", 19},
    {&TVXOp_LoginApi::isWeiboLogin, "AnNiu_DengLu_ZiSe_n.png", "AnNiu_DengLu_ZiSe_d.png", "DengLuJieMian_WeiBo.png",
     19},
    {&TVXOp_LoginApi::isWeixinLogin, "AnNiu_DengLu_LuSe_n.png", "AnNiu_DengLu_LuSe_d.png", "DengLuJieMian_WeiXin.png",
     19},
};
const ProviderLook kOtherLook = {nullptr, "AnNiu_DengLu_LanSe_n.png", "AnNiu_DengLu_LanSe_d.png", nullptr, 0};

const ProviderLook& lookOf(const std::string& type)
{
    for (const ProviderLook& look : kLooks) {
        if (look.test(type)) return look;
    }
    return kOtherLook;
}

void enable(engine::ui::Widget* widget, bool on)
{
    // Callers pass the result of C unchecked, so null has to be accepted.
    if (!widget) return;
    widget->setEnabled(on);
    widget->setBright(on);
}

} // namespace

void TVXOp_LoginDialog::onExit()
{
    BaseElement::onExit();
}

void TVXOp_LoginDialog::initElement(const ElementData* data)
{
    m_callback = nullptr;
    TVXOp_Dialog::initElement(data);
    enable(C("btn_login_guest"), false);
    m_buttons.clear();
    m_labels.clear();
    m_images.clear();
    for (int slot = 1; slot <= kProviderButtons; ++slot) {
        const std::string n = std::to_string(slot);
        // A widget that is not found still takes its place, so the three lists stay parallel and
        // share one slot index; showButtons checks each entry for null.
        m_buttons.push_back(C("btn_login_" + n));
        m_labels.push_back(C("text_login_" + n));
        m_images.push_back(C("image_login_" + n));
        // showButtons later enables only the slots it fills, so the unused ones stay off.
        enable(m_buttons.back(), false);
    }
}

TVXOp_LoginDialog* TVXOp_LoginDialog::showDialog(const std::vector<std::string>& types, bool autoLogin,
                                                 TVXOperation::LoginCallback callback)
{
    // The world is checked separately so that the log can tell the two causes apart; both answer
    // 1001 before this call returns.
    const bool world = World::getFromRunningScene() != nullptr;
    TVXOp_LoginDialog* dialog = world ? createOnRunningWorld<TVXOp_LoginDialog>(kData) : nullptr;
    if (!dialog) {
        engine::logError(world ? "TVXOp_LoginDialog::showDialog, pDialog is null"
                               : "TVXOp_LoginDialog::showDialog, world is null");
        if (callback) callback(1001, "", "", "", 0, "", "");
        return nullptr;
    }
    dialog->setLoginParam(types, autoLogin, std::move(callback));
    return dialog;
}

void TVXOp_LoginDialog::setLoginParam(const std::vector<std::string>& types, bool autoLogin,
                                      TVXOperation::LoginCallback callback)
{
    m_types = types;
    m_callback = std::move(callback);
    showButtons();
    if (!autoLogin) return;
    TVXOp_LoginApi* api = TVXOp_LoginApi::getInstance();
    const std::string type = api->getLoginType();
    // A guest account is kept with an empty provider uid, so it is not logged in automatically.
    if (!type.empty() && !api->getProviderUid().empty() && TVXOperation::isLoginValid(type)) login(type);
}

void TVXOp_LoginDialog::showButtons()
{
    std::size_t slot = 0;
    // i runs over the types and slot over the provider buttons. For "qq", "guest", "weixin",
    // button 1 gets tag 0, the guest button tag 1 and button 2 tag 2, since guest uses no slot.
    // The loop ends when either runs out.
    for (std::size_t i = 0; i < m_types.size() && slot < m_buttons.size(); ++i) {
        const std::string& type = m_types[i];
        if (TVXOp_LoginApi::isGuestLogin(type)) {
            engine::ui::Widget* guest = C("btn_login_guest");
            enable(guest, true);
            if (guest) guest->setTag(static_cast<intptr_t>(i));
            continue;
        }
        const ProviderLook& look = lookOf(type);
        if (engine::ui::Widget* button = m_buttons[slot]) {
            enable(button, true);
            button->setTag(static_cast<intptr_t>(i));
            if (auto* b = dynamic_cast<engine::ui::Button*>(button)) {
                b->loadTextures(look.normal, look.pressed, "", engine::ui::TextureResType::Plist);
            }
        }
        if (engine::ui::Widget* label = m_labels[slot]) {
            setLabel(label->getName(), TVXOp_LoginApi::getLoginName(type));
            label->setPositionX(look.labelX);
        }
        if (engine::ui::Widget* image = m_images[slot]) {
            image->setVisible(look.icon != nullptr);
            auto* view = dynamic_cast<engine::ui::ImageView*>(image);
            if (view && look.icon) view->loadTexture(look.icon, engine::ui::TextureResType::Plist);
        }
        ++slot;
    }
}

void TVXOp_LoginDialog::onClicked(const std::string& name)
{
    engine::logDebug("TVXOp_LoginDialog::onClicked");
    // Accepts "btn_login_1" to "btn_login_4": ten characters of prefix and one digit. The digits
    // have to keep up with the slots made in initElement.
    const bool provider =
        name.size() == 11 && name.compare(0, 10, "btn_login_") == 0 && name[10] >= '1' && name[10] <= '4';
    if (!provider && name != "btn_login_guest") return;
    engine::ui::Widget* button = C(name);
    if (!button) return;
    login(static_cast<int>(button->getTag()));
}

void TVXOp_LoginDialog::login(int index)
{
    // A tag that is no index of m_types, such as -1, is ignored.
    if (index < 0 || index >= static_cast<int>(m_types.size())) return;
    login(m_types[static_cast<std::size_t>(index)]);
}

void TVXOp_LoginDialog::login(const std::string& type)
{
    // The dialog may be gone when the answer comes; the weak reference then gives null and the
    // result is dropped.
    engine::WeakRef<TVXOp_LoginDialog> self(this);
    TVXOp_LoginApi::getInstance()->loginByType(type, [self](int code, const std::string& t, const std::string& uid3rd,
                                                            const std::string& nickname, int gender,
                                                            const std::string& iconUrl, const std::string& uid) {
        if (TVXOp_LoginDialog* dialog = self.get())
            dialog->onLoginResult(code, t, uid3rd, nickname, gender, iconUrl, uid);
    });
}

void TVXOp_LoginDialog::onLoginResult(int code, const std::string& type, const std::string& uid3rd,
                                      const std::string& nickname, int gender, const std::string& iconUrl,
                                      const std::string& uid)
{
    engine::logDebug("TVXOp_LoginDialog::loginByType,nResult=%d", code);
    // m_callback stays set on this path, so the next attempt can still answer.
    if (code != 1000) {
        const auto& tip = TVXOp_Hooks::get().tip;
        if (tip) tip("登录失败");
        return;
    }
    // Taken into a local first, because RemoveSelf may destroy this dialog and m_callback with it.
    // A moved-from std::function is in an unspecified state, hence the explicit null.
    TVXOperation::LoginCallback callback = std::move(m_callback);
    m_callback = nullptr;
    RemoveSelf();
    if (callback) callback(1000, type, uid3rd, nickname, gender, iconUrl, uid);
}
