#include "System/UI/SkillIconElement.h"

#include "Base/Data/Tables/GameData.h"
#include "System/UI/IconFrames.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/ShaderHolder.h"

void SkillIconElement::setSkillName(const std::string& name)
{
    const SkillData* row = nullptr;
    for (const SkillData& skill : GameData::getInstance()->getSkillTable()) {
        if (skill.name == name) {
            row = &skill;
            break;
        }
    }
    if (!row) return;
    IconFrames::addSheets({IconFrames::kSkillSheet});
    IconFrames::loadFrame(m_icon.get(), row->display_icon);
    // The new picture takes the grey look too.
    if (m_grey) setGreyScale(true, m_dim);
}

void SkillIconElement::setGreyScale(bool grey, bool dim)
{
    m_grey = grey;
    m_dim = dim;
    const char* key =
        grey ? (dim ? "grey_scale_dim" : "grey_scale") : engine::ShaderCache::SHADER_POSITION_TEXTURE_COLOR;
    engine::GLProgram* program = engine::ShaderCache::getInstance()->getProgram(key);
    if (!program) return;
    engine::setNodeShader(this, program);
    if (engine::ui::ImageView* icon = m_icon.get()) engine::setNodeShader(icon->getVirtualRenderer(), program);
}
