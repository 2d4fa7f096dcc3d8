/*
 * Shows the help text whose table row matches the top scene's name, or a placeholder starting with
 * that name when no row matches.
 */
#include "System/UI/HelpDialog.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Element/Kinds/RichTextElement.h"

void HelpDialog::initElement(const ElementData* data)
{
    // The plain element set-up, not the screen's.
    BaseElement::initElement(data);
    const std::string key = getTopScene().name;
    for (const HelpData& row : GameData::getInstance()->getHelpTable()) {
        if (row.scene == key) {
            setMessage(row.text);
            return;
        }
    }
    setMessage(key + "100" + ":" + "没有配置帮助文档" + "!");
}

void HelpDialog::onApplyInitParam(const std::string& name, int op, const Param& param)
{
    // These two parameters are dropped here, so BaseElement never applies them.
    if (name == "scene" || name == "id") return;
    BaseElement::onApplyInitParam(name, op, param);
}

void HelpDialog::setMessage(const std::string& text)
{
    m_message = text;
    // Looked up once and then reused; without a rich text element only m_message changes.
    if (!m_text.get()) m_text = findElementByIName("text_message");
    if (auto* rich = dynamic_cast<RichTextElement*>(m_text.get())) rich->parse(text);
}
