#pragma once
// What one update of a widget binding does (see UIField.h): the property tags,
// the value conversions, the lookup of the bound widget or element, and
// UIFieldApply<W, T, P>::apply(owner, widget, value) for each widget kind W,
// value type T and property P in use.
//
// Layout widgets (engine::ui kinds):
//   Text, TextBMFont      int  Data     text := "%d" of the value
//   Text                  text Data     text := the value
//   ImageView             text Data     shows the sprite frame of that name
//   LoadingBar            int  Data     percent := the value (0 to 100)
//   ListView              list Data     owner->updateListElement: a row per model
//   Widget (any kind)     text Data     hosts the element named by the value
//   Button                bool Bright   highlighted when true, normal when false
//   any widget            bool Visible / Enable / TouchEnable, colour Color
//   any widget            bool Gray     grey when the (converted) value is true
// Child elements:
//   BaseElement kinds     bool Visible / TouchEnable
//   UIElement kinds       BaseModel* Data   setModel(model), then updateUi()
//   element kinds         text Data, by what the kind offers:
//                           setItemName(name, 0)  an item icon with count 0
//                           setSkillName(name)    a skill icon
//                           setPlaneName(name)    a plane showcase
//                           parse(text)           a rich text
//   element kinds         bool Gray: setGreyScale(grey, false) (a skill icon)
// The element kinds are told apart by those operations, so this header needs
// none of their classes.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Base/App/Util.h"
#include "Base/Element/BaseElement.h"
#include "engine/math/Color.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Button.h"

class BaseModel;

// Properties.
struct FieldPropData {};
struct FieldPropVisible {};
struct FieldPropGray {};
struct FieldPropEnable {};
struct FieldPropTouchEnable {};
struct FieldPropBright {};
struct FieldPropColor {};

// Conversions.
struct ValueConvNone {
    template <class T>
    static const T& convert(const T& value)
    {
        return value;
    }
};
struct ValueConvNot {
    static bool convert(bool value) { return !value; }
};

namespace uifield {

// Whether an element kind offers the operation a text or grey binding applies.
template <class W, class = void>
struct HasSetItemName : std::false_type {};
template <class W>
struct HasSetItemName<W, std::void_t<decltype(std::declval<W&>().setItemName(std::string(), 0))>> : std::true_type {};
template <class W, class = void>
struct HasSetSkillName : std::false_type {};
template <class W>
struct HasSetSkillName<W, std::void_t<decltype(std::declval<W&>().setSkillName(std::string()))>> : std::true_type {};
template <class W, class = void>
struct HasSetPlaneName : std::false_type {};
template <class W>
struct HasSetPlaneName<W, std::void_t<decltype(std::declval<W&>().setPlaneName(std::string()))>> : std::true_type {};
template <class W, class = void>
struct HasParse : std::false_type {};
template <class W>
struct HasParse<W, std::void_t<decltype(std::declval<W&>().parse(std::string()))>> : std::true_type {};
template <class W, class = void>
struct HasSetGreyScale : std::false_type {};
template <class W>
struct HasSetGreyScale<W, std::void_t<decltype(std::declval<W&>().setGreyScale(true, false))>> : std::true_type {};

template <class W>
constexpr bool isWidgetKind()
{
    return std::is_base_of<engine::ui::Widget, W>::value;
}

// The widget (kinds of engine::ui::Widget: anywhere below the owner's root
// widget) or the child element (by instance name or special name) of that
// name, when it is of kind W; none otherwise.
template <class W, class O>
W* findBound(O* owner, const std::string& name)
{
    if constexpr (isWidgetKind<W>()) {
        engine::ui::Widget* found = owner->findWidgetByName(name);
        if constexpr (std::is_same<W, engine::ui::Widget>::value)
            return found;
        else
            return dynamic_cast<W*>(found);
    } else {
        static_assert(std::is_base_of<BaseElement, W>::value, "a binding binds a widget or an element");
        BaseElement* found = owner->findElementByIName(name);
        if constexpr (std::is_same<W, BaseElement>::value)
            return found;
        else
            return dynamic_cast<W*>(found);
    }
}

// The tag under which a widget holds the element it hosts: its own address.
inline intptr_t hostTag(const engine::ui::Widget* widget)
{
    return reinterpret_cast<intptr_t>(widget);
}

} // namespace uifield

