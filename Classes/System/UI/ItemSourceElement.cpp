/*
 * Turns an item's source names into list rows and makes a tap on a row lead to that source.
 * setItem stores the item and calls updateUi, which shows either the plain label or the list; the
 * list calls fillRow for each name, and that picks the stage or the system form. An open row's
 * button is renamed to its source, and onClicked looks that name up to decide where to go.
 */
#include "System/UI/ItemSourceElement.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/StageModel.h"
#include "System/Model/StagesModel.h"
#include "System/UI/IconFrames.h"
#include "engine/ui/ImageView.h"

namespace {

using engine::ui::Widget;

Widget* child(Widget* row, const char* name)
{
    // Accepts a missing row, so lookups can be passed straight on to helpers that take null.
    return row ? Widget::seekWidgetByName(row, name) : nullptr;
}

void setShown(Widget* widget, bool on)
{
    if (!widget) return;
    widget->setVisible(on);
    widget->setEnabled(on);
}

} // namespace

const char* const ItemSourceElement::kRowLayout = "ui/itemSourceItem.ExportJson";

void ItemSourceElement::setItem(const ItemData* item)
{
    m_item = item;
    updateUi();
}

void ItemSourceElement::setItem(const std::string& name)
{
    // A name without an item row stores null, and updateUi then leaves the widgets as they are.
    setItem(GameData::getInstance()->getItemDataByName(name));
}

void ItemSourceElement::setSize(const engine::Size& size)
{
    if (engine::ui::ListView* list = m_list.get()) list->setContentSize(size);
}

void ItemSourceElement::updateUi()
{
    // Also covers the time before the first setItem, when there is no item yet.
    if (!m_item) return;
    GameData* gd = GameData::getInstance();
    const std::vector<std::string>& sources = m_item->source;
    const std::string first = sources.empty() ? std::string() : sources.front();
    // Only the first name is tested, and it decides for the whole list. If neither table knows it,
    // it is taken as plain text to read, and the names after it are not shown.
    if (!gd->getStageDataByName(first) && !gd->getItem_SourceDataByName(first)) {
        if (engine::ui::Text* label = m_label.get()) {
            label->setVisible(true);
            label->setText(first);
        }
        m_list.setVisible(false);
        m_list.setEnabled(false);
        return;
    }
    m_label.setVisible(false);
    m_list.setVisible(true);
    m_list.setEnabled(true);
    engine::ui::ListView* list = m_list.get();
    if (!list) return;
    setListItemModel(list, kRowLayout);
    updateList(list, static_cast<int>(sources.size()), [this](Widget* row, int index) { fillRow(row, index); });
}

void ItemSourceElement::fillRow(Widget* row, int index)
{
    if (!row || !m_item || index < 0 || index >= static_cast<int>(m_item->source.size())) return;
    const std::string& name = m_item->source[static_cast<size_t>(index)];
    // Stages are tried before item sources, the same order as in onClicked, so a name is filled in
    // and tapped as the same kind.
    if (stages_model.getStage(name))
        fillStageRow(row, name);
    else if (GameData::getInstance()->getItem_SourceDataByName(name))
        fillSystemRow(row, name);
}

void ItemSourceElement::fillStageRow(Widget* row, const std::string& name)
{
    StageModel* stage = stages_model.getStage(name);
    Widget* button = child(row, "Button_sel_stage");
    setShown(button, true);
    // The row layout holds the buttons of both forms; the one not used is disabled so that it
    // takes no taps.
    if (Widget* other = child(row, "Button_sel_source")) other->setEnabled(false);
    if (BaseElement* icon = createElement("uic/enemyIcon", child(row, "Panel_icon"))) {
        ModelList::Models* enemies = stage->getEnemiesShow(false, true);
        // The last enemy of the list stands for the stage. With no list or an empty one the icon
        // is still created but gets no model.
        if (enemies && !enemies->empty()) {
            if (auto* screen = dynamic_cast<UIElement*>(icon)) {
                screen->setModel(enemies->back());
                screen->updateUi();
            }
        }
    }
    setWidgetText(child(row, "Label_stage_chapter"), Util::createString("第%d章", stage->getChpater()));
    setWidgetText(child(row, "Label_stage_name"), stage->getDisplayName());
    const bool locked = stage->getIsLocked();
    if (button) button->setTouchEnabled(!locked);
    if (Widget* ordinary = child(row, "Label_mode_ordinary")) ordinary->setVisible(stage->getType() == 1);
    if (Widget* elite = child(row, "Label_mode_elite")) elite->setVisible(stage->getType() == 2);
    Widget* times = child(row, "Label_times");
    // A locked row ends here: it is greyed, its touches are not registered, and its button keeps
    // the layout name, so onClicked never gets the stage from it.
    if (locked) {
        setWidgetText(times, "（未开放）");
        Util::setGrayScaleCascade(row, false);
        return;
    }
    const int total = stage->getTotoalTimes();
    // A negative total means no limit. With 2 left of 3 the text is （2/3）; with a total of -1 it
    // is （无限）.
    setWidgetText(times, total >= 0 ? Util::createString("（%d/%d）", stage->getRemainTimes(), total)
                                    : std::string("（无限）"));
    registerWidgetTouchEvent(row);
    if (button) button->setName(name);
}

void ItemSourceElement::fillSystemRow(Widget* row, const std::string& name)
{
    // Not tested for null, because fillRow calls this only after finding the row; another caller
    // would have to check first.
    const Item_SourceData* source = GameData::getInstance()->getItem_SourceDataByName(name);
    Widget* button = child(row, "Button_sel_source");
    setShown(button, true);
    if (Widget* other = child(row, "Button_sel_stage")) other->setEnabled(false);
    setWidgetText(child(row, "Label_source_name"), source->display_name);
    // The sheet must be in the cache before loadFrame, which leaves the image alone when it cannot
    // find the frame.
    IconFrames::addSheets({IconFrames::kTaskSheet});
    IconFrames::loadFrame(dynamic_cast<engine::ui::ImageView*>(child(row, "Image_source_icon")), source->display_icon);
    Widget* lock = child(row, "Label_lock_desc");
    // As with a locked stage, the return leaves the button unnamed and the touches unregistered,
    // and the lock text says why.
    if (player_model.isSystemLocked(source->deblocking_system)) {
        Util::setGrayScaleCascade(row, false);
        if (lock) lock->setVisible(true);
        setWidgetText(lock, "（" + player_model.getSystemLockMsg(source->deblocking_system) + "）");
        if (button) button->setTouchEnabled(false);
        return;
    }
    if (button) button->setName(source->name);
    registerWidgetTouchEvent(row);
    if (lock) lock->setVisible(false);
}

void ItemSourceElement::onClicked(const std::string& widgetName)
{
    // A touch can also be reported under the name of the list itself, which is no source.
    if (widgetName == "ListView_source") return;
    if (StageModel* stage = stages_model.getStage(widgetName)) {
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_NORMAL);
        stages_model.setCurrStageModel(stage);
        goToScene("uic/stageInfo");
        return;
    }
    const Item_SourceData* source = GameData::getInstance()->getItem_SourceDataByName(widgetName);
    if (!source) return;
    // The member is reused for each tap, so it is emptied before the next call is parsed; a text
    // that does not parse starts nothing.
    m_jump.reset();
    if (!m_jump.parse(source->jump)) return;
    if (engine::Action* action = createActionFromExp(m_jump)) runAction(action);
}
