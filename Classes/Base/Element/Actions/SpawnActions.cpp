// The common drive of the spawn actions and the choice of pattern; the
// patterns themselves are in SpawnPatterns.cpp.
#include "Base/Element/Actions/SpawnActions.h"

#include <cfloat>

#include "Base/Element/Actions/MakeAction.h"
#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/Script.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/Log.h"

// Picks the action class by pattern name. A reference without data is only logged and the action
// is still built; creations from that reference then yield nothing.
CCCreateIn* CCCreateIn::createFromCall(const Exp& call, BaseElement* creator)
{
    for (const CName& ref : call.cnames) {
        if (ElementFactory::getElementDataByCName(ref.key, ref.group)) continue;
        engine::logError("element %s: %s(...) names no element data \"%s\"", creator ? creator->getCName().c_str() : "",
                         call.cmdName.c_str(), ref.key.c_str());
    }
    const float d = call.createDuration;
    const std::string& pattern = call.patternName;
    // The two group patterns take the whole reference list, so they come before the empty check.
    // The others use only the first reference.
    if (pattern == "offsetGroup")
        return CCOffsetGroupCreateIn::create(d, call.cnames, call.params, call.initParams, call.createPlace);
    if (pattern == "ratioGroup")
        return CCRatioGroupCreateIn::create(d, call.cnames, call.params, call.initParams, call.createPlace);
    // Without a reference there is nothing to build from, so the caller gets null.
    if (call.cnames.empty()) return nullptr;
    const CName& ref = call.cnames.front();
    if (pattern == "divergent")
        return CCDivergentCreateIn::create(d, ref, call.params, call.initParams, call.createPlace);
    if (pattern == "multilineV")
        return CCMultilineVerticalCreateIn::create(d, ref, call.params, call.initParams, call.createPlace);
    if (pattern == "grid") return CCGridCreateIn::create(d, ref, call.params, call.initParams, call.createPlace);
    return create(d, ref, call.params, call.initParams, call.createPlace);
}

CCCreateIn* CCCreateIn::create(float duration, const CName& ref, const std::vector<Param>& params,
                               const std::vector<InitParam>& initParams, const std::string& where)
{
    return element_actions::makeInit(new CCCreateIn(), duration, ref, params, initParams, where);
}

bool CCCreateIn::init(float duration, const CName& ref, const std::vector<Param>& params,
                      const std::vector<InitParam>& initParams, const std::string& where)
{
    // Kept here because the overload below receives only the data, not the reference with its
    // instance name.
    m_iname = ref.iname;
    return init(duration, ElementFactory::getElementDataByCName(ref.key, ref.group), params, initParams, where);
}

bool CCCreateIn::init(float duration, ElementData* data, const std::vector<Param>& params,
                      const std::vector<InitParam>& initParams, const std::string& where)
{
    initWithDuration(duration);
    // The new data is retained before the old is released, so passing the data already held cannot
    // drop its last reference in between.
    if (data) data->retain();
    if (m_data) m_data->release();
    m_data = data;
    // Own copies: the call that built the action may be replaced (its
    // element transformed) while the action still runs.
    m_params = params;
    m_initParams = initParams;
    m_where = where;
    // Comes after the copies because the parsers read m_params. The call is virtual and made from
    // init, not the constructor, so a pattern's own override runs.
    onParseParams();
    return true;
}

CCCreateIn::~CCCreateIn()
{
    if (m_data) m_data->release();
}

void CCCreateIn::onParseParams()
{
    m_total = 1;
}

int CCCreateIn::paramInt(int index, int def) const
{
    return BaseElement::parseParam(m_params, index, def);
}

float CCCreateIn::paramFloat(int index, float def) const
{
    return BaseElement::parseParam(m_params, index, def);
}

void CCCreateIn::startWithTarget(engine::Node* target)
{
    ActionInterval::startWithTarget(target);
    // A target that is not a BaseElement gives null here, and update then creates nothing.
    m_creator = dynamic_cast<BaseElement*>(target);
    m_created = 0;
}

void CCCreateIn::update(float t)
{
    // The creator is held weakly, so it is looked up on every update. Once the count reaches the
    // total, later updates do nothing until the next start.
    if (!m_creator.get() || m_created >= m_total) return;
    // At t = 0 nothing would be due, since 0 times any total is 0. A zero-length action therefore
    // counts as complete on its first update.
    if (m_duration <= FLT_EPSILON && t == 0.0f) t = 1.0f;
    onCreateElements(t);
}

// Goes by time, not by count, so the action also ends when some creations gave nothing.
bool CCCreateIn::isDone() const
{
    return m_duration <= FLT_EPSILON || m_elapsed >= m_duration;
}

void CCCreateIn::onCreateElements(float /*t*/)
{
    createElement();
}

void CCCreateIn::createUpTo(float t)
{
    // Truncation holds an element back until its full share of time has passed. With a total of 4,
    // t = 0.6 gives 2.4, so elements 0 and 1 are due; element 2 follows at t = 0.75.
    const int due = static_cast<int>(t * static_cast<float>(m_total));
    while (m_created < due) {
        // Saved first because createAt raises m_created, while placement needs the number the
        // element had before.
        const int index = m_created;
        BaseElement* element = createAt(index);
        if (!element) break;
        placeElement(element, index);
    }
}

// The default for patterns whose elements all come from the held data; a pattern with its own
// references overrides it and uses the index.
BaseElement* CCCreateIn::createAt(int /*index*/)
{
    return createElement();
}

void CCCreateIn::placeElement(BaseElement* /*element*/, int /*index*/) {}

BaseElement* CCCreateIn::createElement()
{
    return createElement(m_data, m_iname);
}

BaseElement* CCCreateIn::createElement(const CName& ref)
{
    return createElement(ElementFactory::getElementDataByCName(ref.key, ref.group), ref.iname);
}

BaseElement* CCCreateIn::createElement(const ElementData* data, const std::string& iname)
{
    BaseElement* maker = m_creator.get();
    // Returns before the count is raised, which is what leaves the position open for another try.
    if (!data || !maker) return nullptr;
    BaseElement* element = maker->createElement(data, m_where, iname, creationMarker());
    ++m_created;
    // Runs before createUpTo calls placeElement, so a pattern's placement works on an element that
    // already has its init parameters.
    if (element) applyInitParams(element);
    return element;
}

void CCCreateIn::applyInitParams(BaseElement* element)
{
    element->applyInitParams(m_initParams);
}

// Compares the tag with the addresses of objects the creator holds now and never turns it back
// into a pointer, so a tag that matches none of them is dropped. The user object is tried before
// the watchers.
engine::Ref* CCCreateIn::creationMarker() const
{
    const intptr_t tag = getTag();
    BaseElement* maker = m_creator.get();
    if (tag == INVALID_TAG || !maker) return nullptr;
    // The tag is an address; it is handed on only as the object it names.
    if (engine::Ref* own = maker->getUserObject())
        if (reinterpret_cast<intptr_t>(own) == tag) return own;
    if (const std::vector<WatcherInterface*>* watchers = maker->getWatchers())
        for (WatcherInterface* watcher : *watchers)
            if (reinterpret_cast<intptr_t>(watcher) == tag) return watcher;
    return nullptr;
}