// The primary template is left undefined: a combination nobody specified does
// not compile.
template <class W, class T, class P>
struct UIFieldApply;

template <class W>
struct UIFieldApply<W, int, FieldPropData> {
    template <class O>
    static void apply(O*, W* widget, int value)
    {
        if constexpr (std::is_base_of<engine::ui::LoadingBar, W>::value)
            widget->setPercent(value);
        else
            widget->setText(Util::createString("%d", value));
    }
};

template <class W>
struct UIFieldApply<W, std::string, FieldPropData> {
    template <class O>
    static void apply(O* owner, W* widget, const std::string& value)
    {
        if constexpr (std::is_base_of<engine::ui::ImageView, W>::value) {
            widget->loadTexture(value, engine::ui::TextureResType::Plist);
        } else if constexpr (std::is_same<W, engine::ui::Widget>::value) {
            // The element hosted before goes first, so a failed creation
            // leaves the widget empty.
            const intptr_t tag = uifield::hostTag(widget);
            if (auto* old = dynamic_cast<BaseElement*>(widget->getChildByTag(tag))) old->RemoveSelf();
            BaseElement* created = owner->createElement(value, widget);
            if (created) created->setTag(tag);
        } else if constexpr (!uifield::isWidgetKind<W>()) {
            if constexpr (uifield::HasSetItemName<W>::value)
                widget->setItemName(value, 0);
            else if constexpr (uifield::HasSetSkillName<W>::value)
                widget->setSkillName(value);
            else if constexpr (uifield::HasSetPlaneName<W>::value)
                widget->setPlaneName(value);
            else if constexpr (uifield::HasParse<W>::value)
                widget->parse(value);
            else
                static_assert(uifield::HasParse<W>::value, "this element kind takes no text");
        } else {
            widget->setText(value);
        }
    }
};

template <class W>
struct UIFieldApply<W, std::vector<BaseModel*>*, FieldPropData> {
    template <class O>
    static void apply(O* owner, W* widget, std::vector<BaseModel*>* models)
    {
        static const std::vector<BaseModel*> none;
        owner->updateListElement(widget, models ? *models : none);
    }
};

template <class W>
struct UIFieldApply<W, BaseModel*, FieldPropData> {
    template <class O>
    static void apply(O*, W* element, BaseModel* model)
    {
        element->setModel(model);
        element->updateUi();
    }
};

template <class W>
struct UIFieldApply<W, bool, FieldPropVisible> {
    template <class O>
    static void apply(O*, W* target, bool value)
    {
        target->setVisible(value);
    }
};

template <class W>
struct UIFieldApply<W, bool, FieldPropEnable> {
    template <class O>
    static void apply(O*, W* widget, bool value)
    {
        widget->setEnabled(value);
    }
};

template <class W>
struct UIFieldApply<W, bool, FieldPropTouchEnable> {
    template <class O>
    static void apply(O*, W* target, bool value)
    {
        if constexpr (uifield::isWidgetKind<W>())
            target->setTouchEnabled(value);
        else
            target->setTouchEnable(value);
    }
};

template <class W>
struct UIFieldApply<W, bool, FieldPropGray> {
    template <class O>
    static void apply(O*, W* widget, bool grey)
    {
        if constexpr (uifield::isWidgetKind<W>()) {
            Util::setGray(widget, grey);
        } else {
            static_assert(uifield::HasSetGreyScale<W>::value, "this element kind cannot grey");
            widget->setGreyScale(grey, false);
        }
    }
};

template <class W>
struct UIFieldApply<W, bool, FieldPropBright> {
    template <class O>
    static void apply(O*, W* widget, bool value)
    {
        widget->setBrightStyle(value ? engine::ui::BrightStyle::Highlight : engine::ui::BrightStyle::Normal);
    }
};

template <class W>
struct UIFieldApply<W, engine::Color3B, FieldPropColor> {
    template <class O>
    static void apply(O*, W* widget, const engine::Color3B& value)
    {
        widget->setColor(value);
    }
};
