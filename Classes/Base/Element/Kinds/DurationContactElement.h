#pragma once
// An element whose hp counts the contact checks of one uninterrupted contact:
// a new contact refills hp to max hp and sends "contact_with_cls_<class>_begin";
// every check takes 1 hp and the element dies at 0; once contacts stop, the
// update sends "contact_with_cls_<class>_end".
//
// A contact continues while successive contacts are at most CONTINUITY_FRAMES
// world frames apart: the world checks contacts on every second frame.

#include <string>

#include "Base/Element/BaseElement.h"

class DurationContactElement : public BaseElement {
public:
    static constexpr int CONTINUITY_FRAMES = 2;

    static DurationContactElement* create();
    DurationContactElement() = default;

    void onContactWith(BaseElement* other, const shapeT* ownShape, const shapeT* otherShape) override;
    void update(float dt) override;

    bool isInContact() const { return m_inContact; }
    int getLastContactFrameNumber() const { return m_lastContactFrameNumber; }
    const std::string& getContactClass() const { return m_contactClass; }

protected:
    // A contact at world frame `now` continues the last one.
    bool continues(int now) const;

    int m_lastContactFrameNumber = -1;
    bool m_inContact = false;
    std::string m_contactClass;
};
